#pragma once

#include "Monitor/BluetoothDiscovery.h"

// A discovery agent the test drives: runs start and stop at once; discoveries, the end of a run,
// errors and host-mode changes come when the test feeds them.
class SimBluetoothDiscovery : public BluetoothDiscovery
{
    Q_OBJECT

public:
    using BluetoothDiscovery::BluetoothDiscovery;

    void start() override
    {
        ++m_starts;
        m_active = true;
    }
    void stop() override
    {
        ++m_stops;
        m_active = false;
    }
    bool isActive() const override { return m_active; }

    int starts() const { return m_starts; }
    int stops() const { return m_stops; }
    void setActive(bool active) { m_active = active; }

    void feed(const QString &name, const QString &address)
    {
        emit deviceDiscovered(QBluetoothDeviceInfo(QBluetoothAddress(address), name, 0));
    }
    void finish()
    {
        m_active = false;
        emit finished();
    }
    void fail(QBluetoothDeviceDiscoveryAgent::Error kind)
    {
        m_active = false;
        emit error(kind);
    }
    void switchHostMode(QBluetoothLocalDevice::HostMode mode) { emit hostModeStateChanged(mode); }

private:
    bool m_active = false;
    int m_starts = 0;
    int m_stops = 0;
};
