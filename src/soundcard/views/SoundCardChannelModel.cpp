/*
 * Holds the fixed numbers of the sound card's channels and sources, and fills a configuration with
 * its starting values. The channel lists are flat and ordered by strip, with left and right
 * alternating; the link lists have one id per strip. Callers index them by position, so the order
 * of the entries matters as much as their values. Sources are numbered from 1 here, while
 * selChannel in the configuration is a list index from 0.
 */
#include "SoundCardChannelModel.h"

#include "Quarnel/Config.h"

namespace {

constexpr int MixerTabs = 4;
constexpr int MixerPositions = 7;
// The last position of each tab, whose channels lie outside the run of the other six.
constexpr int OtgPosition = 6;

// A per-face mixer table: positions 0..5 count up from the tab's first channel, the OTG
// position has a block of its own.
QVector<int> mixerFaceTable(int pairBase, int otgBase)
{
    // The entry for a face is found at (tab * 7 + position) * 2 + face.
    QVector<int> ids;
    ids.reserve(MixerTabs * MixerPositions * 2);
    for (int tab = 0; tab < MixerTabs; ++tab) {
        for (int position = 0; position < MixerPositions; ++position) {
            for (int face = 0; face < 2; ++face) {
                // Six positions with two faces make 12 channels per tab. With bases 5 and 59, tab
                // 1, position 2, right face gives 12 + 4 + 1 + 5 = 22, and the left OTG face of
                // tab 1 gives 59 + 2 = 61.
                ids.append(position == OtgPosition ? otgBase + 2 * tab + face
                                                   : 12 * tab + 2 * position + face + pairBase);
            }
        }
    }
    return ids;
}

// The whole struct is replaced first, so every field but the gain returns to its own default.
void resetInputChannel(Quarnel::InputChannel &channel)
{
    channel = Quarnel::InputChannel();
    channel.gainValue = 30;
}

} // namespace

QVector<int> SoundCardChannelModel::inputChannelIds()
{
    return { 1, 2, 3, 4, 77, 78 };
}

// Mutes share the input numbers, so an edit to that list changes both.
QVector<int> SoundCardChannelModel::inputMuteChannelIds()
{
    return inputChannelIds();
}

QVector<int> SoundCardChannelModel::loopbackChannelIds()
{
    return { 53, 54, 55, 56, 57, 58 };
}

// In the order of the output strips, not of the numbers: S/PDIF has 75 and 76, and OTG OUT, the
// last strip, has 73 and 74. Sorting the list would swap these two.
QVector<int> SoundCardChannelModel::outputChannelIds()
{
    return { 59, 60, 61, 62, 63, 64, 75, 76, 73, 74 };
}

QVector<int> SoundCardChannelModel::inputLinkChannelIds()
{
    return { 38, 39, 37 };
}

QVector<int> SoundCardChannelModel::loopbackLinkChannelIds()
{
    return { 25, 26, 27 };
}

// Yields 1 to 48 for the ordinary positions and 49 to 56 for OTG.
QVector<int> SoundCardChannelModel::mixerRatioChannelIds()
{
    return mixerFaceTable(1, 49);
}

// The mute, volume and PR tables share 5 to 52 and differ only in the OTG block, so an id means
// something only together with the table it came from.
QVector<int> SoundCardChannelModel::mixerMuteChannelIds()
{
    return mixerFaceTable(5, 59);
}

QVector<int> SoundCardChannelModel::mixerVolumeChannelIds()
{
    return mixerFaceTable(5, 65);
}

QVector<int> SoundCardChannelModel::mixerPrChannelIds()
{
    return mixerFaceTable(5, 53);
}

// Solo uses the same channel numbers as PR.
QVector<int> SoundCardChannelModel::mixerSoloChannelIds()
{
    return mixerPrChannelIds();
}

// One id per position rather than per face: 1 to 24 for the ordinary positions, 31 to 34 for OTG.
// Tab 1, position 2 gives 6 + 2 + 1 = 9.
QVector<int> SoundCardChannelModel::mixerLinkChannelIds()
{
    QVector<int> ids;
    ids.reserve(MixerTabs * MixerPositions);
    for (int tab = 0; tab < MixerTabs; ++tab) {
        for (int position = 0; position < MixerPositions; ++position)
            ids.append(position == OtgPosition ? 31 + tab : 6 * tab + position + 1);
    }
    return ids;
}

// The order defines the numbering: the entry at index n is source n + 1. The groups in
// sourceGroupIds() and the default selections below depend on it.
QStringList SoundCardChannelModel::sourceNames()
{
    return { QStringLiteral("IN1"),         QStringLiteral("IN2"),         QStringLiteral("IN1/2"),
             QStringLiteral("IN3"),         QStringLiteral("IN4"),         QStringLiteral("IN3/4"),
             QStringLiteral("Playback1/2"), QStringLiteral("Playback3/4"), QStringLiteral("Playback5/6"),
             QStringLiteral("Playback7/8"), QStringLiteral("MixerA"),      QStringLiteral("MixerB"),
             QStringLiteral("MixerC"),      QStringLiteral("MixerD"),      QStringLiteral("Otg"),
             QStringLiteral("Monitor") };
}

