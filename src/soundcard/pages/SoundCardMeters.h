#pragma once

#include "SoundCardStatusLayout.h"

class SoundCardConsole;

// The level meters of every sound-card page, driven by one status report of the card.
class SoundCardMeters
{
public:
    explicit SoundCardMeters(SoundCardConsole &console);

    // Stores the report's levels and shows them on the built pages.
    void apply(const SoundCardStatusLayout::Report &report);

    // The source levels and the post-fader levels (gains in dB) of a source list index; false and
    // nothing written for an index outside 0..15.
    bool computeSourceMeterLevels(int sourceIndex, int gainLeft, int gainRight, float &levelLeft, float &levelRight,
                                  float &postLeft, float &postRight) const;

private:
    void showInputs();
    void showMonitoring();
    void showOutputs();
    void showMixer();

    SoundCardConsole &m_console;
};
