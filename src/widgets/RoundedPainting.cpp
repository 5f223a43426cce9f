/*
 * One helper strokes and fills a bordered panel straight away, the other builds a path that the
 * caller can fill, stroke or clip with.
 */
#include "RoundedPainting.h"

#include <QPainter>

void RoundedPainting::paintPanel(QPainter &painter, const QRectF &area, const QColor &background, const QColor &border,
                                 double borderWidth, double radius)
{
    painter.save();
    const double inset = borderWidth / 2.0;
    painter.setPen(QPen(QBrush(border), borderWidth, Qt::SolidLine, Qt::SquareCap, Qt::RoundJoin));
    painter.setBrush(QBrush(background));
    painter.drawRoundedRect(area.adjusted(inset, inset, -inset, -inset), radius, radius, Qt::AbsoluteSize);
    painter.restore();
}

QPainterPath RoundedPainting::roundedPath(const QRect &rect, int radius)
{
    const int left = rect.left();
    const int top = rect.top();
    const int right = rect.right();
    const int bottom = rect.bottom();
    // Side of the square that holds each corner's circle. A rectangle 100 wide at left 0 has right
    // = 99, so a radius of 10 puts the right-hand arcs between x = 79 and 99.
    const int d = 2 * radius;
    QPainterPath path;
    path.moveTo(left + radius, top);
    path.arcTo(left, top, d, d, 90, 90);
    path.lineTo(left, bottom - radius);
    path.arcTo(left, bottom - d, d, d, 180, 90);
    path.lineTo(right - radius, bottom);
    path.arcTo(right - d, bottom - d, d, d, 270, 90);
    path.lineTo(right, top + radius);
    path.arcTo(right - d, top, d, d, 0, 90);
    path.closeSubpath();
    return path;
}
