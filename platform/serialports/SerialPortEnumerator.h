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

    // The enumerator of the machine the program runs on.
    static std::shared_ptr<const SerialPortEnumerator> system();
};
