#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

namespace Quarnel {
struct Config;
}

// The sound card's fixed channel numbering per command family, its 16 audio sources and its
// device-default configuration. Faces: L = 0, R = 1; mixer strips are keyed tab * 7 + position.
class SoundCardChannelModel
{
public:
    static constexpr int SourceCount = 16;

    // Index strip * 2 + face.
    static QVector<int> inputChannelIds();
    static QVector<int> inputMuteChannelIds();
    static QVector<int> loopbackChannelIds();
    static QVector<int> outputChannelIds();
    // Index strip.
    static QVector<int> inputLinkChannelIds();
    static QVector<int> loopbackLinkChannelIds();
    // Index tab * 14 + position * 2 + face.
    static QVector<int> mixerRatioChannelIds();
    static QVector<int> mixerMuteChannelIds();
    static QVector<int> mixerVolumeChannelIds();
    static QVector<int> mixerPrChannelIds();
    static QVector<int> mixerSoloChannelIds();
    // Index tab * 7 + position.
    static QVector<int> mixerLinkChannelIds();

    // Source names, index = source number - 1.
    static QStringList sourceNames();
    // Family (0 inputs, 1 playback pairs, 2 mixers, 3 OTG, 4 monitor) -> row -> source number.
    static QMap<int, QMap<int, int>> sourceGroupIds();
    // Empty for a number outside 1..16.
    static QString sourceName(int number);
    // The source number a source button's text names, 0 when it names none.
    static int sourceNumber(const QString &name);

    // Writes the card's default values and channel names; every other field keeps its value.
    static void initSoundCardChannelNames(Quarnel::Config &config);
};
