#pragma once

#include <QImage>

// Qt's drop shadow blur of an image's alpha, the one its drop shadow filter uses, for a big outline of which only
// parts are kept. The blur runs a fixed-point sum along every row and then every column, and over a stretch of
// equal pixels that sum settles within a few radii on a value it then keeps. So the middle of the run of equal rows
// through the outline's centre, and of the run of equal columns, is left out of the blur and given back by copying
// the settled row or column: the pixels are those of blurring the whole outline, for a fraction of the work on a
// big card.
class ShadowBlur
{
public:
    // Blurs the alpha of outline (premultiplied ARGB32) with Qt's radius.
    ShadowBlur(const QImage &outline, qreal radius);

    // The blurred image over rect, in the outline's pixels, with its pixel ratio; only the alpha is meant.
    QImage copy(const QRect &rect) const;

    // The size that was blurred.
    QSize blurredSize() const { return m_blurred.size(); }

private:
    // Lines [at, at + length) of the outline, left out; those after them move up by length.
    struct Cut
    {
        int at = 0;
        int length = 0;

        int blurredLine(int line) const;
    };

    QImage withoutCuts(const QImage &image) const;
    void copyRow(const QRgb *blurredRow, QRgb *row, int left, int right) const;

    Cut m_rows;
    Cut m_columns;
    QImage m_blurred;
};
