/*
 * Checks PeriodicWorker, which runs a callback again and again on a thread of its own, through
 * start, pause, stop and a changed interval. The callbacks count their runs in atomics that the
 * test thread polls with waitUntil. To show that nothing runs any more, a test notes the count,
 * waits 20 ms, which is many periods of 1 ms, and compares.
 */
#include "TestHelpers.h"
#include "TestRegistry.h"

#include "Monitor/PeriodicWorker.h"

#include <QTest>

#include <atomic>
#include <thread>

using TestHelpers::waitUntil;

namespace {

// One day in milliseconds, 86,400,000, which still fits an int and lies far beyond the length of a
// test.
constexpr int GLOB_Never = 24 * 3600 * 1000;

} // namespace

class TestPeriodicWorker : public QObject
{
    Q_OBJECT

private slots:
    void runsOffTheCallersThreadUntilStopped()
    {
        std::atomic_int runs { 0 };
        std::atomic_bool onCaller { false };
        const std::thread::id caller = std::this_thread::get_id();
        PeriodicWorker worker("TestWorker", [&] {
            // Once true it stays true, so a single run on the caller's thread is enough to fail
            // the check.
            onCaller = onCaller || std::this_thread::get_id() == caller;
            ++runs;
        });
        worker.setInterval(1);
        worker.start();
        QVERIFY(waitUntil([&] { return runs >= 3; }));
        worker.stop();
        QVERIFY(!worker.isStarted());
        QVERIFY(!onCaller);
        const int atStop = runs;
        QTest::qWait(20);
        QCOMPARE(int(runs), atStop);
    }

    // A schedule set far out is replaced at once by a shorter one, and pausing holds the runs until the next
    // start.
    void intervalAndPauseTakeEffectAtOnce()
    {
        std::atomic_int runs { 0 };
        PeriodicWorker worker("TestWorker", [&] { ++runs; });
        worker.setInterval(GLOB_Never);
        worker.start();
        worker.setInterval(1);
        // Asking for two runs means that one run right after start() could not pass for the new
        // interval.
        QVERIFY(waitUntil([&] { return runs >= 2; }));

        worker.pause();
        QVERIFY(!worker.isStarted());
        // Only a run already in flight may still end.
        const int atPause = runs;
        QTest::qWait(20);
        QVERIFY(runs <= atPause + 1);

        // Counted afresh, because the run in flight at the pause may have ended since atPause was
        // read.
        const int beforeStart = runs;
        worker.start();
        QVERIFY(worker.isStarted());
        QVERIFY(waitUntil([&] { return runs > beforeStart; }));

        // Paused, the thread sleeps with no deadline: only the stop's wake ends it.
        worker.pause();
        worker.stop();
        QVERIFY(!worker.isStarted());
    }

    void stopWaitsForTheRunInFlightAndMayStartAgain()
    {
        std::atomic_bool entered { false };
        std::atomic_bool release { false };
        std::atomic_bool finished { false };
        std::atomic_int runs { 0 };
        PeriodicWorker worker("TestWorker", [&] {
            ++runs;
            // exchange() returns the old value: false for the first run, which goes on to block,
            // and true for later ones, which leave at once.
            if (entered.exchange(true))
                return;
            while (!release)
                std::this_thread::yield();
            finished = true;
        });
        worker.setInterval(1);
        worker.start();
        QVERIFY(waitUntil([&] { return bool(entered); }));

        std::atomic_bool stopped { false };
        bool finishedAtStop = false;
        std::thread stopper([&] {
            worker.stop();
            // A plain bool will do, as it is read after join(), which orders this write before
            // that read.
            finishedAtStop = finished;
            stopped = true;
        });
        QTest::qWait(20);
        QVERIFY(!stopped);
        // This must come before join(): stop() waits for the run, and the run waits for this flag.
        release = true;
        stopper.join();
        QVERIFY(finishedAtStop);

        const int atStop = runs;
        worker.start();
        QVERIFY(waitUntil([&] { return runs > atStop; }));
    }
};

HALVORIS_TEST_CLASS(TestPeriodicWorker)
#include "tst_periodicworker.moc"
