#include "TestHelpers.h"
#include "TestRegistry.h"

#include "Monitor/DeviceManager.h"
#include "Monitor/DeviceMonitorThread.h"
#include "MonitorRecorder.h"
#include "SimHidBus.h"
#include "SimHidDevice.h"

#include <QScopeGuard>
#include <QTest>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

using TestHelpers::waitUntil;

namespace {

// Products of the reboot set (0x31B2) and outside it (0x3302).
const QString GLOB_RebootId = QStringLiteral("USB_31B2_1112_2_5");
const QString GLOB_OtherRebootId = QStringLiteral("USB_31B2_1119_2_5");
const QString GLOB_PlainId = QStringLiteral("USB_3302_C222_2_8");

std::shared_ptr<SimHidDevice> plug(quint16 vendor, quint16 product, int interface)
{
    SimHidDevice::Identity identity(vendor, product, interface);
    identity.product = QStringLiteral("Dongle");
    auto device = std::make_shared<SimHidDevice>(identity);
    SimHidBus::instance().plug(device);
    return device;
}

std::unique_ptr<DeviceMonitorThread> makeMonitor(MonitorRecorder &recorder, int scanIntervalMs)
{
    auto monitor = std::make_unique<DeviceMonitorThread>();
    monitor->setUsbScanInterval(scanIntervalMs);
    recorder.attach(monitor.get());
    monitor->startMonitoring();
    return monitor;
}

constexpr int GLOB_ManualScans = 24 * 3600 * 1000;

// How a restarted unit comes back while its twin is plugged.
enum Scene { OwnNode, NewNode, BetweenScans, TwinsNode, NewUnitFirst, GraceOver };

// What a device present at a pause does meanwhile.
enum PauseScene { StaysPlugged, BackDuringPause, BackAfterFirstScan, NeverBack };

} // namespace

class TestDeviceMonitor : public QObject
{
    Q_OBJECT

private slots:
    void init() { SimHidBus::instance().reset(); }
    void cleanup() { SimHidBus::instance().reset(); }

    void rebootDeviceIsFollowedByReconnectReport()
    {
        MonitorRecorder recorder;
        auto monitor = makeMonitor(recorder, GLOB_ManualScans);
        plug(0x31B2, 0x1112, 2);
        monitor->scanUsbDevices();
        const QList<MonitorRecorder::Event> events = recorder.events();
        QCOMPARE(events.size(), 3);
        QCOMPARE(events.at(0).kind, MonitorRecorder::Online);
        QCOMPARE(events.at(1).kind, MonitorRecorder::Reconnected);
        QCOMPARE(events.at(1).id, GLOB_RebootId);
        QCOMPARE(events.at(2).kind, MonitorRecorder::StatusOnline);
    }

    // The arrival's own report is the only one: becoming the active device adds none.
    void firstPlugOfTheActiveDeviceIsOneReconnect()
    {
        MonitorRecorder recorder;
        auto monitor = makeMonitor(recorder, GLOB_ManualScans);
        plug(0x31B2, 0x1112, 2);
        monitor->scanUsbDevices();
        monitor->setActiveDevice(GLOB_RebootId);
        monitor->scanUsbDevices();
        monitor->scanUsbDevices();
        QCOMPARE(recorder.count(MonitorRecorder::Online, GLOB_RebootId), 1);
        QCOMPARE(recorder.count(MonitorRecorder::Reconnected, GLOB_RebootId), 1);
    }

    // Also when another device became the active one while it was away (the user chose another product).
    void activeRebootDeviceBackInTimeIsOneReconnect_data()
    {
        QTest::addColumn<bool>("otherChosen");
        QTest::newRow("still active") << false;
        QTest::newRow("another chosen meanwhile") << true;
    }

