/*
 * Supplies the five-band curves of the surround effect and the lookups around them. build() gives
 * each preset the same bands and the whole gain table, so presets differ only in eqStr;
 * presetIndex() finds the gain row, and bandsForFamily() turns that row into the bands one device
 * family is sent. snapshot() fills the same structure from the live model, and bandsForFamily()
 * takes that too, with index 0.
 */
#include "VirtualSurroundPresets.h"

#include "DeviceFamily.h"
#include "EqBandType.h"
#include "EqModel.h"
#include "EqTextForms.h"

namespace {

// The type, frequency and Q tables and each gain row must have this length.
constexpr int kPresetBands = 5;
// The earphones always get a list of this many points.
constexpr int kEarphonePoints = 10;

const QVector<int> &presetTypes()
{
    static const QVector<int> types { EqBandPeaking, EqBandPeaking, EqBandPeaking, EqBandPeaking, EqBandLowPass };
    return types;
}

const QVector<double> &presetFreqs()
{
    static const QVector<double> freqs { 30, 356, 4025, 10800, 15230 };
    return freqs;
}

const QVector<double> &presetQs()
{
    static const QVector<double> qs { 0.3, 0.5, 0.2, 0.6, 0.9 };
    return qs;
}

// Rows follow presetIndex(): mode 1, room 1 is row 4, { 2, -8, -9, 6, 6 }. Reordering them would
// give modes and rooms another curve and another eqStr.
const QVector<QVector<double>> &presetGains()
{
    static const QVector<QVector<double>> gains {
        { 0, -8, -9, 4, 4 }, { -1, -8, -9, 3, 3 }, { -2, -8, -9, 2, 2 },
        { 3, -8, -9, 7, 7 }, { 2, -8, -9, 6, 6 },  { 1, -8, -9, 5, 5 },
    };
    return gains;
}

// Entries from the vector's own length up to n - 1 take the neutral band's value.
template<typename T> void padTo(QVector<T> &values, int n, T neutral)
{
    while (values.size() < n)
        values.append(neutral);
}

} // namespace

int VirtualSurroundPresets::presetIndex(int mode, int room)
{
    // Both parts are checked, since a bad room could still give a valid row: mode 0, room 3 would
    // yield 3, which is mode 1, room 0.
    if (mode < 0 || mode >= ModeCount || room < 0 || room >= RoomCount)
        return -1;
    return mode * RoomCount + room;
}

QVector<VscpEqPreset> VirtualSurroundPresets::build()
{
    QVector<VscpEqPreset> presets;
    for (int j = 0; j < PresetCount; ++j) {
        VscpEqPreset preset;
        preset.types = presetTypes();
        preset.freqs = presetFreqs();
        preset.qs = presetQs();
        preset.gainSets = presetGains();
        // Built before any device is connected: the text holds all five bands.
        preset.eqStr = formatEqStr(DeviceFamily::None, kPresetBands, presetGains().at(j), preset.freqs, preset.qs);
        presets.append(preset);
    }
    return presets;
}

VscpEqPreset VirtualSurroundPresets::snapshot(const EqModel &eq, const QString &deviceEqText)
{
    VscpEqPreset restore;
    restore.eqStr = deviceEqText;
    restore.types = eq.m_vec_dynamic_type;
    restore.freqs = eq.m_vec_dynamic_freq;
    // The only gain vector, so it is read back with index 0, not with a preset's index.
    restore.gainSets = { eq.m_vec_dynamic_gain };
    restore.qs = eq.m_vec_dynamic_q;
    restore.preamp = eq.m_d_dac_gain;
    return restore;
}

QVector<int> VirtualSurroundPresets::presetsIn(const QVector<VscpEqPreset> &presets, const QString &text)
{
    QVector<int> found;
    for (int i = 0; i < presets.size(); ++i) {
        // An empty eqStr is skipped because an empty string occurs in any text and would count as
        // a match.
        if (!presets.at(i).eqStr.isEmpty() && text.contains(presets.at(i).eqStr, Qt::CaseSensitive))
            found.append(i);
    }
    return found;
}

VirtualSurroundPresets::Bands VirtualSurroundPresets::bandsForFamily(const VscpEqPreset &preset, int index, int family,
                                                                     int deviceBandCount)
{
    Bands bands;
    bands.types = preset.types;
    bands.freqs = preset.freqs;
    bands.gains = preset.gainSets.value(index);
    bands.qs = preset.qs;
    int n = 0;
    switch (family) {
    case DeviceFamily::RegisterDongle:
        bands.count = kPresetBands;
        return bands;
    case DeviceFamily::DspDongle:
        // With 8 device bands the preset fills bands 0 to 4, and 5 to 7 become neutral peaking
        // bands.
        n = deviceBandCount;
        break;
    case DeviceFamily::Tavi:
    case DeviceFamily::Olva:
        // OLVA has 12 bands, but the list sent holds 10 points.
        n = kEarphonePoints;
        break;
    default:
        // The vectors are filled here although count stays 0, so callers must go by count.
        return bands;
    }
    padTo(bands.types, n, int(EqBandPeaking));
    padTo(bands.freqs, n, EqModel::NeutralFreq);
    padTo(bands.gains, n, EqModel::NeutralGain);
    padTo(bands.qs, n, EqModel::NeutralQ);
    bands.count = n;
    return bands;
}

QStringList VirtualSurroundPresets::openPictures(int theme, int mode)
{
    const QString variant = theme == 1 ? QStringLiteral("black") : QStringLiteral("white");
    const QString channels = mode == 1 ? QStringLiteral("71") : QStringLiteral("51");
    QStringList paths;
    // The order is the room index. Theme 1, mode 1, room 0 ends in
    // black/ic_open_bigroom_vscp_71_black.png.
    for (const char *room : { "bigroom", "midroom", "smaroom" })
        paths << QStringLiteral(":/icons/halvoris_res_icon/vscp/%1/ic_open_%2_vscp_%3_%1.png")
                     .arg(variant, QLatin1String(room), channels);
    return paths;
}

QString VirtualSurroundPresets::offPicture(int theme)
{
    return theme == 1 ? QStringLiteral(":/icons/halvoris_res_icon/vscp/black/ic_close_vscp_black.png")
                      : QStringLiteral(":/icons/halvoris_res_icon/vscp/white/ic_close_vscp_white.png");
}
