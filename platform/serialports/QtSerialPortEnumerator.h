#pragma once

#include "SerialPortEnumerator.h"

#include <QByteArray>
#include <QString>

// The ports of the Qt serial-port library. On Linux it reads the USB ids of ttyACM and ttyUSB ports from
// udev, and there is no Ports setup class, so that list is always empty. Those ids are the USB devices' own,
// also found under `usbDevicesRoot` (sysfs), which is far cheaper to read than the udev listing.
class QtSerialPortEnumerator : public SerialPortEnumerator
{
public:
    explicit QtSerialPortEnumerator(const QString &usbDevicesRoot = QStringLiteral("/sys/bus/usb/devices"));

    QList<SerialPortRecord> availablePorts() const override;
    QList<PortsClassDevice> portsClassDevices() const override;
    bool mayListUsbDevice(quint16 vendorId, quint16 productId) const override;

private:
    QByteArray m_usbDevicesRoot;
};
