#pragma once

#include "BluetoothDiscovery.h"

// Qt Bluetooth's discovery agent (BlueZ on Linux) with a low-energy time-out of 29000 ms and the local
// adapter's host-mode changes. Without a running Bluetooth stack the local device is invalid: no
// host-mode changes arrive and a run ends with an error.
class QtBluetoothDiscovery : public BluetoothDiscovery
{
    Q_OBJECT

public:
    explicit QtBluetoothDiscovery(QObject *parent = nullptr);

    void start() override;
    void stop() override;
    bool isActive() const override;

private:
    QBluetoothLocalDevice *m_localDevice;
    QBluetoothDeviceDiscoveryAgent *m_agent;
};