QMap<int, QMap<int, int>> SoundCardChannelModel::sourceGroupIds()
{
    // First source number and row count of each family.
    static const int groups[][2] = { { 1, 6 }, { 7, 4 }, { 11, 4 }, { 15, 1 }, { 16, 1 } };
    // Maps family and row to a source number: family 1, row 0 is 7, Playback1/2. The groups cover
    // 1 to 16 without gap or overlap.
    QMap<int, QMap<int, int>> ids;
    for (int family = 0; family < 5; ++family) {
        for (int row = 0; row < groups[family][1]; ++row)
            ids[family][row] = groups[family][0] + row;
    }
    return ids;
}

QString SoundCardChannelModel::sourceName(int number)
{
    if (number < 1 || number > SourceCount)
        return QString();
    return sourceNames().at(number - 1);
}

// The match is exact and case-sensitive. An unknown name gives indexOf's -1 and so 0, which
// sourceName() turns into an empty string.
int SoundCardChannelModel::sourceNumber(const QString &name)
{
    return sourceNames().indexOf(name) + 1;
}

// Sets far more than names: screen, buttons, inputs, monitor, loopbacks and outputs all get
// starting values. Parts of the configuration not mentioned here keep what they hold.
void SoundCardChannelModel::initSoundCardChannelNames(Quarnel::Config &config)
{
    Quarnel::ScreenConfig &screen = config.screen;
    screen.screenTheme = 1;
    screen.lcdBrightness = 16;
    screen.rgbBrightness = 255;
    screen.rgbColor = 1;
    screen.rgbFlashingMode = 1;
    screen.autoSleepTime = 0;
    screen.autoBackMainDisplay = -1;
    config.button.buttonAFunction = 0;
    config.button.buttonBFunction = 1;

    static const char *const pairNames[2][3] = { { "IN1", "IN2", "IN 1+2" }, { "IN3", "IN4", "IN 3+4" } };
    for (int pair = 0; pair < 2; ++pair) {
        Quarnel::InputPair &input = config.input.pairs[size_t(pair)];
        input.leftName = QLatin1String(pairNames[pair][0]);
        input.rightName = QLatin1String(pairNames[pair][1]);
        input.pairName = QLatin1String(pairNames[pair][2]);
        input.linkStereoEnable = false;
        resetInputChannel(input.left);
        resetInputChannel(input.right);
        resetInputChannel(input.stereo);
    }
    config.input.otgName = QStringLiteral("OTG IN");
    config.input.otgGainValue = 0;
    config.input.otgMuteEnable = false;

    // The fresh object clears the monitor's other fields, so it must come before the assignments
    // that follow.
    config.monitor = Quarnel::MonitorConfig();
    config.monitor.name = QStringLiteral("Monitoring");
    // A list index, so 6 means Playback1/2, which is source number 7.
    config.monitor.selChannel = 6;
    config.monitor.gainValue = 50;

    static const char *const loopbackNames[] = { "Loopback 1+2", "Loopback 3+4", "Loopback 5+6" };
    // The loop follows the size of the array, so the name table needs an entry for each element.
    for (size_t i = 0; i < config.loopbacks.size(); ++i) {
        Quarnel::LoopbackConfig &loopback = config.loopbacks[i];
        loopback = Quarnel::LoopbackConfig();
        loopback.name = QLatin1String(loopbackNames[i]);
        loopback.linkStereoEnable = true;
        loopback.selChannel = 6;
    }

    static const char *const outputNames[] = { "Output 1+2", "Output 3+4", "Headphones", "S/PDIF", "OTG OUT" };
    // Output 1+2 and Headphones start on index 15, Monitor; the other three start on index 6,
    // Playback1/2.
    static const int outputSources[] = { 15, 6, 15, 6, 6 };
    for (size_t i = 0; i < config.outputs.size(); ++i) {
        Quarnel::OutputConfig &output = config.outputs[i];
        // The first four outputs start at -18, OTG OUT at 0. Left, right and stereo get the same
        // value, which agrees with the stereo volume being the lower of the two sides.
        const int volume = i < 4 ? -18 : 0;
        output = Quarnel::OutputConfig();
        output.name = QLatin1String(outputNames[i]);
        output.linkStereoEnable = true;
        output.selChannel = outputSources[i];
        output.volumeLeft = volume;
        output.volumeRight = volume;
        output.volumeStereo = volume;
    }
}
