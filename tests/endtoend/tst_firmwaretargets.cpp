#include "DemoRig.h"
#include "DevicePages.h"
#include "EndToEndKit.h"
#include "FakeCloud.h"
#include "FakeCloudFirmware.h"
#include "FirmwarePages.h"
#include "FirmwareRunChecks.h"
#include "FirmwareUpgradeFlow.h"
#include "FirmwareUpgradePage.h"
#include "Globals.h"
#include "Monitor/UsbDeviceInfo.h"
#include "ShownProductChecks.h"
#include "SimHidBus.h"
#include "SimOtaLoader.h"
#include "SimRegisterDongle.h"
#include "SimSerialBootloader.h"
#include "TestHelpers.h"
#include "TestRegistry.h"
#include "USBDevice/GervaHid.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace EndToEnd;

namespace {

using Product = DemoRig::Product;
constexpr int ProductCount = DemoRig::ProductCount;

// When a device waiting for its image leaves.
enum Moment { Downloading, PageShown, AfterFailedRun, DuringRun };

// The image written into the loader's flash, but for its first page, which carries the checksums filled in.
bool loaderHolds(const SimOtaLoader &loader, const QByteArray &image)
{
    return loader.flash(0x10000000 + 4096, image.size() - 4096) == image.mid(4096);
}

} // namespace

// Which device a firmware upgrade writes, in the whole window: a device waiting for its image before the current
// product, else the current product itself.
class TestFirmwareTargets : public QObject
{
    Q_OBJECT

private slots:
    // A device waiting for its image, GRELO in the dongles' loader or an earphone in the serial bootloader, is the one
    // the firmware page names and the upgrade button writes, whichever product is current, and with none: its
    // version is asked for (with nothing compared with the current product's), its file downloaded and it alone
    // written. The current product stays current, its record included, and is sent nothing. With the DSP dongle
    // current, a WENDMOOR II running its application is plugged in beside GRELO's loader.
    void aWaitingDeviceGetsItsOwnImage_data()
    {
        QTest::addColumn<bool>("overTheAir"); // the dongles' loader; else the earphones' serial bootloader
        QTest::addColumn<int>("current"); // -1: no product
        for (const bool overTheAir : { true, false }) {
            for (int current = -1; current < ProductCount; ++current) {
                const QString with = current < 0
                    ? QStringLiteral("alone")
                    : QStringLiteral("the ") + ShownProductChecks::productName(current) + QStringLiteral(" current");
                QTest::addRow("%s, %s", overTheAir ? "GRELO in its loader" : "an earphone in the bootloader",
                              qPrintable(with))
                    << overTheAir << current;
            }
        }
    }

