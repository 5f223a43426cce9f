#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <array>
#include <climits>

class QSettings;

// One complete sound-card configuration. Plain values only: the console keeps several copies
// (workspace, scheme slots A and B, what the device reports) and copies them freely.
namespace Quarnel {

// The values a stored number may take: those of the control that shows it.
struct ValueRange
{
    int minimum;
    int maximum;

    constexpr bool contains(int value) const { return value >= minimum && value <= maximum; }
    constexpr int bound(int value) const { return value < minimum ? minimum : value > maximum ? maximum : value; }
};

namespace ValueRanges {
// Numbers that no control shows (settings, screen and keys are never applied): any integer.
constexpr ValueRange Any { INT_MIN, INT_MAX };
constexpr ValueRange InputGain { 0, 79 };
constexpr ValueRange OtgInputGain { -96, 0 };
constexpr ValueRange MixerBalance { 0, 100 };
constexpr ValueRange MixerVolume { -96, 12 };
constexpr ValueRange MonitorGain { 0, 100 };
// Output and loopback faders; the headphones reach further.
constexpr ValueRange OutputVolume { -96, 0 };
constexpr ValueRange HeadphoneVolume { -96, 17 };
// An index into the sixteen sources; -1 when the shown source is none of them.
constexpr ValueRange Source { -1, 15 };

// The fader range of output 0..4 (Output 1+2, Output 3+4, Headphones, S/PDIF, OTG OUT).
constexpr ValueRange outputVolume(int output)
{
    return output == 2 ? HeadphoneVolume : OutputVolume;
}
} // namespace ValueRanges

struct SettingsConfig
{
    int currUseTheme = 1;
    int currUseLanguage = 0;
    double currUseInterfaceRatio = 1.0;
    bool autoRun = false;
    bool autoSaveWorkspace = false;
    int autoSaveIntervalTime = 15000;
    QString workspaceStorageDir;
    QString upgradeFileFirmwarePath;
    QString configSchemeName;
    int currMixerIndex = 0;
};

struct ScreenConfig
{
    int screenTheme = -1;
    int lcdBrightness = 10;
    int rgbBrightness = 10;
    int rgbColor = 1;
    int rgbFlashingMode = 1;
    int autoSleepTime = 0;
    int autoBackMainDisplay = -1;
};

struct ButtonConfig
{
    int buttonAFunction = -1;
    int buttonBFunction = -1;
};

struct InputChannel
{
    int gainValue = 0;
    bool enable48v = false;
    bool instEnable = false;
    bool autoGainEnable = false;
    bool prEnable = false;
    bool soloEnable = false;
    bool muteEnable = false;
};

struct InputPair
{
    QString leftName;
    QString rightName;
    QString pairName;
    bool linkStereoEnable = false;
    InputChannel left;
    InputChannel right;
    InputChannel stereo;
};

struct InputConfig
{
    std::array<InputPair, 2> pairs;
    QString otgName = QStringLiteral("OTG IN");
    int otgGainValue = 0;
    bool otgMuteEnable = false;
};

struct MixerItem
{
    QString leftName;
    QString rightName;
    QString pairName;
    bool linkStereoEnable = false;
    int gainLeft = 0;
    int gainRight = 0;
    int gainStereoLeft = 0;
    int gainStereoRight = 0;
    int volumeLeft = 0;
    int volumeRight = 0;
    int volumeStereo = 0;
    bool prLeft = false;
    bool prRight = false;
    bool prStereo = false;
    bool soloLeft = false;
    bool soloRight = false;
    bool soloStereo = false;
    bool muteLeft = false;
    bool muteRight = false;
    bool muteStereo = false;
};

struct MixerConfig
{
    // IN 1+2, IN 3+4, Playback 1+2, 3+4, 5+6, 7+8, OTG
    std::array<MixerItem, 7> items;
};

struct MonitorConfig
{
    QString name = QStringLiteral("Monitoring");
    int selChannel = 6;
    int gainValue = 50;
    bool in1MonitorEnable = false;
    bool in2MonitorEnable = false;
    bool in12MonitorEnable = false;
    bool in3MonitorEnable = false;
    bool in4MonitorEnable = false;
    bool in34MonitorEnable = false;
};

struct OutputConfig
{
    QString name;
    bool linkStereoEnable = false;
    int selChannel = 0;
    int volumeLeft = 0;
    int volumeRight = 0;
    int volumeStereo = 0;
    bool gainEnable = false;
    bool spdifEnable = false;
    bool muteLeft = false;
    bool muteRight = false;
    bool muteStereo = false;
};

struct LoopbackConfig
{
    QString name;
    bool linkStereoEnable = false;
    int selChannel = 0;
    int volumeLeft = 0;
    int volumeRight = 0;
    int volumeStereo = 0;
    bool muteLeft = false;
    bool muteRight = false;
    bool muteStereo = false;
};

struct Config
{
    SettingsConfig settings;
    ScreenConfig screen;
    ButtonConfig button;
    InputConfig input;
    std::array<MixerConfig, 4> mixers; // A, B, C, D
    MonitorConfig monitor;
    std::array<OutputConfig, 5> outputs; // Playback 1+2, 3+4, 5+6, 7+8, OTG output
    std::array<LoopbackConfig, 3> loopbacks; // Loopback 1+2, 3+4, 5+6

    // Transfer this configuration relative to the group the caller has opened ("ConfigA" or
    // "ConfigB"); every group opened here is closed again. Missing keys keep the current values.
    // read returns the keys whose stored values are damaged (a switch that is not 0, 1, true or
    // false, a number that does not parse or lies outside its ValueRange); those keep theirs too.
    // A linked pair read from an older file, whose L and R held faders the card did not play, is read
    // as it plays (see playLinkedVolume).
    QStringList read(QSettings &settings);
    void write(QSettings &settings) const;
};

// A linked mixer item, output or loopback plays its stereo volume on both channels: its L and R
// volumes become that one, so the configuration holds what the card plays. An unlinked pair is left
// as it is.
template<typename Pair> void playLinkedVolume(Pair &pair)
{
    if (pair.linkStereoEnable)
        pair.volumeLeft = pair.volumeRight = pair.volumeStereo;
}

// True when both configurations sound the same: inputs, OTG input, monitor, outputs and
// loopbacks agree. Settings, screen, keys, mixers and every name are deliberately ignored, and
// so are IN 3+4's instrument switches, which scheme files do not hold.
bool sameConfig(const Config &lhs, const Config &rhs);

// The card's controls on which the two configurations differ, each by a number of its own. A control is what one
// knob, key or switch of the card sets: a pair's left, right and stereo values of one kind count as one. Covers
// exactly what sameConfig compares, so the list is empty exactly when sameConfig holds.
QVector<int> changedControls(const Config &lhs, const Config &rhs);

} // namespace Quarnel
