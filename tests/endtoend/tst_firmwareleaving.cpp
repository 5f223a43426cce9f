#include "DemoRig.h"
#include "DevicePages.h"
#include "EndToEndKit.h"
#include "FirmwarePageChecks.h"
#include "FirmwarePages.h"
#include "FirmwareRunChecks.h"
#include "FirmwareUpdater.h"
#include "FirmwareUpgradeFlow.h"
#include "FirmwareUpgradePage.h"
#include "MainWindow.h"
#include "Monitor/DeviceMonitorThread.h"
#include "ShownProductChecks.h"
#include "SideBar.h"
#include "SimHidBus.h"
#include "SimOtaLoader.h"
#include "SimRegisterDongle.h"
#include "SimSerialBootloader.h"
#include "TestHelpers.h"
#include "TestRegistry.h"

#include <QFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

using namespace EndToEnd;
using TestHelpers::waitUntil;

namespace {

using Product = DemoRig::Product;
using View = FirmwarePageView;

// At the program's pace, but for a restart's hold as long as the program's, which no wait here outlasts, and a
// loader's silence that lasts as long as the program waits for it (only a pull ends it then).
void keepPaceHoldingLong(FirmwareDemo &f)
{
    FirmwareTimings timings = keepPaceHoldingRestarts(f);
    timings.otaReplyTimeoutMs = FirmwareTimings().otaReplyTimeoutMs;
    f.firmware().setTimings(timings);
}

// From now on the monitor scans only when the test says.
void scanOnlyWhenTold(FirmwareDemo &f)
{
    monitorOf(f).setUsbScanInterval(3600 * 1000);
}

// Once the product's hold is over (waited for a while, as a user takes a while), the monitor scans once.
void scanOnceItsHoldIsOver(FirmwareDemo &f, int product)
{
    DeviceMonitorThread &monitor = monitorOf(f);
    const QString id = ShownProductChecks::productId(product);
    waitUntil([&] { return !monitor.isInGracePeriod(id); }, 3000);
    monitor.scanUsbDevices();
}

// The page names the product with what it holds now and the run's success or a word on its version, ready.
std::function<bool(const View &)> backWith(int product, const QString &version)
{
    return [product, version](const View &view) {
        return view.name == named(dongle(product).model) && view.current == version && view.button && !view.bar;
    };
}

} // namespace

// A dongle pulled during its own run, before its loader or bootloader came or mid-write, is gone from the product
// menu and no longer current at the monitor's first scan once the run has ended, not once a restart's hold is over.
// The same dongle written whole and back is the look-alike: it stays.
class TestPulledDuringTheirRun : public QObject
{
    Q_OBJECT

    enum Pull { NotPulled, BeforeItsLoader, MidWrite };

private slots:
    void aDonglePulledDuringItsRunGoesAtTheFirstScan_data()
    {
        QTest::addColumn<int>("product");
        QTest::addColumn<int>("pull");
        for (const int product : { Product::RegisterDongle, Product::DspDongle }) {
            const QByteArray name = dongle(product).model.toUtf8();
            QTest::addRow("%s pulled before its loader came", name.constData()) << product << int(BeforeItsLoader);
            QTest::addRow("%s pulled mid-write", name.constData()) << product << int(MidWrite);
            QTest::addRow("%s written whole and back", name.constData()) << product << int(NotPulled);
        }
    }

