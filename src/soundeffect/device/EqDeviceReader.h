#pragma once

#include "EqDeviceTarget.h"

class EqModel;

// Reads the connected device's bands and DAC gain into the EQ model, family by family. Device failures are
// silent: a register dongle that cannot be read gets the default band set, the other families keep the bands
// the model holds. The DAC gain is always the device's own pre-amplifier: 0 where it has none or its read
// failed.
class EqDeviceReader
{
public:
    explicit EqDeviceReader(const EqDeviceTarget &target)
        : m_target(target)
    {
    }

    // bandCount: the bands the device uses (N).
    void read(EqModel &eq, int bandCount) const;
    // Band index as the device holds it, into eq; 0, or the device's failure (eq untouched). -1 for a family
    // without bands, -3 without a device object.
    int readBand(int index, EqModel &eq) const;

private:
    void readRegisterDongle(EqModel &eq, int bandCount) const;
    void readDspDongle(EqModel &eq) const;
    template<typename Earphone> void readEarphone(Earphone *earphone, EqModel &eq) const;
    template<typename Earphone> int readEarphoneBand(Earphone *earphone, int index, EqModel &eq) const;

    EqDeviceTarget m_target;
};
