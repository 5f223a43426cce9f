/*
 * Chooses the radio implementation: an installed one wins, otherwise a Linux radio built on first
 * need and kept.
 */
#include "BluetoothRadioApi.h"

#include "LinuxBluetoothRadio.h"

#include <atomic>

namespace {
std::atomic<BluetoothRadioApi *> GLOB_installedRadio { nullptr };
}

BluetoothRadioApi &BluetoothRadioApi::current()
{
    if (BluetoothRadioApi *radio = GLOB_installedRadio.load())
        return *radio;
    static LinuxBluetoothRadio system;
    return system;
}

// Stores the bare pointer without owning it, so the radio must outlive its installation; null
// brings back the system's radio.
void BluetoothRadioApi::install(BluetoothRadioApi *radio)
{
    GLOB_installedRadio.store(radio);
}
