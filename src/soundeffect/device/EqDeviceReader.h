#pragma once

#include "EqDeviceTarget.h"

class EqModel;

// Reads the connected device's bands and DAC gain into the EQ model, family by family. Device failures are
// silent: a register dongle that cannot be read gets the default band set, the other families keep what
// the model holds.
class EqDeviceReader
{
public:
    struct Outcome
    {
        // OLVA reports its DAC gain apart from the model: the value to show (0 when the read failed).
        double earphoneDacGain = 0.0;
    };

    explicit EqDeviceReader(const EqDeviceTarget &target)
        : m_target(target)
    {
    }

    // bandCount: the bands the device uses (N).
    Outcome read(EqModel &eq, int bandCount) const;

private:
    void readRegisterDongle(EqModel &eq, int bandCount) const;
    void readDspDongle(EqModel &eq) const;
    template<typename Earphone> void readEarphone(Earphone *earphone, EqModel &eq) const;

    EqDeviceTarget m_target;
};
