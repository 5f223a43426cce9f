#include "PeriodicWorker.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

constexpr int GLOB_UnwakeableSliceMs = 20;

} // namespace

PeriodicWorker::PeriodicWorker(const char *name, std::function<void()> task)
    : m_name(name)
    , m_task(std::move(task))
    , m_wakeFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
}

PeriodicWorker::~PeriodicWorker()
{
    stop();
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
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
    wake();
}

void PeriodicWorker::pause()
{
    {
        std::lock_guard<std::mutex> locker(m_mutex);
        m_started = false;
    }
    wake();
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
    wake();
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
    wake();
}

bool PeriodicWorker::isStarted() const
{
    std::lock_guard<std::mutex> locker(m_mutex);
    return m_started;
}

void PeriodicWorker::wake()
{
    const std::uint64_t one = 1;
    // A full counter already wakes the thread; nothing else can fail on a valid descriptor.
    [[maybe_unused]] const ssize_t written = ::write(m_wakeFd, &one, sizeof one);
}

bool PeriodicWorker::sleepUntilWoken(Clock::time_point until)
{
    // Out of descriptors, the thread has no way to be woken: it looks at its schedule every few milliseconds.
    int timeoutMs = m_wakeFd >= 0 ? -1 : GLOB_UnwakeableSliceMs;
    if (until != Clock::time_point::max()) {
        // Rounded up: a wake before the deadline would only sleep again.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count();
        timeoutMs = int(std::clamp<decltype(left)>(left, 0, timeoutMs >= 0 ? timeoutMs : INT_MAX));
    }
    pollfd wakeFd { m_wakeFd, POLLIN, 0 };
    if (::poll(&wakeFd, 1, timeoutMs) <= 0)
        return false;
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t drained = ::read(m_wakeFd, &count, sizeof count);
    return true;
}

void PeriodicWorker::run()
{
    pthread_setname_np(pthread_self(), m_name);
    std::unique_lock<std::mutex> locker(m_mutex);
    while (!m_quit) {
        const Clock::time_point due = m_started ? m_nextRun : Clock::time_point::max();
        locker.unlock();
        // One system call a run: a condition variable's timed wait costs a second one to hand its mutex back.
        const bool woken = sleepUntilWoken(due);
        locker.lock();
        // Woken by a change of schedule, or early: the loop reads the schedule again.
        if (woken || m_quit || !m_started || m_nextRun != due || Clock::now() < due)
            continue;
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