    void activeRebootDeviceBackInTimeIsOneReconnect()
    {
        QFETCH(bool, otherChosen);
        MonitorRecorder recorder;
        auto monitor = makeMonitor(recorder, GLOB_ManualScans);
        const auto dongle = plug(0x31B2, 0x1112, 2);
        monitor->scanUsbDevices();
        monitor->setActiveDevice(GLOB_RebootId);
        monitor->scanUsbDevices();
        recorder.clear();

        monitor->markDeviceRebooting(GLOB_RebootId, 15000);
        SimHidBus::instance().unplug(dongle);
        monitor->scanUsbDevices();
        monitor->scanUsbDevices();
        if (otherChosen)
            monitor->setActiveDevice(GLOB_PlainId);
        SimHidBus::instance().plug(dongle);
        monitor->scanUsbDevices();
        monitor->scanUsbDevices();

        QCOMPARE(recorder.count(MonitorRecorder::Reconnected, GLOB_RebootId), 1);
        QCOMPARE(recorder.events().size(), 1);
        const DeviceInfo info = recorder.last(MonitorRecorder::Reconnected, GLOB_RebootId).info;
        QCOMPARE(info.connectionType, int(DeviceInfo::ConnectionUsb));
        QCOMPARE(info.usbInfo.deviceId, GLOB_RebootId);
    }

    void rebootDeviceOutsideGraceGoesOffline()
    {
        MonitorRecorder recorder;
        auto monitor = makeMonitor(recorder, GLOB_ManualScans);
        const auto active = plug(0x31B2, 0x1112, 2);
        const auto other = plug(0x31B2, 0x1119, 2);
        monitor->scanUsbDevices();
        monitor->setActiveDevice(GLOB_RebootId);
        // A grace period short enough not to hold the test up, long enough to cover the scans below.
        monitor->setRebootGracePeriod(200);
        monitor->markDeviceRebooting(GLOB_RebootId, 0);
        recorder.clear();

        // Not marked to reboot: offline at once.
        SimHidBus::instance().unplug(other);
        SimHidBus::instance().unplug(active);
        monitor->scanUsbDevices();
        QCOMPARE(recorder.count(MonitorRecorder::Offline, GLOB_OtherRebootId), 1);
        QCOMPARE(recorder.count(MonitorRecorder::StatusOffline, GLOB_OtherRebootId), 1);
        QCOMPARE(recorder.count(MonitorRecorder::Offline, GLOB_RebootId), 0);

        // The marked one stays until its deadline has passed, then goes offline once.
        QVERIFY(waitUntil(
            [&] {
                monitor->scanUsbDevices();
                return recorder.count(MonitorRecorder::Offline, GLOB_RebootId) > 0;
            },
            5000));
        monitor->scanUsbDevices();
        QCOMPARE(recorder.count(MonitorRecorder::Offline, GLOB_RebootId), 1);
        QCOMPARE(recorder.count(MonitorRecorder::StatusOffline, GLOB_RebootId), 1);
        QVERIFY(!recorder.last(MonitorRecorder::Offline, GLOB_RebootId).info.usbInfo.isOnline);
        // Both really went: neither report is the pause's.
        QVERIFY(!recorder.last(MonitorRecorder::Offline, GLOB_RebootId).info.monitorPaused);
        QVERIFY(!recorder.last(MonitorRecorder::Offline, GLOB_OtherRebootId).info.monitorPaused);

        // Coming back later is a fresh arrival, reported as one reconnection.
        SimHidBus::instance().plug(active);
        monitor->scanUsbDevices();
        monitor->scanUsbDevices();
        QCOMPARE(recorder.count(MonitorRecorder::Online, GLOB_RebootId), 1);
        QCOMPARE(recorder.count(MonitorRecorder::Reconnected, GLOB_RebootId), 1);
    }

    // A scan that finds a restarted device missing as its grace ends reports it gone, never back: the grace is
    // judged once. The deadline is met at many points of the scan until one falls between its steps.
    void aGraceEndingDuringTheScanIsAGoing()
    {
        MonitorRecorder recorder;
        auto monitor = makeMonitor(recorder, GLOB_ManualScans);
        monitor->setRebootGracePeriod(0);
        const auto dongle = plug(0x31B2, 0x1112, 2);
        for (int round = 0; round < 1000; ++round) {
            SimHidBus::instance().plug(dongle);
            monitor->scanUsbDevices();
            recorder.clear();
            monitor->markDeviceRebooting(GLOB_RebootId, 1);
            SimHidBus::instance().unplug(dongle);
            const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(700 + round % 400);
            while (std::chrono::steady_clock::now() < until) {
            }
            const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (recorder.count(MonitorRecorder::Offline, GLOB_RebootId) == 0
                   && std::chrono::steady_clock::now() < bound)
                monitor->scanUsbDevices();
            QCOMPARE(recorder.count(MonitorRecorder::Offline, GLOB_RebootId), 1);
            for (const MonitorRecorder::Event &event : recorder.events())
                QVERIFY2(event.kind != MonitorRecorder::Offline || !event.info.usbInfo.isOnline,
                         qPrintable(QString::number(round)));
        }
    }

