#include "ShadowBlur.h"

#include <QPainter>
#include <QtMath>

#include <algorithm>
#include <cstring>

// Qt's own blur, the one its drop shadow filter uses; exported by QtWidgets.
Q_DECL_IMPORT void qt_blurImage(QPainter *painter, QImage &blurImage, qreal radius, bool quality, bool alphaOnly,
                                int transposed = 0);

namespace {

// From a radius of 4 on, Qt halves an outline of at least 2x2 pixels, blurs it with half the radius and draws it
// back doubled.
bool halved(const QImage &image, qreal radius)
{
    return radius >= 4 && image.width() >= 2 && image.height() >= 2;
}

// Steps the blur's running sum takes over equal pixels to settle on a value it keeps, from the farthest value it
// can come in with: a sum of 10 fraction bits moved by a weight of 12 bits, chosen from the radius as Qt does.
int settlingSteps(qreal radius)
{
    const int weight = radius <= qreal(1e-5) ? 4095 : qRound(4096 * (1 - qPow(2 / qreal(255), 1 / radius)));
    if (weight <= 0)
        return 0; // the sum never moves
    int rising = 0;
    for (int gap = 255 << 10; (gap * weight) >> 12 > 0; ++rising)
        gap -= (gap * weight) >> 12;
    int falling = 0;
    for (int gap = 255 << 10; gap > 0; ++falling)
        gap -= (gap * weight + 4095) >> 12;
    return std::max(rising, falling);
}

const QRgb *constLine(const QImage &image, int y)
{
    return reinterpret_cast<const QRgb *>(image.constScanLine(y));
}

} // namespace

int ShadowBlur::Cut::blurredLine(int line) const
{
    if (line < at)
        return line;
    // Every left-out line is the settled one just after the cut.
    return line < at + length ? at : line - length;
}

ShadowBlur::ShadowBlur(const QImage &outline, qreal radius)
{
    QImage image = outline.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int width = image.width();
    const int height = image.height();
    // At another pixel ratio Qt draws the blurred outline back scaled by it; such an outline is blurred whole.
    if (!image.isNull() && qFuzzyCompare(image.devicePixelRatioF(), 1)) {
        // Only the alpha is blurred and kept: lines of other colours but the same alphas are alike.
        const int middleRow = height / 2;
        const QRgb *middle = constLine(image, middleRow);
        const auto likeMiddle = [&](int y) {
            const QRgb *line = constLine(image, y);
            if (std::memcmp(line, middle, size_t(width) * sizeof(QRgb)) == 0)
                return true;
            for (int x = 0; x < width; ++x) {
                if (qAlpha(line[x]) != qAlpha(middle[x]))
                    return false;
            }
            return true;
        };
        int top = middleRow;
        while (top > 0 && likeMiddle(top - 1))
            --top;
        int bottom = middleRow;
        while (bottom + 1 < height && likeMiddle(bottom + 1))
            ++bottom;

        // The columns like the middle one in every row; the rows top to bottom are all like the middle row.
        const int middleColumn = width / 2;
        int left = 0;
        int right = width - 1;
        const auto narrow = [&](int y) {
            const QRgb *line = constLine(image, y);
            const int alpha = qAlpha(line[middleColumn]);
            int x = middleColumn;
            while (x > left && qAlpha(line[x - 1]) == alpha)
                --x;
            left = x;
            x = middleColumn;
            while (x < right && qAlpha(line[x + 1]) == alpha)
                ++x;
            right = x;
        };
        narrow(middleRow);
        for (int y = 0; y < top; ++y)
            narrow(y);
        for (int y = bottom + 1; y < height; ++y)
            narrow(y);

        // Lines kept at either end of a run let the sum settle and the doubling draw from settled pixels; an
        // even start and length keep the pixel pairs that halving averages.
        const bool half = halved(image, radius);
        const int margin = (half ? 2 : 1) * (settlingSteps(half ? radius / 2 : radius) + 4);
        const auto cutInside = [margin](int first, int last) {
            Cut cut;
            cut.at = (first + margin + 1) & ~1;
            cut.length = std::max(0, last + 1 - margin - cut.at) & ~1;
            return cut.length > 0 ? cut : Cut();
        };
        m_rows = cutInside(top, bottom);
        m_columns = cutInside(left, right);
    }

    QImage kept = m_rows.length == 0 && m_columns.length == 0 ? image : withoutCuts(image);
    m_blurred = QImage(kept.size(), QImage::Format_ARGB32_Premultiplied);
    m_blurred.setDevicePixelRatio(kept.devicePixelRatioF());
    m_blurred.fill(0);
    QPainter painter(&m_blurred);
    qt_blurImage(&painter, kept, radius, false, true);
}

QImage ShadowBlur::withoutCuts(const QImage &image) const
{
    QImage kept(image.width() - m_columns.length, image.height() - m_rows.length, QImage::Format_ARGB32_Premultiplied);
    kept.setDevicePixelRatio(image.devicePixelRatioF());
    const int afterCut = m_columns.at + m_columns.length;
    for (int y = 0; y < kept.height(); ++y) {
        const QRgb *from = constLine(image, y < m_rows.at ? y : y + m_rows.length);
        auto *to = reinterpret_cast<QRgb *>(kept.scanLine(y));
        std::memcpy(to, from, size_t(m_columns.at) * sizeof(QRgb));
        std::memcpy(to + m_columns.at, from + afterCut, size_t(image.width() - afterCut) * sizeof(QRgb));
    }
    return kept;
}

QImage ShadowBlur::copy(const QRect &rect) const
{
    QImage piece(rect.size(), QImage::Format_ARGB32_Premultiplied);
    piece.setDevicePixelRatio(m_blurred.devicePixelRatioF());
    for (int y = 0; y < rect.height(); ++y) {
        copyRow(constLine(m_blurred, m_rows.blurredLine(rect.top() + y)), reinterpret_cast<QRgb *>(piece.scanLine(y)),
                rect.left(), rect.right());
    }
    return piece;
}

void ShadowBlur::copyRow(const QRgb *blurredRow, QRgb *row, int left, int right) const
{
    const int afterCut = m_columns.at + m_columns.length;
    const int beforeEnd = std::min(right + 1, m_columns.at);
    const int cutStart = std::max(left, m_columns.at);
    const int cutEnd = std::min(right + 1, afterCut);
    const int afterStart = std::max(left, afterCut);
    if (beforeEnd > left)
        std::memcpy(row, blurredRow + left, size_t(beforeEnd - left) * sizeof(QRgb));
    if (cutEnd > cutStart)
        std::fill(row + (cutStart - left), row + (cutEnd - left), blurredRow[m_columns.at]);
    if (right + 1 > afterStart) {
        std::memcpy(row + (afterStart - left), blurredRow + afterStart - m_columns.length,
                    size_t(right + 1 - afterStart) * sizeof(QRgb));
    }
}
