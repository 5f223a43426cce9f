#include "DemoRig.h"
#include "DevicePages.h"
#include "EndToEndKit.h"
#include "FirmwarePages.h"
#include "FirmwareRunChecks.h"
#include "FirmwareUpgradePage.h"
#include "Globals.h"
#include "MainWindow.h"
#include "Monitor/DeviceMonitorThread.h"
#include "ShownProductChecks.h"
#include "SimDspDongle.h"
#include "SimHidBus.h"
#include "SimOtaLoader.h"
#include "SimRegisterDongle.h"
#include "SimSerialBootloader.h"
#include "TestHelpers.h"
#include "TestRegistry.h"

#include <QLabel>
#include <QTest>

using namespace EndToEnd;
using TestHelpers::waitUntil;

namespace {

using Product = DemoRig::Product;

const QString Succeeded = QStringLiteral("固件升级成功！");
const QString WaitingLine = QStringLiteral("当前设备处于待升级状态，请点击「固件OTA升级」按钮进行升级");

// The window with the restarts of this table never taken for removals: what the page says is the point here, not
// how long the monitor waits for a device that restarts. The pause after a success is long enough for the window to
// hear, meanwhile, that the device has left its loader.
bool openPatient(FirmwareDemo &f)
{
    if (!f.open())
        return false;
    f.demo.window().deviceMonitor()->setRebootGracePeriod(60000);
    FirmwareTimings timings = quickFirmwareTimings();
    timings.successPauseMs = 300;
    f.firmware().setTimings(timings);
    return true;
}

// The lines the page showed from the first that is the outcome on, each once.
QStringList linesAfter(const FirmwarePageSamples &samples, const QString &outcome)
{
    QStringList lines;
    for (const FirmwarePageSamples::Sample &sample : samples.from(outcome))
        lines << sample.line;
    lines.removeDuplicates();
    return lines;
}

} // namespace

// What the firmware page says after a run, in the whole window over the simulated dongles, the serial bootloader and
// the dongles' loader, sampled from the press until the device written is back and the page is shown again: the
// run's outcome stays, a version is read from a device only once it is back, and no offer names what it holds.
class TestFirmwareOutcomes : public QObject
{
    Q_OBJECT

private slots:
    // The current product's own upgrade: the DSP dongle restarts into its loader and is written there, the register
    // dongle restarts into the serial bootloader. Pressed once, or pressed again after a run that failed with the
    // product left where it waits (the register dongle's bootloader refusing packet 3, the dongle's loader a write).
    // The product restarts into its new firmware at once, before the window hears the run has ended, or some while
    // after the page showed the outcome. From the run's end the page names the product with the outcome, also once
    // shown again; its current version is the one read before the run, then none while it is away, then the one it
    // comes back with. That decides the line as at every show: back with the newest, the success stays and no offer
    // names it; back with less (an image older than the cloud's newest), the newest is offered.
    void aProductsOwnRunEndsWithWhatItHolds_data()
    {
        QTest::addColumn<int>("product");
        QTest::addColumn<bool>("retried");
        QTest::addColumn<bool>("backAtOnce");
        QTest::addColumn<bool>("backOlder"); // with less than the newest, which it is then offered
        for (const int product : { Product::RegisterDongle, Product::DspDongle }) {
            const QByteArray name = ShownProductChecks::productName(product).toUtf8();
            QTest::addRow("%s, first time, back before the end is shown", name.constData())
                << product << false << true << false;
            QTest::addRow("%s, retried, back after the end is shown", name.constData())
                << product << true << false << false;
            QTest::addRow("%s, first time, back older than the newest", name.constData())
                << product << false << false << true;
            QTest::addRow("%s, retried, back older than the newest", name.constData())
                << product << true << true << true;
        }
    }

