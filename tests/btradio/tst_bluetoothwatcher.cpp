/*
 * Drives BluetoothWatcher, alone and inside DeviceMonitorThread, with a scripted discovery agent,
 * device tree, service control and radio. A test feeds the agent a device, switches its host mode
 * or ends its run, then reads the watcher's reaction from signal spies, the agent's start and stop
 * counts and the captured log. Time is scripted too: the clock is a variable, and delayed steps
 * land in a list that the test runs itself. Part of the watcher's work is queued, so events have
 * to be processed before such results can be seen.
 */
#include "Bluetooth/BluetoothController.h"
#include "LogCapture.h"
#include "Monitor/BluetoothWatcher.h"
#include "Monitor/DeviceManager.h"
#include "Monitor/DeviceMonitorThread.h"
#include "SimBluetoothDiscovery.h"
#include "SimBluetoothRadio.h"
#include "SimDeviceNodes.h"
#include "SimRegistryAccess.h"
#include "SimServiceControl.h"
#include "TestHelpers.h"
#include "TestRegistry.h"

#include <QSignalSpy>
#include <QTest>

namespace {

using Adapter = SimDeviceNodes::Adapter;

// The last discovery start is process-wide: every test's clock starts far beyond the previous one's.
qint64 nextClockBase()
{
    // Grows by 1000000 a call: the first call returns 1000000, the second 2000000. The tests move
    // their clocks by some thousands at the most, so the 3 s throttle on discovery starts cannot
    // reach from one test into another.
    static qint64 base = 0;
    base += 1000000;
    return base;
}

// The watcher over a scripted agent and computer; delayed steps are collected instead of timed, and the
// clock moves only when the test moves it.
struct Rig
{
    // The simulated parts are not passed to the watcher, yet it sees what they script, so they
    // have to be in place before it exists. Members are built in the order written and destroyed
    // in reverse, which also keeps them alive until the watcher is gone.
    SimDeviceNodes nodes;
    SimServiceControl services;
    SimRegistryAccess registry;
    SimBluetoothRadio radio;
    // Has to stand before watcher, whose initialiser uses it. Rig keeps the plain pointer for
    // scripting and never deletes the agent itself.
    SimBluetoothDiscovery *agent = new SimBluetoothDiscovery;
    BluetoothWatcher watcher { agent };
    // The spies connect to the watcher and therefore come after it. Each keeps one argument list
    // per emission, so size() counts signals and at(n).at(m) is argument m of signal n.
    QSignalSpy adapterState { &watcher, &BluetoothWatcher::bluetoothAdapterStateChanged };
    QSignalSpy online { &watcher, &BluetoothWatcher::bluetoothDeviceOnline };
    QSignalSpy offline { &watcher, &BluetoothWatcher::bluetoothDeviceOffline };
    QSignalSpy status { &watcher, &BluetoothWatcher::deviceStatusChanged };
    // Steps the watcher wants to run later, as pairs of the requested delay in ms and the task.
    // They run only through runDelayed(), which does not move the clock, so a test that wants 2 s
    // to pass must add 2000 to now as well.
    QList<QPair<int, std::function<void()>>> delayed;
    QList<int> restartPauses;
    qint64 now;

    Rig()
    {
        // Set before the clock is installed, because the lambda reads this member each time the
        // watcher asks for the time; raising now later is enough to move the watcher's clock.
        now = nextClockBase();
        watcher.setClock([this] { return now; });
        watcher.setScheduler([this](int ms, QObject *, std::function<void()> task) { delayed << qMakePair(ms, task); });
        watcher.setServiceRestartSleeper([this](int ms) { restartPauses << ms; });
        BluetoothWatcher::Timing timing;
        // One hour, so that the periodic check does not fire within a test and the only checks are
        // the ones a test calls for itself. periodicCheckRunsOnItsOwnThread puts 5 ms here
        // instead.
        timing.checkIntervalMs = 3600000;
        watcher.setTiming(timing);
        services.addService(QStringLiteral("bthserv"), 4);
    }