    void aWaitingDeviceGetsItsOwnImage()
    {
        QFETCH(bool, overTheAir);
        QFETCH(int, current);
        FirmwareDemo f;
        QVERIFY(f.open());
        DemoRig &rig = f.rig();
        DevicePages &pages = f.demo.pages();
        ShownProductChecks checks(f.demo);
        const QString model = QLatin1String(overTheAir ? "GRELO" : "TELRUNE");
        const QByteArray image
            = overTheAir ? SimOtaLoader::sampleImage(16 * 1024) : SimSerialBootloader::sampleImage(16 * 1024);
        const QString file = publishNewest(rig, model, image);
        if (current < 0) {
            for (int product = 0; product < ProductCount; ++product)
                rig.unplug(Product(product));
            QVERIFY(TestHelpers::waitUntil([&] { return pages.productList().isEmpty(); }, 10000));
        } else {
            checks.choose(current, true);
            checks.verifyShows(current, QStringLiteral("chosen"));
            QVERIFY2(checks.passed(), "the product shown as it was chosen");
            // GRELO's loader beside a WENDMOOR II running its application only while that one is current.
            if (overTheAir && current != Product::DspDongle) {
                const QString dongle = ShownProductChecks::productId(Product::DspDongle);
                rig.unplug(Product::DspDongle);
                QVERIFY(TestHelpers::waitUntil([&] { return pages.productList().indexOfId(dongle) < 0; }, 10000));
            }
        }
        const QString currentKey = pages.currentDeviceId();
        const QSharedPointer<UsbDeviceInfo> currentRecord = GLOB_CurrConnDeviceInfo.get();
        const int currentFamily = GLOB_CurrDeviceFamily;
        const auto verifyCurrentStays = [&] {
            QCOMPARE(pages.currentDeviceId(), currentKey);
            if (current >= 0) {
                QCOMPARE(GLOB_CurrConnDeviceInfo.get(), currentRecord);
                QCOMPARE(int(GLOB_CurrDeviceFamily), currentFamily);
            }
        };

        QVERIFY(f.startWaiting(overTheAir));
        f.demo.window().navigateTo(7);
        FirmwareUpgradePage &page = f.page();
        QVERIFY(TestHelpers::waitUntil(
            [&] { return page.deviceNameLabel()->text() == QStringLiteral("HALVORIS-") + model; }, 10000));
        QVERIFY(TestHelpers::waitUntil([&] { return page.newestVersionLabel()->text() == QLatin1String("999"); }));
        // No version of another device, and no word on one compared with it.
        QCOMPARE(page.currentVersionLabel()->text(), QString());
        QCOMPARE(page.stateLabel()->text(),
                 QStringLiteral("当前设备处于待升级状态，请点击「固件OTA升级」按钮进行升级"));
        verifyCurrentStays();

        f.press();
        QVERIFY(f.runEnded());
        QCOMPARE(f.outcome, QStringLiteral("固件升级成功！"));
        // What the press asked for; with nothing waiting any more the page then reads the current product's
        // versions again.
        QCOMPARE(firmwareRequests(rig).mid(0, 2), (QStringList { QStringLiteral("version of ") + model, file }));
        if (overTheAir)
            QVERIFY(loaderHolds(*f.loader, image));
        else
            QCOMPARE(f.bootloader.image(), image);
        QCOMPARE(f.runsStarted(), QStringList());
        verifyCurrentStays();
        if (current < 0)
            return;
        QCOMPARE(rig.settingWrites(Product(current)), QList<QByteArray>());
        // Nothing restarted the current product, so its removal right after the run is taken at once, not held
        // as a restart's would be.
        rig.unplug(Product(current));
        QVERIFY(TestHelpers::waitUntil([&] { return pages.productList().indexOfId(currentKey) < 0; }, 5000));
    }

    // A product's own upgrade, pressed for on its firmware page with nothing waiting: the DSP dongle restarts into its
    // loader and is written there, the register dongle is switched into the serial bootloader and written there,
    // the DAC/amplifier's file goes to the chip tool. No other product is touched.
    void aProductsOwnUpgradeRunsEndToEnd_data()
    {
        QTest::addColumn<int>("product");
        for (const int product : { Product::DspDongle, Product::RegisterDongle, Product::DacAmp })
            QTest::addRow("%s", qPrintable(ShownProductChecks::productName(product))) << product;
    }

