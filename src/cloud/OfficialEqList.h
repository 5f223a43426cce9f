#pragma once

#include "ApiResponse.h"
#include "EqCardBuilder.h"
#include "ListLoad.h"

#include <QJsonObject>
#include <QObject>

class AppShell;
class EqListView;
class CloudListContext;
class PagedWidget;
class QStackedWidget;
class QWidget;

// The maker's presets: the library's official list (nine cards a page, one stack page per pager page)
// and the twenty official presets of the device page.
class OfficialEqList : public QObject
{
    Q_OBJECT

public:
    static constexpr int kLibraryPageSize = 9;
    static constexpr int kDevicePageSize = 20;
    static constexpr int kTimeoutMs = 15000;

    OfficialEqList(AppShell &shell, CloudListContext &context, EqCardBuilder &cards, EqCardBuilder::ItemMap &items,
                   QObject *parent = nullptr);

    // The list's view (pager "m_page_widget_office_eq" under its stack), built on first use; the
    // sound-effect page places it at library group 0.
    QWidget *view();
    PagedWidget *pager() const;
    QStackedWidget *stack() const;

    // The "官方" group button was pressed: page 1 again, pager and stack rebuilt. Of the answers to presses and page
    // changes, only the latest one's is taken, and only while the product it was asked for is shown (an earlier
    // one asked for the earphone model chosen before).
    void onGroupPressed();
    // A page of the pager; while the pager still counts another product's pages, the shown product's first page
    // and count are asked for instead.
    void onPageChanged(int page);
    // The device page's official presets of a model (page key 1000), without the login token. Only the answer
    // to the latest request is taken, and it replaces the presets whole. Asking for another model's than those held
    // empties the presets at once (the device page's built-in names, which apply nothing, stay until an answer).
    void initOrQueryOfficialDefaultEQData(const QString &deviceName);

private:
    void request(int page, int pageSize, const QJsonObject &extra, bool withToken,
                 std::function<void(const ApiResponse &)> onSuccess, const char *step);
    // A library page request whose answer onAnswer takes while it is the latest.
    void requestLibraryPage(int page, std::function<void(const ApiResponse &)> onAnswer, const char *step);
    QJsonObject libraryBody() const;
    QWidget *buildPage(const ApiResponse &reply);

    AppShell &m_shell;
    CloudListContext &m_context;
    EqCardBuilder &m_cards;
    EqCardBuilder::ItemMap &m_items;
    ListLoad m_libraryLoad;
    ListProduct m_countedFor; // the product whose pages the pager counts
    EqListView *m_view;
    int m_devicePresetRequest = 0;
    QString m_devicePresetsOf; // the model whose presets are held; empty while none are
};
