#include "DatabaseManager.h"
#include "FirmwareAreaFixture.h"
#include "FirmwareUpdater.h"
#include "FirmwareUpgradePage.h"
#include "Globals.h"
#include "Monitor/DeviceMonitorThread.h"
#include "RoundedProgressBar.h"
#include "SimDspDongle.h"
#include "SimHidBus.h"
#include "SimOtaLoader.h"
#include "SimSerialBootloader.h"
#include "TestRegistry.h"
#include "UpgradeRunControl.h"
#include "Wendmoor2Ota.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <cstdio>
#include <limits>

using namespace TestHelpers;

namespace {

constexpr int RUN_LIMIT_MS = 30000;
constexpr quint32 CHIP_ID = 0x49014080; // id record at 0x3F000
constexpr int QUIET_REPLY_MS = 20;

void addRecord()
{
    UpgradeDeviceInfo record;
    record.deviceUniqueId = QStringLiteral("USB_31B2_0111_2_5");
    record.usbVid = QStringLiteral("31b2");
    record.usbDeviceName = QStringLiteral("DRAVOM");
    record.upgradeStatus = QStringLiteral("pending");
    record.lastUpgradeTime = record.createdAt = record.updatedAt = QDateTime::currentDateTime();
    QVERIFY(DatabaseManager::instance()->insertOrUpdateUpgradeDevice(record));
}

int stateIcon(const FirmwareUpgradePage *page)
{
    return page->stateIconLabel()->isHidden() ? 0 : page->stateIconLabel()->property("stateIcon").toInt();
}

bool runEnds(UpgradeRunControl *run)
{
    QSignalSpy ended(run, &UpgradeRunControl::runEnded);
    return ended.wait(RUN_LIMIT_MS) || !ended.isEmpty();
}

} // namespace