    void aDonglePulledDuringItsRunGoesAtTheFirstScan()
    {
        QFETCH(int, product);
        QFETCH(int, pull);
        FirmwareDemo f;
        QVERIFY(openAtPace(f));
        keepPaceHoldingLong(f);
        FirmwareUpgradePage &page = f.page();
        DevicePages &pages = f.demo.pages();
        const Dongle &pressed = dongle(product);
        const QString id = ShownProductChecks::productId(product);
        const bool overTheAir = product == Product::DspDongle;
        QVERIFY2(showOffer(f, product), qPrintable(describeNow(f)));

        restartDongleInto(f, product, pull == BeforeItsLoader ? Absent : AtOnce, pressed.newest);
        if (pull == MidWrite && overTheAir) {
            // Pulled, it never comes back.
            f.atRunsEnd(nullptr);
        } else if (pull == MidWrite) {
            // The bootloader goes as its third packet comes.
            f.bootloader.setPacketHook([&f](int index) {
                if (index == 2)
                    f.bootloader.setPresent(false);
            });
            f.bootloader.setFault(SimSerialBootloader::Step::DataPacket, SimSerialBootloader::Fault::HangUp, 2);
        }
        f.press();
        if (pull == MidWrite && overTheAir) {
            // The loader leaves as its third block is written: that one goes unanswered until then.
            QVERIFY(waitUntil([&] { return f.loader != nullptr; }, 10000));
            f.loader->setFault(0x121, SimOtaLoader::Fault::Silent, 2);
            QVERIFY(waitUntil([&] { return f.loader->commands().count(0x121) >= 3; }, 10000));
            SimHidBus::instance().unplug(f.loader);
        }
        QVERIFY(f.runEnded());
        if (pull == NotPulled) {
            QCOMPARE(f.outcome, Succeeded);
            if (!overTheAir)
                comeBackWithNewest(f, product, pressed.newest);
            QVERIFY2(settles(page, backWith(product, pressed.newest)), qPrintable(describeNow(f)));
        } else {
            QVERIFY2(f.outcome != Succeeded, qPrintable(f.outcome));
        }

        scanOnlyWhenTold(f);
        scanOnceItsHoldIsOver(f, product);
        if (pull == NotPulled) {
            QVERIFY2(settles(page, backWith(product, pressed.newest)), qPrintable(describeNow(f)));
            QVERIFY(listed(f, product));
            QCOMPARE(pages.currentDeviceId(), id);
            return;
        }
        QVERIFY2(waitUntil([&] { return !listed(f, product) && pages.currentDeviceId() != id; }, 5000),
                 "still listed or current after the first scan since its run ended");
    }
};

// GERVA written while the DSP dongle was chosen, back from its restart: pulled a while after, it is gone from the
// product menu at the monitor's first scan, as when it came back current. Not pulled, it stays listed and is shown
// with what was written when chosen (the look-alike).
class TestBackWhileAnotherIsCurrent : public QObject
{
    Q_OBJECT

private slots:
    void aProductBackFromItsRunEndsItsHold_data()
    {
        QTest::addColumn<bool>("pulled");
        QTest::newRow("pulled after its return") << true;
        QTest::newRow("not pulled") << false;
    }

    void aProductBackFromItsRunEndsItsHold()
    {
        QFETCH(bool, pulled);
        FirmwareDemo f;
        QVERIFY(openAtPace(f));
        keepPaceHoldingLong(f);
        // The late bootloader shows up by the window's clock, which the product chosen during the run holds up.
        FirmwareUpdater::Timings serial = FirmwareUpdater::instance().timings();
        serial.bootloaderWaitMs = FirmwareUpdater::Timings().bootloaderWaitMs;
        FirmwareUpdater::instance().setTimings(serial);
        DemoRig &rig = f.rig();
        const Dongle &gerva = dongle(Product::RegisterDongle);
        const QString dspId = ShownProductChecks::productId(Product::DspDongle);
        QVERIFY2(showOffer(f, Product::RegisterDongle), qPrintable(describeNow(f)));
        restartDongleInto(f, Product::RegisterDongle, Late, gerva.newest);
        f.press();
        QVERIFY(waitUntil([&] { return rig.registerDongle().switchCount() > 0; }, 10000));
        QVERIFY(showFirmwareOf(f, Product::DspDongle));
        QVERIFY(f.runEnded());
        QCOMPARE(f.outcome, Succeeded);

        LogLineCount reopened("DevicePages::onDeviceRebootReconnected deviceId");
        comeBackWithNewest(f, Product::RegisterDongle, gerva.newest);
        QVERIFY(waitUntil([&] { return reopened.count() > 0; }, 10000));
        scanOnlyWhenTold(f);
        if (pulled)
            rig.unplug(Product::RegisterDongle);
        scanOnceItsHoldIsOver(f, Product::RegisterDongle);
        if (pulled) {
            QVERIFY2(waitUntil([&] { return !listed(f, Product::RegisterDongle); }, 5000),
                     "still listed after the first scan since the pull");
        }
        // The DSP dongle stays current either way.
        QVERIFY2(placeSettles(f.demo.window(), [&](const WindowPlace &place) { return place.product == dspId; }),
                 qPrintable(placeOf(f.demo.window()).describe()));
        if (pulled)
            return;
        QVERIFY(listed(f, Product::RegisterDongle));
        QVERIFY(showFirmwareOf(f, Product::RegisterDongle));
        QVERIFY2(settles(f.page(), backWith(Product::RegisterDongle, gerva.newest)), qPrintable(describeNow(f)));
    }
};

