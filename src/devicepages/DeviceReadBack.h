#pragma once

#include "VolumeStepLookup.h"

class DACAMPDevice;
class DacDevicePage;
class GervaHid;
class Wendmoor2Hid;

// Reads what a dongle or DAC/amplifier is set to now into the device page. The controls mirror it with
// their write path closed: nothing read goes back to the device as a user change.
class DeviceReadBack
{
public:
    explicit DeviceReadBack(DacDevicePage &page);

    void readDspSettings(Wendmoor2Hid &dongle); // A
    void readDspMicGain(Wendmoor2Hid &dongle); // B
    void readRegisterDongle(GervaHid &dongle, bool enableDac); // C
    // D; the filter read also marks the home filter menu through `filterRow` (row or -1).
    void readDacAmp(DACAMPDevice &dac, quint16 productId, int &filterRow);

private:
    void setBalance(int sliderValue, double labelValue);
    void showOutputMode(int mode);
    void showFilter(int index);
    void showGain(int level);
    void showLight(bool on);
    void showMicGain(int gain, bool allLabels);

    DacDevicePage &m_page;
    VolumeStepLookup m_volumes;
};