// Upgrade run control against the serial bootloader on a pseudo-terminal and the over-the-air loader on simhid.
class TestUpgradeRun : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        FirmwareUpdater::Timings timings;
        timings.switchSettleMs = 0;
        timings.beforeStopMs = 0;
        timings.afterResetMs = 0;
        timings.replyTimeoutCapMs = 1000;
        FirmwareUpdater::instance().setTimings(timings);
    }

    void cleanup() { FirmwareUpdater::instance().setPortEnumerator(nullptr); }

    void serialRunSucceedsTwiceInOneProcess()
    {
        FirmwareAreaFixture f;
        QVERIFY(f.isValid());
        DeviceMonitorThread monitor;
        f.shell.monitor = &monitor;
        SimSerialBootloader loader;
        QVERIFY(loader.open());
        loader.setPresent(true);
        FirmwareUpdater::instance().setPortEnumerator(loader.ports());
        const QByteArray image = SimSerialBootloader::sampleImage();
        UpgradeRunControl *run = f.area->runControl();
        run->setFirmwarePath(f.writeFile("earphone.bin", image));

        for (int pass = 0; pass < 2; ++pass) {
            addRecord();
            // Found by the probe, without a device object.
            GLOB_is_dsp_ear_on_upgrade_state = true;
            f.page->upgradeButton()->setEnabled(false);
            run->onStartUpgrade();
            QVERIFY(!GLOB_ShowDeviceToast);
            QVERIFY(runEnds(run));
            QVERIFY2(loader.problems().isEmpty(), qPrintable(loader.problems().join('\n')));
            QCOMPARE(loader.image(), image);
            QVERIFY(!GLOB_is_dsp_ear_on_upgrade_state);
            QVERIFY(GLOB_ShowDeviceToast);
            QVERIFY(DatabaseManager::instance()->getAllUpgradeDevices().isEmpty());
            QCOMPARE(stateIcon(f.page), int(FirmwareUpgradePage::Success));
            QCOMPARE(f.page->progressBar()->maximum(), f.page->progressBar()->value());
            QVERIFY(f.page->progressBar()->isHidden());
            QVERIFY(f.page->upgradeButton()->isEnabled());
            QCOMPARE(f.shell.probeStops, pass + 1);
            QVERIFY(waitUntil([&] { return !run->runThread(); }));
            QCOMPARE(FirmwareUpdater::instance().thread(), QThread::currentThread());
        }
        // The earphone already waited in the bootloader: no product of the window restarts for its run.
        QVERIFY(!f.logged("grace period"));
    }

    void serialHandshakeRefusal()
    {
        FirmwareAreaFixture f;
        QVERIFY(f.isValid());
        SimSerialBootloader loader;
        QVERIFY(loader.open());
        loader.setPresent(true);
        loader.setFault(SimSerialBootloader::Step::Handshake, SimSerialBootloader::Fault::Refuse);
        FirmwareUpdater::instance().setPortEnumerator(loader.ports());
        addRecord();
        UpgradeRunControl *run = f.area->runControl();
        run->setFirmwarePath(f.writeFile("earphone.bin", SimSerialBootloader::sampleImage(4096)));
        GLOB_is_dsp_ear_on_upgrade_state = true;
        run->onStartUpgrade();
        QVERIFY(runEnds(run));
        QCOMPARE(f.page->stateLabel()->text(), QStringLiteral("握手失败"));
        QCOMPARE(stateIcon(f.page), int(FirmwareUpgradePage::Failure));
        QVERIFY(f.page->progressBar()->isHidden());
        QCOMPARE(f.shell.probeStarts, (QVector<QPair<int, int>> { { 0, 1000 } }));
        QCOMPARE(DatabaseManager::instance()->getAllUpgradeDevices().size(), 1);
        QVERIFY(!GLOB_is_dsp_ear_on_upgrade_state);
        QVERIFY(f.page->upgradeButton()->isEnabled());
    }

    void overTheAirRun()
    {
        FirmwareAreaFixture f;
        QVERIFY(f.isValid());
        DeviceMonitorThread monitor;
        f.shell.monitor = &monitor;
        auto dongle = f.connectDspDongle("1.1");
        dongle->setChipId(CHIP_ID);
        auto loader = std::make_shared<SimOtaLoader>();
        loader->setChipId(CHIP_ID);
        const QByteArray image = SimOtaLoader::sampleImage();
        UpgradeRunControl *run = f.area->runControl();
        run->setFirmwarePath(f.writeFile("dongle.bin", image));
        QVERIFY(monitor.isSupportedDevice(0x0666, 0x0888, 0, 0));

        // Progress reports arrive while the run is on, before its finish puts the loader back.
        bool loaderLeftTable = false;
        connect(f.page->progressBar(), &QProgressBar::valueChanged, this,
                [&] { loaderLeftTable |= !monitor.isSupportedDevice(0x0666, 0x0888, 0, 0); });
        run->onStartUpgrade();
        QVERIFY(GLOB_is_wendmoor2_on_upgrade_state);
        // The dongle restarts as its loader during the pause before the handshake.
        SimHidBus::instance().unplug(dongle);
        SimHidBus::instance().plug(loader);
        QVERIFY(runEnds(run));
        QCOMPARE(dongle->flash(0x3F000, 4).toHex(), QByteArray("0233d443"));
        QVERIFY(loaderLeftTable);
        QCOMPARE(loader->flash(0x10000000 + 4096, 4096), image.mid(4096, 4096));
        QVERIFY(loader->problems().isEmpty());
        QVERIFY(!GLOB_is_wendmoor2_on_upgrade_state);
        QVERIFY(GLOB_ShowDeviceToast);
        QVERIFY(monitor.isSupportedDevice(0x0666, 0x0888, 0, 0));
        QVERIFY(f.logged("grace period: 16000 ms"));
        QVERIFY(f.logged("grace period: 1020 ms"));
        QCOMPARE(stateIcon(f.page), int(FirmwareUpgradePage::Success));
        QVERIFY(f.page->upgradeButton()->isEnabled());
    }

    void silentLoaderStartsNoThread()
    {
        FirmwareAreaFixture f;
        QVERIFY(f.isValid());
        f.connectDspDongle("1.1")->setChipId(CHIP_ID);
        // Nothing answers the handshake: its time-out running out is what is checked.
        f.timings.otaReplyTimeoutMs = QUIET_REPLY_MS;
        f.area->setTimings(f.timings);
        UpgradeRunControl *run = f.area->runControl();
        run->setFirmwarePath(f.writeFile("dongle.bin", SimOtaLoader::sampleImage(4096)));
        f.page->upgradeButton()->setEnabled(false);
        run->onStartUpgrade();
        QVERIFY(waitUntil([&] { return f.page->upgradeButton()->isEnabled(); }));
        QVERIFY(!run->runThread());
        QVERIFY(GLOB_is_wendmoor2_on_upgrade_state);
        QVERIFY(GLOB_ShowDeviceToast);
    }

    void failingWriteEndsInTheErrorHandler()
    {
        FirmwareAreaFixture f;
        QVERIFY(f.isValid());
        DeviceMonitorThread monitor;
        f.shell.monitor = &monitor;
        // Already waiting in the loader: no device object, no reboot request.
        GLOB_is_wendmoor2_on_upgrade_state = true;
        auto loader = std::make_shared<SimOtaLoader>();
        loader->setChipId(CHIP_ID);
        loader->setFault(0x121, SimOtaLoader::Fault::WriteStatus, 3);
        SimHidBus::instance().plug(loader);
        UpgradeRunControl *run = f.area->runControl();
        run->setFirmwarePath(f.writeFile("dongle.bin", SimOtaLoader::sampleImage(8192)));
        run->onStartUpgrade();
        QVERIFY(runEnds(run));
        QCOMPARE(f.page->stateLabel()->text(), QStringLiteral("写入flash数据失败"));
        QCOMPARE(stateIcon(f.page), int(FirmwareUpgradePage::Failure));
        QVERIFY(!GLOB_is_wendmoor2_on_upgrade_state);
        QVERIFY(GLOB_ShowDeviceToast);
        QVERIFY(monitor.isSupportedDevice(0x0666, 0x0888, 0, 0));
        QVERIFY(f.page->upgradeButton()->isEnabled());
    }

    void neitherPathOrNoFile()
    {
        FirmwareAreaFixture f;
        QVERIFY(f.isValid());
        UpgradeRunControl *run = f.area->runControl();
        f.page->upgradeButton()->setEnabled(false);
        run->onStartUpgrade();
        QCOMPARE(f.shell.questions, QStringList { "提示|请先加载一个 .bin 文件" });
        QVERIFY(f.page->upgradeButton()->isEnabled());

        run->setFirmwarePath(f.writeFile("x.bin", "x"));
        f.page->upgradeButton()->setEnabled(false);
        run->onStartUpgrade();
        QVERIFY(!run->runThread());
        QCOMPARE(f.page->stateLabel()->text(), QStringLiteral("当前尚未连接设备"));
        QCOMPARE(stateIcon(f.page), int(FirmwareUpgradePage::Failure));
        QVERIFY(GLOB_ShowDeviceToast);
        QVERIFY(f.page->upgradeButton()->isEnabled());
    }

    // The whole run with its pauses at 0 against loaders that answer at once, for comparison with
    // bench_firmware's protocol-only figures (256 KB images).
    void wholeRunTimes()
    {
        FirmwareAreaFixture f;
        QVERIFY(f.isValid());
        SimSerialBootloader serial;
        QVERIFY(serial.open());
        serial.setPresent(true);
        FirmwareUpdater::instance().setPortEnumerator(serial.ports());
        auto loader = std::make_shared<SimOtaLoader>();
        SimHidBus::instance().plug(loader);
        const QString serialPath = f.writeFile("earphone.bin", SimSerialBootloader::sampleImage());
        const QString otaPath = f.writeFile("dongle.bin", SimOtaLoader::sampleImage());
        UpgradeRunControl *run = f.area->runControl();
        for (const bool overTheAir : { false, true }) {
            qint64 best = std::numeric_limits<qint64>::max();
            for (int i = 0; i < 10; ++i) {
                GLOB_is_dsp_ear_on_upgrade_state = !overTheAir;
                GLOB_is_wendmoor2_on_upgrade_state = overTheAir;
                run->setFirmwarePath(overTheAir ? otaPath : serialPath);
                QSignalSpy ended(run, &UpgradeRunControl::runEnded);
                QElapsedTimer clock;
                clock.start();
                run->onStartUpgrade();
                QVERIFY(ended.wait(RUN_LIMIT_MS));
                best = qMin(best, clock.elapsed());
                QVERIFY(waitUntil([&] { return !run->runThread(); }));
            }
            std::fprintf(stderr, "%s whole run, best of 10: %lld ms\n", overTheAir ? "over-the-air" : "serial",
                         static_cast<long long>(best));
        }
    }
};

HALVORIS_TEST_CLASS(TestUpgradeRun)
#include "tst_upgraderun.moc"