    void activeRebootDeviceWithoutDeadlineGoesOfflineAtOnce()
    {
        MonitorRecorder recorder;
        auto monitor = makeMonitor(recorder, GLOB_ManualScans);
        const auto dongle = plug(0x31B2, 0x1112, 2);
        monitor->scanUsbDevices();
        monitor->setActiveDevice(GLOB_RebootId);
        recorder.clear();
        SimHidBus::instance().unplug(dongle);
        monitor->scanUsbDevices();
        QCOMPARE(recorder.count(MonitorRecorder::Offline, GLOB_RebootId), 1);
    }

    // A reboot device restarts while a twin of the same ids stays plugged: the twin is never taken for it; the unit
    // back at its own node, or at a node where no unit stayed, is, and its return is the one report. A new unit while
    // it is awaited is taken for it, the first of two. Not back within its grace, it is reported gone, and the twin
    // is then an arrival. So too when another product is chosen as it leaves.
    void aRestartedUnitComesBackAsItself_data()
    {
        QTest::addColumn<int>("scene");
        // False: the register dongle, restartable from the start; true: a product whose ids become restartable only
        // when its restart is announced, as the DSP dongle's at a store to flash.
        QTest::addColumn<bool>("announced");
        QTest::addColumn<bool>("otherChosen");
        const struct
        {
            const char *name;
            Scene scene;
        } scenes[] = { { "back at its own node", OwnNode },
                       { "back at a new node", NewNode },
                       { "back at a new node before its absence is seen", BetweenScans },
                       { "the twin pulled, back at the twin's node", TwinsNode },
                       { "a new unit, then it back", NewUnitFirst },
                       { "not back within its grace", GraceOver } };
        for (const bool otherChosen : { false, true }) {
            for (const bool announced : { false, true }) {
                for (const auto &scene : scenes)
                    QTest::addRow("%s%s%s", otherChosen ? "another product chosen, " : "",
                                  announced ? "announced, " : "", scene.name)
                        << int(scene.scene) << announced << otherChosen;
            }
        }
    }