    void aProductsOwnRunEndsWithWhatItHolds()
    {
        QFETCH(int, product);
        QFETCH(bool, retried);
        QFETCH(bool, backAtOnce);
        QFETCH(bool, backOlder);
        FirmwareDemo f;
        QVERIFY(openPatient(f));
        DemoRig &rig = f.rig();
        QVERIFY2(chooseShown(f, product), "the product shown as it was chosen");
        const bool dsp = product == Product::DspDongle;
        const QString model = QLatin1String(dsp ? "WENDMOOR II" : "GERVA");
        const QString before = QLatin1String(dsp ? "101" : "1.1.8");
        const QString written = QLatin1String(dsp ? "120" : "1.2.0");
        const QString back = backOlder ? QLatin1String(dsp ? "110" : "1.1.9") : written;
        publishNewest(rig, model,
                      dsp ? SimOtaLoader::sampleImage(16 * 1024) : SimSerialBootloader::sampleImage(16 * 1024),
                      written);
        FirmwareUpgradePage &page = f.page();
        f.demo.window().navigateTo(7);
        QVERIFY(waitUntil([&] { return page.currentVersionLabel()->text() == before; }));
        const QString productName = page.deviceNameLabel()->text();

        // The product takes the command and restarts as its loader, or as the bootloader.
        std::shared_ptr<SimOtaLoader> loader;
        if (dsp) {
            rig.dspDongle().setRestartHook([&] {
                rig.unplug(Product::DspDongle);
                loader = plugLoaderOf(0x43D4);
                if (retried)
                    loader->setFault(0x121, SimOtaLoader::Fault::WriteStatus, 3);
            });
        } else {
            rig.registerDongle().setSwitchHook([&] {
                f.bootloader.setPresent(true);
                rig.unplug(Product::RegisterDongle);
            });
            if (retried)
                f.bootloader.setFault(SimSerialBootloader::Step::DataPacket, SimSerialBootloader::Fault::Refuse, 3);
        }
        // Written, the device restarts into its new firmware: where it waited is gone, and the product is back.
        const auto leaveLoader = [&] {
            if (dsp)
                SimHidBus::instance().unplug(loader);
            else
                f.bootloader.setPresent(false);
        };
        const auto comeBack = [&] {
            if (dsp)
                rig.dspDongle().setChipVersion(back.toLatin1());
            else
                rig.registerDongle().setFirmwareVersion(back.toLatin1());
            rig.plug(Product(product));
        };
        FirmwarePageSamples samples(page);

        if (retried) {
            f.press();
            QVERIFY(f.runEnded());
            QCOMPARE(f.outcome, dsp ? QStringLiteral("写入flash数据失败") : QStringLiteral("第 3 包数据未收到确认"));
            // It still waits where the run left it, named with its failure, to be pressed for again.
            QVERIFY(dsp ? GLOB_is_wendmoor2_on_upgrade_state.load() : GLOB_is_dsp_ear_on_upgrade_state.load());
            QVERIFY(showPageAgain(f));
            QCOMPARE(page.deviceNameLabel()->text(), QStringLiteral("HALVORIS-") + model);
            QCOMPARE(page.stateLabel()->text(), f.outcome);
            if (dsp)
                loader->setFault(0x121, SimOtaLoader::Fault::None);
            else
                f.bootloader.setFault(SimSerialBootloader::Step::DataPacket, SimSerialBootloader::Fault::None);
        }
        f.atRunsEnd([&] {
            leaveLoader();
            if (backAtOnce)
                comeBack();
        });
        f.press();
        QVERIFY(f.runEnded());
        QCOMPARE(f.outcome, Succeeded);
        QCOMPARE(page.deviceNameLabel()->text(), productName);
        if (!backAtOnce) {
            QCOMPARE(page.currentVersionLabel()->text(), QString());
            comeBack();
        }
        QVERIFY(waitUntil([&] { return page.currentVersionLabel()->text() == back; }, 10000));
        // The version it is back with decides, as at every show: the newest keeps the success, an older one is
        // offered the newest.
        const auto offered = [&] { return samples.offersOf(written, Succeeded); };
        QVERIFY(waitUntil([&] { return offered().size() == int(backOlder); }));
        const QString said = backOlder ? offered().constFirst() : Succeeded;
        QVERIFY(showPageAgain(f));

        QCOMPARE(page.deviceNameLabel()->text(), productName);
        QCOMPARE(page.stateLabel()->text(), said);
        QCOMPARE(page.currentVersionLabel()->text(), back);
        QCOMPARE(page.newestVersionLabel()->text(), written);
        QCOMPARE(linesAfter(samples, Succeeded),
                 backOlder ? (QStringList { Succeeded, said }) : QStringList { Succeeded });
        // Before the run what it held, then nothing while it is away, then what it holds.
        QStringList versions;
        for (const FirmwarePageSamples::Sample &sample : samples.samples()) {
            if (versions.isEmpty() || versions.last() != sample.current)
                versions << sample.current;
        }
        versions.removeAll(QString());
        QCOMPARE(versions, (QStringList { before, back }));
    }

