#pragma once

#include "DeviceInfo.h"
#include "DeviceStatus.h"

#include <QMap>
#include <QObject>
#include <QSharedPointer>

#include <mutex>

// Process-wide registry of the present devices; the device monitor keeps it in step with its online signals.
class DeviceManager : public QObject
{
    Q_OBJECT

public:
    // The single instance, created on first use and never deleted.
    static DeviceManager *instance();

    // False (and a warning) when the id is already registered; an empty id is filled by DeviceInfo::makeDeviceId.
    bool addDevice(const DeviceInfo &device);
    bool removeDevice(const QString &deviceId);

signals:
    void deviceAdded(QSharedPointer<DeviceInfo> device);
    void deviceRemoved(QString deviceId);
    void deviceUpdated(QSharedPointer<DeviceInfo> device);
    void deviceStatusChanged(QString deviceId, DeviceStatus oldStatus, DeviceStatus newStatus);
    void usbDeviceDetected(QSharedPointer<DeviceInfo> device);
    void bluetoothDeviceDetected(QSharedPointer<DeviceInfo> device);

private:
    DeviceManager() = default;

    std::mutex m_mutex;
    QMap<QString, QSharedPointer<DeviceInfo>> m_devices;
};
