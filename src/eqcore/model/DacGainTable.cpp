/*
 * Converts between gain in dB and slider level using 16 steps from -19.5 to 3.0 dB. Both lookups
 * clamp at the table's ends, interpolate between neighbours and need a table ascending in dB and
 * level.
 */
#include "DacGainTable.h"

#include <cmath>

QVector<DacGainStep> DacGainTable()
{
    QVector<DacGainStep> table;
    table.reserve(16);
    for (int level = 0; level < 16; ++level)
        table.append({ -19.5 + 1.5 * level, level });
    return table;
}

int valueToSliderIndex(const QVector<DacGainStep> &table, double value)
{
    if (table.isEmpty())
        return -1;
    if (value <= table.first().dB)
        return table.first().level;
    if (value >= table.last().dB)
        return table.last().level;
    for (int a = 0; a + 1 < table.size(); ++a) {
        const DacGainStep &lo = table.at(a);
        const DacGainStep &hi = table.at(a + 1);
        // Rounds to the nearest level, halves upward: -18.75 dB lies midway between levels 0 and 1
        // and gives 1.
        if (lo.dB <= value && value < hi.dB)
            return int(std::round(lo.level + (value - lo.dB) / (hi.dB - lo.dB) * (hi.level - lo.level)));
    }
    // A NaN value fails every comparison above and ends here.
    return -1;
}

double interpolateDacGain(const QVector<DacGainStep> &table, int level)
{
    // -999.0 marks the absence of a gain, far below the table's range.
    if (table.isEmpty())
        return -999.0;
    if (level <= table.first().level)
        return table.first().dB;
    if (level >= table.last().level)
        return table.last().dB;
    for (int i = 0; i + 1 < table.size(); ++i) {
        const DacGainStep &lo = table.at(i);
        const DacGainStep &hi = table.at(i + 1);
        if (lo.level <= level && level < hi.level)
            return lo.dB + double(level - lo.level) / (hi.level - lo.level) * (hi.dB - lo.dB);
    }
    return -999.0;
}
