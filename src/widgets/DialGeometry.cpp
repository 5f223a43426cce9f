/*
 * Converts between dial values, angles and screen points, and draws the arcs and ticks. Screen y
 * grows downwards while the mathematical angle and Qt's arc angle run counter-clockwise, so signs
 * are flipped wherever the clockwise dial angle meets one of them. valueAt is the way back from a
 * point to a value, rounded to a whole number. The functions keep no state, but the drawing ones
 * leave their pen set on the painter.
 */
#include "DialGeometry.h"

#include <QPainter>
#include <QPen>
#include <QtMath>
#include <cmath>

namespace {
constexpr double GLOB_Pi = 3.141592653589793;

// Into 0 up to but not including 360. The angles from atan2 need at most one turn added.
double normalised(double angle)
{
    while (angle < 0.0)
        angle += 360.0;
    while (angle >= 360.0)
        angle -= 360.0;
    return angle;
}

// Into (-180, 180], then its magnitude.
double distance(double angle)
{
    angle = std::fmod(angle, 360.0); // bounded work whatever angles a style sheet sets
    // For example 350 becomes -10, a distance of 10.
    while (angle <= -180.0)
        angle += 360.0;
    while (angle > 180.0)
        angle -= 360.0;
    return std::abs(angle);
}

void drawRadialLine(QPainter &painter, const QPointF &centre, double r0, int length, double angle)
{
    painter.drawLine(DialGeometry::pointAt(centre, angle, r0), DialGeometry::pointAt(centre, angle, r0 + length));
}

void usePen(QPainter &painter, const DialGeometry::Ticks &ticks)
{
    // Flat caps end each tick exactly at its length.
    painter.setPen(QPen(QBrush(ticks.color), ticks.width, Qt::SolidLine, Qt::FlatCap, Qt::BevelJoin));
}
} // namespace

int DialGeometry::roundHalfUp(double value)
{
    // std::round would take -2.5 to -3, so halves use floor instead.
    return static_cast<int>(std::floor(value + 0.5));
}

QPointF DialGeometry::pointAt(const QPointF &centre, double angle, double radius)
{
    // The negated angle and the subtracted sine together make 90 point down: the sine is -1 and y
    // grows by the radius.
    const double p = angle * (-GLOB_Pi) / 180.0;
    return QPointF(centre.x() + std::cos(p) * radius, centre.y() - std::sin(p) * radius);
}

double DialGeometry::fraction(int n, int minimum, int maximum, double spanAngle)
{
    if (maximum <= minimum || spanAngle <= 0.0)
        return 0.0;
    // Subtracts as doubles, so a very wide range cannot overflow int.
    return (static_cast<double>(n) - minimum) / (static_cast<double>(maximum) - minimum);
}

int DialGeometry::valueAt(const QPoint &pos, const QPointF &centre, double startAngle, double spanAngle, int minimum,
                          int maximum)
{
    if (spanAngle <= 0.0)
        return minimum;
    // A pointer straight above the centre gives 90 from atan2, then -90, then 270.
    const double a = normalised(-(std::atan2(centre.y() - pos.y(), pos.x() - centre.x()) * 180.0 / GLOB_Pi));
    const double end = startAngle + spanAngle;
    double d = 0.0;
    bool inside = false;
    // A sweep past 360 is tested in two pieces. With 135 and 270 the end is 405, so a pointer at
    // 30 lies in the second piece: 30 + 360 - 135 = 255, and 255 / 270 of 0..100 rounds to 94.
    if (end <= 360.0) {
        inside = a >= startAngle && a <= end;
        d = a - startAngle;
    } else if (a >= startAngle) {
        inside = true;
        d = a - startAngle;
    } else if (a <= end - 360.0) {
        inside = true;
        d = a + 360.0 - startAngle;
    }
    // In the gap of that dial, 100 is 35 from the start and 55 from the end, so it gives the
    // minimum; 90 is 45 from both and gives the maximum.
    if (!inside) {
        const double endWrapped = end > 360.0 ? end - 360.0 : end;
        d = distance(a - startAngle) < distance(a - endWrapped) ? 0.0 : spanAngle;
    }
    const double f = qBound(0.0, d / spanAngle, 1.0);
    const int value = roundHalfUp(minimum + f * (static_cast<double>(maximum) - minimum));
    // The upper limit uses qMax so that it never falls below the lower one; reversed ends give the
    // minimum.
    return qBound(minimum, value, qMax(minimum, maximum));
}

void DialGeometry::drawArc(QPainter &painter, const QPointF &centre, double radius, double startAngle, double sweep,
                           const QBrush &brush, int width, Qt::PenCapStyle cap)
{
    if (sweep <= 0.0)
        return;
    painter.setPen(QPen(brush, width, Qt::SolidLine, cap, Qt::BevelJoin));
    painter.setBrush(Qt::NoBrush);
    const QRectF square(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    // Qt counts sixteenths of a degree counter-clockwise, hence the factor -16: 135 becomes -2160.
    painter.drawArc(square, static_cast<int>(startAngle * -1 * 16), static_cast<int>(sweep * -1 * 16));
}

double DialGeometry::minorPosition(int k, int j, int majorCount, int minorCount)
{
    // Number of major intervals; the caller guarantees at least one. With 5 major ticks and 1
    // minor, the first minor tick is at 0.25 / 2 = 0.125.
    const double m = majorCount - 1;
    return k / m + j * ((k + 1) / m - k / m) / (minorCount + 1);
}

void DialGeometry::drawTicks(QPainter &painter, const QPointF &centre, double startAngle, double spanAngle, double r0,
                             const Ticks &major, const Ticks &minor)
{
    if (major.count < 2)
        return;
    // Drawn straight from the positions: painting allocates nothing per tick.
    if (major.length > 0) {
        usePen(painter, major);
        for (int i = 0; i < major.count; ++i)
            drawRadialLine(painter, centre, r0, major.length,
                           startAngle + static_cast<double>(i) / (major.count - 1) * spanAngle);
    }
    if (minor.count >= 1 && minor.length >= 1) {
        usePen(painter, minor);
        // k covers the gaps between major ticks, and j leaves out the ends of each gap, where the
        // major ticks stand.
        for (int k = 0; k <= major.count - 2; ++k)
            for (int j = 1; j <= minor.count; ++j)
                drawRadialLine(painter, centre, r0, minor.length,
                               startAngle + minorPosition(k, j, major.count, minor.count) * spanAngle);
    }
}