    void aProductsOwnUpgradeRunsEndToEnd()
    {
        QFETCH(int, product);
        FirmwareDemo f;
        QVERIFY(f.open());
        DemoRig &rig = f.rig();
        ShownProductChecks checks(f.demo);
        const char *const models[] = { "WENDMOOR II", "GERVA", "KYRAL" };
        const QByteArray image = product == Product::DspDongle ? SimOtaLoader::sampleImage(16 * 1024)
                                                               : SimSerialBootloader::sampleImage(16 * 1024);
        const QString model = QLatin1String(models[product]);
        checks.choose(product, true);
        checks.verifyShows(product, QStringLiteral("chosen"));
        QVERIFY2(checks.passed(), "the product shown as it was chosen");
        const QString file = publishNewest(rig, model, image);
        rig.registerDongle().setSwitchHook([&f] { f.bootloader.setPresent(true); });
        f.demo.window().navigateTo(7);

        f.press();
        std::shared_ptr<SimOtaLoader> loader;
        QStringList expectedRuns;
        if (product == Product::DspDongle) {
            // The dongle restarts as its loader during the pause before the handshake.
            QVERIFY(TestHelpers::waitUntil([&] { return !f.runsStarted().isEmpty(); }, 10000));
            rig.unplug(Product::DspDongle);
            loader = plugLoaderOf(0x43D4);
            expectedRuns << QStringLiteral("the DSP dongle's loader reboot");
        } else if (product == Product::RegisterDongle) {
            // The earphone becomes its bootloader as it takes the switch, and leaves the bus as it restarts.
            QVERIFY(TestHelpers::waitUntil([&] { return !f.runsStarted().isEmpty(); }, 10000));
            rig.unplug(Product::RegisterDongle);
            expectedRuns << QStringLiteral("the register dongle's bootloader switch");
        } else {
            expectedRuns << QStringLiteral("the chip tool");
        }
        if (product == Product::DacAmp) {
            QVERIFY(TestHelpers::waitUntil([&] { return QFile::exists(f.toolMark); }, 10000));
            QCOMPARE(firmwareFiles(f.flow()), QStringList { QFileInfo(file).fileName() });
        } else {
            QVERIFY(f.runEnded());
            QCOMPARE(f.outcome, QStringLiteral("固件升级成功！"));
        }
        QCOMPARE(firmwareRequests(rig), (QStringList { QStringLiteral("version of ") + model, file }));
        if (product == Product::DspDongle)
            QVERIFY(loaderHolds(*loader, image));
        if (product == Product::RegisterDongle) {
            QCOMPARE(f.bootloader.image(), image);
            // Gone as it restarts into the bootloader, it is not taken for unplugged.
            QVERIFY(f.demo.pages().productList().indexOfId(ShownProductChecks::productId(product)) >= 0);
        }
        QCOMPARE(f.runsStarted(), expectedRuns);
    }

    // Two register-protocol earphones of different ids plugged, DRAVOM (0x0111, first in the switch's list) and the
    // demo's GERVA (0x1112), the one pressed for current: the bootloader switch reaches it alone, whether it answers
    // the switch or not, and its image goes into the bootloader it becomes. The other is sent no switch and stays
    // listed.
    void theSwitchReachesOnlyThePressedEarphone_data()
    {
        QTest::addColumn<bool>("dravomPressed"); // else GERVA
        QTest::addColumn<bool>("answers");
        for (const bool dravomPressed : { false, true }) {
            for (const bool answers : { true, false })
                QTest::addRow("%s pressed, the switch %s", dravomPressed ? "DRAVOM" : "GERVA",
                              answers ? "answered" : "unanswered")
                    << dravomPressed << answers;
        }
    }

    void theSwitchReachesOnlyThePressedEarphone()
    {
        QFETCH(bool, dravomPressed);
        QFETCH(bool, answers);
        FirmwareDemo f;
        QVERIFY(f.open());
        DemoRig &rig = f.rig();
        DevicePages &pages = f.demo.pages();
        auto dravom = std::make_shared<SimRegisterDongle>(0x0111, 2);
        dravom->setFirmwareVersion("1.1.8");
        dravom->setPlace(otherSocket());
        SimHidBus::instance().plug(dravom);
        const QString ids[]
            = { ShownProductChecks::productId(Product::RegisterDongle), QStringLiteral("USB_31B2_0111_2_5") };
        SimRegisterDongle *const earphones[] = { &rig.registerDongle(), dravom.get() };
        QVERIFY(TestHelpers::waitUntil([&] { return pages.productList().indexOfId(ids[1]) >= 0; }, 10000));
        for (SimRegisterDongle *earphone : earphones) {
            earphone->setAnswersSwitch(answers);
            // Whichever takes the switch leaves and becomes the bootloader in its socket. DRAVOM is held weakly: the
            // hook it keeps would otherwise keep it for ever.
            earphone->setSwitchHook([&f, earphone, unit = std::weak_ptr<SimRegisterDongle>(dravom)] {
                f.bootloader.setUsbPlace(earphone->place());
                if (const std::shared_ptr<SimRegisterDongle> own = unit.lock(); own.get() == earphone)
                    SimHidBus::instance().unplug(own);
                else
                    f.rig().unplug(Product::RegisterDongle);
                f.bootloader.setPresent(true);
            });
        }
        const int pressed = dravomPressed ? 1 : 0;
        const QString model = QLatin1String(dravomPressed ? "DRAVOM" : "GERVA");
        const QByteArray image = SimSerialBootloader::sampleImage(16 * 1024);
        const QString file = publishNewest(rig, model, image);
        chooseProduct(pages, ids[pressed]);
        QVERIFY(TestHelpers::waitUntil(
            [&] { return pages.currentDeviceId() == ids[pressed] && GLOB_map_gerva_hid.value(ids[pressed]); }, 10000));
        f.demo.window().navigateTo(7);

        f.press();
        QVERIFY(f.runEnded());
        QCOMPARE(f.outcome, QStringLiteral("固件升级成功！"));
        QCOMPARE(firmwareRequests(rig), (QStringList { QStringLiteral("version of ") + model, file }));
        QCOMPARE(f.bootloader.image(), image);
        QCOMPARE(earphones[pressed]->switchCount(), 1);
        QCOMPARE(earphones[1 - pressed]->switchCount(), 0);
        QVERIFY(pages.productList().indexOfId(ids[1 - pressed]) >= 0);
    }

