#pragma once

#include <QBluetoothDeviceDiscoveryAgent>
#include <QBluetoothDeviceInfo>
#include <QBluetoothLocalDevice>
#include <QObject>

// The discovery agent and the local adapter's host mode, as the Bluetooth watch uses them; lives in
// the GUI thread. Stopping a run emits nothing.
class BluetoothDiscovery : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Starts a run with the agent's default discovery methods.
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;

signals:
    void deviceDiscovered(const QBluetoothDeviceInfo &info);
    void finished();
    void error(QBluetoothDeviceDiscoveryAgent::Error error);
    void hostModeStateChanged(QBluetoothLocalDevice::HostMode mode);
};
