#pragma once

#include "BluetoothPortSource.h"

#include <QSet>

// A port list that tests write: each port maps a Bluetooth address to a path, such as a pty.
class ScriptedPortSource : public BluetoothPortSource
{
public:
    void addPort(const BluetoothPortInfo &port) { m_ports << port; }
    // A listed port that the confirmation refuses, as a port that is not a Bluetooth port would be.
    void setUnconfirmed(const QString &portName) { m_unconfirmed << portName; }

    QList<BluetoothPortInfo> listPorts() const override { return m_ports; }
    bool confirmsBluetoothPort(const QString &portName) const override;

private:
    QList<BluetoothPortInfo> m_ports;
    QSet<QString> m_unconfirmed;
};
