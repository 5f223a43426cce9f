#pragma once

// The values the band editor lets a device family's bands take: its validators, sliders and ruler. A preset
// with a gain or a Q outside them is one the editor could not show as the device would hold it; a frequency the
// device takes is shown as it is, in its row's text.
struct EqEditorRanges
{
    int family;
    int freqMin;
    int freqMax;
    double gainMin;
    double gainMax;
    double qMin;
    double qMax;
    int qDecimals;
    bool setsRuler; // the gain ruler takes the family's gain range

    // The family's ranges; null for a family without band editors.
    static const EqEditorRanges *ofFamily(int family);
    bool shows(double gain, double q) const;
};
