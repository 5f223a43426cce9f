/*
 * Draws a ring whose arc and centre text both derive from one value and its range. Setters store a
 * change and ask for a repaint; paintEvent then works out the sweep, the text and the font afresh,
 * so nothing derived is kept between paints. The value is held inside the range both when it is
 * set and when the range moves. A separate flag marks the ring as having no value, which empties
 * arc and text but leaves the number stored.
 */
#include "CircleProgressBar.h"

#include <QConicalGradient>
#include <QFontMetricsF>
#include <QPainter>
#include <QtMath>

namespace {
// The smallest text that still reads at a glance, and the room kept between the text and the ring.
constexpr int GLOB_SmallestTextPixels = 10;
constexpr double GLOB_TextClearance = 1.0;
} // namespace

CircleProgressBar::CircleProgressBar(QWidget *parent)
    : QWidget(parent)
{
    qRegisterMetaType<QList<QColor>>();
    m_gradientStops = { { 0.0, QColor(209, 221, 233) }, { 1.0, QColor(235, 219, 196) } };
}

CircleProgressBar::~CircleProgressBar() = default;

// Backs the plain setters: an unchanged value returns early, so setting the same look again costs
// no repaint.
template<typename T> void CircleProgressBar::assign(T &member, const T &value)
{
    if (member == value)
        return;
    member = value;
    update();
}

void CircleProgressBar::clampValue()
{
    // The outer qMax lets the minimum win if the bounds are reversed.
    m_value = qMax(m_minimum, qMin(m_value, m_maximum));
}

void CircleProgressBar::setValue(qlonglong value)
{
    // After clearValue the stored number is still there, so the flag must be tested too, or
    // setting that same number would leave the ring empty.
    if (value == m_value && m_hasValue)
        return;
    m_hasValue = true;
    m_value = qMax(m_minimum, qMin(value, m_maximum));
    emit valueChanged(m_value);
    update();
}

void CircleProgressBar::clearValue()
{
    assign(m_hasValue, false);
}

void CircleProgressBar::setMinimum(qlonglong min)
{
    setRange(min, m_maximum);
}

void CircleProgressBar::setMaximum(qlonglong max)
{
    setRange(m_minimum, max);
}

void CircleProgressBar::setRange(qlonglong min, qlonglong max)
{
    if (min == m_minimum && max == m_maximum)
        return;
    m_minimum = min;
    m_maximum = max;
    // Narrowing 0..100 to 0..50 turns a value of 80 into 50, and widening the range again does not
    // bring 80 back.
    clampValue();
    update();
}

void CircleProgressBar::setBackgroundColor(const QColor &color)
{
    assign(m_backgroundColor, color);
}
void CircleProgressBar::setProgressColor(const QColor &color)
{
    assign(m_progressColor, color);
}
void CircleProgressBar::setTextColor(const QColor &color)
{
    assign(m_textColor, color);
}
void CircleProgressBar::setLineWidth(int width)
{
    assign(m_lineWidth, width);
}
void CircleProgressBar::setTextFormat(const QString &format)
{
    assign(m_textFormat, format);
}
void CircleProgressBar::setUseGradient(bool use)
{
    assign(m_useGradient, use);
}
void CircleProgressBar::setGradientStops(const QGradientStops &stops)
{
    assign(m_gradientStops, stops);
}

void CircleProgressBar::setGradientColors(const QList<QColor> &colors)
{
    QGradientStops stops;
    if (colors.size() == 1) {
        // One colour spans the whole ring; the even spread would divide by zero.
        stops = { { 0.0, colors.first() }, { 1.0, colors.first() } };
    } else {
        // Three colours land at 0, 0.5 and 1. An empty list leaves no stops, and the arc is then
        // painted in the plain progress colour.
        for (int i = 0; i < colors.size(); ++i)
            stops.append({ i * (1.0 / (colors.size() - 1)), colors.at(i) });
    }
    assign(m_gradientStops, stops);
}

QString CircleProgressBar::text() const
{
    return m_hasValue ? textFor(m_value) : QString();
}