    // A device written where it waited beside another product: GRELO in the dongles' loader beside the register dongle,
    // an earphone in the serial bootloader beside the DSP dongle, and the earphone in the bootloader with GRELO
    // waiting in its loader too. It restarts into its new firmware and comes back beside the product; the page keeps
    // naming it with the run's outcome until it is shown again, GRELO waiting or not, and then names the product with
    // its own version, or GRELO. What was written is never offered.
    void aWaitingDevicesRunKeepsItsOutcome_data()
    {
        QTest::addColumn<bool>("overTheAir");
        QTest::addColumn<bool>("loaderWaitsToo");
        QTest::newRow("GRELO in its loader beside the register dongle") << true << false;
        QTest::newRow("an earphone in the bootloader beside the DSP dongle") << false << false;
        QTest::newRow("an earphone in the bootloader, GRELO in its loader") << false << true;
    }

    void aWaitingDevicesRunKeepsItsOutcome()
    {
        QFETCH(bool, overTheAir);
        QFETCH(bool, loaderWaitsToo);
        FirmwareDemo f;
        QVERIFY(openPatient(f));
        DemoRig &rig = f.rig();
        DevicePages &pages = f.demo.pages();
        FirmwareUpgradePage &page = f.page();
        const int current = overTheAir || loaderWaitsToo ? Product::RegisterDongle : Product::DspDongle;
        QVERIFY2(chooseShown(f, current), "the product shown as it was chosen");
        f.demo.window().navigateTo(7);
        QVERIFY(waitUntil([&] { return !page.currentVersionLabel()->text().isEmpty(); }));
        const QString productName = page.deviceNameLabel()->text();
        const QString productVersion = page.currentVersionLabel()->text();

        const QString model = QLatin1String(overTheAir ? "GRELO" : "TELRUNE");
        const QString written = QLatin1String(overTheAir ? "1.3.0" : "1.4.0");
        publishNewest(rig, model,
                      overTheAir ? SimOtaLoader::sampleImage(16 * 1024) : SimSerialBootloader::sampleImage(16 * 1024),
                      written);
        if (loaderWaitsToo) {
            publishNewest(rig, QStringLiteral("GRELO"), SimOtaLoader::sampleImage(16 * 1024), QStringLiteral("1.3.0"));
            QVERIFY(f.startWaiting(true));
        }
        QVERIFY(f.startWaiting(overTheAir));
        f.demo.window().navigateTo(7);
        QVERIFY(waitUntil(
            [&] {
                return page.deviceNameLabel()->text() == QStringLiteral("HALVORIS-") + model
                    && page.newestVersionLabel()->text() == written;
            },
            10000));

        FirmwarePageSamples samples(page);
        f.leaveWhenWritten(overTheAir);
        f.press();
        QVERIFY(f.runEnded());
        // Its success is said under its own name, and stays there whatever waits beside it.
        const QString writtenName = QStringLiteral("HALVORIS-") + model;
        QCOMPARE(f.outcome, Succeeded);
        QCOMPARE(samples.from(Succeeded).value(0).name, writtenName);
        QVERIFY(waitUntil([&] { return page.deviceNameLabel()->text() == writtenName; }));
        // Back with its new firmware, listed beside the product.
        std::shared_ptr<SimHidDevice> back;
        if (overTheAir) {
            auto dongle = std::make_shared<SimDspDongle>(0xC222, 3);
            dongle->setChipVersion(written.toLatin1());
            back = dongle;
        } else {
            auto earphone = std::make_shared<SimRegisterDongle>(0x0111, 2);
            earphone->setFirmwareVersion(written.toLatin1());
            back = earphone;
        }
        const int listed = pages.productList().size();
        SimHidBus::instance().plug(back);
        QVERIFY(waitUntil([&] { return pages.productList().size() > listed; }, 10000));
        QCOMPARE(page.deviceNameLabel()->text(), writtenName);
        QCOMPARE(page.stateLabel()->text(), Succeeded);
        QCOMPARE(linesAfter(samples, Succeeded), QStringList { Succeeded });

        QVERIFY(showPageAgain(f));
        if (loaderWaitsToo) {
            QVERIFY(waitUntil(
                [&] {
                    return page.deviceNameLabel()->text() == QLatin1String("HALVORIS-GRELO")
                        && page.newestVersionLabel()->text() == QLatin1String("1.3.0");
                },
                10000));
            QCOMPARE(page.stateLabel()->text(), WaitingLine);
            QCOMPARE(page.currentVersionLabel()->text(), QString());
        } else {
            QVERIFY(waitUntil([&] {
                return page.deviceNameLabel()->text() == productName
                    && page.currentVersionLabel()->text() == productVersion && !page.stateLabel()->text().isEmpty();
            }));
            QVERIFY(page.stateLabel()->text() != Succeeded);
        }
        QCOMPARE(samples.offersOf(written, Succeeded), QStringList());
        QCOMPARE(pages.currentDeviceId(), ShownProductChecks::productId(current));
    }

