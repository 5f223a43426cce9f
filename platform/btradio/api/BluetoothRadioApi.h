#pragma once

// What the adapter check asks of the system about the Bluetooth radio itself.
class BluetoothRadioApi
{
public:
    virtual ~BluetoothRadioApi() = default;

    // The system has the radio functions the quick check relies on (Windows 8 and later there).
    virtual bool hasRadioFunctions() = 0;
    // A first radio is found and its information reads.
    virtual bool radioInfoReadable() = 0;
    // The system's device inventory lists a Bluetooth entity (class Bluetooth, or a description
    // naming Bluetooth).
    virtual bool hasBluetoothEntity() = 0;

    static BluetoothRadioApi &current();
    static void install(BluetoothRadioApi *radio);
};
