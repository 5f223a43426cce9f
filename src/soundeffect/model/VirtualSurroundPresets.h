#pragma once

#include "VscpEqPreset.h"

#include <QString>
#include <QStringList>
#include <QVector>

class EqModel;

// The six virtual-surround presets (mode 5.1 / 7.1 by room large / normal / small), the snapshot that
// turning the effect off writes back, and the bands each family is sent. Widget-free.
class VirtualSurroundPresets
{
public:
    static constexpr int ModeCount = 2;
    static constexpr int RoomCount = 3;
    static constexpr int PresetCount = ModeCount * RoomCount;
    static constexpr int SmallRoom = 2;

    // mode * 3 + room; -1 when either is out of range.
    static int presetIndex(int mode, int room);
    // m_list_vscp_presets: every preset holds all six gain vectors; its eqStr is that of its own.
    static QVector<VscpEqPreset> build();
    // The device EQ as the effect found it: the model's bands and DAC gain, eqStr = the device's text.
    static VscpEqPreset snapshot(const EqModel &eq, const QString &deviceEqText);
    // Indexes of the presets whose eqStr occurs in the text, in order.
    static QVector<int> presetsIn(const QVector<VscpEqPreset> &presets, const QString &text);

    // What a family is sent of gain vector `index`: count 0 when the family has no EQ write.
    struct Bands
    {
        QVector<int> types;
        QVector<double> freqs;
        QVector<double> gains;
        QVector<double> qs;
        int count = 0;
    };
    static Bands bandsForFamily(const VscpEqPreset &preset, int index, int family, int deviceBandCount);

    // Background pictures of the three rooms of a mode, and of the effect turned off (theme 0 light, 1 dark).
    static QStringList openPictures(int theme, int mode);
    static QString offPicture(int theme);
};
