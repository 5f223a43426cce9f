/*
 * Loads, saves and compares the sound card configuration. Loading and saving run one template walk
 * over the settings groups, with either a reader or a writer plugged in, so a new field is added
 * in a single place for both directions. After a load, the linked volumes of mixers, outputs and
 * loopbacks are processed in a second pass. Comparison comes in two forms: a yes/no answer that
 * logs the fields it looks at, and a list of numbered controls that differ. Both leave out names,
 * mixers and the Settings, Screen and Button groups.
 */
#include "Quarnel/Config.h"

#include <QDebug>
#include <QLoggingCategory>
#include <QSettings>
#include <cmath>
#include <initializer_list>

namespace Quarnel {

namespace {

// The comparison log goes through this category, so it can be switched on or off by itself with
// Qt's logging rules.
Q_LOGGING_CATEGORY(lcSameConfig, "halvoris.soundcard.config")

// Files of this system carry the instrument switch for IN 1+2 only.
bool storesInstrument(int pair)
{
    // Pair 0 is inputs 1 and 2. Both comparisons and the writer ask this one function, so what is
    // saved and what is compared stay in step.
    return pair == 0;
}

template<typename T> bool sameField(const char *name, const T &lhs, const T &rhs)
{
    // The comparison is exact and the line is logged for equal fields too, not just for
    // differences. T needs both operator== and a QDebug stream operator.
    const bool equal = lhs == rhs;
    qCDebug(lcSameConfig).nospace() << "lhs." << name << " = " << lhs << ", rhs." << name << " = " << rhs
                                    << ", equal = " << equal;
    return equal;
}

// Every field of a group is compared and logged before the group's result is formed, so the
// log shows the whole group that made two configurations differ.
#define QUARNEL_SAME(field) (same = sameField(#field, lhs.field, rhs.field) && same)

bool sameInputChannel(const InputChannel &lhs, const InputChannel &rhs, bool instrument)
{
    // In QUARNEL_SAME the call stands left of &&, so it still runs once same is false. With the
    // operands swapped, the first mismatch would silence the fields after it.
    bool same = true;
    QUARNEL_SAME(gainValue);
    QUARNEL_SAME(enable48v);
    if (instrument)
        QUARNEL_SAME(instEnable);
    QUARNEL_SAME(autoGainEnable);
    QUARNEL_SAME(prEnable);
    QUARNEL_SAME(soloEnable);
    QUARNEL_SAME(muteEnable);
    return same;
}

// A scheme file does not hold what is not compared: a card and its own saved scheme stay the same.
bool sameInputPair(const InputPair &lhs, const InputPair &rhs, int pair)
{
    qCDebug(lcSameConfig) << "sameInputPair" << pair;
    const bool instrument = storesInstrument(pair);
    // Between groups the && does stop early: if the left channel differs, right and stereo are
    // neither compared nor logged. All three take part whether or not the pair is linked.
    return sameField("linkStereoEnable", lhs.linkStereoEnable, rhs.linkStereoEnable)
        && sameInputChannel(lhs.left, rhs.left, instrument) && sameInputChannel(lhs.right, rhs.right, instrument)
        && sameInputChannel(lhs.stereo, rhs.stereo, instrument);
}

// The monitor's name is saved to the file but not compared, so renaming it does not make two
// configurations differ.
bool sameMonitor(const MonitorConfig &lhs, const MonitorConfig &rhs)
{
    qCDebug(lcSameConfig) << "sameMonitor";
    bool same = true;
    QUARNEL_SAME(selChannel);
    QUARNEL_SAME(gainValue);
    QUARNEL_SAME(in1MonitorEnable);
    QUARNEL_SAME(in2MonitorEnable);
    QUARNEL_SAME(in12MonitorEnable);
    QUARNEL_SAME(in3MonitorEnable);
    QUARNEL_SAME(in4MonitorEnable);
    QUARNEL_SAME(in34MonitorEnable);
    return same;
}

bool sameOutput(const OutputConfig &lhs, const OutputConfig &rhs)
{
    qCDebug(lcSameConfig) << "sameOutput";
    bool same = true;
    QUARNEL_SAME(linkStereoEnable);
    QUARNEL_SAME(selChannel);
    QUARNEL_SAME(volumeLeft);
    QUARNEL_SAME(volumeRight);
    QUARNEL_SAME(volumeStereo);
    QUARNEL_SAME(gainEnable);
    QUARNEL_SAME(spdifEnable);
    QUARNEL_SAME(muteLeft);
    QUARNEL_SAME(muteRight);
    QUARNEL_SAME(muteStereo);
    return same;
}

bool sameLoopback(const LoopbackConfig &lhs, const LoopbackConfig &rhs)
{
    qCDebug(lcSameConfig) << "sameLoopback";
    bool same = true;
    QUARNEL_SAME(linkStereoEnable);
    QUARNEL_SAME(selChannel);
    QUARNEL_SAME(volumeLeft);
    QUARNEL_SAME(volumeRight);
    QUARNEL_SAME(volumeStereo);
    QUARNEL_SAME(muteLeft);
    QUARNEL_SAME(muteRight);
    QUARNEL_SAME(muteStereo);
    return same;
}

// The OTG input has no left and right records; its single gain and mute sit directly in
// InputConfig beside the pairs.
bool sameOtgInput(const InputConfig &lhs, const InputConfig &rhs)
{
    bool same = true;
    QUARNEL_SAME(otgGainValue);
    QUARNEL_SAME(otgMuteEnable);
    return same;
}

#undef QUARNEL_SAME

// A pair's left, right and stereo values of one kind are what one control of the card sets.
template<typename T> bool sameOnEveryChannel(const InputPair &lhs, const InputPair &rhs, T InputChannel::*value)
{
    // The member pointer picks the field, so &InputChannel::gainValue compares the gain of left,
    // right and stereo. One differing value out of the three is enough to count the control as
    // changed.
    return lhs.left.*value == rhs.left.*value && lhs.right.*value == rhs.right.*value
        && lhs.stereo.*value == rhs.stereo.*value;
}

// Works for any type with these three members; here it serves outputs and loopbacks.
template<typename Pair> bool sameVolume(const Pair &lhs, const Pair &rhs)
{
    return lhs.volumeLeft == rhs.volumeLeft && lhs.volumeRight == rhs.volumeRight
        && lhs.volumeStereo == rhs.volumeStereo;
}

template<typename Pair> bool sameMute(const Pair &lhs, const Pair &rhs)
{
    return lhs.muteLeft == rhs.muteLeft && lhs.muteRight == rhs.muteRight && lhs.muteStereo == rhs.muteStereo;
}

// Reading and writing walk the same key tree (transferConfig), so the two can never disagree
// on a key name, a group or a range.
class IniReader
{
public:
    // The reader keeps a reference, so the settings object must outlive it. Which field overload
    // runs depends on the type of the Config member, so changing a member's type also changes how
    // its text is checked.
    explicit IniReader(QSettings &settings)
        : m_settings(settings)
    {
    }

