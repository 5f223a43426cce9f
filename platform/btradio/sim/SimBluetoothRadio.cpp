/*
 * Makes this object the current radio from construction to destruction, then clears the slot so
 * that the system's radio answers again.
 */
#include "SimBluetoothRadio.h"

SimBluetoothRadio::SimBluetoothRadio()
{
    BluetoothRadioApi::install(this);
}

SimBluetoothRadio::~SimBluetoothRadio()
{
    BluetoothRadioApi::install(nullptr);
}