    // A device waiting for its image leaves: GRELO from the dongles' loader with the register dongle current, or an
    // earphone from the serial bootloader with the DSP dongle current; during its download (which the cloud holds),
    // with the firmware page naming it, once a run for it failed with the device still there (the page keeps naming
    // it with the failure), or during its run (its failure is said under its name until the page is shown again). The
    // window lets it go at once: the offer ends with its download and staging file, the
    // button comes back, nothing is run, and the page names the current product again, without the waiting line, and
    // reads its versions again; nothing waits any more, so the next press is for the current product.
    void aWaitingDeviceThatLeavesIsLetGoAtOnce_data()
    {
        QTest::addColumn<bool>("overTheAir"); // the dongles' loader; else the earphones' serial bootloader
        QTest::addColumn<int>("moment");
        for (const bool overTheAir : { true, false }) {
            const char *device = overTheAir ? "the loader" : "the bootloader";
            QTest::addRow("%s, during its download", device) << overTheAir << int(Downloading);
            QTest::addRow("%s, with its page shown", device) << overTheAir << int(PageShown);
        }
        QTest::newRow("the bootloader, after a failed run") << false << int(AfterFailedRun);
        QTest::newRow("the bootloader, during its run") << false << int(DuringRun);
    }

    void aWaitingDeviceThatLeavesIsLetGoAtOnce()
    {
        QFETCH(bool, overTheAir);
        QFETCH(int, moment);
        FirmwareDemo f;
        QVERIFY(f.open());
        DemoRig &rig = f.rig();
        ShownProductChecks checks(f.demo);
        const Product current = overTheAir ? Product::RegisterDongle : Product::DspDongle;
        checks.choose(current, true);
        checks.verifyShows(current, QStringLiteral("chosen"));
        QVERIFY2(checks.passed(), "the product shown as it was chosen");
        FirmwareUpgradePage &page = f.page();
        const QString productName = page.deviceNameLabel()->text();
        QVERIFY(!productName.isEmpty());
        QVERIFY(TestHelpers::waitUntil([&] { return !page.currentVersionLabel()->text().isEmpty(); }));
        const QString productVersion = page.currentVersionLabel()->text();
        const QString waitingLine = QStringLiteral("当前设备处于待升级状态，请点击「固件OTA升级」按钮进行升级");
        const QString model = QLatin1String(overTheAir ? "GRELO" : "TELRUNE");
        publishNewest(rig, model,
                      overTheAir ? SimOtaLoader::sampleImage(16 * 1024) : SimSerialBootloader::sampleImage(16 * 1024));
        QVERIFY(f.startWaiting(overTheAir));
        f.demo.window().navigateTo(7);
        QVERIFY(TestHelpers::waitUntil(
            [&] {
                return page.deviceNameLabel()->text() == QStringLiteral("HALVORIS-") + model
                    && page.newestVersionLabel()->text() == QLatin1String("999");
            },
            10000));
        QCOMPARE(page.stateLabel()->text(), waitingLine);

        FakeCloud &cloud = rig.cloud().server();
        switch (moment) {
        case Downloading: {
            FakeCloud::Fault held;
            held.held = true;
            cloud.setFault(QStringLiteral("/files/*"), held);
            f.press();
            QVERIFY(TestHelpers::waitUntil([&] {
                return firmwareRequests(rig).contains(QStringLiteral("/files/firmware/") + model
                                                      + QStringLiteral(".bin"));
            }));
            break;
        }
        case AfterFailedRun:
            f.bootloader.setFault(SimSerialBootloader::Step::Handshake, SimSerialBootloader::Fault::Refuse);
            f.press();
            QVERIFY(f.runEnded());
            QCOMPARE(f.outcome, QStringLiteral("握手失败"));
            // Still there, it stays named with its failure, also when the page is shown again: only its going lets
            // it go.
            QVERIFY(showPageAgain(f));
            QCOMPARE(page.stateLabel()->text(), f.outcome);
            QCOMPARE(page.deviceNameLabel()->text(), QStringLiteral("HALVORIS-") + model);
            QVERIFY(GLOB_is_dsp_ear_on_upgrade_state.load());
            break;
        case DuringRun:
            // It hangs up at the second packet as it leaves.
            f.bootloader.setPacketHook([&f](int index) {
                if (index == 1)
                    f.bootloader.setPresent(false);
            });
            f.bootloader.setFault(SimSerialBootloader::Step::DataPacket, SimSerialBootloader::Fault::HangUp, 1);
            f.press();
            QVERIFY(f.runEnded());
            QVERIFY(f.outcome != QStringLiteral("固件升级成功！"));
            // Its failure stays said under its name, its going seen by the probe, until the user moves on.
            QVERIFY(TestHelpers::waitUntil([] { return !GLOB_is_dsp_ear_on_upgrade_state.load(); }));
            QVERIFY(!TestHelpers::waitUntil([&] { return page.stateLabel()->text() != f.outcome; }, 300));
            QCOMPARE(page.deviceNameLabel()->text(), QStringLiteral("HALVORIS-") + model);
            QCOMPARE(stateIcon(page), int(FirmwareUpgradePage::Failure));
            QVERIFY(showPageAgain(f));
            break;
        default:
            break;
        }
        if (moment != DuringRun) {
            if (overTheAir)
                SimHidBus::instance().unplug(f.loader);
            else
                f.bootloader.setPresent(false);
        }
        // A held download is still held: only the device's going lets the window go on.
        QVERIFY(TestHelpers::waitUntil([&] { return page.deviceNameLabel()->text() == productName; }, 5000));
        QVERIFY(page.upgradeButton()->isEnabled());
        QVERIFY(page.stateLabel()->text() != waitingLine);
        QVERIFY(!GLOB_is_dsp_ear_on_upgrade_state.load());
        QVERIFY(!GLOB_is_wendmoor2_on_upgrade_state.load());
        // The current product's own version is read again.
        QVERIFY(TestHelpers::waitUntil([&] { return page.currentVersionLabel()->text() == productVersion; }));
        if (moment == Downloading || moment == PageShown) {
            QCOMPARE(firmwareFiles(f.flow()), QStringList());
            cloud.releaseHeld();
            QCOMPARE(firmwareFiles(f.flow()), QStringList());
            QCOMPARE(f.outcome, QString());
        }
        QCOMPARE(f.runsStarted(), QStringList());
    }

