#pragma once

#include "SerialPortEnumerator.h"

#include <atomic>

// Port and Ports-class lists that a test writes, such as a pty path listed with a device's USB ids.
class ScriptedSerialPortEnumerator : public SerialPortEnumerator
{
public:
    void addPort(const SerialPortRecord &port) { m_ports << port; }
    void addPortsClassDevice(const PortsClassDevice &device) { m_devices << device; }

    QList<SerialPortRecord> availablePorts() const override { return m_ports; }
    QList<PortsClassDevice> portsClassDevices() const override;

    // How often the Ports-class list was read.
    int portsClassReads() const { return m_portsClassReads; }

private:
    QList<SerialPortRecord> m_ports;
    QList<PortsClassDevice> m_devices;
    mutable std::atomic<int> m_portsClassReads { 0 };
};
