/*
 * Keeps device records by id in one mutex-guarded map and turns each successful insertion or
 * removal into signals.
 */
#include "DeviceManager.h"

#include <QDebug>

#include <mutex>

DeviceManager *DeviceManager::instance()
{
    static std::mutex creationMutex;
    static DeviceManager *single = nullptr;
    std::lock_guard<std::mutex> locker(creationMutex);
    if (!single)
        single = new DeviceManager;
    return single;
}

bool DeviceManager::addDevice(const DeviceInfo &device)
{
    // The map and the signals share this copy, so filling in its id leaves the caller's device
    // unchanged.
    auto stored = QSharedPointer<DeviceInfo>::create(device);
    if (stored->deviceId.isEmpty())
        stored->deviceId = stored->makeDeviceId();
    {
        std::unique_lock<std::mutex> locker(m_mutex);
        if (m_devices.contains(stored->deviceId)) {
            locker.unlock();
            qWarning() << "Device already exists:" << stored->deviceId;
            return false;
        }
        m_devices.insert(stored->deviceId, stored);
    }
    // Emitted once the lock is released: a directly connected slot may call addDevice or
    // removeDevice, which would deadlock on a held non-recursive mutex.
    emit deviceAdded(stored);
    if (stored->connectionType == DeviceInfo::ConnectionUsb)
        emit usbDeviceDetected(stored);
    else if (stored->connectionType == DeviceInfo::ConnectionBluetooth)
        emit bluetoothDeviceDetected(stored);
    return true;
}

bool DeviceManager::removeDevice(const QString &deviceId)
{
    {
        std::lock_guard<std::mutex> locker(m_mutex);
        // An unknown id removes 0 entries, so no signal follows.
        if (m_devices.remove(deviceId) == 0)
            return false;
    }
    emit deviceRemoved(deviceId);
    return true;
}
