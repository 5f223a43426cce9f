#pragma once

#include <QVector>

// One entry of a slider table: a value and the slider position (for the DAC gain: dB and level).
struct DacGainStep
{
    double dB;
    int level;
};

// The 16 DAC gain levels of the register-protocol dongles, -19.5 dB (level 0) to +3.0 dB (level 15).
QVector<DacGainStep> DacGainTable();

// Slider position for a value: the end positions outside the table, otherwise interpolated between the
// bracketing entries and rounded half away from zero; -1 when no entry pair holds it (empty table, NaN).
int valueToSliderIndex(const QVector<DacGainStep> &table, double value);

// dB of a level: the end values outside the table, otherwise interpolated; -999 when no pair of entries
// holds the level (an empty table or falling levels).
double interpolateDacGain(const QVector<DacGainStep> &table, int level);
