#include "PresetBands.h"

#include "DeviceFamily.h"
#include "EqBandType.h"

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
        if (neutral) {
            eq.setNeutralBand(i);
            continue;
        }
        int type = i < item.eqPointNum ? effectiveBandType(types.value(i, EqBandPeaking)) : int(EqBandPeaking);
        if (game && i == kGameLowPassBand)
            type = EqBandLowPass;
        eq.setBand(i, type, item.freqs.at(i), item.gains.at(i), item.qs.at(i));
    }
    return eq;
}

} // namespace PresetBands
