#pragma once

#include "FolderListing.h"
#include "SerialPortEnumerator.h"

#include <QByteArray>
#include <QString>

#include <mutex>

// The ports of the Qt serial-port library. On Linux it reads the USB ids of ttyACM and ttyUSB ports from
// udev, and there is no Ports setup class, so that list is always empty. Those ids are the USB devices' own,
// also found under `usbDevicesRoot` (sysfs), which is far cheaper to read than the udev listing. The ids are read
// again only when that folder's listing changed, or for other ids than last time: the bootloader probe asks
// every two seconds.
class QtSerialPortEnumerator : public SerialPortEnumerator
{
public:
    explicit QtSerialPortEnumerator(const QString &usbDevicesRoot = QStringLiteral("/sys/bus/usb/devices"));

    QList<SerialPortRecord> availablePorts() const override;
    QList<PortsClassDevice> portsClassDevices() const override;
    bool mayListUsbDevice(quint16 vendorId, quint16 productId) const override;

private:
    bool readUsbDevice(quint16 vendorId, quint16 productId) const;

    QByteArray m_usbDevicesRoot;
    // Pollers in several threads share the system's enumerator.
    mutable std::mutex m_usbMutex;
    mutable FolderListing m_usbDevices;
    mutable quint32 m_lastIds = 0;
    mutable bool m_lastFound = false;
};
