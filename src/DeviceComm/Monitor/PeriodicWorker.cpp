#include "PeriodicWorker.h"

#include <pthread.h>

PeriodicWorker::PeriodicWorker(const char *name, std::function<void()> task)
    : m_name(name)
    , m_task(std::move(task))
{
}

PeriodicWorker::~PeriodicWorker()
{
    stop();
}

void PeriodicWorker::start()
{
    const std::lock_guard<std::mutex> lifecycle(m_lifecycleMutex);
    {
        std::lock_guard<std::mutex> locker(m_mutex);
        m_started = true;
        m_nextRun = Clock::now() + m_interval;
        if (!m_thread.joinable()) {
            m_quit = false;
            m_thread = std::thread([this] { run(); });
            return;
        }
    }
    m_changed.notify_all();
}

void PeriodicWorker::pause()
{
    {
        std::lock_guard<std::mutex> locker(m_mutex);
        m_started = false;
    }
    m_changed.notify_all();
}

void PeriodicWorker::stop()
{
    // Held through the join: a start meanwhile would clear the quit request before the old thread saw it.
    const std::lock_guard<std::mutex> lifecycle(m_lifecycleMutex);
    std::thread thread;
    {
        std::lock_guard<std::mutex> locker(m_mutex);
        m_started = false;
        m_quit = true;
        thread = std::move(m_thread);
    }
    m_changed.notify_all();
    if (thread.joinable())
        thread.join();
}

void PeriodicWorker::setInterval(int milliseconds)
{
    {
        std::lock_guard<std::mutex> locker(m_mutex);
        m_interval = std::chrono::milliseconds(milliseconds);
        m_nextRun = Clock::now() + m_interval;
    }
    m_changed.notify_all();
}

bool PeriodicWorker::isStarted() const
{
    std::lock_guard<std::mutex> locker(m_mutex);
    return m_started;
}

void PeriodicWorker::run()
{
    pthread_setname_np(pthread_self(), m_name);
    std::unique_lock<std::mutex> locker(m_mutex);
    while (!m_quit) {
        if (!m_started) {
            m_changed.wait(locker);
            continue;
        }
        // Woken early by a change of schedule: the loop reads it again.
        if (m_changed.wait_until(locker, m_nextRun) == std::cv_status::no_timeout || m_quit || !m_started)
            continue;
        const Clock::time_point due = m_nextRun;
        locker.unlock();
        m_task();
        locker.lock();
        // Unless the schedule changed meanwhile, runs keep their rhythm; ticks missed by a long run are
        // skipped, not made up.
        if (m_nextRun == due) {
            m_nextRun = due + m_interval;
            const Clock::time_point now = Clock::now();
            if (m_nextRun <= now)
                m_nextRun = now + m_interval;
        }
    }
}
