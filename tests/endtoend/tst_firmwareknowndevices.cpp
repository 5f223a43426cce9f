#include "DemoRig.h"
#include "DevicePages.h"
#include "EndToEndKit.h"
#include "FirmwarePageChecks.h"
#include "FirmwarePages.h"
#include "FirmwareRunChecks.h"
#include "FirmwareUpdater.h"
#include "FirmwareUpgradePage.h"
#include "Globals.h"
#include "MainWindow.h"
#include "ShownProductChecks.h"
#include "SimDspDongle.h"
#include "SimHidBus.h"
#include "SimOtaLoader.h"
#include "SimRegisterDongle.h"
#include "SimSerialBootloader.h"
#include "TestHelpers.h"
#include "TestRegistry.h"

#include <QTest>

using namespace EndToEnd;
using TestHelpers::waitUntil;

namespace {

using Product = DemoRig::Product;
using View = FirmwarePageView;

// A press for the device named, to its run's end.
bool pressToOutcome(FirmwareDemo &f)
{
    f.press();
    return f.runEnded();
}

} // namespace

// Item by item, a bootloader or a loader takes a model's image only when the program knows it is that model's device.
// A serial bootloader does not say whose it is: the run that switched GERVA writes the one port that came where GERVA
// is plugged in once it left, never TELRUNE's (which came with it, was there before, or went and came back meanwhile);
// one that came elsewhere is no reason to write. A waiting port is named by the run that sent it there, else by the
// pending record of a failed upgrade made at its USB place (TELRUNE's here). The dongles' loader
// of the restarted WENDMOOR II is the one that came where it is plugged in: a loader elsewhere, silent, unreadable or
// a twin's of the same ids, is not asked and not written. Each case has a look-alike in which the right device is
// written; the simulators' own records tell which flash took which image.
class TestImagesGoWhereTheyBelong : public QObject
{
    Q_OBJECT

    enum Switch {
        TelruneComesFirst, // TELRUNE's port comes with GERVA's after its switch, listed first
        GervaComesFirst,
        SwitchIgnored, // GERVA ignores its switch while TELRUNE waits unseen
        SwitchTaken,
        TelruneBackBeforeGervas, // TELRUNE's port, there before, goes and comes back during the switch's wait
        TelruneBackGervasNever,
        AnotherComesGervasNever, // only another earphone's port comes, elsewhere
        TelruneStays,
    };

    enum Record {
        HandshakeFailedGervaBack, // GERVA's run fails at the handshake; GERVA is plugged in again, running
        ResetRefusedBackWithNewest, // GERVA's reset refused; GERVA back holding the newest
        HandshakeFailedRestartedBack, // as the first, the program started again with GERVA running
        LeftInBootloaderRestarted, // GERVA left in its bootloader, the program started again without it
    };

