#pragma once

#include <QString>

// The DAC/amplifier page's unit and code rules. Widget-free.
class DacPageRules
{
public:
    // A balance slider value (-255..255, half-dB attenuation steps; positive attenuates the left channel).
    struct Balance
    {
        int dacLeft = 0; // DAC/amplifier units (0.5 dB)
        int dacRight = 0;
        qint8 dspLeft = 0; // DSP dongle units (whole dB, attenuation negative)
        qint8 dspRight = 0;
        QString text; // both value labels
    };
    static Balance balance(int value);

    // The light value sent for radio id 0 ("开启") or 1 ("关闭"): DAC 0/2, DSP dongle 1/0.
    static int lightValue(int family, int id);
    // The filter value sent for radio id: the DSP dongles number the filters from 1.
    static int filterValue(int family, int id);

    // The lowest firmware with DRE optimisation for a DAC/amplifier product; 0 for none.
    static int dreMinimumFirmware(quint16 productId);

    // The microphone and ADC gain range of a family: both sliders and the ADC ruler with its tick steps; the
    // microphone's limit labels follow only where micLabels is set (the ADC's always do).
    struct MicGainRange
    {
        int min = 0;
        int max = 0;
        int majorStep = 0;
        int minorStep = 0;
        bool micLabels = false;
    };
    // False for a family whose ranges stay as they are.
    static bool micGainRange(int family, MicGainRange &range);
    // A limit label's text: "-15dB", "+15dB".
    static QString gainLimitText(int db);

    // The preset list's height for n rows: at most eight rows show without scrolling.
    static int presetListHeight(int itemPlusHeight, int rows);
};
