#pragma once

#include "VscpEqPreset.h"

#include <QString>
#include <QStringList>
#include <QVector>

class EqModel;

// The virtual-surround page's rules: which preset a mode and room choose, the snapshot that turning the
// effect off writes back, which presets a device text holds, and the theme's pictures. Widget-free.
class VirtualSurroundRules
{
public:
    static constexpr int ModeCount = 2;
    static constexpr int RoomCount = 3;
    static constexpr int SmallRoom = 2;

    // mode * 3 + room; -1 when either is out of range.
    static int presetIndex(int mode, int room);
    // The device EQ as the effect found it: the model's bands and DAC gain, eqStr = the device's text.
    static VscpEqPreset snapshot(const EqModel &eq, const QString &deviceEqText);
    // Indexes of the presets whose eqStr occurs in the text, in order.
    static QVector<int> presetsIn(const QVector<VscpEqPreset> &presets, const QString &text);

    // Background pictures of the three rooms of a mode, and of the effect turned off (theme 0 light, 1 dark).
    static QStringList openPictures(int theme, int mode);
    static QString offPicture(int theme);
};
