#pragma once

#include <QColor>
#include <QLinearGradient>
#include <QRectF>
#include <array>

// Maps a widget's DrawDirection value to the line of a two-colour linear gradient over a rectangle.
// Every widget that declares a DrawDirection places the colours its own way, so each passes a table
// with one row per direction value (0..3).
class GradientLine
{
public:
    enum Anchor { TopLeft, TopRight, BottomLeft, BottomRight, TopCentre, BottomCentre, LeftCentre, RightCentre };

    struct Ends
    {
        Anchor start; // colour 0
        Anchor end; // colour 1
    };
    using Table = std::array<Ends, 4>;

    static QPointF point(const QRectF &rect, Anchor anchor);
    // A direction outside 0..3 takes the row of fallbackDirection.
    static QLinearGradient make(const QRectF &rect, const Table &table, int direction, int fallbackDirection,
                                const QColor &color0, const QColor &color1);
};