    // The earphone written in the serial bootloader restarts into its new firmware; later an upgrade of it fails in
    // the same socket and leaves it in the bootloader again while the program runs. The window notices the second
    // visit, names it waiting (without the first run's icon) and writes it again, as the first time.
    void aSecondBootloaderVisitIsNamed()
    {
        FirmwareDemo f;
        QVERIFY(openPatient(f));
        DemoRig &rig = f.rig();
        FirmwareUpgradePage &page = f.page();
        QVERIFY2(chooseShown(f, Product::DspDongle), "the product shown as it was chosen");
        const QByteArray image = SimSerialBootloader::sampleImage(16 * 1024);
        publishNewest(rig, QStringLiteral("TELRUNE"), image, QStringLiteral("1.4.0"));
        FirmwarePageSamples samples(page);

        for (int visit = 0; visit < 2; ++visit) {
            if (visit == 0) {
                QVERIFY(f.startWaiting(false));
            } else {
                recordFailedUpgrade(QStringLiteral("TELRUNE"), f.bootloader.usbPlace());
                f.bootloader.setPresent(true);
                QVERIFY(waitUntil([] { return GLOB_is_dsp_ear_on_upgrade_state.load(); }, 10000));
            }
            // The check shows the firmware page naming it.
            QVERIFY2(waitUntil(
                         [&] {
                             return page.deviceNameLabel()->text() == QLatin1String("HALVORIS-TELRUNE")
                                 && page.stateLabel()->text() == WaitingLine;
                         },
                         10000),
                     qPrintable(QStringLiteral("visit %1").arg(visit + 1)));
            // No icon of the run before beside it.
            QVERIFY(page.stateIconLabel()->isHidden());
            LogLineCount gone("bootloader present: false");
            f.leaveWhenWritten(false);
            f.press();
            QVERIFY(f.runEnded());
            QCOMPARE(f.outcome, Succeeded);
            QCOMPARE(f.bootloader.image(), image);
            // The check has seen it go.
            QVERIFY(waitUntil([&] { return gone.count() > 0; }, 10000));
            QVERIFY(!GLOB_is_dsp_ear_on_upgrade_state.load());
            QCOMPARE(page.stateLabel()->text(), Succeeded);
        }
        QVERIFY(showPageAgain(f));
        QVERIFY(waitUntil([&] { return page.currentVersionLabel()->text() == QLatin1String("101"); }));
        QCOMPARE(samples.offersOf(QStringLiteral("1.4.0"), WaitingLine), QStringList());
    }
};

HALVORIS_TEST_CLASS(TestFirmwareOutcomes)
#include "tst_firmwareoutcomes.moc"
