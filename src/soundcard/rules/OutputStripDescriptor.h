#pragma once

#include <QString>
#include <QVector>

class AudioHidCtrl;

// What tells one strip of the output page's output and loopback sections from another: its name,
// link id and status keys, its mute command and channels, volume channels, source command, fader
// range, double-click rule and function row. The section builder and every strip operation read it.
struct OutputStripDescriptor
{
    enum class Section { Output, Loopback };
    enum class FunctionRow { None, HeadphoneGain, Spdif };

    Section section;
    int index;
    QString name;
    int linkId;
    int linkKey;
    int muteKeyLeft;
    int muteKeyRight;
    bool hardwareMute;
    int muteChannelLeft;
    int muteChannelRight;
    int volumeChannelLeft;
    int volumeChannelRight;
    int (AudioHidCtrl::*sourceCommand)(int, int);
    int sourceFirstArgument;
    int faderMaximum;
    QVector<int> families;
    FunctionRow functionRow;
    // Whether a source change restarts the workspace's change timer.
    bool restartsWorkspaceTimer;

    // Where a double click on a fader showing value sends it.
    int resetTarget(int value, int minimum, int maximum) const;

    // Output 1+2, Output 3+4, Headphones, S/PDIF, OTG OUT.
    static QVector<OutputStripDescriptor> outputs();
    // Loopback 1+2, 3+4, 5+6.
    static QVector<OutputStripDescriptor> loopbacks();

    // Status keys of the headphone gain and of the S/PDIF output.
    static constexpr int HeadphoneGainKey = 44;
    static constexpr int SpdifKey = 77;
};
