#include "ProcessWorker.h"
#include "TestHelpers.h"
#include "TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using TestHelpers::waitUntil;

namespace {

// Runs a worker in its own thread, as its users do, and records what reaches this thread, in order.
class WorkerRig : public QObject
{
    Q_OBJECT

public:
    explicit WorkerRig(int terminateGraceMs = 2000)
        : m_worker(new ProcessWorker)
    {
        m_worker->setTerminateGraceMs(terminateGraceMs);
        m_worker->moveToThread(&m_thread);
        connect(m_worker, &ProcessWorker::processStarted, this, [this] { events << QStringLiteral("started"); });
        connect(m_worker, &ProcessWorker::processFinished, this,
                [this](int code) { events << QStringLiteral("finished %1").arg(code); });
        connect(m_worker, &ProcessWorker::processError, this,
                [this](QProcess::ProcessError error) { events << QStringLiteral("error %1").arg(int(error)); });
        connect(m_worker, &ProcessWorker::outputReceived, this, [this](const QString &text) { output << text; });
        m_thread.start();
    }

    // A child left by a failed test would otherwise outlive the run.
    ~WorkerRig() override
    {
        stop();
        m_thread.quit();
        m_thread.wait();
        delete m_worker;
    }

    void start(const QString &program, const QStringList &arguments, const QString &workpath)
    {
        QMetaObject::invokeMethod(
            m_worker, [=] { m_worker->startProcess(program, arguments, workpath); }, Qt::QueuedConnection);
    }

    // Blocks until the worker thread has run stopProcess.
    void stop()
    {
        QMetaObject::invokeMethod(
            m_worker, [this] { m_worker->stopProcess(); }, Qt::BlockingQueuedConnection);
    }

    bool waitForEvent(const QString &event, int timeoutMs = 5000)
    {
        return waitUntil([&] { return events.contains(event); }, timeoutMs);
    }

    QStringList events;
    QStringList output;

private:
    QThread m_thread;
    ProcessWorker *m_worker;
};

const QString GLOB_Shell = QStringLiteral("/bin/sh");

QString errorEvent(QProcess::ProcessError error)
{
    return QStringLiteral("error %1").arg(int(error));
}

} // namespace

class TestProcessWorker : public QObject
{
    Q_OBJECT

private slots:
    void missingProgramReportsOnlyTheStartFailure()
    {
        QTemporaryDir dir;
        WorkerRig rig;
        rig.start(dir.filePath(QStringLiteral("no-such-tool")), {}, dir.path());
        QVERIFY(rig.waitForEvent(errorEvent(QProcess::FailedToStart)));
        rig.stop();
        // The failed child is replaced by the next start.
        rig.start(GLOB_Shell, { QStringLiteral("-c"), QStringLiteral("exit 0") }, dir.path());
        QVERIFY(rig.waitForEvent(QStringLiteral("finished 0")));
        QCOMPARE(rig.events,
                 QStringList(
                     { errorEvent(QProcess::FailedToStart), QStringLiteral("started"), QStringLiteral("finished 0") }));
        QVERIFY(rig.output.isEmpty());
    }

    // The second line waits for a file that the test writes once the first has arrived.
    void outputArrivesInPiecesWithoutStandardError()
    {
        QTemporaryDir dir;
        WorkerRig rig;
        rig.start(GLOB_Shell,
                  { QStringLiteral("-c"),
                    QStringLiteral("echo one; echo noise >&2; while [ ! -e go ]; do sleep 0.01; done; echo two") },
                  dir.path());
        QVERIFY(waitUntil([&] { return rig.output.join(QString()) == QLatin1String("one\n"); }));
        QFile go(dir.filePath(QStringLiteral("go")));
        QVERIFY(go.open(QIODevice::WriteOnly));
        go.close();
        QVERIFY(rig.waitForEvent(QStringLiteral("finished 0")));
        QVERIFY(rig.output.size() >= 2);
        QCOMPARE(rig.output.join(QString()), QStringLiteral("one\ntwo\n"));
        QCOMPARE(rig.events, QStringList({ QStringLiteral("started"), QStringLiteral("finished 0") }));
    }

    // The child's output is UTF-8 text, decoded across the pieces it arrives in.
    void outputDecodesAcrossPieces_data()
    {
        QTest::addColumn<QString>("first"); // printf formats, octal escapes for the bytes
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("expected");
        // \344\270\255 is the UTF-8 form of U+4E2D.
        QTest::newRow("character split between pieces")
            << QStringLiteral("a\\344\\270") << QStringLiteral("\\255\\n") << QStringLiteral("a\u4E2D\n");
        QTest::newRow("byte-order mark kept as text")
            << QStringLiteral("\\357\\273\\277a") << QStringLiteral("b") << QStringLiteral("\uFEFFab");
    }

