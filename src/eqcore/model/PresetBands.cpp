/*
 * Builds the EQ a preset would give without touching the current one, and tests the result against
 * the editor's ranges. presetEq works on a copy of base, so the DAC gain carries over, and it
 * writes all 12 bands, so no old band survives.
 */
#include "PresetBands.h"

#include "DeviceFamily.h"
#include "EqBandType.h"
#include "EqEditorRanges.h"

#include <algorithm>

namespace PresetBands {

bool bringsBands(const SoundEffectItem &item)
{
    return std::min({ item.freqs.size(), item.gains.size(), item.qs.size() }) > 0;
}

EqModel presetEq(const EqModel &base, const SoundEffectItem &item, const QVector<int> &types, bool game, int family)
{
    constexpr int kGameLowPassBand = 4;
    constexpr int kRegisterBands = 5;
    EqModel eq = base;
    const int brought = std::min({ item.freqs.size(), item.gains.size(), item.qs.size() });
    for (int i = 0; i < EqModel::BandCount; ++i) {
        const bool neutral = i >= brought || (family == DeviceFamily::RegisterDongle && i >= kRegisterBands);
        // Past this test i is below brought, which is what lets the at() calls further down read
        // all three arrays.
        if (neutral) {
            eq.setNeutralBand(i);
            continue;
        }
        // Bands at or past eqPointNum are peaking even if types has an entry for them.
        int type = i < item.eqPointNum ? effectiveBandType(types.value(i, EqBandPeaking)) : int(EqBandPeaking);
        if (game && i == kGameLowPassBand)
            type = EqBandLowPass;
        eq.setBand(i, type, item.freqs.at(i), item.gains.at(i), item.qs.at(i));
    }
    return eq;
}

bool fitsEditor(const EqModel &eq, const SoundEffectItem &item, int n, int family)
{
    const EqEditorRanges *ranges = EqEditorRanges::ofFamily(family);
    if (!ranges)
        return true;
    // Bands past the preset's own count are the list's neutral filling.
    const int brought = std::min({ int(item.freqs.size()), int(item.gains.size()), int(item.qs.size()), item.eqPointNum,
                                   n, int(EqModel::BandCount) });
    for (int i = 0; i < brought; ++i) {
        if (!ranges->shows(eq.m_vec_dynamic_gain.at(i), eq.m_vec_dynamic_q.at(i)))
            return false;
    }
    return true;
}

} // namespace PresetBands