    // Switches the adapter on through its host mode and lets the queued calls run.
    void powerOn()
    {
        agent->switchHostMode(QBluetoothLocalDevice::HostConnectable);
        QCoreApplication::processEvents();
    }

    // Lets queued calls run, including the ones they queue in turn.
    static void settle()
    {
        for (int round = 0; round < 3; ++round)
            QCoreApplication::processEvents();
    }

    QList<int> delays() const
    {
        QList<int> ms;
        for (const auto &d : delayed)
            ms << d.first;
        return ms;
    }

    void runDelayed()
    {
        // Takes a copy and clears the list first, because a task may schedule another one. In
        // activeAgentIsStoppedFirst the 2000 ms restart runs here and adds a 500 ms step, which
        // then stands alone in delayed for the next call; appending to the list while looping over
        // it would break the loop.
        const auto tasks = delayed;
        delayed.clear();
        for (const auto &d : tasks)
            d.second();
        QCoreApplication::processEvents();
    }
};

} // namespace

// Qt Test runs each private slot as a test and repeats it for each row of the slot of the same
// name with _data. A Rig is new for every row, but the last discovery start and the device manager
// outlive it; nextClockBase() and the end of monitorPassesReportsOn() deal with those.
class TestBluetoothWatcher : public QObject
{
    Q_OBJECT

private slots:
    // The filter looks for the maker's name anywhere in the device name and minds upper and lower
    // case, so My HALVORIS-OLVA passes and halvoris-brin does not.
    void nameFilter_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("passes");
        QTest::newRow("maker") << "HALVORIS-TAVI i" << true;
        QTest::newRow("inside the name") << "My HALVORIS-OLVA" << true;
        QTest::newRow("lower case") << "halvoris-brin" << false;
        QTest::newRow("other") << "Keyboard K380" << false;
        QTest::newRow("no name") << "" << false;
    }

    void nameFilter()
    {
        QFETCH(QString, name);
        QFETCH(bool, passes);
        Rig rig;
        LogCapture log;
        rig.agent->feed(name, QStringLiteral("00:11:22:33:44:55"));
        QVERIFY(rig.online.isEmpty()); // the connection is queued
        QCoreApplication::processEvents();
        QCOMPARE(rig.online.size(), passes ? 1 : 0);
        QCOMPARE(log.has(QtDebugMsg, QStringLiteral("\tfilter device ") + name), !passes);
        if (!passes)
            return;
        // The id is made of name, address and EQ point count, for example BT_HALVORIS-TAVI
        // i_00:11:22:33:44:55_0. The count is 0 because the watcher stands alone here; behind the
        // monitor the same device ends in _10.
        const QString id = QStringLiteral("BT_%1_00:11:22:33:44:55_0").arg(name);
        const DeviceInfo info = rig.online.at(0).at(0).value<DeviceInfo>();
        QCOMPARE(info.deviceId, id);
        QCOMPARE(info.connectionType, int(DeviceInfo::ConnectionBluetooth));
        QCOMPARE(info.deviceName, name);
        QCOMPARE(info.bluetoothInfo.bluetoothAddress, QStringLiteral("00:11:22:33:44:55"));
        QVERIFY(info.bluetoothInfo.isOnline);
        QVERIFY(log.has(QtDebugMsg, QStringLiteral("pass deviceId ") + id));
        QCOMPARE(rig.status.size(), 1);
        QCOMPARE(rig.status.at(0).at(1).value<DeviceStatus>(), StatusOnline);
    }

    // One online report per device however often it is discovered; offline only from the adapter check.
    void presencePerDevice()
    {
        Rig rig;
        rig.watcher.setRunning(true);
        // The second pass feeds the same two devices again. They are already known, so online
        // stays at 2 rather than reaching 4.
        for (int run = 0; run < 2; ++run) {
            rig.agent->feed(QStringLiteral("HALVORIS-BRIN"), QStringLiteral("00:11:22:33:44:55"));
            rig.agent->feed(QStringLiteral("HALVORIS-OLVA"), QStringLiteral("00:11:22:33:44:66"));
            QCoreApplication::processEvents();
        }
        QCOMPARE(rig.online.size(), 2);
        SimDeviceNodes::Node radio;
        radio.setupClass = DeviceSetupClass::Bluetooth;
        radio.instanceId = QStringLiteral("BTH\\RADIO\\1");
        rig.nodes.addNode(radio);
        rig.watcher.checkBluetoothState();
        // The first check reported both devices offline and forgot them, so this one has none left
        // to report and offline stays at 2. For the same reason a device fed again below counts as
        // new and gives a third online report.
        rig.watcher.checkBluetoothState();
        QCOMPARE(rig.offline.size(), 2);
        QVERIFY(!rig.offline.at(0).at(0).value<DeviceInfo>().bluetoothInfo.isOnline);
        QCOMPARE(rig.status.size(), 4);
        rig.agent->feed(QStringLiteral("HALVORIS-BRIN"), QStringLiteral("00:11:22:33:44:55"));
        QCoreApplication::processEvents();
        QCOMPARE(rig.online.size(), 3);
        rig.watcher.setRunning(false);
    }

    // Through the monitor: its name table gives the EQ point count, its signals carry the reports.
    void monitorPassesReportsOn_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("points");
        QTest::newRow("TAVI") << "HALVORIS-TAVI i" << 10;
        QTest::newRow("OLVA") << "HALVORIS-OLVA" << 12;
        QTest::newRow("BRIN") << "HALVORIS-BRIN" << 0;
        QTest::newRow("unknown model") << "HALVORIS-QX9" << 0;
    }

    void monitorPassesReportsOn()
    {
        QFETCH(QString, name);
        QFETCH(int, points);
        DeviceMonitorThread monitor;
        auto *agent = new SimBluetoothDiscovery;
        monitor.bluetoothWatcher()->setDiscoveryAgent(agent);
        QSignalSpy online(&monitor, &DeviceMonitorThread::bluetoothDeviceOnline);
        agent->feed(name, QStringLiteral("00:11:22:33:44:55"));
        QCoreApplication::processEvents();
        QCOMPARE(online.size(), 1);
        const DeviceInfo info = online.at(0).at(0).value<DeviceInfo>();
        QCOMPARE(info.bluetoothInfo.eqPointCount, points);
        QCOMPARE(info.deviceId, QStringLiteral("BT_%1_00:11:22:33:44:55_%2").arg(name).arg(points));
        // DeviceManager is shared by the whole process, so the device is taken out again for the
        // rows and tests that follow. The true result also shows that the monitor had entered it
        // under this id.
        QVERIFY(DeviceManager::instance()->removeDevice(info.deviceId));
    }

    // Pausing the monitor pauses the watch.
    void monitorPauseReachesTheWatch()
    {
        SimDeviceNodes nodes;
        SimServiceControl services;
        SimBluetoothRadio radio;
        DeviceMonitorThread monitor;
        auto *agent = new SimBluetoothDiscovery;
        monitor.bluetoothWatcher()->setDiscoveryAgent(agent);
        const qint64 now = nextClockBase();
        monitor.bluetoothWatcher()->setClock([now] { return now; });
        monitor.startMonitoring();
        monitor.setMonitoringPaused(true);
        agent->switchHostMode(QBluetoothLocalDevice::HostConnectable);
        Rig::settle();
        QCOMPARE(agent->starts(), 0);
        monitor.setMonitoringPaused(false);
        monitor.bluetoothWatcher()->startDiscovery();
        QCOMPARE(agent->starts(), 1);
        monitor.stopMonitoring();
        Rig::settle();
        QVERIFY(!agent->isActive());
    }

    // A run that ends while the monitor is paused has its successor once the pause ends, on the 2 s rhythm.
    void discoveryRunsAgainAfterTheMonitorPause()
    {
        SimDeviceNodes nodes;
        SimServiceControl services;
        SimBluetoothRadio radio;
        DeviceMonitorThread monitor;
        auto *agent = new SimBluetoothDiscovery;
        BluetoothWatcher *watcher = monitor.bluetoothWatcher();
        watcher->setDiscoveryAgent(agent);
        qint64 now = nextClockBase();
        watcher->setClock([&now] { return now; });
        QList<QPair<int, std::function<void()>>> delayed;
        watcher->setScheduler(
            [&delayed](int ms, QObject *, std::function<void()> task) { delayed << qMakePair(ms, task); });
        monitor.startMonitoring();
        agent->switchHostMode(QBluetoothLocalDevice::HostConnectable);
        QCOMPARE(agent->starts(), 1);

        monitor.setMonitoringPaused(true);
        agent->finish();
        // The run ended under the pause, so its successor is not even scheduled; ending the pause
        // schedules it, with the usual 2000 ms. The clock is moved by 3000 in between so that the
        // throttle lets the second start through.
        QVERIFY(delayed.isEmpty());
        now += 3000;
        monitor.setMonitoringPaused(false);
        QCOMPARE(delayed.size(), 1);
        QCOMPARE(delayed.at(0).first, 2000);
        delayed.at(0).second();
        QCOMPARE(agent->starts(), 2);
        QVERIFY(watcher->isDiscovering());
        monitor.stopMonitoring();
    }

    void hostModeSwitchesDiscovery()
    {
        Rig rig;
        LogCapture log;
        rig.powerOn();
        QCOMPARE(rig.adapterState.size(), 1);
        // Argument 0 is availability and argument 1 the enabled state, the order adapterCheck
        // uses. The host mode only sets enabled; availability is found out by
        // checkBluetoothState(), which has not run here.
        QCOMPARE(rig.adapterState.at(0), QVariantList({ false, true }));
        QCOMPARE(rig.agent->starts(), 1);
        QVERIFY(rig.watcher.isDiscovering());
        // A second "on" mode changes nothing.
        rig.agent->switchHostMode(QBluetoothLocalDevice::HostDiscoverable);
        QCOMPARE(rig.adapterState.size(), 1);

        rig.agent->switchHostMode(QBluetoothLocalDevice::HostPoweredOff);
        QCoreApplication::processEvents();
        QCOMPARE(rig.adapterState.size(), 2);
        QCOMPARE(rig.adapterState.at(1), QVariantList({ false, false }));
        QVERIFY(!rig.agent->isActive());
        QVERIFY(!rig.watcher.isDiscovering());

        // On again within 3 s of the last start: published, but the run is throttled.
        rig.now += 2999;
        rig.powerOn();
        QCOMPARE(rig.adapterState.size(), 3);
        QCOMPARE(rig.agent->starts(), 1);
        QVERIFY(log.has(QtDebugMsg, QStringLiteral("Too frequent Bluetooth discovery start, skipping")));
        rig.agent->switchHostMode(QBluetoothLocalDevice::HostPoweredOff);
        // The refused attempt did not renew the time of the last start: 2999 + 1 makes 3000 since
        // the first run began, which is enough.
        rig.now += 1;
        rig.powerOn();
        QCOMPARE(rig.agent->starts(), 2);
    }

    void runEndings_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::addColumn<QList<int>>("delays");
        QTest::addColumn<QString>("logged");
        QTest::newRow("finished") << "finished" << QList<int> { 2000 } << "Bluetooth discovery finished";
        QTest::newRow("error") << "error" << QList<int> { 5000 } << "Bluetooth discovery error: InputOutputError";
        QTest::newRow("powered off") << "powered off" << QList<int>() << "Bluetooth discovery error: PoweredOffError";
        QTest::newRow("cut") << "cut" << QList<int>() << "Bluetooth discovery timeout, stopping";
    }

    // A finished run is followed by the next after 2 s, a failed one after 5 s; a powered-off error or a
    // cut run is followed by none.
    void runEndings()
    {
        QFETCH(QString, ending);
        QFETCH(QList<int>, delays);
        QFETCH(QString, logged);
        Rig rig;
        LogCapture log;
        rig.powerOn();
        QCOMPARE(rig.agent->starts(), 1);
        if (ending == QLatin1String("finished"))
            rig.agent->finish();
        else if (ending == QLatin1String("error"))
            rig.agent->fail(QBluetoothDeviceDiscoveryAgent::InputOutputError);
        else if (ending == QLatin1String("powered off"))
            rig.agent->fail(QBluetoothDeviceDiscoveryAgent::PoweredOffError);
        else
            rig.watcher.onBluetoothDiscoveryTimeout();
        QVERIFY(!rig.watcher.isDiscovering());
        QVERIFY(log.has(ending.startsWith(QLatin1String("finished")) || ending == QLatin1String("cut") ? QtDebugMsg
                                                                                                       : QtWarningMsg,
                        logged));
        QCOMPARE(rig.delays(), delays);
        // Moves past the 3 s throttle, so that the start count depends only on whether a restart
        // was scheduled: 1 + 1 for finished and error, 1 + 0 for the others.
        rig.now += 3000;
        rig.runDelayed();
        QCOMPARE(rig.agent->starts(), 1 + delays.size());
    }

    void cutTimerStopsALongRun()
    {
        Rig rig;
        BluetoothWatcher::Timing timing;
        timing.checkIntervalMs = 3600000;
        timing.discoveryCutMs = 5;
        rig.watcher.setTiming(timing);
        rig.powerOn();
        QVERIFY(rig.agent->isActive());
        // The cut runs on a real timer, not through the scheduler or the scripted clock, hence the
        // wait with a limit of 5000 ms. The empty delayed list afterwards confirms that a cut run
        // gets no successor.
        QVERIFY(TestHelpers::waitUntil([&] { return !rig.agent->isActive(); }, 5000));
        QVERIFY(!rig.watcher.isDiscovering());
        QVERIFY(rig.delayed.isEmpty());
    }

    void restartWaitsForTheThrottle()
    {
        Rig rig;
        LogCapture log;
        rig.powerOn();
        rig.agent->finish();
        // The restart is due 2 s after the end of a run, but the throttle counts 3 s from its
        // start. This run ended at once, so only 2000 of the 3000 ms have passed and the restart
        // is dropped.
        rig.now += 2000;
        rig.runDelayed();
        QCOMPARE(rig.agent->starts(), 1);
        QVERIFY(log.has(QtDebugMsg, QStringLiteral("Too frequent Bluetooth discovery start, skipping")));
    }

    void activeAgentIsStoppedFirst()
    {
        Rig rig;
        rig.powerOn();
        rig.agent->finish();
        rig.agent->setActive(true); // the agent still winds down
        rig.now += 3000;
        rig.runDelayed();
        // An agent that is still active is not started again: the watcher stops it and schedules
        // the real start 500 ms later, so stops is 1 and starts is unchanged.
        QCOMPARE(rig.agent->stops(), 1);
        QCOMPARE(rig.delays(), QList<int> { 500 });
        QCOMPARE(rig.agent->starts(), 1);
        rig.watcher.startDiscovery(); // a second request while the pause runs is dropped
        // The clock has not moved since the 3000 above, and the start goes through because the
        // throttle counts from the last real start. One more start, not two, shows that the extra
        // request was dropped.
        rig.runDelayed();
        QCOMPARE(rig.agent->starts(), 2);
        QVERIFY(rig.watcher.isDiscovering());
    }

    // What happens on the GUI thread while a start waits for the agent to wind down decides that start.
    void windDownYieldsToWhatHappenedMeanwhile_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<int>("starts");
        QTest::addColumn<bool>("discovering");
        QTest::newRow("paused") << "pause" << 1 << false;
        QTest::newRow("powered off") << "power off" << 1 << false;
        // Here the other start wins: it raises the count to 2, and the waiting step must then
        // leave it there instead of starting a third run.
        QTest::newRow("run started by the adapter state") << "start" << 2 << true;
    }

    void windDownYieldsToWhatHappenedMeanwhile()
    {
        QFETCH(QString, meanwhile);
        QFETCH(int, starts);
        QFETCH(bool, discovering);
        Rig rig;
        rig.powerOn();
        rig.agent->finish();
        rig.agent->setActive(true);
        rig.now += 3000;
        rig.runDelayed();
        QCOMPARE(rig.delays(), QList<int> { 500 });
        if (meanwhile == QLatin1String("pause")) {
            rig.watcher.setPaused(true);
        } else if (meanwhile == QLatin1String("power off")) {
            rig.agent->switchHostMode(QBluetoothLocalDevice::HostPoweredOff);
            Rig::settle();
        } else {
            rig.watcher.startDiscoveryInMainThread();
        }
        // Runs the pending 500 ms step, which has to go by the state as it is now and not as it
        // was when the step was scheduled.
        rig.runDelayed();
        QCOMPARE(rig.agent->starts(), starts);
        QCOMPARE(rig.watcher.isDiscovering(), discovering);
    }

    void nothingRunsWhilePaused()
    {
        Rig rig;
        rig.nodes.setBluetoothAdapter(Adapter::Powered);
        rig.watcher.setRunning(true);
        rig.watcher.setPaused(true);
        rig.watcher.checkBluetoothState();
        QCOMPARE(rig.nodes.calls(), QStringList());
        rig.powerOn();
        QCOMPARE(rig.adapterState.size(), 1); // still published
        QCOMPARE(rig.agent->starts(), 0);
        rig.watcher.setPaused(false);
        rig.now += 3000;
        rig.watcher.startDiscovery();
        rig.watcher.setPaused(true);
        // The run started before the pause ends twice under it, once as finished and once with an
        // error; neither may lead to a new start, even with the throttle time passed.
        rig.agent->finish();
        rig.agent->fail(QBluetoothDeviceDiscoveryAgent::InputOutputError);
        rig.now += 3000;
        rig.runDelayed();
        QCOMPARE(rig.agent->starts(), 1);
    }

    void adapterCheck_data()
    {
        QTest::addColumn<Adapter>("adapter");
        QTest::addColumn<QString>("single");
        QTest::addColumn<int>("serviceState");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("available");
        QTest::addColumn<QString>("repairLog");
        QTest::addColumn<bool>("restarted");
        const QString enabledLog = QStringLiteral("BluetoothController::enableBluetoothAdapter() true");
        const QString refusedLog = QStringLiteral("BluetoothController::enableBluetoothAdapter() false");
        QTest::newRow("two entries") << Adapter::Powered << "" << 4 << true << true << "" << false;
        // Enabling succeeds here, yet this check still reports the adapter as off, since it goes
        // by the entries it counted. The stopped service is left alone, because a restart is only
        // tried after a refusal.
        QTest::newRow("one disabled") << Adapter::Off << "" << 1 << false << false << enabledLog << false;
        QTest::newRow("one disabled, refused, service runs")
            << Adapter::None << "refused" << 4 << false << false << refusedLog << false;
        QTest::newRow("one disabled, refused, service stopped")
            << Adapter::None << "refused" << 1 << false << false << refusedLog << true;
        QTest::newRow("one enabled") << Adapter::None << "enabled" << 4 << false << true << "" << false;
        QTest::newRow("none") << Adapter::None << "" << 4 << false << false << "" << false;
    }

    // By the number of Bluetooth-class entries: none or one means off (a single disabled one is repaired,
    // a single enabled one means the known devices are gone), two or more mean on.
    void adapterCheck()
    {
        QFETCH(Adapter, adapter);
        QFETCH(QString, single);
        QFETCH(int, serviceState);
        QFETCH(bool, enabled);
        QFETCH(bool, available);
        QFETCH(QString, repairLog);
        QFETCH(bool, restarted);
        Rig rig;
        LogCapture log;
        rig.nodes.setBluetoothAdapter(adapter);
        if (!single.isEmpty()) {
            SimDeviceNodes::Node node;
            node.setupClass = DeviceSetupClass::Bluetooth;
            node.instanceId = QStringLiteral("BTH\\RADIO\\1");
            node.disabled = single == QLatin1String("refused");
            node.enableResult = DeviceNodeApi::CrAccessDenied;
            rig.nodes.addNode(node);
        }
        // Replaces the running state that Rig gave the service; only with state 1 does a refused
        // enable lead to a restart.
        rig.services.addService(QStringLiteral("bthserv"), serviceState);
        rig.watcher.setRunning(true);
        // A known device is needed beforehand, so that the row with one enabled entry has
        // something to report as gone.
        rig.agent->feed(QStringLiteral("HALVORIS-BRIN"), QStringLiteral("00:11:22:33:44:55"));
        QCoreApplication::processEvents();
        rig.watcher.checkBluetoothState();
        QCOMPARE(rig.watcher.isBluetoothEnabled(), enabled);
        QCOMPARE(rig.watcher.isBluetoothAvailable(), available);
        QCOMPARE(rig.offline.size(), single == QLatin1String("enabled") ? 1 : 0);
        QCOMPARE(log.has(QtDebugMsg, QStringLiteral("BluetoothController::enableBluetoothAdapter()")),
                 !repairLog.isEmpty());
        if (!repairLog.isEmpty())
            QVERIFY(log.has(QtDebugMsg, repairLog));
        QCOMPARE(log.has(QtDebugMsg, QStringLiteral("BluetoothController::restartBluetoothService() true")), restarted);
        QCOMPARE(rig.restartPauses, restarted ? QList<int> { 1500 } : QList<int>());
        Rig::settle();
        // Only a change is applied: published, and a run starts when the adapter is enabled.
        const bool changed = enabled || available;
        // The watcher begins with both flags false, so a row that expects false for both changes
        // nothing and publishes nothing. The row with one enabled entry publishes true, false and
        // starts no run.
        QCOMPARE(rig.adapterState.size(), changed ? 1 : 0);
        if (changed)
            QCOMPARE(rig.adapterState.at(0), QVariantList({ available, enabled }));
        QCOMPARE(rig.agent->starts(), enabled ? 1 : 0);
    }

    void unchangedStateIsNotApplied()
    {
        Rig rig;
        rig.nodes.setBluetoothAdapter(Adapter::Powered);
        rig.watcher.setRunning(true);
        rig.watcher.checkBluetoothState();
        Rig::settle();
        rig.watcher.checkBluetoothState();
        Rig::settle();
        QCOMPARE(rig.adapterState.size(), 1);
        QCOMPARE(rig.agent->starts(), 1);
    }

    void adapterOffStopsTheRun()
    {
        Rig rig;
        rig.nodes.setBluetoothAdapter(Adapter::Powered);
        rig.watcher.setRunning(true);
        rig.watcher.checkBluetoothState();
        Rig::settle();
        QVERIFY(rig.agent->isActive());
        // No Bluetooth-class entry is left, which counts as off. The check queues its result, so
        // events are processed before the agent is looked at.
        rig.nodes.setBluetoothAdapter(Adapter::None);
        rig.watcher.checkBluetoothState();
        Rig::settle();
        QVERIFY(!rig.agent->isActive());
        QVERIFY(!rig.watcher.isDiscovering());
    }

    // The check runs every interval on a thread of its own; its result comes back queued to the GUI thread.
    void periodicCheckRunsOnItsOwnThread()
    {
        Rig rig;
        rig.nodes.setBluetoothAdapter(Adapter::Powered);
        BluetoothWatcher::Timing timing;
        timing.checkIntervalMs = 5;
        rig.watcher.setTiming(timing);
        rig.watcher.setRunning(true);
        QVERIFY(TestHelpers::waitUntil([&] { return !rig.adapterState.isEmpty(); }, 5000));
        QCOMPARE(rig.adapterState.at(0), QVariantList({ true, true }));
        // The start may come later than the published state, so it gets a wait of its own.
        QVERIFY(TestHelpers::waitUntil([&] { return rig.agent->starts() == 1; }, 5000));
        rig.watcher.setRunning(false);
    }
};

HALVORIS_TEST_CLASS(TestBluetoothWatcher)
#include "tst_bluetoothwatcher.moc"
