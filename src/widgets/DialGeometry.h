#pragma once

#include <QColor>
#include <QPoint>
#include <QPointF>

class QPainter;
class QBrush;

// Angle conventions and pointer mapping shared by the rotary dials. Angles are degrees measured
// clockwise from 3 o'clock on the screen.
class DialGeometry
{
public:
    // Halves go upwards: 2.5 gives 3, -2.5 gives -2.
    static int roundHalfUp(double value);

    static QPointF pointAt(const QPointF &centre, double angle, double radius);

    // Share of n in minimum..maximum along the sweep; an empty range or a sweep of 0 or less gives 0.
    static double fraction(int n, int minimum, int maximum, double spanAngle);

    // The integer value under the pointer. Outside the sweep the nearer end wins (the end on a tie);
    // a sweep of 0 or less maps everything to the minimum.
    static int valueAt(const QPoint &pos, const QPointF &centre, double startAngle, double spanAngle, int minimum,
                       int maximum);

    // A clockwise arc on the circle of the given radius; nothing for a sweep of 0 or less.
    static void drawArc(QPainter &painter, const QPointF &centre, double radius, double startAngle, double sweep,
                        const QBrush &brush, int width, Qt::PenCapStyle cap);

    struct Ticks
    {
        int count;
        int length;
        int width;
        QColor color;
    };
    // Position (0..1 along the sweep) of minor tick j (1..minorCount) in major interval k.
    static double minorPosition(int k, int j, int majorCount, int minorCount);
    // Major ticks, then the minor ticks that divide each major interval, radially from r0 outwards.
    static void drawTicks(QPainter &painter, const QPointF &centre, double startAngle, double spanAngle, double r0,
                          const Ticks &major, const Ticks &minor);
};