    // Groups nest, and every begin needs its end: a missing one would shift all later keys one
    // level down.
    void begin(const QString &group) { m_settings.beginGroup(group); }
    void end() { m_settings.endGroup(); }

    // A missing key keeps the current value; so does a damaged one, which is noted.
    void field(const QString &key, int &value, ValueRange range = ValueRanges::Any)
    {
        QString text;
        if (!stored(key, text))
            return;
        bool ok = false;
        const int number = text.toInt(&ok);
        // An out-of-range number is rejected, not clamped to the nearest limit. The whole text
        // must parse: "12" is taken, "12abc" is reported as damaged.
        if (ok && range.contains(number))
            value = number;
        else
            damage(key, text);
    }
    void field(const QString &key, double &value)
    {
        QString text;
        if (!stored(key, text))
            return;
        bool ok = false;
        const double number = text.toDouble(&ok);
        if (ok && std::isfinite(number))
            value = number;
        else
            damage(key, text);
    }
    void field(const QString &key, bool &value, bool = true)
    {
        QString text;
        if (!stored(key, text))
            return;
        // Lower-casing lets "TRUE" pass as well. Other text, such as "yes" or "2", counts as
        // damaged and leaves the switch as it was.
        text = text.toLower();
        if (text == QLatin1String("true") || text == QLatin1String("1"))
            value = true;
        else if (text == QLatin1String("false") || text == QLatin1String("0"))
            value = false;
        else
            damage(key, text);
    }
    // The current value serves as the default, so a missing key changes nothing. Text gets no
    // damage check.
    void field(const QString &key, QString &value) { value = m_settings.value(key, value).toString(); }

