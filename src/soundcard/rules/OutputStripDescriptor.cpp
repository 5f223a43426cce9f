/*
 * Builds the rows that describe the five output strips and the three loopback strips, and picks
 * the value a double click gives a fader. Volume channels and loopback link ids come from the flat
 * lists of SoundCardChannelModel, where left and right alternate, so strip i finds its pair at 2 *
 * i and 2 * i + 1. The remaining numbers come from local tables or formulas on the same index, so
 * all tables must keep one strip order.
 */
#include "OutputStripDescriptor.h"

#include "SoundCardChannelModel.h"
#include "USBDevice/AudioHidCtrl.h"

// An output at -18 goes to 0, and a second double click sends it from 0 to the minimum. A loopback
// at -10 goes to the maximum; only one at exactly 0 goes to the minimum.
int OutputStripDescriptor::resetTarget(int value, int minimum, int maximum) const
{
    // Outputs: below 0 dB back to 0, else down to the minimum; loopbacks: away from 0 to the top.
    if (section == Section::Output)
        return value < 0 ? 0 : minimum;
    return value != 0 ? maximum : minimum;
}

QVector<OutputStripDescriptor> OutputStripDescriptor::outputs()
{
    static const char *const names[] = { "Output 1+2", "Output 3+4", "Headphones", "S/PDIF", "OTG OUT" };
    static const int linkIds[] = { 28, 29, 30, 36, 35 };
    static const int linkKeys[] = { 36, 37, 65, 78, 61 };
    // Only the left keys are listed, as the right key is the next number: Headphones has 66 and
    // 67.
    static const int muteKeysLeft[] = { 38, 40, 66, 79, 62 };
    const QVector<int> volumes = SoundCardChannelModel::outputChannelIds();
    QVector<OutputStripDescriptor> descriptors;
    for (int i = 0; i < 5; ++i) {
        // OTG OUT breaks the numbering of the mute channels: strips 0 to 3 take 1 to 8 by formula,
        // while this one takes 67 and 68.
        const bool otg = i == 4;
        // The values are matched to the fields by position alone. Many neighbours are plain ints,
        // so a field moved in the struct without moving its value here would still compile and
        // shift the numbers.
        OutputStripDescriptor descriptor { Section::Output,
                               i,
                               QString::fromLatin1(names[i]),
                               linkIds[i],
                               linkKeys[i],
                               muteKeysLeft[i],
                               muteKeysLeft[i] + 1,
                               !otg,
                               otg ? 67 : 2 * i + 1,
                               otg ? 68 : 2 * i + 2,
                               volumes.at(2 * i),
                               volumes.at(2 * i + 1),
                               &AudioHidCtrl::selectOutputAudioSource,
                               i,
                               i == 2 ? 17 : 0,
                               otg ? QVector<int> { 0, 1, 2, 3 } : QVector<int> { 0, 1, 2, 3, 4 },
                               i == 2       ? FunctionRow::HeadphoneGain
                                   : i == 3 ? FunctionRow::Spdif
                                            : FunctionRow::None,
                               true };
        // The first three strips share one source command and pass their index to it. These last
        // two have commands of their own, called with 0 as first argument.
        if (i == 3) {
            descriptor.sourceCommand = &AudioHidCtrl::selectOutputAudioSource3;
            descriptor.sourceFirstArgument = 0;
        } else if (otg) {
            descriptor.sourceCommand = &AudioHidCtrl::selectOutputAudioSource4;
            descriptor.sourceFirstArgument = 0;
        }
        descriptors.append(descriptor);
    }
    return descriptors;
}

QVector<OutputStripDescriptor> OutputStripDescriptor::loopbacks()
{
    const QVector<int> channels = SoundCardChannelModel::loopbackChannelIds();
    const QVector<int> linkIds = SoundCardChannelModel::loopbackLinkChannelIds();
    QVector<OutputStripDescriptor> descriptors;
    // Strip 1, for example, gets link key 25, mute keys 29 and 30 and channels 55 and 56. Mute and
    // volume use the same channel numbers here, unlike on the outputs.
    for (int j = 0; j < 3; ++j) {
        descriptors.append({ Section::Loopback,
                       j,
                       QStringLiteral("Loopback %1+%2").arg(2 * j + 1).arg(2 * j + 2),
                       linkIds.at(j),
                       24 + j,
                       27 + 2 * j,
                       28 + 2 * j,
                       false,
                       channels.at(2 * j),
                       channels.at(2 * j + 1),
                       channels.at(2 * j),
                       channels.at(2 * j + 1),
                       &AudioHidCtrl::selectLoopbackAudioSource,
                       j,
                       0,
                       { 0, 1, 2, 3 },
                       FunctionRow::None,
                       false });
    }
    return descriptors;
}
