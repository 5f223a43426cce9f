#pragma once

#include "BluetoothDeviceInfo.h"
#include "UsbDeviceInfo.h"

#include <QDateTime>
#include <QMetaType>
#include <QSharedPointer>
#include <QString>
#include <QVariantMap>

// The presence record carried by the monitor's signals and kept by the device registry.
struct DeviceInfo
{
    enum ConnectionType { ConnectionNone = 0, ConnectionUsb = 1, ConnectionBluetooth = 2 };

    QString deviceId;
    int connectionType = ConnectionNone;
    QString deviceName;
    QString shortName;
    UsbDeviceInfo usbInfo;
    BluetoothDeviceInfo bluetoothInfo;
    QDateTime lastSeen;
    QVariantMap extraProperties;
    // Reported offline only because the monitor paused: the device did not leave.
    bool monitorPaused = false;

    // Id by connection type: the USB form, the Bluetooth form upper-cased, or "UNKNOWN_<ms since epoch>".
    QString makeDeviceId() const;

    // A USB presence record under the given id: name falls back to the id, short name from the device's own name.
    static DeviceInfo fromUsb(const QString &id, const UsbDeviceInfo &usb);
    // Second "-" separated piece of the device's own name, trimmed; else the record's display name.
    static QString shortNameOf(const QString &ownName, const QString &displayName);
};

Q_DECLARE_METATYPE(DeviceInfo)
Q_DECLARE_METATYPE(QSharedPointer<DeviceInfo>)
