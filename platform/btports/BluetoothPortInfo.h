#pragma once

#include <QString>

// One Bluetooth serial port of the system.
struct BluetoothPortInfo
{
    QString portName; // what the serial port is opened by: a port name or a device path
    QString friendlyName;
    QString deviceName; // the paired device's own name; empty when none is known
    QString address; // remote address, "XX:XX:XX:XX:XX:XX" upper-case; empty when unknown
    QString instanceId;
    bool incoming = false; // true: the remote device opens the connection
};
