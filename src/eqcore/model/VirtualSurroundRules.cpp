/*
 * Turns a mode and room into a preset position, copies the model's dynamic bands into a preset,
 * searches a device text for known preset strings and builds icon paths. The functions keep no
 * state, so a result depends on the arguments alone.
 */
#include "VirtualSurroundRules.h"

#include "EqModel.h"

int VirtualSurroundRules::presetIndex(int mode, int room)
{
    if (mode < 0 || mode >= ModeCount || room < 0 || room >= RoomCount)
        return -1;
    // The rooms of one mode sit next to each other: mode 1, room 2 gives 1 * 3 + 2 = 5, the last
    // index.
    return mode * RoomCount + room;
}

VscpEqPreset VirtualSurroundRules::snapshot(const EqModel &eq, const QString &deviceEqText)
{
    VscpEqPreset restore;
    restore.eqStr = deviceEqText;
    restore.types = eq.m_vec_dynamic_type;
    restore.freqs = eq.m_vec_dynamic_freq;
    // The live gains become the single entry gainSets[0].
    restore.gainSets = { eq.m_vec_dynamic_gain };
    restore.qs = eq.m_vec_dynamic_q;
    restore.preamp = eq.m_d_dac_gain;
    return restore;
}

QVector<int> VirtualSurroundRules::presetsIn(const QVector<VscpEqPreset> &presets, const QString &text)
{
    QVector<int> found;
    for (int i = 0; i < presets.size(); ++i) {
        // Empty strings are skipped because contains() finds an empty string in any text.
        if (!presets.at(i).eqStr.isEmpty() && text.contains(presets.at(i).eqStr, Qt::CaseSensitive))
            found.append(i);
    }
    return found;
}

QStringList VirtualSurroundRules::openPictures(int theme, int mode)
{
    const QString variant = theme == 1 ? QStringLiteral("black") : QStringLiteral("white");
    const QString channels = mode == 1 ? QStringLiteral("71") : QStringLiteral("51");
    QStringList paths;
    // The order follows the room numbers, so a room indexes the list directly.
    for (const char *room : { "bigroom", "midroom", "smaroom" })
        paths << QStringLiteral(":/icons/halvoris_res_icon/vscp/%1/ic_open_%2_vscp_%3_%1.png")
                     .arg(variant, QLatin1String(room), channels);
    return paths;
}

QString VirtualSurroundRules::offPicture(int theme)
{
    return theme == 1 ? QStringLiteral(":/icons/halvoris_res_icon/vscp/black/ic_close_vscp_black.png")
                      : QStringLiteral(":/icons/halvoris_res_icon/vscp/white/ic_close_vscp_white.png");
}
