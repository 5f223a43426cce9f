#pragma once

#include "BluetoothRadioApi.h"

#include <atomic>

// A scriptable in-memory radio; counts the calls made on it.
class SimBluetoothRadio : public BluetoothRadioApi
{
public:
    // Installs itself as the current implementation for its life.
    SimBluetoothRadio();
    ~SimBluetoothRadio() override;

    std::atomic_bool radioFunctions { false };
    std::atomic_bool radioReadable { false };
    std::atomic_bool bluetoothEntity { false };
    std::atomic_int calls { 0 };

    bool hasRadioFunctions() override;
    bool radioInfoReadable() override;
    bool hasBluetoothEntity() override;
};
