#pragma once

#include "DeviceStateMutex.h"

#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <mutex>

// One family's open device objects by device id. Entries are created on first assignment and never
// removed: a device that fails to open or goes away leaves a null entry. Lookups never insert.
// The status checker copies pointers out on its own thread and holds DeviceChecker::pollMutex() while
// it uses them, so the GUI thread nulls an entry while holding that mutex and only then deletes the object.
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
