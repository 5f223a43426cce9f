#include "SimBluetoothRadio.h"

SimBluetoothRadio::SimBluetoothRadio()
{
    BluetoothRadioApi::install(this);
}

SimBluetoothRadio::~SimBluetoothRadio()
{
    BluetoothRadioApi::install(nullptr);
}

bool SimBluetoothRadio::hasRadioFunctions()
{
    ++calls;
    return radioFunctions;
}

bool SimBluetoothRadio::radioInfoReadable()
{
    ++calls;
    return radioReadable;
}

bool SimBluetoothRadio::hasBluetoothEntity()
{
    ++calls;
    return bluetoothEntity;
}