    void aRestartedUnitComesBackAsItself()
    {
        QFETCH(int, scene);
        QFETCH(bool, announced);
        QFETCH(bool, otherChosen);
        const quint16 vendor = announced ? 0x3302 : 0x31B2;
        const quint16 product = announced ? 0xC222 : 0x1112;
        const QString id = announced ? GLOB_PlainId : GLOB_RebootId;
        MonitorRecorder recorder;
        auto monitor = makeMonitor(recorder, GLOB_ManualScans);
        const auto unit = plug(vendor, product, 2);
        const auto twin = plug(vendor, product, 2);
        const std::vector<SimHidBus::Entry> entries = SimHidBus::instance().entries();
        const QString unitNode = QString::fromStdString(entries.at(0).path);
        const QString twinNode = QString::fromStdString(entries.at(1).path);
        monitor->scanUsbDevices();
        monitor->setActiveDevice(id);
        QCOMPARE(monitor->devicePath(id), unitNode.toUtf8());
        if (scene == GraceOver)
            monitor->setRebootGracePeriod(0);
        monitor->markDeviceRebooting(id, scene == GraceOver ? 0 : 15000);
        if (otherChosen)
            monitor->setActiveDevice(GLOB_OtherRebootId);
        recorder.clear();

        SimHidBus::instance().unplug(unit);
        QString back;
        if (scene == BetweenScans)
            back = SimHidBus::instance().plug(unit);
        monitor->scanUsbDevices();
        monitor->scanUsbDevices();
        if (scene == GraceOver) {
            QCOMPARE(recorder.count(MonitorRecorder::Offline, id), 1);
            QCOMPARE(recorder.count(MonitorRecorder::Online, id), 1);
            QCOMPARE(recorder.last(MonitorRecorder::Online, id).info.usbInfo.devicePath, twinNode.toUtf8());
            QCOMPARE(monitor->devicePath(id), twinNode.toUtf8());
            return;
        }
        if (scene != BetweenScans) {
            // Awaited: nothing to say yet, and the twin is not it.
            QCOMPARE(recorder.events().size(), 0);
        }
        std::shared_ptr<SimHidDevice> newUnit;
        switch (scene) {
        case OwnNode:
            back = SimHidBus::instance().plugAt(unit, unitNode);
            break;
        case NewNode:
            back = SimHidBus::instance().plug(unit);
            break;
        case TwinsNode:
            SimHidBus::instance().unplug(twin);
            monitor->scanUsbDevices();
            back = SimHidBus::instance().plugAt(unit, twinNode);
            break;
        case NewUnitFirst:
            newUnit = plug(vendor, product, 2);
            back = QString::fromStdString(SimHidBus::instance().entries().back().path);
            monitor->scanUsbDevices();
            SimHidBus::instance().plug(unit);
            break;
        default:
            break;
        }
        monitor->scanUsbDevices();
        monitor->scanUsbDevices();
        QCOMPARE(recorder.count(MonitorRecorder::Reconnected, id), 1);
        QCOMPARE(recorder.events().size(), 1);
        QCOMPARE(recorder.last(MonitorRecorder::Reconnected, id).info.usbInfo.devicePath, back.toUtf8());
        QCOMPARE(monitor->devicePath(id), back.toUtf8());
    }

    void scansReachReceiversInTheGuiThread()
    {
        MonitorRecorder recorder;
        auto monitor = makeMonitor(recorder, 5);
        plug(0x3302, 0xC222, 2);
        // A receiver living in this thread gets the pool's signals queued, records and all.
        QList<DeviceInfo> received;
        QList<DeviceStatus> statuses;
        QObject receiver; // goes first, taking any delivery still queued with it
        connect(monitor.get(), &DeviceMonitorThread::usbDeviceOnline, &receiver,
                [&](const DeviceInfo &info) { received.append(info); });
        connect(monitor.get(), &DeviceMonitorThread::deviceStatusChanged, &receiver,
                [&](const QString &, DeviceStatus status) { statuses.append(status); });
        QVERIFY(waitUntil([&] { return received.size() == 1 && statuses.size() == 1; }));
        QCOMPARE(received.first().deviceId, GLOB_PlainId);
        QCOMPARE(received.first().usbInfo.modelName, QStringLiteral("GRELO"));
        QCOMPARE(statuses.first(), StatusOnline);
        QVERIFY(recorder.last(MonitorRecorder::Online, GLOB_PlainId).thread != QThread::currentThread());
    }

    void pauseReportsOfflineAndResumeReportsOnline()
    {
        MonitorRecorder recorder;
        auto monitor = makeMonitor(recorder, 5);
        plug(0x3302, 0xC222, 2);
        const auto reboot = plug(0x31B2, 0x1112, 2);
        // The status change is a plug's last report: waiting for it keeps the rest of the plug out of the count.
        QVERIFY(waitUntil([&] { return recorder.count(MonitorRecorder::StatusOnline) == 2; }));
        // Even a device in its grace period is reported offline by pausing.
        monitor->setActiveDevice(GLOB_RebootId);
        monitor->markDeviceRebooting(GLOB_RebootId, 15000);
        recorder.clear();

        monitor->setMonitoringPaused(true);
        QCOMPARE(recorder.count(MonitorRecorder::Offline), 2);
        QCOMPARE(recorder.count(MonitorRecorder::StatusOffline), 2);
        const DeviceInfo plain = recorder.last(MonitorRecorder::Offline, GLOB_PlainId).info;
        QVERIFY(plain.usbInfo.disconnectedAt.isValid());
        QVERIFY(!plain.usbInfo.isOnline);
        // Neither left: the reports say they come of the pause.
        QVERIFY(plain.monitorPaused);
        QVERIFY(recorder.last(MonitorRecorder::Offline, GLOB_RebootId).info.monitorPaused);
        // Both left the registry: adding them again is accepted.
        for (const QString &id : { GLOB_PlainId, GLOB_RebootId }) {
            DeviceInfo probe;
            probe.deviceId = id;
            QVERIFY2(DeviceManager::instance()->addDevice(probe), qPrintable(id));
            DeviceManager::instance()->removeDevice(id);
        }

        // A second pause finds nothing to report.
        monitor->setMonitoringPaused(true);
        QCOMPARE(recorder.events().size(), 4);

        SimHidBus::instance().unplug(reboot);
        monitor->setMonitoringPaused(false);
        QVERIFY(waitUntil([&] { return recorder.count(MonitorRecorder::Online, GLOB_PlainId) == 1; }));
        QCOMPARE(recorder.count(MonitorRecorder::Online, GLOB_RebootId), 0);
    }

