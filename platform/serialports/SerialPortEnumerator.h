#pragma once

#include "PortsClassDevice.h"
#include "SerialPortRecord.h"

#include <QList>

#include <memory>

// Lists the serial ports of the system and the devices of its Ports setup class; both read afresh per call.
class SerialPortEnumerator
{
public:
    virtual ~SerialPortEnumerator() = default;

    // Every available port, in the library's order.
    virtual QList<SerialPortRecord> availablePorts() const = 0;
    // The present devices of the Ports setup class, in the system's order.
    virtual QList<PortsClassDevice> portsClassDevices() const = 0;
    // False only when no attached USB device has these ids, so none of the listed ports can carry them: a cheap
    // look for pollers before the full listing. True when it cannot tell.
    virtual bool mayListUsbDevice(quint16 /*vendorId*/, quint16 /*productId*/) const { return true; }

    // The enumerator of the machine the program runs on.
    static std::shared_ptr<const SerialPortEnumerator> system();
};