    enum Loader {
        UnreadElsewhere, // a loader without ids arrives elsewhere before the dongle's own
        UnreadOwn, // the dongle's own loader keeps no ids
        SilentElsewhere, // a silent loader arrives elsewhere before the dongle's own
        SilentOwn, // the dongle's own loader is silent
        TwinsElsewhere, // a twin WENDMOOR II's loader, the same ids, arrives elsewhere before the dongle's own
        TwinsAfterOwn,
    };

private slots:
    void theSwitchedEarphoneAloneIsWritten_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("(a) TELRUNE's port comes with GERVA's, listed first") << int(TelruneComesFirst);
        QTest::newRow("(a) look-alike: GERVA's port listed first") << int(GervaComesFirst);
        QTest::newRow("(b, e) GERVA ignores its switch while TELRUNE waits") << int(SwitchIgnored);
        QTest::newRow("(b, e) look-alike: GERVA takes its switch while TELRUNE waits") << int(SwitchTaken);
        QTest::newRow("(c) TELRUNE's port goes and comes back before GERVA's comes") << int(TelruneBackBeforeGervas);
        QTest::newRow("(c) TELRUNE's port goes and comes back, GERVA's never comes") << int(TelruneBackGervasNever);
        QTest::newRow("(c) another earphone's port comes elsewhere, GERVA's never comes")
            << int(AnotherComesGervasNever);
        QTest::newRow("(c) look-alike: TELRUNE's port stays") << int(TelruneStays);
    }

    void theSwitchedEarphoneAloneIsWritten()
    {
        QFETCH(int, kind);
        FirmwareDemo f;
        QVERIFY(openAtPace(f));
        const bool gervaComes = kind == TelruneComesFirst || kind == GervaComesFirst || kind == SwitchTaken
            || kind == TelruneBackBeforeGervas || kind == TelruneStays;
        // GERVA, back after its run, is awaited as long as the program awaits it.
        if (gervaComes)
            keepPaceHoldingRestarts(f);
        FirmwareUpgradePage &page = f.page();
        DemoRig &rig = f.rig();
        SimSerialBootloader telrune(f.bootloader.portList());
        QVERIFY(telrune.open());
        placeTelrune(telrune);
        QVERIFY2(showOffer(f, Product::RegisterDongle), qPrintable(describeNow(f)));
        // The bootloader check does not look until the run is over: TELRUNE waits unseen, and the press is GERVA's.
        f.demo.window().startCheckingUpgradeDevice(1, 20);
        const bool telruneWaits = kind == SwitchIgnored || kind == SwitchTaken || kind == TelruneBackBeforeGervas
            || kind == TelruneBackGervasNever || kind == TelruneStays;
        if (telruneWaits)
            telrune.setPresent(true);
        // Its wait for the port bounded as the program's, so that a port coming late by the window's clock is in time.
        FirmwareUpdater::Timings timings = FirmwareUpdater::instance().timings();
        timings.bootloaderWaitMs = FirmwareUpdater::Timings().bootloaderWaitMs;
        FirmwareUpdater::instance().setTimings(timings);
        const QString newest = dongle(Product::RegisterDongle).newest;
        rig.registerDongle().setSwitchHook([&f, &telrune, kind] {
            if (kind == SwitchIgnored)
                return;
            f.rig().unplug(Product::RegisterDongle);
            if (kind == TelruneComesFirst || kind == AnotherComesGervasNever)
                telrune.setPresent(true);
            if (kind == TelruneBackBeforeGervas || kind == TelruneBackGervasNever)
                telrune.setPresent(false);
            if (kind == TelruneComesFirst || kind == GervaComesFirst || kind == SwitchTaken || kind == TelruneStays)
                f.bootloader.setPresent(true);
            if (kind == GervaComesFirst)
                telrune.setPresent(true);
        });
        f.press();
        if (kind == TelruneBackBeforeGervas || kind == TelruneBackGervasNever) {
            // The run looks while TELRUNE's port is away, and again once it is back, before GERVA's comes.
            QVERIFY(waitUntil([&] { return rig.registerDongle().switchCount() > 0; }, 10000));
            QVERIFY(portsLookedAt(*f.bootloader.portList()));
            telrune.setPresent(true);
            QVERIFY(portsLookedAt(*f.bootloader.portList()));
            if (kind == TelruneBackBeforeGervas)
                f.bootloader.setPresent(true);
        }
        QVERIFY(f.runEnded());
        QCOMPARE(f.outcome, gervaComes ? Succeeded : NoBootloader);
        QCOMPARE(imageIn(f.bootloader), gervaComes ? QLatin1Char('G') : QChar());
        QVERIFY2(telrune.steps().empty(), "TELRUNE's bootloader was asked during GERVA's run");
        if (gervaComes)
            comeBackWithNewest(f, Product::RegisterDongle, newest);

        // TELRUNE, waiting, is named as itself once the user moves on from the run's end, whatever GERVA's record says,
        // and the press writes its own image into it alone.
        QVERIFY(showPageAgain(f));
        QVERIFY2(settles(page, waitingNamed(Telrune)), qPrintable(describeNow(f)));
        const int gervaSteps = int(f.bootloader.steps().size());
        QVERIFY(pressToOutcome(f));
        QCOMPARE(f.outcome, Succeeded);
        QCOMPARE(imageIn(telrune), QLatin1Char('T'));
        QCOMPARE(int(f.bootloader.steps().size()), gervaSteps);
    }

    void aRecordNamesOnlyItsOwnEarphone_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("(d) GERVA's handshake failed, GERVA plugged in again") << int(HandshakeFailedGervaBack);
        QTest::newRow("(d) GERVA's reset refused, GERVA back with the newest") << int(ResetRefusedBackWithNewest);
        QTest::newRow("(d) GERVA's handshake failed, the program started again with GERVA running")
            << int(HandshakeFailedRestartedBack);
        QTest::newRow("(d) look-alike: GERVA left in its bootloader, the program started again")
            << int(LeftInBootloaderRestarted);
    }

    void aRecordNamesOnlyItsOwnEarphone()
    {
        QFETCH(int, kind);
        FirmwareDemo f;
        QVERIFY(openAtPace(f));
        SimSerialBootloader telrune(f.bootloader.portList());
        QVERIFY(telrune.open());
        placeTelrune(telrune);
        QVERIFY2(showOffer(f, Product::RegisterDongle), qPrintable(describeNow(f)));
        const Dongle &gerva = dongle(Product::RegisterDongle);
        const bool handshake = kind != ResetRefusedBackWithNewest;
        restartDongleInto(f, Product::RegisterDongle, AtOnce, gerva.newest);
        if (handshake)
            f.bootloader.setFault(SimSerialBootloader::Step::Handshake, SimSerialBootloader::Fault::Refuse);
        else
            f.bootloader.setFault(SimSerialBootloader::Step::Reset, SimSerialBootloader::Fault::Refuse);
        QVERIFY(pressToOutcome(f));
        QCOMPARE(f.outcome, handshake ? HandshakeFailed : QStringLiteral("复位命令失败"));
        f.bootloader.setFault(SimSerialBootloader::Step::Handshake, SimSerialBootloader::Fault::None);
        f.bootloader.setFault(SimSerialBootloader::Step::Reset, SimSerialBootloader::Fault::None);
        if (kind == LeftInBootloaderRestarted) {
            // Started again with GERVA still in its bootloader: the record names it, and the press writes GERVA's
            // image.
            QVERIFY(restartAtPace(f, { Product::RegisterDongle }));
            QVERIFY(waitUntil([] { return GLOB_is_dsp_ear_on_upgrade_state.load(); }, 10000));
            const Waiting gervaWaiting { gerva.model, gerva.newest, false };
            QVERIFY2(settles(f.page(), waitingNamed(gervaWaiting)), qPrintable(describeNow(f)));
            QVERIFY(pressToOutcome(f));
            QCOMPARE(f.outcome, Succeeded);
            QCOMPARE(imageIn(f.bootloader), QLatin1Char('G'));
            QVERIFY(telrune.steps().empty());
            return;
        }
        // GERVA runs again: out of its bootloader, or back from its reset with the newest.
        if (kind == HandshakeFailedRestartedBack) {
            f.bootloader.setPresent(false);
            QVERIFY(restartAtPace(f));
        } else {
            const QString back = handshake ? gerva.holds : gerva.newest;
            comeBackWithNewest(f, Product::RegisterDongle, back);
            // Listed all through its restart: the window has taken it back once the page names it with what it holds.
            QVERIFY2(settles(f.page(),
                             [&](const View &view) { return view.name == named(gerva.model) && view.current == back; }),
                     qPrintable(describeNow(f)));
        }
        const QString id = ShownProductChecks::productId(Product::RegisterDongle);
        QVERIFY(waitUntil([&] { return f.demo.pages().productList().indexOfId(id) >= 0; }, 10000));

        // TELRUNE comes to its bootloader later: named TELRUNE, and written with TELRUNE's image.
        const int gervaSteps = int(f.bootloader.steps().size());
        f.demo.window().startCheckingUpgradeDevice(0, 20);
        telrune.setPresent(true);
        QVERIFY(waitUntil([] { return GLOB_is_dsp_ear_on_upgrade_state.load(); }, 10000));
        QVERIFY2(settles(f.page(), waitingNamed(Telrune)), qPrintable(describeNow(f)));
        QVERIFY(pressToOutcome(f));
        QCOMPARE(f.outcome, Succeeded);
        QCOMPARE(imageIn(telrune), QLatin1Char('T'));
        QCOMPARE(int(f.bootloader.steps().size()), gervaSteps);
    }

    void theRestartedDongleAloneIsWritten_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("(f) a loader without ids arrives elsewhere before its own") << int(UnreadElsewhere);
        QTest::newRow("(f) look-alike: its own loader keeps no ids") << int(UnreadOwn);
        QTest::newRow("(f) a silent loader arrives elsewhere before its own") << int(SilentElsewhere);
        QTest::newRow("(f) look-alike: its own loader is silent") << int(SilentOwn);
        QTest::newRow("(f) a twin's loader arrives elsewhere before its own") << int(TwinsElsewhere);
        QTest::newRow("(f) look-alike: a twin's loader arrives after its own") << int(TwinsAfterOwn);
    }

    void theRestartedDongleAloneIsWritten()
    {
        QFETCH(int, kind);
        FirmwareDemo f;
        QVERIFY(openAtPace(f));
        // Its own loader comes late by the window's clock, which a loaded machine holds up for seconds: the run waits
        // for it as long as the program does.
        FirmwareTimings timings = keepProgramsPace(f);
        timings.loaderWaitMs = FirmwareTimings().loaderWaitMs;
        f.firmware().setTimings(timings);
        FirmwareUpgradePage &page = f.page();
        QVERIFY2(showOffer(f, Product::DspDongle), qPrintable(describeNow(f)));
        const QString newest = dongle(Product::DspDongle).newest;
        const QString dspPlace = DemoRig::place(Product::DspDongle);
        std::shared_ptr<SimOtaLoader> other;
        f.rig().dspDongle().setRestartHook([&f, &other, kind, dspPlace] {
            f.rig().unplug(Product::DspDongle);
            const auto own = [&f, kind, dspPlace] {
                if (kind == UnreadOwn) {
                    f.loader = std::make_shared<SimOtaLoader>();
                    f.loader->setPlace(dspPlace);
                    SimHidBus::instance().plug(f.loader);
                    return;
                }
                f.loader = plugLoaderOf(DemoDspProductId);
                if (kind == SilentOwn)
                    f.loader->setFault(0x110, SimOtaLoader::Fault::Silent);
            };
            const auto another = [&other, kind] {
                if (kind == UnreadElsewhere) {
                    other = std::make_shared<SimOtaLoader>();
                    other->setPlace(otherSocket());
                    SimHidBus::instance().plug(other);
                    return;
                }
                other = plugLoaderAt(
                    kind == TwinsElsewhere || kind == TwinsAfterOwn ? DemoDspProductId : GreloProductId, otherSocket());
                if (kind == SilentElsewhere)
                    other->setFault(0x110, SimOtaLoader::Fault::Silent);
            };
            if (kind == UnreadOwn || kind == SilentOwn) {
                own();
            } else if (kind == TwinsAfterOwn) {
                own();
                later(f, another);
            } else {
                // Its own comes a while after the other: alone meanwhile, the other was taken for it.
                another();
                later(f, own);
            }
        });
        const bool written = kind != SilentOwn;
        if (written)
            f.atRunsEnd([&f, newest] { comeBackWithNewest(f, Product::DspDongle, newest); });
        QVERIFY(pressToOutcome(f));
        QCOMPARE(f.outcome, written ? Succeeded : HandshakeFailed);
        QVERIFY(f.loader);
        QCOMPARE(imageIn(*f.loader), written ? QLatin1Char('W') : QChar());
        const bool anotherComes = kind != UnreadOwn && kind != SilentOwn;
        QVERIFY(waitUntil([&] { return bool(other) == anotherComes; }, 10000));
        if (!anotherComes) {
            QVERIFY2(settles(page,
                             written ? endedWith(Product::DspDongle, Succeeded, FirmwareUpgradePage::Success)
                                     : endedWith(Product::DspDongle, HandshakeFailed, FirmwareUpgradePage::Failure)),
                     qPrintable(describeNow(f)));
            if (!written)
                SimHidBus::instance().unplug(f.loader);
            return;
        }
        QVERIFY2(!EndToEnd::written(*other), "another loader was written");
        SimHidBus::instance().unplug(other);
    }
};

HALVORIS_TEST_CLASS(TestImagesGoWhereTheyBelong)
#include "tst_firmwareknowndevices.moc"
