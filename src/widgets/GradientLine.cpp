/*
 * Turns a direction number into gradient end points by looking up a pair of anchors in the
 * caller's table and placing them on the rectangle.
 */
#include "GradientLine.h"

// QRectF's right and bottom are the true edges: left 0 and width 100 give 100, where QRect gives
// 99.
QPointF GradientLine::point(const QRectF &rect, Anchor anchor)
{
    switch (anchor) {
    case TopLeft:
        return rect.topLeft();
    case TopRight:
        return rect.topRight();
    case BottomLeft:
        return rect.bottomLeft();
    case BottomRight:
        return rect.bottomRight();
    case TopCentre:
        return QPointF(rect.center().x(), rect.top());
    case BottomCentre:
        return QPointF(rect.center().x(), rect.bottom());
    case LeftCentre:
        return QPointF(rect.left(), rect.center().y());
    case RightCentre:
        return QPointF(rect.right(), rect.center().y());
    }
    return rect.topLeft();
}

QLinearGradient GradientLine::make(const QRectF &rect, const Table &table, int direction, int fallbackDirection,
                                   const QColor &color0, const QColor &color1)
{
    const bool known = direction >= 0 && direction < int(table.size());
    // fallbackDirection must lie in 0..3, as operator[] checks no bounds; direction 7 with
    // fallback 1 takes row 1.
    const Ends &ends = table[size_t(known ? direction : fallbackDirection)];
    QLinearGradient gradient(point(rect, ends.start), point(rect, ends.end));
    gradient.setColorAt(0, color0);
    gradient.setColorAt(1, color1);
    return gradient;
}
