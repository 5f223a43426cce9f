#include "DatabaseManager.h"
#include "FirmwareAreaFixture.h"
#include "FirmwarePages.h"
#include "FirmwareUpdater.h"
#include "FirmwareUpgradePage.h"
#include "Globals.h"
#include "Monitor/DeviceMonitorThread.h"
#include "RoundedProgressBar.h"
#include "SimDspDongle.h"
#include "SimHidBus.h"
#include "SimOtaLoader.h"
#include "SimRegisterDongle.h"
#include "SimSerialBootloader.h"
#include "TestRegistry.h"
#include "UpgradeRecords.h"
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
    record.usbPlace = QStringLiteral("3-1");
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
        timings.bootloaderWaitMs = 300;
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
        loader.setUsbPlace(QStringLiteral("3-1"));
        loader.setPresent(true);
        FirmwareUpdater::instance().setPortEnumerator(loader.ports());
        const QByteArray image = SimSerialBootloader::sampleImage();
        UpgradeRunControl *run = f.area->runControl();
        run->setFirmwarePath(f.writeFile("earphone.bin", image));

        for (int pass = 0; pass < 2; ++pass) {
            addRecord();
            // Found by the probe, without a device object: written, the earphone came back there.
            GLOB_is_dsp_ear_on_upgrade_state = true;
            f.area->waitingDeviceArrived({ loader.portPath() });
            f.page->upgradeButton()->setEnabled(false);
            run->onStartUpgrade();
            QVERIFY(!GLOB_ShowDeviceToast);
            QVERIFY(runEnds(run));
            QVERIFY2(loader.problems().isEmpty(), qPrintable(loader.problems().join('\n')));
            QCOMPARE(loader.image(), image);
            QVERIFY(!GLOB_is_dsp_ear_on_upgrade_state);
            QVERIFY(GLOB_ShowDeviceToast);
            // The record that named the earphone has ended with its success.
            QVERIFY(UpgradeRecords::pending().isEmpty());
            QCOMPARE(DatabaseManager::instance()->getAllUpgradeDevices().size(), 1);
            QCOMPARE(stateIcon(f.page), int(FirmwareUpgradePage::Success));
            QCOMPARE(f.page->progressBar()->maximum(), f.page->progressBar()->value());
            QVERIFY(f.page->progressBar()->isHidden());
            QVERIFY(f.page->upgradeButton()->isEnabled());
            QCOMPARE(f.shell.probeStops, pass + 1);
            // The check goes on, the earphone just written taken as seen.
            QCOMPARE(f.shell.probeResumes.size(), pass + 1);
            QVERIFY(f.shell.probeStarts.isEmpty());
            QVERIFY(waitUntil([&] { return !run->runThread(); }));
            QCOMPARE(FirmwareUpdater::instance().thread(), QThread::currentThread());
        }
        // The earphone already waited in the bootloader: no product of the window restarts for its run.
        QVERIFY(!f.logged("grace period"));
    }

    // An over-the-air run restarts the current dongle into its loader and writes it there, or writes a dongle already
    // waiting in its loader while another product is current. The loader's ids leave the monitor's table for the
    // run and come back; only the dongle the run restarted is given a reboot grace, and its end.
    void overTheAirRun_data()
    {
        QTest::addColumn<bool>("waiting");
        QTest::newRow("the current dongle, restarted into its loader") << false;
        QTest::newRow("a dongle waiting, the register dongle current") << true;
    }

    void overTheAirRun()
    {
        QFETCH(bool, waiting);
        FirmwareAreaFixture f;
        QVERIFY(f.isValid());
        DeviceMonitorThread monitor;
        f.shell.monitor = &monitor;
        auto loader = std::make_shared<SimOtaLoader>();
        loader->setChipId(CHIP_ID);
        std::shared_ptr<SimDspDongle> dongle;
        std::shared_ptr<SimRegisterDongle> current;
        if (waiting) {
            current = f.connectRegisterDongle("1.0.0");
            SimHidBus::instance().plug(loader);
            GLOB_is_wendmoor2_on_upgrade_state = true;
        } else {
            dongle = f.connectDspDongle("1.1");
            dongle->setChipId(CHIP_ID);
        }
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
        if (!waiting) {
            // The dongle restarts as its loader during the pause before the handshake.
            SimHidBus::instance().unplug(dongle);
            SimHidBus::instance().plug(loader);
        }
        QVERIFY(runEnds(run));
        if (!waiting)
            QCOMPARE(dongle->flash(0x3F000, 4).toHex(), QByteArray("0233d443"));
        QVERIFY(loaderLeftTable);
        QCOMPARE(loader->flash(0x10000000 + 4096, 4096), image.mid(4096, 4096));
        QVERIFY(loader->problems().isEmpty());
        QVERIFY(!GLOB_is_wendmoor2_on_upgrade_state);
        QVERIFY(GLOB_ShowDeviceToast);
        QVERIFY(monitor.isSupportedDevice(0x0666, 0x0888, 0, 0));
        // A run outlasting half the restart's grace renews it, as a loaded machine's may.
        if (waiting)
            QCOMPARE(f.logged("grace period: 16000 ms"), 0);
        else
            QVERIFY(f.logged("grace period: 16000 ms") >= 1);
        QCOMPARE(f.logged("grace period: 1020 ms"), waiting ? 0 : 1);
        QCOMPARE(stateIcon(f.page), int(FirmwareUpgradePage::Success));
        QVERIFY(f.page->upgradeButton()->isEnabled());
        if (waiting)
            QCOMPARE(current->writeCount(), 0);
    }

    // The current dongle, sent to its loader, finds none there within the restart's bound, or one that never
    // answers the handshake: no thread starts, and the run ends in words with the button back. A loader that never
    // came holds nothing to write; one that came still waits, known as the dongle the run restarted, to be pressed for
    // again. A mute loader there before the restart is another dongle's: the run does not take it, and the page, once
    // the user moves on, lets it go as a loader never known without asking it again.
    void aLoaderMissingOrMuteEndsTheRun_data()
    {
        QTest::addColumn<bool>("loaderComes");
        QTest::addColumn<bool>("loaderBefore");
        QTest::addColumn<QString>("error");
        QTest::newRow("no loader comes") << false << false << "设备未进入升级状态";
        QTest::newRow("the loader never answers") << true << false << "握手失败";
        QTest::newRow("only a mute loader there before") << false << true << "设备未进入升级状态";
    }

    void aLoaderMissingOrMuteEndsTheRun()
    {
        QFETCH(bool, loaderComes);
        QFETCH(bool, loaderBefore);
        QFETCH(QString, error);
        FirmwareAreaFixture f;
        QVERIFY(f.isValid());
        const auto dongle = f.connectDspDongle("1.1");
        dongle->setChipId(CHIP_ID);
        // Its time-out running out is what is checked.
        f.timings.otaReplyTimeoutMs = QUIET_REPLY_MS;
        f.area->setTimings(f.timings);
        auto loader = std::make_shared<SimOtaLoader>();
        loader->setFault(0x110, SimOtaLoader::Fault::Silent);
        if (loaderBefore)
            SimHidBus::instance().plug(loader);
        dongle->setRestartHook([&] {
            if (loaderComes)
                SimHidBus::instance().plug(loader);
        });
        UpgradeRunControl *run = f.area->runControl();
        run->setFirmwarePath(f.writeFile("dongle.bin", SimOtaLoader::sampleImage(4096)));
        f.page->upgradeButton()->setEnabled(false);
        QSignalSpy ended(run, &UpgradeRunControl::runEnded);
        run->onStartUpgrade();
        QVERIFY(GLOB_is_wendmoor2_on_upgrade_state);
        QVERIFY(ended.wait(RUN_LIMIT_MS));
        QCOMPARE(ended.takeFirst(), QVariantList { false });
        QCOMPARE(f.page->stateLabel()->text(), error);
        QCOMPARE(stateIcon(f.page), int(FirmwareUpgradePage::Failure));
        QVERIFY(f.page->upgradeButton()->isEnabled());
        QVERIFY(!run->runThread());
        QVERIFY(!run->isRunUnderWay());
        // The run's end stays said until the user moves on; only then does the page look at what waits.
        QCOMPARE(bool(GLOB_is_wendmoor2_on_upgrade_state), loaderComes || loaderBefore);
        f.area->pageShown(FirmwarePages::PAGE_CODE);
        QTRY_COMPARE(bool(GLOB_is_wendmoor2_on_upgrade_state), loaderComes);
        QCOMPARE(run->runWroteAt().node.isEmpty(), !loaderComes);
        const FirmwareTarget there = f.area->waitingDevices().named(FirmwareTarget::OtaLoader);
        QCOMPARE(f.area->waitingDevices().model(there), loaderComes ? QStringLiteral("WENDMOOR II") : QString());
        // Asked once whose it is, a mute loader is not asked again.
        QCOMPARE(loader->commands(), loaderComes || loaderBefore ? QVector<quint16> { 0x110 } : QVector<quint16>());
        QVERIFY(GLOB_ShowDeviceToast);
        SimHidBus::instance().unplug(loader);
    }

    // A run for a device waiting in a loader, the register dongle current, fails: the state line says why beside the
    // failure icon, the bar goes and the button comes back. A device still there still waits, so the next run is
    // for it, not for the current product, whether it answered in the run or not; one gone waits no more. The serial
    // run's end looks for the bootloader again, taking the one there as named, and leaves the earphone's records;
    // the loader's ids are watched again.
    void aFailedRunLeavesItsDeviceWaiting_data()
    {
        QTest::addColumn<bool>("overTheAir");
        QTest::addColumn<bool>("stays");
        QTest::addColumn<QString>("error"); // empty: whatever the device's going makes of it
        QTest::addColumn<bool>("mute"); // there all along, never answering
        QTest::newRow("the bootloader refuses the handshake") << false << true << "握手失败" << false;
        QTest::newRow("the bootloader never answers the handshake") << false << true << "握手失败" << true;
        QTest::newRow("the bootloader gone mid-write") << false << false << "" << false;
        QTest::newRow("the loader refuses a write") << true << true << "写入flash数据失败" << false;
        QTest::newRow("the loader gone mid-write") << true << false << "" << false;
    }

    void aFailedRunLeavesItsDeviceWaiting()
    {
        QFETCH(bool, overTheAir);
        QFETCH(bool, stays);
        QFETCH(QString, error);
        QFETCH(bool, mute);
        FirmwareAreaFixture f;
        QVERIFY(f.isValid());
        DeviceMonitorThread monitor;
        f.shell.monitor = &monitor;
        const auto current = f.connectRegisterDongle("1.0.0");
        UpgradeRunControl *run = f.area->runControl();
        SimSerialBootloader bootloader;
        auto loader = std::make_shared<SimOtaLoader>();
        QByteArray image;
        if (overTheAir) {
            loader->setChipId(CHIP_ID);
            SimHidBus::instance().plug(loader);
            image = SimOtaLoader::sampleImage(8192);
            // Gone: silent at a write, and pulled out while the run waits for the answer.
            loader->setFault(0x121, stays ? SimOtaLoader::Fault::WriteStatus : SimOtaLoader::Fault::Silent, 3);
            if (!stays) {
                f.timings.otaReplyTimeoutMs = RUN_LIMIT_MS;
                f.area->setTimings(f.timings);
            }
            GLOB_is_wendmoor2_on_upgrade_state = true;
        } else {
            QVERIFY(bootloader.open());
            // Where its record was made, which tells it: a port nothing tells gives way to the current product.
            bootloader.setUsbPlace(QStringLiteral("3-1"));
            bootloader.setPresent(true);
            FirmwareUpdater::instance().setPortEnumerator(bootloader.ports());
            image = SimSerialBootloader::sampleImage(4096);
            if (stays) {
                bootloader.setFault(SimSerialBootloader::Step::Handshake,
                                    mute ? SimSerialBootloader::Fault::Silent : SimSerialBootloader::Fault::Refuse);
            } else {
                bootloader.setPacketHook([&bootloader](int index) {
                    if (index == 1)
                        bootloader.setPresent(false);
                });
                bootloader.setFault(SimSerialBootloader::Step::DataPacket, SimSerialBootloader::Fault::HangUp, 1);
            }
            addRecord();
            GLOB_is_dsp_ear_on_upgrade_state = true;
        }
        run->setFirmwarePath(f.writeFile("waiting.bin", image));
        f.page->upgradeButton()->setEnabled(false);
        QSignalSpy ended(run, &UpgradeRunControl::runEnded);
        run->onStartUpgrade();
        if (overTheAir && !stays) {
            QVERIFY(waitUntil([&] { return loader->commands().count(0x121) > 3; }));
            SimHidBus::instance().unplug(loader);
        }
        QVERIFY(!ended.isEmpty() || ended.wait(RUN_LIMIT_MS));
        if (!error.isEmpty())
            QCOMPARE(f.page->stateLabel()->text(), error);
        QCOMPARE(stateIcon(f.page), int(FirmwareUpgradePage::Failure));
        QVERIFY(f.page->progressBar()->isHidden());
        QVERIFY(f.page->upgradeButton()->isEnabled());
        QVERIFY(GLOB_ShowDeviceToast);
        QCOMPARE(bool(overTheAir ? GLOB_is_wendmoor2_on_upgrade_state : GLOB_is_dsp_ear_on_upgrade_state), stays);
        if (overTheAir) {
            QVERIFY(monitor.isSupportedDevice(0x0666, 0x0888, 0, 0));
        } else {
            QCOMPARE(f.shell.probeStarts, (QVector<QPair<int, int>>()));
            QCOMPARE(f.shell.probeResumes, QVector<int> { 1000 });
            QCOMPARE(DatabaseManager::instance()->getAllUpgradeDevices().size(), 1);
        }
        if (!stays)
            return;

        // Pressed again: the device that waits gets its image, and the current product is sent nothing.
        if (overTheAir)
            loader->setFault(0x121, SimOtaLoader::Fault::None);
        else
            bootloader.setFault(SimSerialBootloader::Step::Handshake, SimSerialBootloader::Fault::None);
        QVERIFY(waitUntil([&] { return !run->runThread(); }));
        run->onStartUpgrade();
        QVERIFY(runEnds(run));
        QCOMPARE(stateIcon(f.page), int(FirmwareUpgradePage::Success));
        if (overTheAir)
            QCOMPARE(loader->flash(0x10000000 + 4096, 4096), image.mid(4096, 4096));
        else
            QCOMPARE(bootloader.image(), image);
        QCOMPARE(current->writeCount(), 0);
        QVERIFY(!f.logged("grace period"));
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
                // Each run's device comes to wait anew: written, the last one restarted.
                GLOB_is_dsp_ear_on_upgrade_state = !overTheAir;
                GLOB_is_wendmoor2_on_upgrade_state = overTheAir;
                if (overTheAir) {
                    SimHidBus::instance().unplug(loader);
                    SimHidBus::instance().plug(loader);
                } else {
                    f.area->waitingDeviceArrived({ serial.portPath() });
                }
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
