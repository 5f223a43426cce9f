/*
 * Implements a progress bar that the user can set, with its own painting. A left press or drag
 * goes through applyPointer(), which turns x into a value with valueAt(), stores it in
 * QProgressBar and reports it. paintEvent() takes the chunk's length from chunkWidth() and the
 * colours from the members that the setters fill. Most setters share assign(), which stores,
 * signals and schedules a repaint only on a real change.
 */
#include "SlidableProgressBar.h"

#include "GradientLine.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace {
// The rows stand in the order of DrawDirection's values, so row 1 is RightTopToLeftBottom. A
// change to the enum needs the same change here.
const GradientLine::Table GLOB_SlidableDirections = { {
    { GradientLine::TopLeft, GradientLine::BottomRight },
    { GradientLine::TopRight, GradientLine::BottomLeft },
    { GradientLine::TopCentre, GradientLine::BottomCentre },
    { GradientLine::LeftCentre, GradientLine::RightCentre },
} };

// The diagonal directions span the centred square of the rectangle; the straight ones its full extent.
QLinearGradient gradientOver(const QRectF &rect, int direction, const QColor &color0, const QColor &color1)
{
    QRectF area = rect;
    if (direction != SlidableProgressBar::TopToBottom && direction != SlidableProgressBar::LeftToRight) {
        // h is half the shorter side. A rectangle of 100 by 20 gives h = 10 and the square from x
        // 40 to 60 over the full height, so a diagonal keeps its 45 degrees on a long bar.
        const double h = qMin(rect.width(), rect.height()) / 2.0;
        area = QRectF(rect.center().x() - h, rect.center().y() - h, 2 * h, 2 * h);
    }
    return GradientLine::make(area, GLOB_SlidableDirections, direction, SlidableProgressBar::LeftTopToRightBottom,
                              color0, color1);
}
} // namespace

SlidableProgressBar::SlidableProgressBar(QWidget *parent)
    : QProgressBar(parent)
{
    // Without tracking, move events arrive only while a button is held.
    setAttribute(Qt::WA_MouseTracking, false);
    setAttribute(Qt::WA_StyledBackground, true);
}

SlidableProgressBar::~SlidableProgressBar() = default;

// Returns whether the value changed, which the colour setters use to decide on switching a flag.
// The member is stored before the signal goes out, so a listener that reads the property gets the
// new value.
template<typename T, typename Signal> bool SlidableProgressBar::assign(T &member, const T &value, Signal signal)
{
    if (member == value)
        return false;
    member = value;
    (this->*signal)(value);
    update();
    return true;
}

void SlidableProgressBar::setGradientEnabled(bool enabled)
{
    assign(m_gradientEnabled, enabled, &SlidableProgressBar::gradientEnabledChanged);
}

void SlidableProgressBar::setGradientColor0(const QColor &color)
{
    // A new colour switches the gradient on; setting the same colour again leaves the flag alone.
    // assign() has already called update(), but that only queues the repaint, so paintEvent() sees
    // the flag set here.
    if (assign(m_gradientColor0, color, &SlidableProgressBar::gradientColor0Changed))
        m_gradientEnabled = true;
}

void SlidableProgressBar::setGradientColor1(const QColor &color)
{
    if (assign(m_gradientColor1, color, &SlidableProgressBar::gradientColor1Changed))
        m_gradientEnabled = true;
}

void SlidableProgressBar::setGradientDirection(DrawDirection direction)
{
    assign(m_gradientDirection, direction, &SlidableProgressBar::gradientDirectionChanged);
}

void SlidableProgressBar::setGradientColors(const QColor &color0, const QColor &color1, DrawDirection direction)
{
    // The four members are stored before the first signal, so no listener sees a half-changed
    // gradient. Unlike the single setters, this one signals and repaints even when nothing
    // changed.
    m_gradientEnabled = true;
    m_gradientColor0 = color0;
    m_gradientColor1 = color1;
    m_gradientDirection = direction;
    emit gradientEnabledChanged(true);
    emit gradientColor0Changed(color0);
    emit gradientColor1Changed(color1);
    emit gradientDirectionChanged(direction);
    update();
}

void SlidableProgressBar::setGradientColors(const QColor &color0, const QColor &color1)
{
    setGradientColors(color0, color1, RightTopToLeftBottom);
}

void SlidableProgressBar::setRadius(int radius)
{
    assign(m_radius, radius, &SlidableProgressBar::radiusChanged);
}

void SlidableProgressBar::setBorderSize(double size)
{
    // The size is a double, so it is compared with a relative tolerance and not with assign()'s
    // exact test.
    if (qFuzzyCompare(m_borderSize, size))
        return;
    m_borderSize = size;
    emit borderSizeChanged(size);
    update();
}

void SlidableProgressBar::setBorderColor(const QColor &color)
{
    // A flat border colour switches the border gradient off, while the two border gradient colours
    // switch it on, so the latest real change decides which is drawn.
    if (assign(m_borderColor, color, &SlidableProgressBar::borderColorChanged))
        m_borderGradientEnabled = false;
}

void SlidableProgressBar::setBorderGradientEnabled(bool enabled)
{
    assign(m_borderGradientEnabled, enabled, &SlidableProgressBar::borderGradientEnabledChanged);
}

