/*
 * Keeps a second vertical scroll bar in step with the hidden native one and lays it over the
 * viewport. Values travel both ways through signals, while range and steps are copied from the
 * native bar by syncScrollBar. Showing the area or resizing its viewport repeats both the copy and
 * the placement.
 */
#include "OverlayScrollArea.h"

#include <QEvent>
#include <QScrollBar>

OverlayScrollArea::OverlayScrollArea(QWidget *parent)
    : QScrollArea(parent)
    , m_nativeBar(verticalScrollBar())
    , m_overlayBar(new QScrollBar(Qt::Vertical, viewport()))
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_overlayBar->raise();
    connect(m_nativeBar, &QScrollBar::rangeChanged, this, [this] { syncScrollBar(); });
    connect(m_nativeBar, &QScrollBar::valueChanged, m_overlayBar, &QScrollBar::setValue);
    // The two connections do not loop: setValue emits valueChanged only when the value really
    // changes.
    connect(m_overlayBar, &QScrollBar::valueChanged, m_nativeBar, &QScrollBar::setValue);
    viewport()->installEventFilter(this);
    syncScrollBar();
}

void OverlayScrollArea::syncScrollBar()
{
    if (!m_nativeBar || !m_overlayBar)
        return;
    // The range goes first because setValue clamps to it.
    m_overlayBar->setRange(m_nativeBar->minimum(), m_nativeBar->maximum());
    m_overlayBar->setPageStep(m_nativeBar->pageStep());
    m_overlayBar->setSingleStep(m_nativeBar->singleStep());
    m_overlayBar->setValue(m_nativeBar->value());
    const bool visible = m_nativeBar->minimum() < m_nativeBar->maximum();
    // isVisibleTo ignores whether the window is shown yet, so the comparison also holds before the
    // first show.
    if (m_overlayBar->isVisibleTo(viewport()) != visible)
        m_overlayBar->setVisible(visible);
}

void OverlayScrollArea::updateScrollBarGeometry()
{
    if (!m_overlayBar)
        return;
    int width = m_overlayWidth >= 1 ? m_overlayWidth : m_overlayBar->sizeHint().width();
    if (width < 1)
        width = 10;
    const QRect area = viewport()->rect();
    const int height = area.height() - 2 * m_edgeMargin;
    // right() is the last pixel, hence the + 1: in a viewport 200 wide, a bar of 10 with margin 2
    // starts at 188 and leaves 2 pixels free.
    m_overlayBar->setGeometry(area.right() - width - m_edgeMargin + 1, area.top() + m_edgeMargin, width,
                              height < 1 ? 0 : height);
    // A content widget set later is stacked above its siblings, so the bar is raised again.
    m_overlayBar->raise();
}

bool OverlayScrollArea::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == viewport() && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
        syncScrollBar();
        updateScrollBarGeometry();
    }
    return QScrollArea::eventFilter(watched, event);
}

void OverlayScrollArea::showEvent(QShowEvent *event)
{
    QScrollArea::showEvent(event);
    syncScrollBar();
    updateScrollBarGeometry();
}
