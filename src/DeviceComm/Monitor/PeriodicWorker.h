#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

// Runs one task every interval on a thread of its own. Between runs the thread sleeps on a deadline, so a run
// wakes no other thread; runs never overlap, and a run that outlasts the interval delays the next one. All
// members may be called from any thread but the worker's own.
class PeriodicWorker
{
public:
    // The thread carries the name (at most 15 characters) in the system's thread lists.
    PeriodicWorker(const char *name, std::function<void()> task);
    ~PeriodicWorker();

    PeriodicWorker(const PeriodicWorker &) = delete;
    PeriodicWorker &operator=(const PeriodicWorker &) = delete;

    // Starts the thread when it is not running; either way the next run comes one interval from now.
    void start();
    // Keeps the thread, without runs, until the next start; a run in flight is not waited for.
    void pause();
    // Ends the thread after the run in flight, if any.
    void stop();
    // Applies at once: when started, the next run comes one new interval from now.
    void setInterval(int milliseconds);
    bool isStarted() const;

private:
    using Clock = std::chrono::steady_clock;

    void run();
    // Sleeps until the time given, or until woken by a change of schedule; true when woken.
    bool sleepUntilWoken(Clock::time_point until);
    void wake();

    const char *const m_name;
    const std::function<void()> m_task;
    // Orders starts and stops; taken before m_mutex.
    std::mutex m_lifecycleMutex;
    mutable std::mutex m_mutex;
    // Counts the changes of schedule the thread has not read yet.
    const int m_wakeFd;
    std::thread m_thread;
    Clock::duration m_interval = std::chrono::seconds(1);
    Clock::time_point m_nextRun;
    bool m_started = false;
    bool m_quit = false;
};
