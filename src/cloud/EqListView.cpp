/*
 * Builds a page stack with a pager below it on first use and swaps its pages afterwards. The stack
 * and the pager are reached through widget(), which creates both together, so no set-up call is
 * needed. resetPages() lays down empty placeholders, and replacePage() later puts a filled page in
 * the place of one.
 */
#include "EqListView.h"

#include "PagedWidget.h"

#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

EqListView::EqListView(const QString &name, const QString &pagerName, QObject *parent)
    : QObject(parent)
    , m_name(name)
    , m_pagerName(pagerName)
{
}

EqListView::~EqListView()
{
    // A view never placed is ours.
    if (m_widget && !m_widget->parent())
        delete m_widget;
}

QWidget *EqListView::widget()
{
    // The QPointer turns null once the page that took the widget over deletes it; the next call
    // then builds a new one and renews the raw stack and pager pointers too.
    if (m_widget)
        return m_widget;
    m_widget = new QWidget;
    m_widget->setObjectName(QStringLiteral("widget_") + m_name);
    auto *layout = new QVBoxLayout(m_widget);
    layout->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(m_widget);
    m_stack->setObjectName(QStringLiteral("stackedwidget_") + m_name);
    m_pager = new PagedWidget(m_widget);
    m_pager->setObjectName(m_pagerName);
    m_pager->setVisiblePageCount(10);
    layout->addWidget(m_stack, 1);
    layout->addWidget(m_pager);
    connect(m_pager, &PagedWidget::pageChanged, this, &EqListView::pageChanged);
    return m_widget;
}

PagedWidget *EqListView::pager()
{
    widget();
    return m_pager;
}

QStackedWidget *EqListView::stack()
{
    widget();
    return m_stack;
}

void EqListView::resetPages(int count)
{
    QStackedWidget *pages = stack();
    // Deleted later, like a replaced page: freeing the shown cards just before the next page's cards are
    // built made that build several times slower.
    while (pages->count() > 0) {
        QWidget *old = pages->widget(0);
        pages->removeWidget(old);
        old->deleteLater();
    }
    for (int i = 0; i < count; ++i)
        pages->addWidget(new QWidget);
}

void EqListView::replacePage(int index, QWidget *page)
{
    QStackedWidget *pages = stack();
    if (QWidget *old = pages->widget(index)) {
        // removeWidget() only takes the page out of the stack without deleting it, so it has to be
        // freed separately.
        pages->removeWidget(old);
        old->deleteLater();
    }
    pages->insertWidget(index, page);
    // Removing the shown page makes the stack show another one, so the new page is made current
    // explicitly.
    pages->setCurrentWidget(page);
}

void EqListView::showNoContent()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *label = new QLabel(tr("没有相关内容"), page);
    label->setObjectName(QStringLiteral("label_no_content"));
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label, 0, Qt::AlignCenter);
    replacePage(0, page);
}
