#include "Quarnel/Config.h"

#include <QDebug>
#include <QLoggingCategory>
#include <QSettings>

namespace Quarnel {

namespace {

Q_LOGGING_CATEGORY(lcSameConfig, "halvoris.soundcard.config")

template<typename T> bool sameField(const char *name, const T &lhs, const T &rhs)
{
    const bool equal = lhs == rhs;
    qCDebug(lcSameConfig).nospace() << "lhs." << name << " = " << lhs << ", rhs." << name << " = " << rhs
                                    << ", equal = " << equal;
    return equal;
}

// Every field of a group is compared and logged before the group's result is formed, so the
// log shows the whole group that made two configurations differ.
#define QUARNEL_SAME(field) (same = sameField(#field, lhs.field, rhs.field) && same)

bool sameInputChannel(const InputChannel &lhs, const InputChannel &rhs)
{
    bool same = true;
    QUARNEL_SAME(gainValue);
    QUARNEL_SAME(enable48v);
    QUARNEL_SAME(instEnable);
    QUARNEL_SAME(autoGainEnable);
    QUARNEL_SAME(prEnable);
    QUARNEL_SAME(soloEnable);
    QUARNEL_SAME(muteEnable);
    return same;
}

bool sameInputPair(const InputPair &lhs, const InputPair &rhs)
{
    qCDebug(lcSameConfig) << "sameInputPair";
    return sameField("linkStereoEnable", lhs.linkStereoEnable, rhs.linkStereoEnable)
        && sameInputChannel(lhs.left, rhs.left) && sameInputChannel(lhs.right, rhs.right)
        && sameInputChannel(lhs.stereo, rhs.stereo);
}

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

bool sameOtgInput(const InputConfig &lhs, const InputConfig &rhs)
{
    bool same = true;
    QUARNEL_SAME(otgGainValue);
    QUARNEL_SAME(otgMuteEnable);
    return same;
}

#undef QUARNEL_SAME

// Reading and writing walk the same key tree (transferConfig), so the two can never disagree
// on a key name or a group.
class IniReader
{
public:
    explicit IniReader(QSettings &settings)
        : m_settings(settings)
    {
    }

    void begin(const QString &group) { m_settings.beginGroup(group); }
    void end() { m_settings.endGroup(); }

    // A missing key keeps the current value; a value of the wrong kind converts as QVariant does.
    void field(const QString &key, int &value, bool = true) { value = m_settings.value(key, value).toInt(); }
    void field(const QString &key, double &value, bool = true) { value = m_settings.value(key, value).toDouble(); }
    void field(const QString &key, bool &value, bool = true) { value = m_settings.value(key, value).toBool(); }
    void field(const QString &key, QString &value, bool = true) { value = m_settings.value(key, value).toString(); }

private:
    QSettings &m_settings;
};

class IniWriter
{
public:
    explicit IniWriter(QSettings &settings)
        : m_settings(settings)
    {
    }

    void begin(const QString &group) { m_settings.beginGroup(group); }
    void end() { m_settings.endGroup(); }

    // written is false for keys that are read when present but never written.
    template<typename T> void field(const QString &key, const T &value, bool written = true)
    {
        if (written)
            m_settings.setValue(key, value);
    }

private:
    QSettings &m_settings;
};

template<typename Io, typename Channel>
void transferInputChannel(Io &io, const QString &prefix, Channel &channel, bool writeInst)
{
    io.field(prefix + QLatin1String("gain_value"), channel.gainValue);
    io.field(prefix + QLatin1String("48v_enable"), channel.enable48v);
    io.field(prefix + QLatin1String("inst_enable"), channel.instEnable, writeInst);
    io.field(prefix + QLatin1String("auto_gain_enable"), channel.autoGainEnable);
    io.field(prefix + QLatin1String("pr_enable"), channel.prEnable);
    io.field(prefix + QLatin1String("solo_enable"), channel.soloEnable);
    io.field(prefix + QLatin1String("mute_enable"), channel.muteEnable);
}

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
        const int leftNumber = 2 * p + 1;
        const int rightNumber = 2 * p + 2;
        transferName(io, QStringLiteral("Input%1").arg(leftNumber), pair.leftName);
        transferName(io, QStringLiteral("Input%1").arg(rightNumber), pair.rightName);
        io.begin(QStringLiteral("Input%1%2").arg(leftNumber).arg(rightNumber));
        io.field(QStringLiteral("name"), pair.pairName);
        io.field(QStringLiteral("link_stereo_enable"), pair.linkStereoEnable);
        // Files of this system carry the instrument switch for IN 1+2 only.
        const bool writeInst = p == 0;
        transferInputChannel(io, QStringLiteral("L_"), pair.left, writeInst);
        transferInputChannel(io, QStringLiteral("R_"), pair.right, writeInst);
        transferInputChannel(io, QStringLiteral("S_"), pair.stereo, writeInst);
        io.end();
    }
    io.begin(QStringLiteral("INOTG"));
    io.field(QStringLiteral("name"), input.otgName);
    io.field(QStringLiteral("S_gain_value"), input.otgGainValue);
    io.field(QStringLiteral("S_mute_enable"), input.otgMuteEnable);
    io.end();
    io.end();
}