    // The reference is valid only as long as the reader; Config::read returns a copy.
    const QStringList &damagedKeys() const { return m_damaged; }

private:
    // False for a missing key. A list (an unquoted comma) is no number and no switch.
    bool stored(const QString &key, QString &text) const
    {
        const QVariant value = m_settings.value(key);
        if (!value.isValid())
            return false;
        // QSettings splits an unquoted comma into a list, so a gain written as 1,5 arrives as two
        // strings. The marker text fails to parse in the number and switch overloads, which sends
        // the key to damage. Trimming allows blanks around a value.
        text = value.type() == QVariant::StringList ? QStringLiteral("<list>") : value.toString().trimmed();
        return true;
    }

    void damage(const QString &key, const QString &text)
    {
        // group() holds the full nesting, so the note reads like Input/Input12/L_gain_value and
        // identifies the key without further context.
        const QString path = m_settings.group() + QLatin1Char('/') + key;
        qWarning().noquote() << "damaged scheme value" << path << "=" << text;
        m_damaged << path;
    }

    QSettings &m_settings;
    QStringList m_damaged;
};

// Offers the same begin, end and field calls as the reader, which is all the transfer templates
// require of an Io type.
class IniWriter
{
public:
    explicit IniWriter(QSettings &settings)
        : m_settings(settings)
    {
    }

    void begin(const QString &group) { m_settings.beginGroup(group); }
    void end() { m_settings.endGroup(); }

