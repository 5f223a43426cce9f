#pragma once

#include "DeviceStateMutex.h"

#include <mutex>
#include <utility>

struct DeviceSnapshot;
DeviceSnapshot currentDeviceSnapshot();

// A connected-device global that the status checker's thread reads while the GUI thread assigns it.
// Reads and assignments keep their plain form; each one copies under deviceStateMutex().
template<typename T> class GuardedDeviceValue
{
public:
    explicit GuardedDeviceValue(const T &initial = T())
        : m_value(initial)
    {
    }
    GuardedDeviceValue(const GuardedDeviceValue &) = delete;

    GuardedDeviceValue &operator=(const T &value)
    {
        T previous = value;
        {
            std::lock_guard<std::mutex> locker(deviceStateMutex());
            std::swap(m_value, previous);
        }
        // The old value (possibly the last reference to a record) goes away outside the lock.
        return *this;
    }
    GuardedDeviceValue &operator=(const GuardedDeviceValue &other) { return *this = other.get(); }

    T get() const
    {
        std::lock_guard<std::mutex> locker(deviceStateMutex());
        return m_value;
    }
    operator T() const { return get(); }

    // For pointer-like values: the call works on a copy, so the object stays alive for the expression.
    T operator->() const { return get(); }
    bool isNull() const { return get().isNull(); }

private:
    friend DeviceSnapshot currentDeviceSnapshot();
    T m_value;
};