    // A device the pause reported offline and the first scan after the resume did not find again left during the
    // pause; one found again did not, whatever happened to it meanwhile. A device the program restarted is looked for
    // until its grace period ends.
    void aDeviceNotFoundAfterThePauseLeftDuringIt_data()
    {
        QTest::addColumn<int>("scene"); // of the register dongle, beside the DSP dongle
        QTest::addColumn<bool>("restarting");
        QTest::addColumn<bool>("bothPulled");
        QTest::addColumn<QStringList>("leftAtFirstScan");
        QTest::addColumn<QStringList>("leftInTheEnd");
        const QStringList none;
        const QStringList dongle { GLOB_RebootId };
        const QStringList both { GLOB_RebootId, GLOB_PlainId };
        QTest::newRow("stays plugged") << int(StaysPlugged) << false << false << none << none;
        QTest::newRow("pulled and plugged back during the pause")
            << int(BackDuringPause) << false << false << none << none;
        QTest::newRow("pulled, back after the first scan")
            << int(BackAfterFirstScan) << false << false << dongle << dongle;
        QTest::newRow("both pulled, nothing listed") << int(NeverBack) << false << true << both << both;
        QTest::newRow("restarting, back after the first scan")
            << int(BackAfterFirstScan) << true << false << none << none;
        QTest::newRow("restarting, away past its grace") << int(NeverBack) << true << false << none << dongle;
    }

    void aDeviceNotFoundAfterThePauseLeftDuringIt()
    {
        QFETCH(int, scene);
        QFETCH(bool, restarting);
        QFETCH(bool, bothPulled);
        QFETCH(QStringList, leftAtFirstScan);
        QFETCH(QStringList, leftInTheEnd);
        MonitorRecorder recorder;
        auto monitor = makeMonitor(recorder, GLOB_ManualScans);
        const auto dongle = plug(0x31B2, 0x1112, 2);
        const auto other = plug(0x3302, 0xC222, 2);
        monitor->scanUsbDevices();
        if (restarting)
            monitor->markDeviceRebooting(GLOB_RebootId, 15000);
        monitor->setMonitoringPaused(true);
        QCOMPARE(recorder.count(MonitorRecorder::Offline), 2);
        if (scene != StaysPlugged)
            SimHidBus::instance().unplug(dongle);
        if (scene == BackDuringPause)
            SimHidBus::instance().plug(dongle);
        if (bothPulled)
            SimHidBus::instance().unplug(other);
        recorder.clear();

        monitor->setMonitoringPaused(false);
        // Nothing is said before a scan has looked.
        QCOMPARE(recorder.events().size(), 0);
        monitor->scanUsbDevices();
        QCOMPARE(recorder.ids(MonitorRecorder::LeftDuringPause), leftAtFirstScan);
        // The pause's report was the offline one: no other is added.
        QCOMPARE(recorder.count(MonitorRecorder::Offline), 0);
        if (scene == BackAfterFirstScan)
            SimHidBus::instance().plug(dongle);
        if (restarting && scene == NeverBack) {
            monitor->setRebootGracePeriod(0);
            monitor->markDeviceRebooting(GLOB_RebootId, 0);
        }
        monitor->scanUsbDevices();
        monitor->scanUsbDevices();
        QCOMPARE(recorder.ids(MonitorRecorder::LeftDuringPause), leftInTheEnd);
        // What is on the bus is listed again, once.
        QCOMPARE(recorder.count(MonitorRecorder::Online, GLOB_RebootId), scene == NeverBack ? 0 : 1);
        QCOMPARE(recorder.count(MonitorRecorder::Online, GLOB_PlainId), bothPulled ? 0 : 1);
    }

