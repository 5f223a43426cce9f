#pragma once

#include "DeviceStateMutex.h"

#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <mutex>

// One family's open device objects by device id. Entries are created on first assignment and never
// removed: a device that fails to open or goes away leaves a null entry. Lookups never insert.
// Whoever copies a pointer out on another thread relies on the GUI thread never deleting a device
// object at once: its entry is nulled and the object is deleted later on the GUI thread.
template<typename T> class GuardedDeviceMap
{
public:
    using Pointer = QPointer<T>;

    Pointer value(const QString &deviceId) const
    {
        std::lock_guard<std::mutex> locker(deviceStateMutex());
        return m_map.value(deviceId);
    }

    bool contains(const QString &deviceId) const
    {
        std::lock_guard<std::mutex> locker(deviceStateMutex());
        return m_map.contains(deviceId);
    }

    void assign(const QString &deviceId, const Pointer &object)
    {
        std::lock_guard<std::mutex> locker(deviceStateMutex());
        m_map[deviceId] = object;
    }

    void setNull(const QString &deviceId) { assign(deviceId, Pointer()); }

    int size() const
    {
        std::lock_guard<std::mutex> locker(deviceStateMutex());
        return m_map.size();
    }
    bool isEmpty() const { return size() == 0; }

    QStringList keys() const
    {
        std::lock_guard<std::mutex> locker(deviceStateMutex());
        return m_map.keys();
    }

private:
    QMap<QString, Pointer> m_map;
};
