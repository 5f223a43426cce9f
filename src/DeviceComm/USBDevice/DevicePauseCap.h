#pragma once

#include <QThread>
#include <atomic>

// The pauses a device needs between commands, with a cap for simulated devices that need none.
class DevicePauseCap
{
public:
    // Negative removes the cap.
    void set(int ms) { m_capMs = ms; }

    // Sleeps for ms, or for the cap when that is shorter.
    void pause(int ms) const
    {
        const int cap = m_capMs;
        QThread::msleep(ulong(cap >= 0 && cap < ms ? cap : ms));
    }

private:
    std::atomic_int m_capMs { -1 };
};