    // Calls with two arguments land here, whatever the value's type; the overloads below take the
    // calls that add a range or a written flag.
    template<typename T> void field(const QString &key, const T &value) { m_settings.setValue(key, value); }
    // The range is the reader's.
    void field(const QString &key, int value, ValueRange) { m_settings.setValue(key, value); }
    // written is false for keys that are read when present but never written.
    void field(const QString &key, bool value, bool written)
    {
        // A skipped key is not removed: a value already stored under it stays.
        if (written)
            m_settings.setValue(key, value);
    }

private:
    QSettings &m_settings;
};

// The prefix keeps the three channels of a pair apart within one group: "L_" gives L_gain_value,
// "S_" gives S_gain_value. The gain is the one field here with a range.
template<typename Io, typename Channel>
void transferInputChannel(Io &io, const QString &prefix, Channel &channel, bool writeInst)
{
    io.field(prefix + QLatin1String("gain_value"), channel.gainValue, ValueRanges::InputGain);
    io.field(prefix + QLatin1String("48v_enable"), channel.enable48v);
    io.field(prefix + QLatin1String("inst_enable"), channel.instEnable, writeInst);
    io.field(prefix + QLatin1String("auto_gain_enable"), channel.autoGainEnable);
    io.field(prefix + QLatin1String("pr_enable"), channel.prEnable);
    io.field(prefix + QLatin1String("solo_enable"), channel.soloEnable);
    io.field(prefix + QLatin1String("mute_enable"), channel.muteEnable);
}

// Single channels have a group of their own that holds just the name; their other values live in
// the pair's group.
template<typename Io, typename Text> void transferName(Io &io, const QString &group, Text &name)
{
    io.begin(group);
    io.field(QStringLiteral("name"), name);
    io.end();
}

template<typename Io, typename Input> void transferInput(Io &io, Input &input)
{
    io.begin(QStringLiteral("Input"));
    for (int p = 0; p < 2; ++p) {
        auto &pair = input.pairs[p];
        // p = 0 gives inputs 1 and 2 with the pair group Input12; p = 1 gives 3 and 4 with
        // Input34.
        const int leftNumber = 2 * p + 1;
        const int rightNumber = 2 * p + 2;
        transferName(io, QStringLiteral("Input%1").arg(leftNumber), pair.leftName);
        transferName(io, QStringLiteral("Input%1").arg(rightNumber), pair.rightName);
        io.begin(QStringLiteral("Input%1%2").arg(leftNumber).arg(rightNumber));
        io.field(QStringLiteral("name"), pair.pairName);
        io.field(QStringLiteral("link_stereo_enable"), pair.linkStereoEnable);
        // This restrains the writer alone. The reader ignores the flag, so an inst_enable found
        // under Input34 is still loaded.
        const bool writeInst = storesInstrument(p);
        transferInputChannel(io, QStringLiteral("L_"), pair.left, writeInst);
        transferInputChannel(io, QStringLiteral("R_"), pair.right, writeInst);
        transferInputChannel(io, QStringLiteral("S_"), pair.stereo, writeInst);
        io.end();
    }
    // This group is still nested inside Input, hence the two end calls below. OTG has no left and
    // right, so just the stereo prefix appears.
    io.begin(QStringLiteral("INOTG"));
    io.field(QStringLiteral("name"), input.otgName);
    io.field(QStringLiteral("S_gain_value"), input.otgGainValue, ValueRanges::OtgInputGain);
    io.field(QStringLiteral("S_mute_enable"), input.otgMuteEnable);
    io.end();
    io.end();
}

// Mixer items, outputs and loopbacks share their volume keys, each with its faders' range.
template<typename Io, typename Pair> void transferVolumes(Io &io, Pair &pair, ValueRange range)
{
    io.field(QStringLiteral("L_set_volume"), pair.volumeLeft, range);
    io.field(QStringLiteral("R_set_volume"), pair.volumeRight, range);
    io.field(QStringLiteral("S_set_volume"), pair.volumeStereo, range);
}

template<typename Io, typename Item>
void transferMixerItem(Io &io, const QString &leftGroup, const QString &rightGroup, const QString &pairGroup,
                       Item &item)
{
    // One item is spread over three sibling groups: a name for each side, then everything else
    // under the pair group.
    transferName(io, leftGroup, item.leftName);
    transferName(io, rightGroup, item.rightName);
    io.begin(pairGroup);
    io.field(QStringLiteral("name"), item.pairName);
    io.field(QStringLiteral("link_stereo_enable"), item.linkStereoEnable);
    // The four balances are left, right, and the two sides of the stereo strip; the stereo strip
    // has no single balance key as it has for volume.
    io.field(QStringLiteral("L_gain_value"), item.gainLeft, ValueRanges::MixerBalance);
    io.field(QStringLiteral("R_gain_value"), item.gainRight, ValueRanges::MixerBalance);
    io.field(QStringLiteral("SL_gain_value"), item.gainStereoLeft, ValueRanges::MixerBalance);
    io.field(QStringLiteral("SR_gain_value"), item.gainStereoRight, ValueRanges::MixerBalance);
    transferVolumes(io, item, ValueRanges::MixerVolume);
    io.field(QStringLiteral("L_pr_enable"), item.prLeft);
    io.field(QStringLiteral("R_pr_enable"), item.prRight);
    io.field(QStringLiteral("S_pr_enable"), item.prStereo);
    io.field(QStringLiteral("L_solo_enable"), item.soloLeft);
    io.field(QStringLiteral("R_solo_enable"), item.soloRight);
    io.field(QStringLiteral("S_solo_enable"), item.soloStereo);
    io.field(QStringLiteral("L_mute_enable"), item.muteLeft);
    io.field(QStringLiteral("R_mute_enable"), item.muteRight);
    io.field(QStringLiteral("S_mute_enable"), item.muteStereo);
    io.end();
}

template<typename Io, typename Mixers> void transferMixers(Io &io, Mixers &mixers)
{
    io.begin(QStringLiteral("Mixer"));
    for (int n = 0; n < 4; ++n) {
        // n = 0 to 3 gives MixerA to MixerD.
        io.begin(QStringLiteral("Mixer%1").arg(QChar('A' + n)));
        auto &items = mixers[n].items;
        // Item positions are fixed: 0 and 1 are the input pairs, 2 to 5 the playback pairs, 6 is
        // OTG. Moving an item in the array would attach it to another group's stored values.
        for (int i = 0; i < 2; ++i) {
            const int left = 2 * i + 1;
            const int right = 2 * i + 2;
            transferMixerItem(io, QStringLiteral("Input%1").arg(left), QStringLiteral("Input%1").arg(right),
                              QStringLiteral("Input%1%2").arg(left).arg(right), items[i]);
        }
        for (int i = 2; i < 6; ++i) {
            // The offset makes item 2 the first playback pair: i = 2 gives 1 and 2, i = 5 gives 7
            // and 8, stored under Playback78.
            const int left = 2 * i - 3;
            const int right = 2 * i - 2;
            transferMixerItem(io, QStringLiteral("Playback%1").arg(left), QStringLiteral("Playback%1").arg(right),
                              QStringLiteral("Playback%1%2").arg(left).arg(right), items[i]);
        }
        transferMixerItem(io, QStringLiteral("OTGL"), QStringLiteral("OTGR"), QStringLiteral("OTGS"), items[6]);
        io.end();
    }
    io.end();
}

template<typename Io, typename Monitor> void transferMonitor(Io &io, Monitor &monitor)
{
    io.begin(QStringLiteral("Monitor"));
    io.field(QStringLiteral("name"), monitor.name);
    // Outputs and loopbacks check their sel_channel against the same range, so a change to it
    // affects all three.
    io.field(QStringLiteral("sel_channel"), monitor.selChannel, ValueRanges::Source);
    io.field(QStringLiteral("gain_value"), monitor.gainValue, ValueRanges::MonitorGain);
    io.field(QStringLiteral("IN1_mon_enable"), monitor.in1MonitorEnable);
    io.field(QStringLiteral("IN2_mon_enable"), monitor.in2MonitorEnable);
    io.field(QStringLiteral("IN12_mon_enable"), monitor.in12MonitorEnable);
    io.field(QStringLiteral("IN3_mon_enable"), monitor.in3MonitorEnable);
    io.field(QStringLiteral("IN4_mon_enable"), monitor.in4MonitorEnable);
    io.field(QStringLiteral("IN34_mon_enable"), monitor.in34MonitorEnable);
    io.end();
}

// Outputs and loopbacks share their mute keys; only an output has the gain and S/PDIF switches,
// and each of those lives in one group of the file.
template<typename Io, typename Pair> void transferMutes(Io &io, Pair &pair)
{
    io.field(QStringLiteral("L_mute_enable"), pair.muteLeft);
    io.field(QStringLiteral("R_mute_enable"), pair.muteRight);
    io.field(QStringLiteral("S_mute_enable"), pair.muteStereo);
}

template<typename Io, typename Outputs> void transferOutputs(Io &io, Outputs &outputs)
{
    // The position in this table is the index into outputs, so the order must match the array;
    // entry 4 is OTG.
    static const char *const groups[] = { "Playback12", "Playback34", "Playback56", "Playback78", "Otg" };
    io.begin(QStringLiteral("Output"));
    for (int i = 0; i < 5; ++i) {
        auto &output = outputs[i];
        io.begin(QLatin1String(groups[i]));
        io.field(QStringLiteral("name"), output.name);
        io.field(QStringLiteral("link_stereo_enable"), output.linkStereoEnable);
        io.field(QStringLiteral("sel_channel"), output.selChannel, ValueRanges::Source);
        // Each output asks for the volume range of its own index, unlike the loopbacks, which
        // share one range.
        transferVolumes(io, output, ValueRanges::outputVolume(i));
        // Index 2 is Playback56 and index 3 is Playback78; the other groups have neither switch,
        // so reading leaves those fields unchanged there.
        if (i == 2)
            io.field(QStringLiteral("gain_enable"), output.gainEnable);
        if (i == 3)
            io.field(QStringLiteral("spdif_enable"), output.spdifEnable);
        transferMutes(io, output);
        io.end();
    }
    io.end();
}

template<typename Io, typename Loopbacks> void transferLoopbacks(Io &io, Loopbacks &loopbacks)
{
    io.begin(QStringLiteral("Loopback"));
    for (int i = 0; i < 3; ++i) {
        auto &loopback = loopbacks[i];
        // i = 0 gives Loopback12 and i = 2 gives Loopback56.
        io.begin(QStringLiteral("Loopback%1%2").arg(2 * i + 1).arg(2 * i + 2));
        io.field(QStringLiteral("name"), loopback.name);
        io.field(QStringLiteral("link_stereo_enable"), loopback.linkStereoEnable);
        io.field(QStringLiteral("sel_channel"), loopback.selChannel, ValueRanges::Source);
        transferVolumes(io, loopback, ValueRanges::OutputVolume);
        transferMutes(io, loopback);
        io.end();
    }
    io.end();
}

// ConfigT is Config when reading and const Config when writing.
template<typename Io, typename ConfigT> void transferConfig(Io &io, ConfigT &config)
{
    // auto & follows the constness of config: when reading it binds to members that can be
    // changed, when writing to const ones, so the writer cannot alter the configuration.
    auto &settings = config.settings;
    io.begin(QStringLiteral("Settings"));
    // No range is passed in the Settings, Screen and Button groups, so the reader checks an int
    // there against the default ValueRanges::Any.
    io.field(QStringLiteral("curr_use_theme"), settings.currUseTheme);
    io.field(QStringLiteral("curr_use_language"), settings.currUseLanguage);
    io.field(QStringLiteral("curr_use_interface_ratio"), settings.currUseInterfaceRatio);
    io.field(QStringLiteral("auto_run"), settings.autoRun);
    io.field(QStringLiteral("auto_save_workspace"), settings.autoSaveWorkspace);
    io.field(QStringLiteral("auto_save_interval_time"), settings.autoSaveIntervalTime);
    io.field(QStringLiteral("workspace_storage_dir"), settings.workspaceStorageDir);
    io.field(QStringLiteral("upgrade_file_firmware_path"), settings.upgradeFileFirmwarePath);
    io.field(QStringLiteral("config_scheme_name"), settings.configSchemeName);
    io.field(QStringLiteral("curr_mixer_index"), settings.currMixerIndex);
    io.end();

    auto &screen = config.screen;
    io.begin(QStringLiteral("Screen"));
    io.field(QStringLiteral("screen_theme"), screen.screenTheme);
    io.field(QStringLiteral("lcd_brightness"), screen.lcdBrightness);
    io.field(QStringLiteral("rgb_brightness"), screen.rgbBrightness);
    io.field(QStringLiteral("rgb_color"), screen.rgbColor);
    io.field(QStringLiteral("rgb_flashing_mode"), screen.rgbFlashingMode);
    io.field(QStringLiteral("auto_sleep_time"), screen.autoSleepTime);
    io.field(QStringLiteral("auto_back_maindisplay"), screen.autoBackMainDisplay);
    io.end();

    io.begin(QStringLiteral("Button"));
    io.field(QStringLiteral("button_a_function"), config.button.buttonAFunction);
    io.field(QStringLiteral("button_b_function"), config.button.buttonBFunction);
    io.end();

    transferInput(io, config.input);
    transferMixers(io, config.mixers);
    transferMonitor(io, config.monitor);
    transferOutputs(io, config.outputs);
    transferLoopbacks(io, config.loopbacks);
}

// Stops at the first differing element, so later ones are not logged. Both arrays have the same N
// by type, which makes the shared index valid.
template<typename T, std::size_t N, typename Same>
bool sameAll(const std::array<T, N> &lhs, const std::array<T, N> &rhs, Same same)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (!same(lhs[i], rhs[i]))
            return false;
    }
    return true;
}

} // namespace

