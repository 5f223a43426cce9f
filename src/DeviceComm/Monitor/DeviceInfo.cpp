/*
 * Builds presence records and their ids, with fallbacks for devices that report no usable name.
 */
#include "DeviceInfo.h"

QString DeviceInfo::makeDeviceId() const
{
    switch (connectionType) {
    case ConnectionUsb:
        return makeUsbDeviceId(usbInfo.vendorId, usbInfo.productId, usbInfo.interfaceNumber, usbInfo.eqPointCount);
    case ConnectionBluetooth:
        return makeBluetoothDeviceId(deviceName, bluetoothInfo.bluetoothAddress, bluetoothInfo.eqPointCount).toUpper();
    default:
        // The time stamp makes this id change from one millisecond to the next, so it cannot serve
        // to find the record again.
        return QStringLiteral("UNKNOWN_%1").arg(QDateTime::currentMSecsSinceEpoch());
    }
}

DeviceInfo DeviceInfo::fromUsb(const QString &id, const UsbDeviceInfo &usb)
{
    DeviceInfo info;
    info.deviceId = id;
    info.connectionType = ConnectionUsb;
    info.deviceName = usb.deviceName.isEmpty() ? id : usb.deviceName;
    info.shortName = shortNameOf(usb.deviceName, info.deviceName);
    info.usbInfo = usb;
    info.lastSeen = usb.lastSeen;
    return info;
}

QString DeviceInfo::shortNameOf(const QString &ownName, const QString &displayName)
{
    // "AB- X1 -Pro" gives "X1", and "AB" gives the display name. Empty pieces are kept, so
    // "AB--X1" gives an empty short name.
    const QStringList pieces = ownName.split(QLatin1Char('-'), Qt::KeepEmptyParts, Qt::CaseSensitive);
    return pieces.size() >= 2 ? pieces.at(1).trimmed() : displayName;
}
