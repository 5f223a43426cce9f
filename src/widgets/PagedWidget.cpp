/*
 * Rebuilds the row of page buttons from the total, the current page and the visible count whenever
 * one of them is set. Clicks on arrows, numbers and ellipses end in switchToPage, which checks the
 * range, stores the page, rebuilds the row and then emits pageChanged. The arrows live as long as
 * the widget, while numbers and ellipses are replaced on each rebuild, so pointers to them must
 * not be kept.
 */
#include "PagedWidget.h"

#include "IconCache.h"
#include "StyleSheetBackground.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>

PagedWidget::PagedWidget(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QHBoxLayout(this))
    , m_prevButton(new QPushButton(this))
    , m_nextButton(new QPushButton(this))
    , m_prevIcon(QStringLiteral(":/icons/halvoris_res_icon/ic_arrow_left_1x.png"))
    , m_nextIcon(QStringLiteral(":/icons/halvoris_res_icon/ic_arrow_right_1x.png"))
{
    setObjectName(QStringLiteral("PagedWidget_class"));
    m_layout->setSpacing(8);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setAlignment(Qt::AlignCenter);

    m_prevButton->setObjectName(QStringLiteral("btn_pagenumber_prev"));
    m_nextButton->setObjectName(QStringLiteral("btn_pagenumber_next"));
    m_prevButton->setIcon(IconCache::icon(m_prevIcon));
    m_nextButton->setIcon(IconCache::icon(m_nextIcon));
    for (QPushButton *arrow : { m_prevButton, m_nextButton })
        arrow->setIconSize(QSize(16, 16));
    connect(m_prevButton, &QPushButton::clicked, this, [this] { switchToPage(m_currentPage - 1); });
    connect(m_nextButton, &QPushButton::clicked, this, [this] { switchToPage(m_currentPage + 1); });
    // Both arrows must be in the layout before the first rebuild, which inserts the other buttons
    // in front of the next arrow.
    m_layout->addWidget(m_prevButton);
    m_layout->addWidget(m_nextButton);

    m_totalPages = 1;
    rebuild();
    m_currentPage = 1;
    rebuild();
    emit pageChanged(1);
}

PagedWidget::~PagedWidget() = default;

void PagedWidget::setTotalPages(int total)
{
    m_totalPages = total;
    rebuild();
}

void PagedWidget::setCurrentPage(int page)
{
    switchToPage(page);
}

// Same range check and rebuild as switchToPage, but without pageChanged, for callers that must not
// trigger listeners.
void PagedWidget::setCurrentPageSilently(int page)
{
    if (page < 1 || page > m_totalPages)
        return;
    m_currentPage = page;
    rebuild();
}

void PagedWidget::setVisiblePageCount(int count)
{
    if (count <= 0)
        return;
    m_visiblePageCount = count;
    rebuild();
}

void PagedWidget::setPrevIcon(const QString &resPath)
{
    if (resPath == m_prevIcon)
        return;
    m_prevIcon = resPath;
    m_prevButton->setIcon(IconCache::icon(resPath));
    emit prevIconChanged(resPath);
    update();
}

void PagedWidget::setNextIcon(const QString &resPath)
{
    if (resPath == m_nextIcon)
        return;
    m_nextIcon = resPath;
    m_nextButton->setIcon(IconCache::icon(resPath));
    emit nextIconChanged(resPath);
    update();
}

// The page number is read back from the button's text. Text that is no number gives 0, which
// switchToPage rejects.
void PagedWidget::onPageButtonClicked()
{
    if (auto *button = qobject_cast<QPushButton *>(sender()))
        switchToPage(button->text().toInt());
}

void PagedWidget::onEllipsisButtonClicked()
{
    const QObject *from = sender();
    if (from && from == m_prevEllipsis)
        switchToPage(m_currentPage - m_visiblePageCount / 2);
    else if (from && from == m_nextEllipsis)
        switchToPage(m_currentPage + m_visiblePageCount / 2);
}

void PagedWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    StyleSheetBackground::paint(painter, this);
}

void PagedWidget::switchToPage(int page)
{
    // This check also covers the arrows, which pass the current page plus or minus one without
    // looking at the ends.
    if (page < 1 || page > m_totalPages)
        return;
    m_currentPage = page;
    // Needed even when the page stays the same: the click has just unchecked the current page's
    // checkable button, and the new row shows it checked again.
    rebuild();
    emit pageChanged(page);
}

// Builds the row as page 1, a run from first to last, and the last page, with an ellipsis wherever
// pages between them are left out.
void PagedWidget::rebuild()
{
    for (QPushButton *button : qAsConst(m_pageButtons))
        discard(button);
    m_pageButtons.clear();
    discard(m_prevEllipsis);
    discard(m_nextEllipsis);
    m_prevEllipsis = nullptr;
    m_nextEllipsis = nullptr;

    const int total = m_totalPages;
    const int visible = m_visiblePageCount;
    const int current = m_currentPage;
    const int half = visible / 2;
    int first = 1;
    int last = total;
    // With 20 pages and 10 visible, half is 5. Page 3 gives the run 1 to 9, page 18 gives 12 to
    // 20, and page 10 gives 6 to 14 with an ellipsis on both sides.
    if (total > visible) {
        if (current <= half + 1) {
            first = 1;
            last = visible - 1;
        } else if (current >= total - half) {
            first = total - visible + 2;
            last = total;
        } else {
            first = current - half + 1;
            last = current + half - 1;
        }
    }

    // Page 1 gets its button even when the total is 0, so m_pageButtons.first() below is valid.
    addPageButton(1);
    if (first > 2) {
        m_prevEllipsis = makeEllipsis(QStringLiteral("btn_pagenumber_prevEllipsis"), first - 1);
        m_layout->insertWidget(m_layout->indexOf(m_pageButtons.first()) + 1, m_prevEllipsis);
    }
    for (int page = first; page <= last; ++page) {
        // The ends have buttons of their own; without this test they would appear twice.
        if (page != 1 && page != total)
            addPageButton(page);
    }
    if (last < total - 1) {
        m_nextEllipsis = makeEllipsis(QStringLiteral("btn_pagenumber_nextEllipsis"), last + 1);
        m_layout->insertWidget(m_layout->indexOf(m_nextButton), m_nextEllipsis);
    }
    // With a single page, the button added first is also the last one.
    if (total > 1)
        addPageButton(total);

    m_prevButton->setEnabled(current > 1);
    m_nextButton->setEnabled(current < total);
}

// Inserts just before the next arrow, so the order of calls is the order on screen.
void PagedWidget::addPageButton(int page)
{
    auto *button = new QPushButton(QString::number(page), this);
    button->setObjectName(QStringLiteral("btn_pagenumber_%1").arg(page));
    button->setCheckable(true);
    button->setChecked(page == m_currentPage);
    connect(button, &QPushButton::clicked, this, &PagedWidget::onPageButtonClicked);
    m_pageButtons.append(button);
    m_layout->insertWidget(m_layout->indexOf(m_nextButton), button);
}

// The target is the hidden page next to the run: for 6 to 14 the ellipses lead to 5 and 15. It is
// fixed at creation, which works because each rebuild makes new ellipses.
QPushButton *PagedWidget::makeEllipsis(const QString &name, int target)
{
    auto *button = new QPushButton(QStringLiteral("..."), this);
    button->setObjectName(name);
    connect(button, &QPushButton::clicked, this, [this, target] { switchToPage(target); });
    return button;
}

void PagedWidget::discard(QPushButton *button)
{
    if (!button)
        return;
    // Deleted later: the button being clicked may be the one that triggered this rebuild.
    m_layout->removeWidget(button);
    // Hidden at once, because the button remains a child of the bar until the event loop deletes
    // it.
    button->hide();
    button->deleteLater();
}
