#pragma once

#include "GradientLine.h"

// The direction table that the panel, the gradient buttons and the tab outline share: corner to opposite
// corner for the diagonals, top to bottom, and right to left for LeftToRight (colour 0 on the right).
class CornerGradientTable
{
public:
    static constexpr GradientLine::Table table = { { { GradientLine::TopLeft, GradientLine::BottomRight },
                                                     { GradientLine::TopRight, GradientLine::BottomLeft },
                                                     { GradientLine::TopCentre, GradientLine::BottomCentre },
                                                     { GradientLine::RightCentre, GradientLine::LeftCentre } } };
    // Values outside the table paint like RightTopToLeftBottom.
    static constexpr int fallback = 1;

    static QLinearGradient make(const QRectF &rect, int direction, const QColor &color0, const QColor &color1)
    {
        return GradientLine::make(rect, table, direction, fallback, color0, color1);
    }
};