QString CircleProgressBar::textFor(qlonglong value) const
{
    const qlonglong range = m_maximum - m_minimum;
    // An empty range shows 0 instead of dividing by zero.
    const qlonglong percent = range > 0 ? (value - m_minimum) * 100 / range : 0;
    QString result = m_textFormat;
    result.replace(QLatin1String("%p"), QString::number(percent));
    result.replace(QLatin1String("%v"), QString::number(value));
    // This is the length of the range, not its upper bound: 20..120 gives 100.
    result.replace(QLatin1String("%m"), QString::number(range));
    return result;
}

int CircleProgressBar::spanDegrees() const
{
    if (m_maximum <= m_minimum || !m_hasValue)
        return 0;
    const double fraction = static_cast<double>(m_value - m_minimum) / static_cast<double>(m_maximum - m_minimum);
    // Truncated to whole degrees: 75 of 0..100 sweeps 270, while 1 of 0..1000 gives 0 and draws no
    // arc.
    return static_cast<int>(fraction * 360);
}

void CircleProgressBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double side = qMin(width(), height());
    const QRectF square(0, 0, side, side);
    const QRectF circle = square.adjusted(m_lineWidth, m_lineWidth, -m_lineWidth, -m_lineWidth);

    painter.setPen(QPen(QBrush(m_backgroundColor), m_lineWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(circle);

    QPen arcPen(m_progressColor, m_lineWidth);
    arcPen.setCapStyle(Qt::RoundCap);
    if (m_useGradient && !m_gradientStops.isEmpty()) {
        // Starts at twelve o'clock and runs counter-clockwise, as the arc does, so the first stop
        // meets the arc's start.
        QConicalGradient gradient(circle.center(), 90);
        gradient.setStops(m_gradientStops);
        arcPen.setBrush(gradient);
    }
    const int span = spanDegrees();
    if (span > 0) {
        painter.setPen(arcPen);
        // drawArc takes sixteenths of a degree; a positive span runs counter-clockwise.
        painter.drawArc(circle, 90 * 16, span * 16);
    }

    painter.setPen(m_textColor);
    painter.setFont(textFont());
    painter.drawText(square, Qt::AlignCenter, text());
}

double CircleProgressBar::inkReach(const QString &shown, const QFont &font)
{
    // Where drawText centres the text, then the ink's own box around its baseline, both from the centre.
    const QFontMetricsF metrics(font);
    const QRectF ink = metrics.tightBoundingRect(shown).translated(-metrics.horizontalAdvance(shown) / 2,
                                                                   metrics.ascent() - metrics.height() / 2);
    // The farthest extents on both axes are combined, giving a radius that encloses the ink at
    // whatever angle it comes closest to the ring.
    const double dx = qMax(qAbs(ink.left()), qAbs(ink.right()));
    const double dy = qMax(qAbs(ink.top()), qAbs(ink.bottom()));
    return qSqrt(dx * dx + dy * dy);
}

bool CircleProgressBar::textFitsInside(const QFont &font) const
{
    // The inner edge: the circle's inset, then half its line.
    const double room = (qMin(width(), height()) - 3.0 * m_lineWidth) / 2 - GLOB_TextClearance;
    return inkReach(text(), font) <= room;
}

int CircleProgressBar::readableSide() const
{
    QFont font = this->font();
    font.setPixelSize(GLOB_SmallestTextPixels);
    // Solves the test in textFitsInside for the side, using the maximum's text so that the result
    // does not move with the value.
    return qCeil(2 * (inkReach(textFor(m_maximum), font) + GLOB_TextClearance) + 3.0 * m_lineWidth);
}

QFont CircleProgressBar::textFont() const
{
    const double circle = qMin(width(), height()) - 2.0 * m_lineWidth;
    QFont font = this->font();
    // The text stays inside the ring's inner edge: where it ran onto the arc, a light arc under a light text
    // (or a dark one under a dark text) left it unreadable, and "100%" is wider than "75%".
    for (int pixels = qMax(12, static_cast<int>(0.3 * circle)); pixels > GLOB_SmallestTextPixels; --pixels) {
        font.setPixelSize(pixels);
        if (textFitsInside(font))
            return font;
    }
    font.setPixelSize(GLOB_SmallestTextPixels);
    return font;
}