// GERVA leaves the window, the next product (TAVI on the same side bar, or the DSP dongle) becoming current. When its
// own run left it waiting in the serial bootloader, the window stays on the firmware page, under the next product's
// bar, with the run's failure. When the earphone TELRUNE came to wait there by itself, GERVA's pull is the normal
// return home, every bar at home: from the firmware page that names TELRUNE, and from GERVA's EQ page with no product
// left.
class TestWindowAfterLeaving : public QObject
{
    Q_OBJECT

private slots:
    void theFirmwarePageStaysOnlyForItsOwnRun_data()
    {
        QTest::addColumn<bool>("ownRun"); // else TELRUNE waits by itself
        QTest::addColumn<int>("next"); // the product current next; -1 for none
        QTest::addColumn<bool>("fromEq"); // GERVA leaves from its EQ page, else from its firmware page
        QTest::newRow("its run left it waiting, TAVI next on the same bar") << true << int(Product::Earphone) << false;
        QTest::newRow("its run left it waiting, WENDMOOR II next") << true << int(Product::DspDongle) << false;
        QTest::newRow("TELRUNE waiting, from the firmware page, WENDMOOR II next")
            << false << int(Product::DspDongle) << false;
        QTest::newRow("TELRUNE waiting, from the EQ page, none left") << false << -1 << true;
    }

    void theFirmwarePageStaysOnlyForItsOwnRun()
    {
        QFETCH(bool, ownRun);
        QFETCH(int, next);
        QFETCH(bool, fromEq);
        FirmwareDemo f;
        QVERIFY(openAtPace(f));
        DemoRig &rig = f.rig();
        MainWindow &window = f.demo.window();
        FirmwareUpgradePage &page = f.page();
        QVERIFY2(showOffer(f, Product::RegisterDongle), qPrintable(describeNow(f)));
        // GERVA and the product to come next are all that is left.
        for (const int other : { Product::DspDongle, Product::DacAmp, Product::SoundCard, Product::Earphone }) {
            if (other != next)
                rig.unplug(Product(other));
        }
        QVERIFY(waitUntil([&] { return f.demo.pages().productList().size() == (next < 0 ? 1 : 2); }, 10000));

        if (ownRun) {
            // Its bootloader never answers: the run fails with it waiting there, and its hold ends. The firmware page
            // was reached through the window's navigation, the bar's firmware entry not chosen: the window stays on
            // it however it got there.
            restartDongleInto(f, Product::RegisterDongle, Mute, dongle(Product::RegisterDongle).newest);
            f.press();
            QVERIFY(f.runEnded());
            QCOMPARE(f.outcome, HandshakeFailed);
        } else {
            // Its bootloader check opens the firmware page on GERVA's bar.
            QVERIFY(f.startWaiting(false));
            QVERIFY2(settles(page, waitingNamed(Telrune)), qPrintable(describeNow(f)));
            const int entry = fromEq ? 2 : firmwareEntryOf(0);
            window.familySideBar(0)->setCurrentIndex(entry);
            QVERIFY2(placeSettles(window, [&](const WindowPlace &place) { return place.entries.value(0) == entry; }),
                     qPrintable(placeOf(window).describe()));
            rig.unplug(Product::RegisterDongle);
        }
        QVERIFY(waitUntil([&] { return !listed(f, Product::RegisterDongle); }, 10000));

        const QString nextId = next < 0 ? QString() : ShownProductChecks::productId(next);
        if (!ownRun) {
            QVERIFY2(placeSettles(window,
                                  [&](const WindowPlace &place) {
                                      return place.page == 0 && place.entries == QVector<int>(4, 0)
                                          && place.product == nextId;
                                  }),
                     qPrintable(placeOf(window).describe()));
            return;
        }
        const int bar = next == Product::Earphone ? 0 : 1;
        QVERIFY2(placeSettles(window,
                              [&](const WindowPlace &place) {
                                  return place.page == FirmwarePages::STACK_INDEX && place.bar == bar
                                      && place.entries.value(bar) == firmwareEntryOf(bar) && place.product == nextId;
                              }),
                 qPrintable(placeOf(window).describe()));
        QVERIFY2(settles(page,
                         [](const View &view) {
                             return view.shown && view.line == HandshakeFailed
                                 && view.icon == FirmwareUpgradePage::Failure && view.button && !view.bar;
                         }),
                 qPrintable(describeNow(f)));
    }
};

