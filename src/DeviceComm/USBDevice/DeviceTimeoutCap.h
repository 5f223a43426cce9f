#pragma once

#include <atomic>

// A cap on how long a command waits for a device's reply, so that tests need not wait the devices' long ones.
class DeviceTimeoutCap
{
public:
    // 0 removes the cap.
    void set(int ms) { m_capMs = ms; }

    // The time-out, or the cap when that is shorter.
    int apply(int timeoutMs) const
    {
        const int cap = m_capMs;
        return cap > 0 && cap < timeoutMs ? cap : timeoutMs;
    }

private:
    std::atomic_int m_capMs { 0 };
};
