#pragma once

#include "BluetoothPortInfo.h"

#include <QList>

#include <memory>

// Lists the Bluetooth serial ports that the system offers and tells whether a port is one of them.
class BluetoothPortSource
{
public:
    virtual ~BluetoothPortSource() = default;

    // Every Bluetooth serial port, in the system's order; read afresh on every call.
    virtual QList<BluetoothPortInfo> listPorts() const = 0;
    // Whether the port of this name is a Bluetooth port.
    virtual bool confirmsBluetoothPort(const QString &portName) const = 0;

    // The source of the machine the program runs on.
    static std::shared_ptr<const BluetoothPortSource> system();
};
