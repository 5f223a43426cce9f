#pragma once

#include "SerialPortEnumerator.h"

// The ports of the Qt serial-port library. On Linux it reads the USB ids of ttyACM and ttyUSB ports from
// udev, and there is no Ports setup class, so that list is always empty.
class QtSerialPortEnumerator : public SerialPortEnumerator
{
public:
    QList<SerialPortRecord> availablePorts() const override;
    QList<PortsClassDevice> portsClassDevices() const override;
};
