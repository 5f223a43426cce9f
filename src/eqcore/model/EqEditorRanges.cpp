#include "EqEditorRanges.h"

#include "DeviceFamily.h"

namespace {

const EqEditorRanges GLOB_EditorRanges[] = {
    { DeviceFamily::RegisterDongle, 30, 20000, -12, 12, 0.1, 10, 1, false },
    { DeviceFamily::DspDongle, 20, 20000, -10, 10, 0.1, 5, 2, true },
    { DeviceFamily::DacAmp, 20, 20000, -10, 10, 0.1, 5, 2, true },
    // The TAVI's gain word starts at -12 dB: its bands hold -12 .. 12 dB, as the register dongles' do.
    { DeviceFamily::Tavi, 20, 20000, -12, 12, 0.1, 10, 1, true },
    { DeviceFamily::Olva, 20, 20000, -11, 12, 0.01, 10, 2, true },
};

} // namespace

const EqEditorRanges *EqEditorRanges::ofFamily(int family)
{
    for (const EqEditorRanges &ranges : GLOB_EditorRanges) {
        if (ranges.family == family)
            return &ranges;
    }
    return nullptr;
}

bool EqEditorRanges::shows(double gain, double q) const
{
    return gain >= gainMin && gain <= gainMax && q >= qMin && q <= qMax;
}
