#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QtGlobal>

// One HID interface of a supported USB product, as the USB scan found it.
struct UsbDeviceInfo
{
    UsbDeviceInfo() = default;
    UsbDeviceInfo(quint16 vendor, quint16 product, int interface, int eqPoints);

    QString deviceId;
    QString deviceName;
    quint16 vendorId = 0;
    quint16 productId = 0;
    int interfaceNumber = -1;
    int eqPointCount = 5;
    QDateTime lastSeen;
    bool isOnline = false;
    QString manufacturer;
    QString reportedName;
    QString serialNumber;
    QString modelName;
    QDateTime disconnectedAt;
    int reservedValue = 0;
    // The interface's node as the scan last found it (hidapi's path): with two units of the same ids plugged, the
    // one this record stands for.
    QByteArray devicePath;
};

// "USB_VVVV_PPPP_<interface>_<points>", hexadecimal in capitals; the key of the family device maps.
QString makeUsbDeviceId(quint16 vendorId, quint16 productId, int interfaceNumber, int eqPointCount);