    // NUVO and TALVEK ZY, whose application does not take the bootloader switch, current: a press downloads the file,
    // sends no switch and ends finding no bootloader. Nothing restarted, so the product unplugged right after leaves
    // the list at once, not once a restart's grace is over.
    void anUnswitchedProductIsNotHeldAsRestarting_data()
    {
        QTest::addColumn<int>("productId");
        QTest::addColumn<QString>("model");
        QTest::newRow("NUVO") << 0x1121 << QStringLiteral("NUVO");
        QTest::newRow("TALVEK ZY") << 0x1124 << QStringLiteral("TALVEK ZY");
    }

    void anUnswitchedProductIsNotHeldAsRestarting()
    {
        QFETCH(int, productId);
        QFETCH(QString, model);
        FirmwareDemo f;
        QVERIFY(f.open());
        DemoRig &rig = f.rig();
        DevicePages &pages = f.demo.pages();
        auto earphone = std::make_shared<SimRegisterDongle>(quint16(productId), 2, QStringLiteral("HALVORIS ") + model);
        earphone->setFirmwareVersion("1.1.8");
        earphone->setSwitchHook([&f] { f.bootloader.setPresent(true); });
        SimHidBus::instance().plug(earphone);
        const QString id = QStringLiteral("USB_31B2_%1_2_5").arg(productId, 4, 16, QLatin1Char('0')).toUpper();
        QVERIFY(TestHelpers::waitUntil([&] { return pages.productList().indexOfId(id) >= 0; }, 10000));
        const QString file = publishNewest(rig, model, SimSerialBootloader::sampleImage(16 * 1024));
        chooseProduct(pages, id);
        QVERIFY(TestHelpers::waitUntil([&] { return pages.currentDeviceId() == id && GLOB_map_gerva_hid.value(id); },
                                       10000));
        f.demo.window().navigateTo(7);

        f.press();
        QVERIFY(f.runEnded());
        QCOMPARE(f.outcome, QStringLiteral("打开串口失败"));
        QCOMPARE(firmwareRequests(rig), (QStringList { QStringLiteral("version of ") + model, file }));
        QCOMPARE(earphone->switchCount(), 0);
        SimHidBus::instance().unplug(earphone);
        QVERIFY(TestHelpers::waitUntil([&] { return pages.productList().indexOfId(id) < 0; }, 5000));
        QVERIFY(pages.currentDeviceId() != id);
    }

