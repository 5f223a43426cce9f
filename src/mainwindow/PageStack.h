#pragma once

#include <QPointer>
#include <QStackedWidget>
#include <QVector>

// The window's stack of pages, sized from the pages that have been current: the stock stack measures every
// page for its size hints, and the window's pages, built at start and mostly never opened, would each be laid
// out, text and all, before the first frame. A page counts from the moment it first becomes current, and the
// stack's hints then grow to take it in. The measures are the stock stack's, over those pages, but for height for
// width: a layout asks that of the stack's own layout, which measures every page for it, so the stack offers none
// and its size hint carries the pages' height for width instead.
class PageStack : public QStackedWidget
{
    Q_OBJECT

public:
    explicit PageStack(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;

private:
    void pageBecameCurrent(int index);
    QVector<const QWidget *> shownPages() const;
    // The tallest of the shown pages at a width, or 0.
    int pagesHeightForWidth(int width) const;
    QSize withMargins(const QSize &size) const;

    // Guarded: a page deleted meanwhile must not count through a new page at its address.
    QVector<QPointer<QWidget>> m_shown;
};
