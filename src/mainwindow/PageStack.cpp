/*
 * Sizes a stack by the pages that have been current so far. Each page change may add to the record
 * of shown pages, and both size hints are computed from that record. A newly recorded page also
 * tells the surrounding layout to ask for the hints again.
 */
#include "PageStack.h"

#include <QLayout>

#include <algorithm>

// Qt's rule for the smallest size of a widget in a layout, the one its own stack applies; exported by QtWidgets.
Q_DECL_IMPORT QSize qSmartMinSize(const QWidget *widget);

PageStack::PageStack(QWidget *parent)
    : QStackedWidget(parent)
{
    connect(this, &QStackedWidget::currentChanged, this, &PageStack::pageBecameCurrent);
}

void PageStack::pageBecameCurrent(int index)
{
    QWidget *page = widget(index);
    // An emptied stack reports index -1, for which there is no page.
    if (!page || m_shown.contains(page))
        return;
    m_shown.removeAll(nullptr);
    m_shown.append(page);
    updateGeometry();
}

QVector<const QWidget *> PageStack::shownPages() const
{
    // Walking the stack rather than m_shown leaves out a page that was shown but has since been
    // taken out of the stack.
    QVector<const QWidget *> pages;
    for (int index = 0; index < count(); ++index) {
        if (QWidget *page = widget(index); m_shown.contains(page))
            pages.append(page);
    }
    return pages;
}

QSize PageStack::sizeHint() const
{
    QSize largest(0, 0);
    for (const QWidget *page : shownPages()) {
        QSize hint = page->sizeHint();
        if (page->sizePolicy().horizontalPolicy() == QSizePolicy::Ignored)
            hint.setWidth(0);
        if (page->sizePolicy().verticalPolicy() == QSizePolicy::Ignored)
            hint.setHeight(0);
        largest = largest.expandedTo(hint);
    }
    if (layout()->hasHeightForWidth()) {
        const QMargins margins = contentsMargins();
        // The pages are measured at the widest hint plus the side margins, and this height
        // replaces the one gathered above.
        largest.setHeight(pagesHeightForWidth(largest.width() + margins.left() + margins.right()));
    }
    return withMargins(largest);
}

QSize PageStack::minimumSizeHint() const
{
    QSize largest(0, 0);
    for (const QWidget *page : shownPages())
        largest = largest.expandedTo(qSmartMinSize(page));
    return withMargins(largest);
}

bool PageStack::hasHeightForWidth() const
{
    return false;
}

int PageStack::pagesHeightForWidth(int width) const
{
    int height = 0;
    for (const QWidget *page : shownPages())
        height = std::max(height, page->heightForWidth(width));
    return height;
}

QSize PageStack::withMargins(const QSize &size) const
{
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}
