/*
 * Scrolls text that is wider than the label by drawing it at a moving x offset. measure() runs on
 * a new text or size, decides whether scrolling is needed and resets the offset; the timer then
 * moves the offset, and paintEvent() draws at it and wraps it around. Text that fits is left to
 * QLabel.
 */
#include "MarqueeLabel.h"

#include <QPainter>

namespace {
constexpr int GLOB_StepPixels = 2;
constexpr int GLOB_FrameRate = 30;
}

MarqueeLabel::MarqueeLabel(QWidget *parent)
    : QLabel(parent)
    , m_timer(this)
{
    // Names of devices and presets come from outside: never guess rich text.
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    connect(&m_timer, &QTimer::timeout, this, &MarqueeLabel::updateOffset);
    // Integer division gives 33 ms; at 2 pixels a step the text moves about 60 pixels a second.
    m_timer.setInterval(1000 / GLOB_FrameRate);
}

MarqueeLabel::~MarqueeLabel() = default;

void MarqueeLabel::setText(const QString &text)
{
    QLabel::setText(text);
    // Must follow QLabel::setText(), since measure() reads the width of text().
    measure();
    update();
}

void MarqueeLabel::setScrollInterval(int milliseconds)
{
    m_timer.setInterval(milliseconds);
}

void MarqueeLabel::syncTimer()
{
    if (m_scrolling && isVisible()) {
        if (!m_timer.isActive())
            m_timer.start();
    } else {
        m_timer.stop();
    }
}

void MarqueeLabel::measure()
{
    m_textWidth = fontMetrics().horizontalAdvance(text());
    m_scrolling = width() < m_textWidth;
    // A new text or a resize starts again at the left edge. A 150 pixel text in a 100 pixel label
    // then runs from 0 to -150 and re-enters at 100.
    m_offset = 0;
    syncTimer();
}

void MarqueeLabel::updateOffset()
{
    if (!m_scrolling)
        return;
    m_offset -= GLOB_StepPixels;
    update();
}

void MarqueeLabel::paintEvent(QPaintEvent *event)
{
    if (!m_scrolling) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setClipRect(rect());
    // Once the text has left through the left edge it enters again from the right.
    if (m_offset <= -m_textWidth)
        m_offset = width();
    painter.setFont(font());
    painter.setPen(palette().color(foregroundRole()));
    const int baseline = fontMetrics().ascent() / 2 + height() / 2;
    painter.drawText(m_offset, baseline, text());
}

void MarqueeLabel::resizeEvent(QResizeEvent *event)
{
    measure();
    QLabel::resizeEvent(event);
}

void MarqueeLabel::showEvent(QShowEvent *event)
{
    QLabel::showEvent(event);
    syncTimer();
}

void MarqueeLabel::hideEvent(QHideEvent *event)
{
    QLabel::hideEvent(event);
    syncTimer();
}
