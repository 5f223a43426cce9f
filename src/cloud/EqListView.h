#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class PagedWidget;
class QStackedWidget;
class QWidget;

// The view of one paged card list: a page stack with one page per pager page, the pager under it.
class EqListView : public QObject
{
    Q_OBJECT

public:
    EqListView(const QString &name, const QString &pagerName, QObject *parent = nullptr);
    ~EqListView() override;

    // Built on first use; the page that places it takes it over.
    QWidget *widget();
    PagedWidget *pager();
    QStackedWidget *stack();

    // Empties the stack and puts one empty page per pager page.
    void resetPages(int count);
    // Puts page at index (replacing what is there, deleted later) and shows it.
    void replacePage(int index, QWidget *page);
    // One page saying that there is nothing to show, at index 0.
    void showNoContent();

signals:
    void pageChanged(int page);

private:
    QString m_name;
    QString m_pagerName;
    QPointer<QWidget> m_widget;
    PagedWidget *m_pager = nullptr;
    QStackedWidget *m_stack = nullptr;
};
