/*
 * Builds the preset table by pairing each gain row with one common set of five filters and
 * formatting that row as device text.
 */
#include "VscpPresets.h"

#include "DeviceFamily.h"
#include "EqTextForms.h"

QVector<VscpEqPreset> buildVscpPresets()
{
    // Row order is the preset index. Rows 3 to 5 repeat rows 0 to 2 with bands 0, 3 and 4 raised
    // by 3: 0, 4, 4 becomes 3, 7, 7.
    const QVector<QVector<double>> gainSets = {
        { 0, -8, -9, 4, 4 }, { -1, -8, -9, 3, 3 }, { -2, -8, -9, 2, 2 },
        { 3, -8, -9, 7, 7 }, { 2, -8, -9, 6, 6 },  { 1, -8, -9, 5, 5 },
    };
    QVector<VscpEqPreset> presets;
    for (const QVector<double> &gains : gainSets) {
        VscpEqPreset preset;
        preset.types = { 0, 0, 0, 0, 1 };
        preset.freqs = { 30, 356, 4025, 10800, 15230 };
        preset.qs = { 0.3, 0.5, 0.2, 0.6, 0.9 };
        preset.gainSets = gainSets;
        // Built before any device connects: the text holds all five bands.
        preset.eqStr = formatEqStr(DeviceFamily::None, 5, gains, preset.freqs, preset.qs);
        presets << preset;
    }
    return presets;
}
