/*
 * Turns typed text into a gain and spreads a stereo dial's move over the two sides.
 */
#include "InputGainMath.h"

#include <QtGlobal>
#include <cmath>
#include <limits>

int InputGainMath::gainFromText(const QString &text)
{
    bool ok = false;
    const double number = text.toDouble(&ok);
    if (!ok)
        return 0;
    const double truncated = std::trunc(number);
    // Tested before the cast, because converting a double outside the int range is undefined.
    // "12.9" gives 12, "1e12" the smallest int.
    if (!std::isfinite(truncated) || truncated < double(std::numeric_limits<int>::min())
        || truncated > double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::min();
    return int(truncated);
}

InputGainMath::Pair InputGainMath::followStereoGain(int left, int right, int value, int offset, int minimum,
                                                    int maximum)
{
    const int shown = qMin(left, right);
    const int delta = value - shown;
    // Each side stops at maximum by itself, so raising can shrink the distance.
    if (delta >= 0) {
        left = qMin(left + delta, maximum);
        right = qMin(right + delta, maximum);
    } else {
        // With left 10, right 20, offset 4 and value 2, rest is 8: right drops 6 to 14, then both
        // drop 2, giving 8 and 12.
        int rest = -delta;
        const int distance = right - left;
        if (distance > offset) {
            const int step = qMin(qMin(rest, right), distance - offset);
            right -= step;
            rest -= step;
        } else if (distance < offset) {
            const int step = qMin(qMin(rest, left), offset - distance);
            left -= step;
            rest -= step;
        }
        if (rest > 0) {
            const int step = qMin(qMin(rest, left), right);
            left -= step;
            right -= step;
        }
    }
    return { qBound(minimum, left, maximum), qBound(minimum, right, maximum) };
}
