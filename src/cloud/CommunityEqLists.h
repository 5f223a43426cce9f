#pragma once

#include "ApiResponse.h"
#include "EqCardBuilder.h"
#include "ListLoad.h"

#include <QJsonObject>
#include <QMap>
#include <QObject>

#include <functional>

class AppShell;
class CloudListContext;
class EqListView;
class QWidget;

// The users' presets: the excellent list and the my list (a synchronous count first, then pages on
// demand, loaded pages kept within a load cycle) and the search results (every page requested). Each list is
// loaded for the product shown: a list loaded for another one is loaded again, and an answer is taken only while
// its cycle or search is the latest and its product still shown.
class CommunityEqLists : public QObject
{
    Q_OBJECT

public:
    using LoginCheck = std::function<bool(const QString &title, const QString &text)>;

    static constexpr int kPageSize = 9;
    static constexpr int kPageTimeoutMs = 15000;
    static constexpr int kProbeTimeoutMs = 5000;

    CommunityEqLists(AppShell &shell, CloudListContext &context, EqCardBuilder &cards, EqCardBuilder::ItemMap &items,
                     LoginCheck requireLogin, QObject *parent = nullptr);

    EqListView &excellent() const { return *m_excellent; }
    EqListView &mine() const { return *m_mine; }
    EqListView &results() const { return *m_search; }

    // The library group shown (search "currentIndex" and "sortType" follow it).
    void setCurrentGroup(std::function<int()> group) { m_group = std::move(group); }
    void setSortIndex(int index) { m_sortIndex = index; }
    void setStatusIndex(int index) { m_statusIndex = index; }

    // 0, the reply's code, or -22 for an empty body; total and page count on success.
    int queryEqListTotal(int sortIndex, const QString &model, int pageSize, int &total, int &pages, bool mine,
                         int timeoutMs);

    void onExcellentPressed();
    void onExcellentPageChanged(int page);
    void onMyPressed();
    void onMyPageChanged(int page);
    void search(const QString &text);
    // A library tab was pressed: its list shows, and a search still on its way no longer does.
    void dropPendingSearch() { m_searchLoad.drop(); }
    void onSearchPageChanged(int page);
    void resetExcellentQuery();
    // The excellent page shown is fetched again on its next showing (a favourite was removed).
    void forgetShownExcellentPage();
    // A sort item was chosen (after setSortIndex) on the excellent group: the search repeats when there is
    // search text; otherwise the excellent tab is pressed, which reloads its page, when the sort, the ear
    // model or the product differs from the last load.
    void onExcellentSortChosen(int sortIndex, const QString &searchText);

private:
    QJsonObject body(int page, int sortType, bool withDevice) const;
    // Sends a page request of a load; onSuccess gets its answer while the load takes it.
    void requestPage(const QString &path, const QJsonObject &body, const ListLoad &load, int ticket,
                     std::function<void(const ApiResponse &)> onSuccess, const char *step);
    QWidget *buildPage(const ApiResponse &reply, int pageKey, int group);
    void sendSearch(int page, const QString &value);
    void showSearchPage(const ApiResponse &reply, int page);

    AppShell &m_shell;
    CloudListContext &m_context;
    EqCardBuilder &m_cards;
    EqCardBuilder::ItemMap &m_items;
    LoginCheck m_requireLogin;
    std::function<int()> m_group;
    EqListView *m_excellent;
    EqListView *m_mine;
    EqListView *m_search;
    QMap<int, bool> m_bmap_eqlist_loaded;
    QMap<int, bool> m_bmap_myeqlist_loaded;
    // With the product of the excellent load cycle, the last excellent query.
    int m_submit_eq_last_query[3] = { -1, -1, -1 };
    ListLoad m_excellentLoad;
    ListLoad m_myLoad;
    ListLoad m_searchLoad;
    int m_sortIndex = 0;
    int m_statusIndex = 0;
    bool m_probing = false;
    QString m_lastSearchText; // the trimmed text the latest search ran with
    bool m_searchCounted = false; // the search pager counts the pages of that search
};
