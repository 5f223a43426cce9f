#pragma once

#include "BluetoothRadioApi.h"

#include <atomic>

// A scriptable in-memory radio: nothing is present until the test says so.
class SimBluetoothRadio : public BluetoothRadioApi
{
public:
    // Installs itself as the current implementation for its life.
    SimBluetoothRadio();
    ~SimBluetoothRadio() override;

    void setRadioFunctions(bool present) { m_radioFunctions = present; }
    void setRadioReadable(bool readable) { m_radioReadable = readable; }
    void setBluetoothEntity(bool present) { m_bluetoothEntity = present; }

    bool hasRadioFunctions() override { return m_radioFunctions; }
    bool radioInfoReadable() override { return m_radioReadable; }
    bool hasBluetoothEntity() override { return m_bluetoothEntity; }

private:
    std::atomic_bool m_radioFunctions { false };
    std::atomic_bool m_radioReadable { false };
    std::atomic_bool m_bluetoothEntity { false };
};