void SlidableProgressBar::setBorderGradientColor0(const QColor &color)
{
    if (assign(m_borderGradientColor0, color, &SlidableProgressBar::borderGradientColor0Changed))
        m_borderGradientEnabled = true;
}

void SlidableProgressBar::setBorderGradientColor1(const QColor &color)
{
    if (assign(m_borderGradientColor1, color, &SlidableProgressBar::borderGradientColor1Changed))
        m_borderGradientEnabled = true;
}

void SlidableProgressBar::setBorderGradientDirection(DrawDirection direction)
{
    assign(m_borderGradientDirection, direction, &SlidableProgressBar::borderGradientDirectionChanged);
}

void SlidableProgressBar::setBorderGradientColors(const QColor &color0, const QColor &color1, DrawDirection direction)
{
    m_borderGradientEnabled = true;
    m_borderGradientColor0 = color0;
    m_borderGradientColor1 = color1;
    m_borderGradientDirection = direction;
    emit borderGradientEnabledChanged(true);
    emit borderGradientColor0Changed(color0);
    emit borderGradientColor1Changed(color1);
    emit borderGradientDirectionChanged(direction);
    update();
}

void SlidableProgressBar::setBorderGradientColors(const QColor &color0, const QColor &color1)
{
    setBorderGradientColors(color0, color1, RightTopToLeftBottom);
}

void SlidableProgressBar::setTextColor(const QColor &color)
{
    assign(m_textColor, color, &SlidableProgressBar::textColorChanged);
}

int SlidableProgressBar::valueAt(int x) const
{
    // An empty range or a bar without width has only the minimum to offer.
    if (maximum() <= minimum() || width() <= 0)
        return minimum();
    // With a range of 0 to 100 and a width of 200, x = 50 gives 25. The cast drops the fraction,
    // so x = 199 gives 99 and the maximum comes at x = 200.
    const float v = minimum() + float(maximum() - minimum()) * (float(x) / float(width()));
    // A drag can leave the widget, which makes x negative or larger than the width; the bounds
    // catch both.
    return qBound(minimum(), static_cast<int>(v), maximum());
}

int SlidableProgressBar::chunkWidth() const
{
    if (value() <= 0 || maximum() <= minimum() || width() <= 0)
        return 0;
    // Value 25 of 0 to 100 on a width of 200 gives 50.
    const double w = std::trunc(double(value() - minimum()) / double(maximum() - minimum()) * width());
    // A chunk narrower than two radii has no room for its rounded ends. With radius 12, value 1 on
    // a width of 200 gives 2, which is raised to 24.
    return qMax(static_cast<int>(w), 2 * m_radius);
}

void SlidableProgressBar::applyPointer(int x)
{
    const int v = valueAt(x);
    // Several neighbouring pixels can map to one value, so this keeps a drag from reporting the
    // same value repeatedly.
    if (v == value())
        return;
    // The value is stored first, so QProgressBar's valueChanged precedes valueChangedByUser, and a
    // listener of either reads the new value.
    QProgressBar::setValue(v);
    emit valueChangedByUser(v);
}

void SlidableProgressBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        applyPointer(event->pos().x());
    QWidget::mousePressEvent(event);
}

void SlidableProgressBar::mouseMoveEvent(QMouseEvent *event)
{
    // In a move event button() is always NoButton, so the held buttons must be read from
    // buttons().
    if (event->buttons() & Qt::LeftButton)
        applyPointer(event->pos().x());
    QWidget::mouseMoveEvent(event);
}

void SlidableProgressBar::mouseReleaseEvent(QMouseEvent *event)
{
    // Reports the value already set by the press or the moves; the release position itself is not
    // evaluated. The signal comes even if the value did not change.
    if (event->button() == Qt::LeftButton)
        emit valueChangedOnRelease(value());
    QWidget::mouseReleaseEvent(event);
}

void SlidableProgressBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double b = m_borderSize;
    const double r = m_radius;
    // A pen is centred on its path, so half the border would fall outside the widget. With border
    // size 1 and height 24 the outline runs from 0.5 to 23.5 and the stroke fills 0 to 24.
    const QRectF outline = QRectF(rect()).adjusted(b / 2, b / 2, -b / 2, -b / 2);

    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().color(QPalette::Window));
    painter.drawRoundedRect(outline, r, r);

    const int chunk = chunkWidth();
    if (chunk > 0) {
        const QRectF area = QRectF(0, 0, chunk, height()).adjusted(b / 2, b / 2, -b / 2, -b / 2);
        if (m_gradientEnabled)
            painter.setBrush(gradientOver(area, m_gradientDirection, m_gradientColor0, m_gradientColor1));
        else
            painter.setBrush(m_gradientColor0);
        painter.drawRoundedRect(area, r, r);
    }

    // The border comes after the chunk so that it lies over the chunk's edge. Size 0 must be
    // skipped, because Qt draws a pen of width 0 as a line one pixel wide.
    if (b > 0) {
        const QBrush brush = m_borderGradientEnabled
            ? QBrush(gradientOver(outline, m_borderGradientDirection, m_borderGradientColor0, m_borderGradientColor1))
            : QBrush(m_borderColor);
        painter.setPen(QPen(brush, b, Qt::SolidLine, Qt::SquareCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(outline, r, r);
    }

    // The pen still holds the border's brush or none at all, so the text needs its own.
    painter.setPen(m_textColor);
    painter.drawText(rect(), Qt::AlignCenter, text());
}