// True when input pairs, OTG input, monitor, outputs and loopbacks all agree. It stops at the
// first group that differs, so the log ends there. A field added to Config takes no part until it
// is also added to its group's function.
bool sameConfig(const Config &lhs, const Config &rhs)
{
    for (int pair = 0; pair < int(lhs.input.pairs.size()); ++pair) {
        if (!sameInputPair(lhs.input.pairs[size_t(pair)], rhs.input.pairs[size_t(pair)], pair))
            return false;
    }
    return sameOtgInput(lhs.input, rhs.input) && sameMonitor(lhs.monitor, rhs.monitor)
        && sameAll(lhs.outputs, rhs.outputs, sameOutput) && sameAll(lhs.loopbacks, rhs.loopbacks, sameLoopback);
}

// Returns the numbers of the differing controls in ascending order, empty when all agree. A number
// is a position in the fixed sequence below, so inserting or reordering a control renumbers all
// that follow. With the two pairs, five outputs and three loopbacks the transfer walks, the
// numbers run from 0 to 67.
QVector<int> changedControls(const Config &lhs, const Config &rhs)
{
    QVector<int> changed;
    int next = 0;
    const auto controls = [&changed, &next](std::initializer_list<bool> same) {
        for (const bool agree : same) {
            if (!agree)
                changed.append(next);
            // The counter advances for agreeing controls too; otherwise a control's number would
            // depend on what else changed.
            ++next;
        }
    };
    for (int index = 0; index < int(lhs.input.pairs.size()); ++index) {
        const InputPair &l = lhs.input.pairs[size_t(index)];
        const InputPair &r = rhs.input.pairs[size_t(index)];
        // Eight numbers per pair: 0 to 7, then 8 to 15. The instrument slot of the second pair,
        // 11, reports agreement but keeps its place, so the numbers after it do not shift.
        controls({ l.linkStereoEnable == r.linkStereoEnable, sameOnEveryChannel(l, r, &InputChannel::gainValue),
                   sameOnEveryChannel(l, r, &InputChannel::enable48v),
                   !storesInstrument(index) || sameOnEveryChannel(l, r, &InputChannel::instEnable),
                   sameOnEveryChannel(l, r, &InputChannel::autoGainEnable),
                   sameOnEveryChannel(l, r, &InputChannel::prEnable),
                   sameOnEveryChannel(l, r, &InputChannel::soloEnable),
                   sameOnEveryChannel(l, r, &InputChannel::muteEnable) });
    }
    // With two pairs these are 16 for the gain and 17 for the mute.
    controls({ lhs.input.otgGainValue == rhs.input.otgGainValue, lhs.input.otgMuteEnable == rhs.input.otgMuteEnable });
    const MonitorConfig &lm = lhs.monitor;
    const MonitorConfig &rm = rhs.monitor;
    // The monitor takes 18 to 25 in the order listed.
    controls({ lm.selChannel == rm.selChannel, lm.gainValue == rm.gainValue, lm.in1MonitorEnable == rm.in1MonitorEnable,
               lm.in2MonitorEnable == rm.in2MonitorEnable, lm.in12MonitorEnable == rm.in12MonitorEnable,
               lm.in3MonitorEnable == rm.in3MonitorEnable, lm.in4MonitorEnable == rm.in4MonitorEnable,
               lm.in34MonitorEnable == rm.in34MonitorEnable });
    for (size_t index = 0; index < lhs.outputs.size(); ++index) {
        const OutputConfig &l = lhs.outputs[index];
        const OutputConfig &r = rhs.outputs[index];
        // Six per output, starting at 26: the second output begins at 32, so its mute is 37. The
        // gain and S/PDIF slots exist for every output to keep the step even.
        controls({ l.linkStereoEnable == r.linkStereoEnable, l.selChannel == r.selChannel, sameVolume(l, r),
                   l.gainEnable == r.gainEnable, l.spdifEnable == r.spdifEnable, sameMute(l, r) });
    }
    for (size_t index = 0; index < lhs.loopbacks.size(); ++index) {
        const LoopbackConfig &l = lhs.loopbacks[index];
        const LoopbackConfig &r = rhs.loopbacks[index];
        // Four per loopback, starting at 56: the third has 64 to 67, with its volume at 66.
        controls({ l.linkStereoEnable == r.linkStereoEnable, l.selChannel == r.selChannel, sameVolume(l, r),
                   sameMute(l, r) });
    }
    return changed;
}

// Overwrites just what the settings hold validly; the rest keeps the values this object had before
// the call, so the caller decides the defaults by what it fills in first. Returns the paths of
// damaged keys, empty when there were none.
QStringList Config::read(QSettings &settings)
{
    IniReader reader(settings);
    transferConfig(reader, *this);
    // This pass runs once the whole tree is loaded, so each call sees the item's final link switch
    // and all its volumes, not a mix of old and new.
    for (MixerConfig &mixer : mixers) {
        for (MixerItem &item : mixer.items)
            playLinkedVolume(item);
    }
    for (OutputConfig &output : outputs)
        playLinkedVolume(output);
    for (LoopbackConfig &loopback : loopbacks)
        playLinkedVolume(loopback);
    return reader.damagedKeys();
}

// Sets the keys of the tree without clearing the settings first, so unrelated keys stay in place.
void Config::write(QSettings &settings) const
{
    IniWriter writer(settings);
    transferConfig(writer, *this);
}

} // namespace Quarnel