namespace {

// When GERVA is taken away and brought back, around the chip tool's run.
enum GervaPull { StaysOnTheBus, BeforeThePause, WithinThePause, DuringThePauseBackAfter };

// The chip tool in its place marks its start, then runs until the file `release` is there (a minute at most): the
// device monitor stays paused that long.
bool placeToolHeldUntil(FirmwareDemo &f, const QString &release)
{
    QFile tool(f.flow().toolPath());
    const QByteArray script = "#!/bin/sh\ntouch '" + f.toolMark.toUtf8() + "'\ni=0\nwhile [ ! -e '" + release.toUtf8()
        + "' ] && [ $i -lt 1200 ]; do sleep 0.05; i=$((i+1)); done\n";
    if (!tool.open(QIODevice::WriteOnly | QIODevice::Truncate) || tool.write(script) != script.size())
        return false;
    tool.close();
    return tool.setPermissions(tool.permissions() | QFileDevice::ExeOwner);
}

void letToolEnd(const QString &release)
{
    QFile(release).open(QIODevice::WriteOnly);
}

} // namespace

// The chip tool's run pauses the device monitor, which reports every product offline meanwhile: GERVA's failed run,
// its switch ignored, is still said on its page once the tool is over, also when GERVA was pulled and plugged back
// within the pause, unseen. GERVA really pulled and plugged back before the tool's run is the look-alike: its failure
// is forgotten; and so it is when GERVA, pulled while the tool runs, is missing once the pause is over and plugged
// back later.
class TestMonitorPauses : public QObject
{
    Q_OBJECT

private slots:
    void aPauseIsNoLeaving_data()
    {
        QTest::addColumn<int>("pull");
        QTest::newRow("GERVA stays on the bus") << int(StaysOnTheBus);
        QTest::newRow("GERVA pulled and plugged back") << int(BeforeThePause);
        QTest::newRow("GERVA pulled and plugged back within the pause") << int(WithinThePause);
        QTest::newRow("GERVA pulled during the pause, plugged back after it") << int(DuringThePauseBackAfter);
    }

