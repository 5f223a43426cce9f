#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRect>
#include <QRectF>

class QPainter;

// Rounded shapes that several widgets paint the same way.
class RoundedPainting
{
public:
    // The panel of the frameless dialogs: the area inset by half the border width, so the whole
    // outline stays inside, drawn with absolute corner radii.
    static void paintPanel(QPainter &painter, const QRectF &area, const QColor &background, const QColor &border,
                           double borderWidth, double radius);

    // A closed path around an integer rectangle (right = left + width - 1) with all four corners
    // rounded by radius; the caller limits the radius to what the rectangle can take.
    static QPainterPath roundedPath(const QRect &rect, int radius);
};
