#pragma once

#include "Quarnel/ConfigScheme.h"

#include <QString>
#include <QStringList>

// Walks every field of two configurations side by side, so the tests can fill a configuration
// with distinct values and name each field in which two configurations differ.
namespace ConfigFields {

#define CONFIG_FIELD(path) visit(prefix + QStringLiteral(#path), a.path, b.path)

template<typename C, typename V> void inputChannel(const QString &prefix, C &a, C &b, V &visit)
{
    CONFIG_FIELD(gainValue);
    CONFIG_FIELD(enable48v);
    CONFIG_FIELD(instEnable);
    CONFIG_FIELD(autoGainEnable);
    CONFIG_FIELD(prEnable);
    CONFIG_FIELD(soloEnable);
    CONFIG_FIELD(muteEnable);
}

template<typename C, typename V> void mixerItem(const QString &prefix, C &a, C &b, V &visit)
{
    CONFIG_FIELD(leftName);
    CONFIG_FIELD(rightName);
    CONFIG_FIELD(pairName);
    CONFIG_FIELD(linkStereoEnable);
    CONFIG_FIELD(gainLeft);
    CONFIG_FIELD(gainRight);
    CONFIG_FIELD(gainStereoLeft);
    CONFIG_FIELD(gainStereoRight);
    CONFIG_FIELD(volumeLeft);
    CONFIG_FIELD(volumeRight);
    CONFIG_FIELD(volumeStereo);
    CONFIG_FIELD(prLeft);
    CONFIG_FIELD(prRight);
    CONFIG_FIELD(prStereo);
    CONFIG_FIELD(soloLeft);
    CONFIG_FIELD(soloRight);
    CONFIG_FIELD(soloStereo);
    CONFIG_FIELD(muteLeft);
    CONFIG_FIELD(muteRight);
    CONFIG_FIELD(muteStereo);
}

// Outputs and loopbacks: the output's two extra switches are visited by the caller.
template<typename C, typename V> void pairOutput(const QString &prefix, C &a, C &b, V &visit)
{
    CONFIG_FIELD(name);
    CONFIG_FIELD(linkStereoEnable);
    CONFIG_FIELD(selChannel);
    CONFIG_FIELD(volumeLeft);
    CONFIG_FIELD(volumeRight);
    CONFIG_FIELD(volumeStereo);
    CONFIG_FIELD(muteLeft);
    CONFIG_FIELD(muteRight);
    CONFIG_FIELD(muteStereo);
}

template<typename C, typename V> void config(const QString &prefix, C &a, C &b, V &visit)
{
    CONFIG_FIELD(settings.currUseTheme);
    CONFIG_FIELD(settings.currUseLanguage);
    CONFIG_FIELD(settings.currUseInterfaceRatio);
    CONFIG_FIELD(settings.autoRun);
    CONFIG_FIELD(settings.autoSaveWorkspace);
    CONFIG_FIELD(settings.autoSaveIntervalTime);
    CONFIG_FIELD(settings.workspaceStorageDir);
    CONFIG_FIELD(settings.upgradeFileFirmwarePath);
    CONFIG_FIELD(settings.configSchemeName);
    CONFIG_FIELD(settings.currMixerIndex);
    CONFIG_FIELD(screen.screenTheme);
    CONFIG_FIELD(screen.lcdBrightness);
    CONFIG_FIELD(screen.rgbBrightness);
    CONFIG_FIELD(screen.rgbColor);
    CONFIG_FIELD(screen.rgbFlashingMode);
    CONFIG_FIELD(screen.autoSleepTime);
    CONFIG_FIELD(screen.autoBackMainDisplay);
    CONFIG_FIELD(button.buttonAFunction);
    CONFIG_FIELD(button.buttonBFunction);
    for (int p = 0; p < 2; ++p) {
        const QString pair = prefix + QStringLiteral("input.pairs[%1].").arg(p);
        auto &x = a.input.pairs[p];
        auto &y = b.input.pairs[p];
        visit(pair + QStringLiteral("leftName"), x.leftName, y.leftName);
        visit(pair + QStringLiteral("rightName"), x.rightName, y.rightName);
        visit(pair + QStringLiteral("pairName"), x.pairName, y.pairName);
        visit(pair + QStringLiteral("linkStereoEnable"), x.linkStereoEnable, y.linkStereoEnable);
        inputChannel(pair + QStringLiteral("left."), x.left, y.left, visit);
        inputChannel(pair + QStringLiteral("right."), x.right, y.right, visit);
        inputChannel(pair + QStringLiteral("stereo."), x.stereo, y.stereo, visit);
    }
    CONFIG_FIELD(input.otgName);
    CONFIG_FIELD(input.otgGainValue);
    CONFIG_FIELD(input.otgMuteEnable);
    for (int m = 0; m < 4; ++m) {
        for (int i = 0; i < 7; ++i)
            mixerItem(prefix + QStringLiteral("mixers[%1].items[%2].").arg(m).arg(i), a.mixers[m].items[i],
                      b.mixers[m].items[i], visit);
    }
    CONFIG_FIELD(monitor.name);
    CONFIG_FIELD(monitor.selChannel);
    CONFIG_FIELD(monitor.gainValue);
    CONFIG_FIELD(monitor.in1MonitorEnable);
    CONFIG_FIELD(monitor.in2MonitorEnable);
    CONFIG_FIELD(monitor.in12MonitorEnable);
    CONFIG_FIELD(monitor.in3MonitorEnable);
    CONFIG_FIELD(monitor.in4MonitorEnable);
    CONFIG_FIELD(monitor.in34MonitorEnable);
    for (int o = 0; o < 5; ++o) {
        const QString output = prefix + QStringLiteral("outputs[%1].").arg(o);
        pairOutput(output, a.outputs[o], b.outputs[o], visit);
        visit(output + QStringLiteral("gainEnable"), a.outputs[o].gainEnable, b.outputs[o].gainEnable);
        visit(output + QStringLiteral("spdifEnable"), a.outputs[o].spdifEnable, b.outputs[o].spdifEnable);
    }
    for (int l = 0; l < 3; ++l)
        pairOutput(prefix + QStringLiteral("loopbacks[%1].").arg(l), a.loopbacks[l], b.loopbacks[l], visit);
}

template<typename C, typename V> void scheme(C &a, C &b, V &visit)
{
    const QString prefix;
    CONFIG_FIELD(schemeName);
    CONFIG_FIELD(configAName);
    CONFIG_FIELD(configBName);
    CONFIG_FIELD(activeConfig);
    config(QStringLiteral("configA."), a.configA, b.configA, visit);
    config(QStringLiteral("configB."), a.configB, b.configB, visit);
}

#undef CONFIG_FIELD

// Names of the fields in which the two differ.
template<typename T> QStringList differences(const T &a, const T &b)
{
    QStringList names;
    auto visit = [&names](const QString &name, const auto &x, const auto &y) {
        if (!(x == y))
            names << name;
    };
    if constexpr (std::is_same_v<T, Quarnel::ConfigScheme>)
        scheme(a, b, visit);
    else
        config(QString(), a, b, visit);
    return names;
}

// The range a scheme file accepts for the numeric field of that name.
inline Quarnel::ValueRange rangeOf(const QString &name)
{
    using namespace Quarnel::ValueRanges;
    const auto has = [&name](const char *part) { return name.contains(QLatin1String(part)); };
    if (has("selChannel"))
        return Source;
    if (has("input.pairs"))
        return InputGain;
    if (has("otgGainValue"))
        return OtgInputGain;
    if (has("mixers"))
        return has("volume") ? MixerVolume : MixerBalance;
    if (has("monitor.gainValue"))
        return MonitorGain;
    if (has("outputs[2]"))
        return HeadphoneVolume;
    if (has("outputs") || has("loopbacks"))
        return OutputVolume;
    return Any;
}

// Every field gets its own value: numbers count up from a seed (negative ones included) and wrap
// inside the field's stored range, switches follow a scattered pattern, texts carry Chinese and the
// field's number.
template<typename T> void fillDistinct(T &target, int seed)
{
    int n = seed;
    auto visit = [&n](const QString &name, auto &x, auto &) {
        using F = std::decay_t<decltype(x)>;
        ++n;
        const Quarnel::ValueRange range = rangeOf(name);
        const bool bounded = range.minimum != Quarnel::ValueRanges::Any.minimum;
        if constexpr (std::is_same_v<F, bool>)
            x = ((n * 2654435761u) >> 13) & 1;
        else if constexpr (std::is_same_v<F, int>)
            x = bounded ? range.minimum + n % (range.maximum - range.minimum + 1) : n * 3 - 200;
        else if constexpr (std::is_same_v<F, double>)
            x = n + 0.25;
        else if constexpr (std::is_same_v<F, QString>)
            x = QStringLiteral("名称 %1").arg(n);
        else if constexpr (std::is_same_v<F, Quarnel::ConfigSlot>)
            x = Quarnel::ConfigSlot::B;
    };
    if constexpr (std::is_same_v<T, Quarnel::ConfigScheme>)
        scheme(target, target, visit);
    else
        config(QString(), target, target, visit);
}

} // namespace ConfigFields