    // With nothing plugged the upgrade button says so and asks the cloud nothing, and the firmware page names no
    // product that is gone: with every product unplugged, after the dongles' loader came and went with nothing
    // plugged, and after the last product left while the loader waited.
    void nothingPluggedIsSaidSo_data()
    {
        QTest::addColumn<int>("loaderVisit"); // 0 none, 1 with nothing plugged, 2 while the last products left
        QTest::newRow("every product unplugged") << 0;
        QTest::newRow("a loader came and went") << 1;
        QTest::newRow("the products left while a loader waited") << 2;
    }

    void nothingPluggedIsSaidSo()
    {
        QFETCH(int, loaderVisit);
        FirmwareDemo f;
        QVERIFY(f.open());
        DemoRig &rig = f.rig();
        DevicePages &pages = f.demo.pages();
        FirmwareUpgradePage &page = f.page();
        f.demo.window().navigateTo(7);
        QVERIFY(TestHelpers::waitUntil([&] { return !page.deviceNameLabel()->text().isEmpty(); }, 10000));
        const auto plugLoader = [&] {
            QVERIFY(f.startWaiting(true));
            f.demo.window().navigateTo(7);
            QVERIFY(TestHelpers::waitUntil(
                [&] { return page.deviceNameLabel()->text() == QLatin1String("HALVORIS-GRELO"); }, 10000));
        };
        if (loaderVisit == 2)
            plugLoader();
        for (int product = 0; product < ProductCount; ++product)
            rig.unplug(Product(product));
        QVERIFY(TestHelpers::waitUntil([&] { return pages.productList().isEmpty(); }, 10000));
        if (loaderVisit == 1)
            plugLoader();
        if (f.loader) {
            SimHidBus::instance().unplug(f.loader);
            QVERIFY(TestHelpers::waitUntil([] { return !GLOB_is_wendmoor2_on_upgrade_state.load(); }, 10000));
        }
        QCOMPARE(page.deviceNameLabel()->text(), QString());

        RecordingNotices &notices = f.demo.notices();
        notices.toasts.clear();
        notices.alerts.clear();
        f.press();
        QCOMPARE(notices.toasts, QStringList { QStringLiteral("当前尚未连接设备") });
        QCOMPARE(notices.alerts, QStringList());
        QVERIFY(page.upgradeButton()->isEnabled());
        QCOMPARE(firmwareRequests(rig), QStringList());
        QCOMPARE(page.deviceNameLabel()->text(), QString());
    }
};

HALVORIS_TEST_CLASS(TestFirmwareTargets)
#include "tst_firmwaretargets.moc"