    void aPauseIsNoLeaving()
    {
        QFETCH(int, pull);
        FirmwareDemo f;
        QVERIFY(openAtPace(f));
        const QString toolRelease = f.flow().firmwareFolder() + QStringLiteral("/tool released");
        // Whatever happens, the tool ends before the window.
        const auto toolEnds = qScopeGuard([&] { letToolEnd(toolRelease); });
        QVERIFY(placeToolHeldUntil(f, toolRelease));
        DemoRig &rig = f.rig();
        FirmwareUpgradePage &page = f.page();
        const QString id = ShownProductChecks::productId(Product::RegisterDongle);
        const auto failureSaid = [](const View &view) {
            return view.name == named(dongle(Product::RegisterDongle).model) && view.line == NoBootloader
                && view.icon == FirmwareUpgradePage::Failure && view.button
                && view.current == dongle(Product::RegisterDongle).holds;
        };
        QVERIFY2(showOffer(f, Product::RegisterDongle), qPrintable(describeNow(f)));
        // It takes the switch but stays as it is: no bootloader comes.
        rig.registerDongle().setSwitchHook([] {});
        f.press();
        QVERIFY(f.runEnded());
        QCOMPARE(f.outcome, NoBootloader);
        QVERIFY2(settles(page, failureSaid), qPrintable(describeNow(f)));
        if (pull == BeforeThePause) {
            rig.unplug(Product::RegisterDongle);
            QVERIFY(waitUntil([&] { return !listed(f, Product::RegisterDongle); }, 10000));
            rig.plug(Product::RegisterDongle);
            QVERIFY(waitUntil([&] { return listed(f, Product::RegisterDongle); }, 10000));
        }

        // The DAC/amplifier's firmware goes to the chip tool.
        publishNewest(rig, QStringLiteral("KYRAL"), SimSerialBootloader::sampleImage(16 * 1024));
        QVERIFY(showFirmwareOf(f, Product::DacAmp));
        QSignalSpy offline(&monitorOf(f), &DeviceMonitorThread::usbDeviceOffline);
        f.press();
        QVERIFY(waitUntil([&] { return QFile::exists(f.toolMark); }, 10000));
        const auto pausedGerva = [&] {
            for (const QList<QVariant> &report : offline) {
                const DeviceInfo info = report.at(0).value<DeviceInfo>();
                if (info.deviceId == id && info.monitorPaused)
                    return true;
            }
            return false;
        };
        const auto allListedBut = [&](int missing) {
            for (int product = 0; product < Product::ProductCount; ++product) {
                if (listed(f, product) == (product == missing))
                    return false;
            }
            return true;
        };
        // The tool runs on: the pause has taken GERVA off the list, its report saying it comes of the pause.
        QVERIFY(waitUntil([&] { return pausedGerva() && !listed(f, Product::RegisterDongle); }, 10000));
        if (pull == WithinThePause || pull == DuringThePauseBackAfter)
            rig.unplug(Product::RegisterDongle);
        if (pull == WithinThePause)
            rig.plug(Product::RegisterDongle);
        letToolEnd(toolRelease);
        if (pull == DuringThePauseBackAfter) {
            // The first scan after the pause has listed every other product again, not GERVA.
            QVERIFY2(waitUntil([&] { return allListedBut(Product::RegisterDongle); }, 10000),
                     qPrintable(describeNow(f)));
            rig.plug(Product::RegisterDongle);
        }
        // GERVA is listed again once the tool is over, and so is every product.
        QVERIFY(waitUntil([&] { return allListedBut(-1); }, 10000));

        QVERIFY(showFirmwareOf(f, Product::RegisterDongle));
        if (pull == StaysOnTheBus || pull == WithinThePause)
            QVERIFY2(settles(page, failureSaid), qPrintable(describeNow(f)));
        else
            QVERIFY2(settles(page, offerOf(Product::RegisterDongle)), qPrintable(describeNow(f)));
    }
};

HALVORIS_TEST_CLASS(TestPulledDuringTheirRun)
HALVORIS_TEST_CLASS(TestBackWhileAnotherIsCurrent)
HALVORIS_TEST_CLASS(TestWindowAfterLeaving)
HALVORIS_TEST_CLASS(TestMonitorPauses)
#include "tst_firmwareleaving.moc"
