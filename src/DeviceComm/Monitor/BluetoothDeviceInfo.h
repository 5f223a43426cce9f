#pragma once

#include <QDateTime>
#include <QString>

// One discovered Bluetooth device.
struct BluetoothDeviceInfo
{
    QString deviceName;
    QString bluetoothAddress; // "12:34:56:78:9A:BC"
    int eqPointCount = 5;
    QDateTime lastSeen;
    bool isOnline = false;
};

// "BT_<name>_<address>_<points>"; the name keeps its own case.
QString makeBluetoothDeviceId(const QString &name, const QString &address, int eqPointCount);
