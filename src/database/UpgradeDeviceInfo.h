#pragma once

#include <QDateTime>
#include <QString>

// One row of upgrade_devices: a device the firmware page prepared for an upgrade; deviceId -1 = not stored.
struct UpgradeDeviceInfo
{
    int deviceId = -1;
    QString deviceUniqueId;
    QString deviceName;
    QString deviceType;
    QString usbVid;
    QString usbPid;
    QString usbDeviceName;
    QString bluetoothName;
    QString bluetoothAddress;
    QDateTime lastUpgradeTime;
    QString firmwareVersion;
    QString upgradeStatus;
    QString upgradeLog;
    QDateTime createdAt;
    QDateTime updatedAt;
    // The USB port path the device was plugged in at when the record was made; empty where it could not be told,
    // and in rows of older stores.
    QString usbPlace;
};