template<typename Io, typename Item>
void transferMixerItem(Io &io, const QString &leftGroup, const QString &rightGroup, const QString &pairGroup,
                       Item &item)
{
    transferName(io, leftGroup, item.leftName);
    transferName(io, rightGroup, item.rightName);
    io.begin(pairGroup);
    io.field(QStringLiteral("name"), item.pairName);
    io.field(QStringLiteral("link_stereo_enable"), item.linkStereoEnable);
    io.field(QStringLiteral("L_gain_value"), item.gainLeft);
    io.field(QStringLiteral("R_gain_value"), item.gainRight);
    io.field(QStringLiteral("SL_gain_value"), item.gainStereoLeft);
    io.field(QStringLiteral("SR_gain_value"), item.gainStereoRight);
    io.field(QStringLiteral("L_set_volume"), item.volumeLeft);
    io.field(QStringLiteral("R_set_volume"), item.volumeRight);
    io.field(QStringLiteral("S_set_volume"), item.volumeStereo);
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
        io.begin(QStringLiteral("Mixer%1").arg(QChar('A' + n)));
        auto &items = mixers[n].items;
        for (int i = 0; i < 2; ++i) {
            const int left = 2 * i + 1;
            const int right = 2 * i + 2;
            transferMixerItem(io, QStringLiteral("Input%1").arg(left), QStringLiteral("Input%1").arg(right),
                              QStringLiteral("Input%1%2").arg(left).arg(right), items[i]);
        }
        for (int i = 2; i < 6; ++i) {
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
    io.field(QStringLiteral("sel_channel"), monitor.selChannel);
    io.field(QStringLiteral("gain_value"), monitor.gainValue);
    io.field(QStringLiteral("IN1_mon_enable"), monitor.in1MonitorEnable);
    io.field(QStringLiteral("IN2_mon_enable"), monitor.in2MonitorEnable);
    io.field(QStringLiteral("IN12_mon_enable"), monitor.in12MonitorEnable);
    io.field(QStringLiteral("IN3_mon_enable"), monitor.in3MonitorEnable);
    io.field(QStringLiteral("IN4_mon_enable"), monitor.in4MonitorEnable);
    io.field(QStringLiteral("IN34_mon_enable"), monitor.in34MonitorEnable);
    io.end();
}

// Outputs and loopbacks share their keys; only an output has the gain and S/PDIF switches,
// and each of those lives in one group of the file.
template<typename Io, typename Pair> void transferVolumes(Io &io, Pair &pair)
{
    io.field(QStringLiteral("L_set_volume"), pair.volumeLeft);
    io.field(QStringLiteral("R_set_volume"), pair.volumeRight);
    io.field(QStringLiteral("S_set_volume"), pair.volumeStereo);
}

template<typename Io, typename Pair> void transferMutes(Io &io, Pair &pair)
{
    io.field(QStringLiteral("L_mute_enable"), pair.muteLeft);
    io.field(QStringLiteral("R_mute_enable"), pair.muteRight);
    io.field(QStringLiteral("S_mute_enable"), pair.muteStereo);
}

template<typename Io, typename Outputs> void transferOutputs(Io &io, Outputs &outputs)
{
    static const char *const groups[] = { "Playback12", "Playback34", "Playback56", "Playback78", "Otg" };
    io.begin(QStringLiteral("Output"));
    for (int i = 0; i < 5; ++i) {
        auto &output = outputs[i];
        io.begin(QLatin1String(groups[i]));
        io.field(QStringLiteral("name"), output.name);
        io.field(QStringLiteral("link_stereo_enable"), output.linkStereoEnable);
        io.field(QStringLiteral("sel_channel"), output.selChannel);
        transferVolumes(io, output);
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
        io.begin(QStringLiteral("Loopback%1%2").arg(2 * i + 1).arg(2 * i + 2));
        io.field(QStringLiteral("name"), loopback.name);
        io.field(QStringLiteral("link_stereo_enable"), loopback.linkStereoEnable);
        io.field(QStringLiteral("sel_channel"), loopback.selChannel);
        transferVolumes(io, loopback);
        transferMutes(io, loopback);
        io.end();
    }
    io.end();
}

// ConfigT is Config when reading and const Config when writing.
template<typename Io, typename ConfigT> void transferConfig(Io &io, ConfigT &config)
{
    auto &settings = config.settings;
    io.begin(QStringLiteral("Settings"));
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

bool sameConfig(const Config &lhs, const Config &rhs)
{
    return sameAll(lhs.input.pairs, rhs.input.pairs, sameInputPair) && sameOtgInput(lhs.input, rhs.input)
        && sameMonitor(lhs.monitor, rhs.monitor) && sameAll(lhs.outputs, rhs.outputs, sameOutput)
        && sameAll(lhs.loopbacks, rhs.loopbacks, sameLoopback);
}

void Config::read(QSettings &settings)
{
    IniReader reader(settings);
    transferConfig(reader, *this);
}

void Config::write(QSettings &settings) const
{
    IniWriter writer(settings);
    transferConfig(writer, *this);
}

} // namespace Quarnel
