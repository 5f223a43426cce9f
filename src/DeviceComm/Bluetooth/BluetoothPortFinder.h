#pragma once

#include "BluetoothPortSource.h"

#include <memory>

// Finds the serial port that belongs to a Bluetooth address and confirms that a port is a Bluetooth
// port, through the system's port source. Nothing is cached.
class BluetoothPortFinder
{
public:
    explicit BluetoothPortFinder(std::shared_ptr<const BluetoothPortSource> source);

    void setSource(std::shared_ptr<const BluetoothPortSource> source) { m_source = std::move(source); }

    QList<BluetoothPortInfo> listPorts() const { return m_source->listPorts(); }
    bool isBluetoothPort(const QString &portName) const { return m_source->confirmsBluetoothPort(portName); }

    // The port of the last listed record whose address equals the wanted one; every record is logged.
    // An empty address matches nothing. Empty when none matches.
    static QString choosePort(const QList<BluetoothPortInfo> &ports, const QString &address);
    // Hexadecimal digits only, upper-case, so "aa:bb-.." and "AABB.." compare equal.
    static QString normalizeAddress(const QString &address);

private:
    std::shared_ptr<const BluetoothPortSource> m_source;
};
