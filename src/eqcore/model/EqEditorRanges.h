#pragma once

// The values the band editor lets a device family's bands take: its validators, sliders and ruler. A preset
// with a band outside them is one the editor could not show as the device would hold it.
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
    bool holds(double freq, double gain, double q) const;
};