    void outputDecodesAcrossPieces()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        WorkerRig rig;
        rig.start(
            GLOB_Shell,
            { QStringLiteral("-c"),
              QStringLiteral("printf '%1'; while [ ! -e go ]; do sleep 0.01; done; printf '%2'").arg(first, second) },
            dir.path());
        QVERIFY(waitUntil([&] { return !rig.output.isEmpty(); }));
        QFile go(dir.filePath(QStringLiteral("go")));
        QVERIFY(go.open(QIODevice::WriteOnly));
        go.close();
        QVERIFY(rig.waitForEvent(QStringLiteral("finished 0")));
        QCOMPARE(rig.output.join(QString()), expected);
    }

    // Arguments reach the program one by one, untouched by any shell; the child runs in the given folder.
    void runsInTheFolderWithArgumentsAsGiven()
    {
        QTemporaryDir dir;
        WorkerRig rig;
        const QString tricky = QStringLiteral("a b;$(touch pwned)'\"");
        rig.start(GLOB_Shell,
                  { QStringLiteral("-c"), QStringLiteral("pwd; printf '%s|' \"$@\""), QStringLiteral("sh"), tricky,
                    QStringLiteral("*") },
                  dir.path());
        QVERIFY(rig.waitForEvent(QStringLiteral("finished 0")));
        QCOMPARE(rig.output.join(QString()),
                 QDir(dir.path()).canonicalPath() + QLatin1Char('\n') + tricky + QStringLiteral("|*|"));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("pwned"))));
    }

    void exitCodeIsReportedAndLeavesNothingToStop()
    {
        QTemporaryDir dir;
        WorkerRig rig;
        rig.start(GLOB_Shell, { QStringLiteral("-c"), QStringLiteral("exit 3") }, dir.path());
        QVERIFY(rig.waitForEvent(QStringLiteral("finished 3")));
        rig.stop();
        // Whatever the stop emitted was queued here before it returned.
        QCoreApplication::processEvents();
        QCOMPARE(rig.events, QStringList({ QStringLiteral("started"), QStringLiteral("finished 3") }));
    }

    // A start while a child still runs makes the new child current; the old one's end must not undo that.
    void olderChildEndingLeavesTheNewOneStoppable()
    {
        QTemporaryDir dir;
        WorkerRig rig;
        rig.start(GLOB_Shell,
                  { QStringLiteral("-c"), QStringLiteral("while [ ! -e go ]; do sleep 0.01; done; exit 1") },
                  dir.path());
        QVERIFY(rig.waitForEvent(QStringLiteral("started")));
        rig.start(
            GLOB_Shell,
            { QStringLiteral("-c"), QStringLiteral("trap 'exit 5' TERM; echo ready; while :; do sleep 0.02; done") },
            dir.path());
        QVERIFY(waitUntil([&] { return rig.output.join(QString()) == QLatin1String("ready\n"); }));
        QFile go(dir.filePath(QStringLiteral("go")));
        QVERIFY(go.open(QIODevice::WriteOnly));
        go.close();
        QVERIFY(rig.waitForEvent(QStringLiteral("finished 1")));
        rig.stop();
        QVERIFY(rig.waitForEvent(QStringLiteral("finished 5")));
    }

    // The child is asked to end first and says so in its trap; one that stays is killed after the grace.
    void stopTerminatesOrKills_data()
    {
        QTest::addColumn<QString>("onTerm");
        QTest::addColumn<QStringList>("expected");
        // The child ends on the request with its own code: no kill, no crash.
        QTest::newRow("ends on request") << QStringLiteral("echo term; exit 7")
                                         << QStringList({ QStringLiteral("started"), QStringLiteral("finished 7") });
        QTest::newRow("ignores request") << QStringLiteral("echo term")
                                         << QStringList({ QStringLiteral("started"), errorEvent(QProcess::Crashed),
                                                          QStringLiteral("finished 9") });
    }

    void stopTerminatesOrKills()
    {
        QFETCH(QString, onTerm);
        QFETCH(QStringList, expected);
        QTemporaryDir dir;
        // The shell runs its trap only once its sleep ends: the worker's own grace leaves a loaded machine time for
        // that before the kill.
        WorkerRig rig;
        rig.start(GLOB_Shell,
                  { QStringLiteral("-c"),
                    QStringLiteral("trap '%1' TERM; echo ready; while :; do sleep 0.02; done").arg(onTerm) },
                  dir.path());
        QVERIFY(waitUntil([&] { return rig.output.join(QString()) == QLatin1String("ready\n"); }));
        rig.stop();
        const int settled = 10 * ProcessWorker().terminateGraceMs();
        QVERIFY(waitUntil([&] { return rig.events.size() >= expected.size(); }, settled));
        QCOMPARE(rig.events, expected);
        QVERIFY(waitUntil([&] { return rig.output.join(QString()) == QLatin1String("ready\nterm\n"); }, settled));
    }

    void defaultGraceIsTwoSeconds() { QCOMPARE(ProcessWorker().terminateGraceMs(), 2000); }
};

HALVORIS_TEST_CLASS(TestProcessWorker)
#include "tst_processworker.moc"
