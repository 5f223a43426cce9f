#pragma once

#include "Quarnel/Config.h"

#include <QString>
#include <QtGlobal>
#include <array>

// The layout of the card's 98-byte status data (command 0xA9, also the stored configurations of 0xE9)
// and of its 99-byte level reports, apart from the widgets.
class SoundCardStatusLayout
{
public:
    static constexpr int ConfigLength = 97; // a configuration needs bytes 0..96, key B at 97 may be missing
    static constexpr int ReportLength = 99;
    static constexpr int MeterSlots = 24;

    // Bytes of input strip s (0, 1), face f.
    static int input48V(int s, int f) { return 4 + 2 * s + f; }
    static int inputInst(int s, int f) { return 8 + 2 * s + f; }
    static int inputSolo(int s, int f) { return 12 + 2 * s + f; }
    static int inputMute(int s, int f) { return 16 + 2 * s + f; }
    static int inputPr(int s, int f) { return 20 + 2 * s + f; }
    static int inputGain(int s, int f) { return 46 + 2 * s + f; }
    static int inputLink(int s) { return 86 + s; }
    // Bytes of loopback j.
    static int loopbackLink(int j) { return 24 + j; }
    static int loopbackMute(int j, int f) { return 27 + 2 * j + f; }
    static int loopbackSource(int j) { return 33 + j; }
    static int loopbackVolume(int j, int f) { return 50 + 2 * j + f; }

    // Bytes of output k: link, mute L, mute R, source, volume L, volume R.
    struct OutputBytes
    {
        int link, muteLeft, muteRight, source, volumeLeft, volumeRight;
    };
    static OutputBytes output(int k);

    // The texts that a configuration takes from the pages (names are never read from the card).
    struct PageTexts
    {
        std::array<std::array<QString, 3>, 2> inputNames; // pair: L, R, S
        QString otgName;
        QString monitorName;
        std::array<std::array<QString, 2>, 3> loopbackNames; // L/R face, S face
        std::array<std::array<QString, 2>, 5> outputNames;
        int screenTheme = -1;
        int autoBackMainDisplay = -1;
    };

    // Fills every part but the settings and the mixers; nothing below ConfigLength bytes.
    static bool setConfigByStatus(Quarnel::Config &config, const quint8 *data, int length, const PageTexts &texts);

    // The meter slots (a, b) of a source list index 0..15; false outside.
    static bool sourceSlots(int sourceIndex, int &a, int &b);

    // A level report's parts; false (nothing parsed) for a report shorter than ReportLength.
    struct Report
    {
        bool changed = false;
        int temperature = 0;
        std::array<quint32, MeterSlots> raw {};
    };
    static bool parseReport(const quint8 *data, int length, Report &report);
};