    void scanWhilePausedReportsNothing()
    {
        MonitorRecorder recorder;
        auto monitor = makeMonitor(recorder, GLOB_ManualScans);
        plug(0x3302, 0xC222, 2);
        monitor->setMonitoringPaused(true);
        monitor->scanUsbDevices();
        QCOMPARE(recorder.events().size(), 0);
    }

    void pauseFromAnotherThreadIsQueued()
    {
        MonitorRecorder recorder;
        auto monitor = makeMonitor(recorder, GLOB_ManualScans);
        plug(0x3302, 0xC222, 2);
        plug(0x3302, 0xC222, 3);
        monitor->scanUsbDevices();
        recorder.clear();

        std::thread caller([&] { monitor->setMonitoringPaused(true); });
        caller.join();
        QCOMPARE(recorder.count(MonitorRecorder::Offline), 0);
        QVERIFY(waitUntil([&] { return recorder.count(MonitorRecorder::Offline) == 2; }));
        for (const MonitorRecorder::Event &event : recorder.events())
            QCOMPARE(event.thread, QThread::currentThread());
    }

    void startFromAnotherThreadRunsTheScan()
    {
        MonitorRecorder recorder;
        auto monitor = std::make_unique<DeviceMonitorThread>();
        monitor->setUsbScanInterval(5);
        recorder.attach(monitor.get());
        plug(0x3302, 0xC222, 2);

        std::atomic_bool started { false };
        std::thread caller([&] {
            monitor->startMonitoring();
            started = true;
        });
        const bool returned = waitUntil([&] { return bool(started); });
        caller.join();
        QVERIFY(returned);
        QVERIFY(waitUntil([&] { return recorder.count(MonitorRecorder::Online, GLOB_PlainId) == 1; }));
    }

    void stopWithScansInFlightIsSilentAndKeepsRegistry()
    {
        std::vector<std::shared_ptr<SimHidDevice>> devices;
        for (int interface = 2; interface <= 3; ++interface) {
            for (quint16 product : { 0xC222, 0x43D4, 0xF3D4, 0x129D, 0xC20C, 0xC23C, 0xC226, 0xC22A, 0xC235 })
                devices.push_back(plug(0x3302, product, interface));
            devices.push_back(plug(0x31B2, 0x1112, interface));
        }
        for (int round = 0; round < 3; ++round) {
            MonitorRecorder recorder;
            auto monitor = makeMonitor(recorder, 1);
            QVERIFY(waitUntil([&] { return recorder.count(MonitorRecorder::Online) == 20; }));
            // Pulling and plugging (all but the first device) keeps transitions in flight at the stop.
            std::atomic_bool churn { true };
            std::thread churner([&] {
                for (size_t i = 1; churn; i = i % (devices.size() - 1) + 1) {
                    SimHidBus::instance().unplug(devices[i]);
                    SimHidBus::instance().plug(devices[i]);
                }
            });
            auto stopChurn = qScopeGuard([&] {
                churn = false;
                churner.join();
            });
            QVERIFY(waitUntil([&] { return recorder.count(MonitorRecorder::Offline) > 0; }));
            monitor->stopMonitoring();
            const int eventsAtStop = recorder.events().size();
            monitor.reset();
            stopChurn.dismiss();
            churn = false;
            churner.join();
            QCOMPARE(recorder.events().size(), eventsAtStop);

            // Stopping leaves the registry as it was: the steady device is still registered.
            QTest::ignoreMessage(QtWarningMsg, "Device already exists: \"USB_3302_C222_2_8\"");
            DeviceInfo probe;
            probe.deviceId = GLOB_PlainId;
            QVERIFY(!DeviceManager::instance()->addDevice(probe));
        }
    }
};

HALVORIS_TEST_CLASS(TestDeviceMonitor)
#include "tst_devicemonitor.moc"
