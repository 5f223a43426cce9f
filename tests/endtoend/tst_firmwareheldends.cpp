#include "DemoRig.h"
#include "DevicePages.h"
#include "EarphonePortChecks.h"
#include "EndToEndKit.h"
#include "FirmwarePageChecks.h"
#include "FirmwareRunChecks.h"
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

#include <memory>

using namespace EndToEnd;
using TestHelpers::waitUntil;

namespace {

using Product = DemoRig::Product;
using View = FirmwarePageView;

// GERVA is written where it waits, or refuses the handshake: its own run (it is current, and restarts into its
// bootloader at its own socket), or the retry of the earphone its own run left there. `asRunEnds` runs once the run's
// thread is over, before the window hears of its end. The window looks for bootloaders often from then on, having
// seen GERVA's port, as the run's end leaves it.
bool runGerva(FirmwareDemo &f, bool refused, const std::function<void()> &asRunEnds = {})
{
    if (listed(f, Product::RegisterDongle)) {
        if (!showOffer(f, Product::RegisterDongle))
            return false;
        restartDongleInto(f, Product::RegisterDongle, AtOnce, gerva().newest);
    }
    f.bootloader.setFault(SimSerialBootloader::Step::Handshake,
                          refused ? SimSerialBootloader::Fault::Refuse : SimSerialBootloader::Fault::None);
    if (asRunEnds)
        f.atRunsEnd(asRunEnds);
    f.press();
    const bool ended = f.runEnded();
    f.bootloader.setFault(SimSerialBootloader::Step::Handshake, SimSerialBootloader::Fault::None);
    // In its bootloader it runs no more: the window takes it off the list of products.
    if (!ended || f.outcome != (refused ? HandshakeFailed : Succeeded)
        || !waitUntil([&] { return !listed(f, Product::RegisterDongle); }, 10000))
        return false;
    f.demo.window().resumeCheckingUpgradeDevice(20, f.bootloader.portPath());
    return portsLookedAt(*f.bootloader.portList());
}

// GERVA's run has failed and left it waiting at its own socket, named with the failure.
std::function<bool(const View &)> gervaFailed()
{
    return [](const View &view) {
        return view.shown && view.name == named(gerva().model) && view.line == HandshakeFailed
            && view.icon == FirmwareUpgradePage::Failure && view.button && !view.bar;
    };
}

} // namespace

// A run's end stays said under its device until the user moves on (the page shown again, a press, another product
// chosen), whatever waits beside it: an earphone's port the window cannot tell, a told port or a dongle's loader that
// came during the run; for a run of a waiting earphone (GERVA's retry where its own failed run left it, TELRUNE hung up
// mid-write) and a product's own run (the DSP dongle into its loader, GERVA into its bootloader). Only then is the
// other named: the untold port with its own words, a press refused, unless the DSP dongle is current, whose own offer
// comes first; a dongle's loader named before its prompt, written with its own image. Alone beside nothing, the end
// stays the same and moving on names the product. The simulators' own records tell which flash took which image.
class TestRunEndsBesideWaitingDevices : public QObject
{
    Q_OBJECT

    enum Run {
        GervasRetry, // GERVA's retry where its failed run left it, another earphone's untold port waiting elsewhere
        GervasRetryAlone,
        TelruneHungUp, // TELRUNE's port hangs up mid-write, the untold port waiting
        DspDonglesOwn, // the DSP dongle's own run, the untold port coming during it
        GervasOwn, // GERVA's own run, GRELO's loader coming during it
    };
    enum MoveOn { ShownAgain, Press, OtherChosen };

private slots:
    void theEndStaysUntilTheUserMovesOn_data()
    {
        QTest::addColumn<int>("run");
        QTest::addColumn<int>("moveOn");
        QTest::newRow("4: GERVA's retry beside an untold port, the page shown again")
            << int(GervasRetry) << int(ShownAgain);
        QTest::newRow("4: the same, a press") << int(GervasRetry) << int(Press);
        QTest::newRow("4: the same, another product chosen") << int(GervasRetry) << int(OtherChosen);
        QTest::newRow("4: TELRUNE hung up mid-write beside an untold port, a press")
            << int(TelruneHungUp) << int(Press);
        QTest::newRow("4: the DSP dongle's own run, an untold port coming, a press")
            << int(DspDonglesOwn) << int(Press);
        QTest::newRow("4: GERVA's own run, GRELO's loader coming, a press") << int(GervasOwn) << int(Press);
        QTest::newRow("4, look-alike: GERVA's retry alone, the page shown again")
            << int(GervasRetryAlone) << int(ShownAgain);
    }

    void theEndStaysUntilTheUserMovesOn()
    {
        QFETCH(int, run);
        QFETCH(int, moveOn);
        FirmwareDemo f;
        QVERIFY(openAtPace(f));
        FirmwareUpgradePage &page = f.page();
        SimSerialBootloader other(f.bootloader.portList());
        QVERIFY(other.open());
        other.setUsbPlace(otherSocket());
        // What the run is for, and what its end says under whose name.
        QString runner = named(gerva().model);
        QString outcome = Succeeded;
        int icon = FirmwareUpgradePage::Success;

        switch (run) {
        case GervasRetry:
        case GervasRetryAlone:
            QVERIFY2(runGerva(f, true), qPrintable(describeNow(f)));
            QVERIFY2(settles(page, gervaFailed()), qPrintable(describeNow(f)));
            if (run == GervasRetry) {
                // GERVA, told by its run, stays named beside a port nothing tells.
                other.setPresent(true);
                QVERIFY(portsLookedAt(*f.bootloader.portList()));
                QVERIFY2(settles(page, gervaFailed()), qPrintable(describeNow(f)));
            }
            f.leaveWhenWritten(false);
            break;
        case TelruneHungUp:
            QVERIFY2(showTelruneWaiting(f), qPrintable(describeNow(f)));
            other.setPresent(true);
            QVERIFY(portsLookedAt(*f.bootloader.portList()));
            QVERIFY2(settles(page, waitingNamed(Telrune)), qPrintable(describeNow(f)));
            // It hangs up at the second packet as it leaves.
            f.bootloader.setPacketHook([&f](int index) {
                if (index == 1)
                    f.bootloader.setPresent(false);
            });
            f.bootloader.setFault(SimSerialBootloader::Step::DataPacket, SimSerialBootloader::Fault::HangUp, 1);
            runner = named(Telrune.model);
            icon = FirmwareUpgradePage::Failure;
            break;
        case DspDonglesOwn:
            QVERIFY2(showOffer(f, Product::DspDongle), qPrintable(describeNow(f)));
            f.demo.window().startCheckingUpgradeDevice(0, 20);
            restartDongleInto(f, Product::DspDongle, AtOnce, dongle(Product::DspDongle).newest,
                              [&other] { other.setPresent(true); });
            runner = named(dongle(Product::DspDongle).model);
            break;
        case GervasOwn: {
            QVERIFY2(showOffer(f, Product::RegisterDongle), qPrintable(describeNow(f)));
            restartDongleInto(f, Product::RegisterDongle, AtOnce, gerva().newest,
                              [&f] { f.loader = plugLoaderOf(GreloProductId); });
            break;
        }
        }
        const FirmwarePageSamples samples(page);
        f.press();
        QVERIFY(f.runEnded());
        if (run == TelruneHungUp)
            outcome = f.outcome;
        QVERIFY2(isRunWord(f.outcome) && (f.outcome == Succeeded) == (icon == FirmwareUpgradePage::Success),
                 qPrintable(f.outcome));
        if (run == GervasOwn)
            comeBackWithNewest(f, Product::RegisterDongle, gerva().newest);
        // A product whose own run it was is back, its version read.
        const QString back = run == DspDonglesOwn ? dongle(Product::DspDongle).newest
            : run == GervasOwn                    ? gerva().newest
                                                  : QString();
        const auto ended = [&](const View &view) {
            return view.shown && view.name == runner && view.line == outcome && view.icon == icon && view.button
                && !view.bar && view.current == back;
        };
        QVERIFY2(settles(page, ended), qPrintable(describeNow(f)));
        // Nothing but the user ends it: watched past the bootloader check's restart, its looks and the monitor's
        // scans.
        const QString lost = breakWithin(page, ended, 1000);
        QVERIFY2(lost.isEmpty(), qPrintable(QStringLiteral("the run's end replaced by ") + lost));
        const int endSaid = firstWhere(samples, ended);
        const QString early = samples.firstBreaking([&](const View &view) { return view.name == runner; }, endSaid);
        QVERIFY2(early.isEmpty(), qPrintable(QStringLiteral("named before the user moved on: ") + early));

        // The images: the run's device its own (or none, hung up), the others none.
        if (run == GervasRetry || run == GervasRetryAlone || run == GervasOwn)
            QCOMPARE(imageIn(f.bootloader), QLatin1Char('G'));
        QCOMPARE(int(other.steps().size()), 0);
        if (f.loader && run != GervasOwn)
            QCOMPARE(imageIn(*f.loader), QLatin1Char('W'));
        if (run == GervasOwn)
            QVERIFY2(!written(*f.loader), "GRELO's loader was written during GERVA's run");

        // The user moves on: the device waiting beside it is named now, or the DSP dongle when it is current, as its
        // own offer comes before a port nothing tells. Which product follows GERVA off the list is the first listed,
        // as the products happened to come up.
        const bool dongleCurrent = moveOn == OtherChosen
            || f.demo.pages().currentDeviceId() == ShownProductChecks::productId(Product::DspDongle);
        const bool untoldBeside = !dongleCurrent && run == GervasRetry;
        switch (moveOn) {
        case ShownAgain:
            QVERIFY(showPageAgain(f));
            break;
        case OtherChosen:
            QVERIFY(showFirmwareOf(f, Product::DspDongle));
            break;
        default:
            break;
        }
        if (run == GervasRetryAlone) {
            // The product now current, without the run's words.
            DevicePages &pages = f.demo.pages();
            const QString current
                = pages.productList().at(pages.productList().indexOfId(pages.currentDeviceId())).productName;
            QVERIFY2(settles(page,
                             [&](const View &view) {
                                 return view.shown && view.name == current && !isRunWord(view.line) && view.button;
                             }),
                     qPrintable(describeNow(f)));
        } else if (dongleCurrent && run == DspDonglesOwn) {
            // Back holding the newest, the dongle says so at the press and writes nothing.
            QVERIFY(f.pressToItsEnd());
            QVERIFY2(settles(page,
                             [](const View &view) {
                                 const Dongle &dsp = dongle(Product::DspDongle);
                                 return view.name == named(dsp.model) && view.current == dsp.newest
                                     && view.line == QStringLiteral("目前已是最新版本，无需更新") && view.button;
                             }),
                     qPrintable(describeNow(f)));
        } else if (dongleCurrent && moveOn == Press) {
            verifyPressOffersProduct(f, Product::DspDongle);
        } else if (dongleCurrent) {
            QVERIFY2(settles(page, offerOf(Product::DspDongle)), qPrintable(describeNow(f)));
        } else if (untoldBeside && moveOn == Press) {
            // GERVA's success ended its record: nothing is on record for the untold port any more.
            verifyPressRefused(f, FirmwareDamaged, { &f.bootloader, &other });
        } else if (untoldBeside) {
            QVERIFY2(settles(page, untold(FirmwareDamaged)), qPrintable(describeNow(f)));
        } else {
            // The press names GRELO before it asks, and writes GRELO's own image into its loader alone; GERVA is not
            // switched again.
            View atPrompt;
            f.demo.notices().whileAsking = [&] { atPrompt = viewOf(page); };
            const int gervasSteps = int(f.bootloader.steps().size());
            const int switches = f.rig().registerDongle().switchCount();
            f.leaveWhenWritten(true);
            f.press();
            QVERIFY(f.runEnded());
            QCOMPARE(f.outcome, Succeeded);
            QVERIFY2(atPrompt.name == named(Grelo.model) && atPrompt.line == WaitingLine && atPrompt.icon == 0,
                     qPrintable(QStringLiteral("at the prompt: ") + atPrompt.describe()));
            QCOMPARE(firmwareRequests(f.rig()), askedFor(Grelo.model));
            QCOMPARE(imageIn(*f.loader), QLatin1Char('G'));
            QCOMPARE(int(f.bootloader.steps().size()), gervasSteps);
            QCOMPARE(f.rig().registerDongle().switchCount(), switches);
        }
        QCOMPARE(int(other.steps().size()), 0);
        // No flash took another model's image.
        const QChar gervas = imageIn(f.bootloader);
        QVERIFY2(gervas.isNull() || gervas == (run == TelruneHungUp ? QLatin1Char('T') : QLatin1Char('G')),
                 qPrintable(QStringLiteral("the bootloader took %1's image").arg(gervas)));
        QCOMPARE(gervas.isNull(), run == TelruneHungUp || run == DspDonglesOwn);
    }
};

// GERVA's run fails at its bootloader's handshake and leaves it waiting in its own socket, named with "握手失败". Moved
// into another socket it is another visit, which the window cannot tell: from the first moment "未识别的设备" is shown,
// its line is its own ("plug it back into the socket it was upgraded in"), never the failure of the run before; a press
// writes nothing. Moved between two looks of the window, away while the window looks once (the page shown again) and
// not seen going by the bootloader check, or moved as the run ends before the window hears of it (then named once the
// user moves on from the end). Back home, GERVA is named by its record with the waiting line, and the next round's run
// fails again; a last press writes GERVA's image. Look-alike: GERVA stays in its socket, and the failure stays said.
class TestPortsNamedAnew : public QObject
{
    Q_OBJECT

    enum Move { BetweenLooks, AwayWhileLooked, AsTheRunEnds, Stays };
    static constexpr int Rounds = 2;

private slots:
    void aPortNamedAnewShowsNothingOfBefore_data()
    {
        QTest::addColumn<int>("move");
        QTest::newRow("5: moved between two looks") << int(BetweenLooks);
        QTest::newRow("5: moved, the window looking once while it is away") << int(AwayWhileLooked);
        QTest::newRow("5: moved as the run ends") << int(AsTheRunEnds);
        QTest::newRow("5, look-alike: it stays in its socket") << int(Stays);
    }

    void aPortNamedAnewShowsNothingOfBefore()
    {
        QFETCH(int, move);
        FirmwareDemo f;
        QVERIFY(openAtPace(f));
        FirmwareUpgradePage &page = f.page();
        const QString home = DemoRig::place(Product::RegisterDongle);
        const QString elsewhere = otherSocket();
        const auto moveAway = [&f, &elsewhere] { replug(f.bootloader, elsewhere); };
        for (int round = 0; round < Rounds; ++round) {
            const QString step = QStringLiteral("round %1: ").arg(round + 1);
            QVERIFY2(runGerva(f, true, move == AsTheRunEnds ? moveAway : std::function<void()>()),
                     qPrintable(step + describeNow(f)));
            if (move != AsTheRunEnds)
                QVERIFY2(settles(page, gervaFailed()), qPrintable(step + describeNow(f)));
            const FirmwarePageSamples samples(page);
            switch (move) {
            case BetweenLooks:
                moveAway();
                break;
            case AwayWhileLooked:
                // The bootloader check does not look while it is away; the page, shown again, does.
                f.demo.window().startCheckingUpgradeDevice(1, 20);
                f.bootloader.setPresent(false);
                QVERIFY(showPageAgain(f));
                f.bootloader.setUsbPlace(elsewhere);
                f.bootloader.setPresent(true);
                f.demo.window().startCheckingUpgradeDevice(0, 20);
                break;
            case AsTheRunEnds:
                QVERIFY(showPageAgain(f));
                break;
            default:
                QVERIFY(showPageAgain(f));
                QVERIFY(portsLookedAt(*f.bootloader.portList()));
                break;
            }
            if (move == Stays) {
                QVERIFY2(settles(page, gervaFailed()), qPrintable(step + describeNow(f)));
                const QString lost = breakWithin(page, gervaFailed(), 500);
                QVERIFY2(lost.isEmpty(), qPrintable(step + QStringLiteral("the failure replaced by ") + lost));
                continue;
            }
            QVERIFY2(settles(page, untold(PlugBack)), qPrintable(step + describeNow(f)));
            // At no moment does the untold port stand beside anything said of GERVA before.
            const QString before = samples.firstBreaking([](const View &view) {
                return view.name != Untold
                    || (view.line == PlugBack && view.icon == FirmwareUpgradePage::NoIcon && view.current.isEmpty()
                        && view.newest.isEmpty());
            });
            QVERIFY2(before.isEmpty(), qPrintable(step + QStringLiteral("beside the untold port: ") + before));
            verifyPressRefused(f, PlugBack, { &f.bootloader });
            if (QTest::currentTestFailed())
                return;
            // Back home it is GERVA again, by its record there, waiting: nothing of its failure.
            const FirmwarePageSamples back(page);
            replug(f.bootloader, home);
            QVERIFY2(settles(page, waitingNamed(gerva())), qPrintable(step + describeNow(f)));
            const QString failure = back.firstBreaking([](const View &view) { return view.line != HandshakeFailed; });
            QVERIFY2(failure.isEmpty(), qPrintable(step + QStringLiteral("back home: ") + failure));
        }
        QVERIFY2(runGerva(f, false), qPrintable(describeNow(f)));
        QCOMPARE(imageIn(f.bootloader), QLatin1Char('G'));
    }
};

// After a product's own successful run, its versions are read again once it is back and shown, whatever waited beside
// it: the DSP dongle while a dongle's loader without an id record (it answers the handshake, its ids cannot be read)
// comes to wait, listed first, during the run; GERVA while an earphone's untold port comes. The version stays right
// once that loader or port is unplugged and the page is opened again. Look-alikes: a loader whose id read goes
// unanswered, and nothing beside. The dongle's own loader takes its own image; the loader beside takes none.
class TestVersionsReadAfterOwnRuns : public QObject
{
    Q_OBJECT

    enum Beside { IdlessLoader, SilentAtIdRead, UntoldPort, Nothing };
    static constexpr quint32 ChipWithoutRecord = 0x12345678;

private slots:
    void theVersionBroughtBackIsShown_data()
    {
        QTest::addColumn<int>("product");
        QTest::addColumn<int>("beside");
        QTest::newRow("6: the DSP dongle, a loader without an id record coming")
            << int(Product::DspDongle) << int(IdlessLoader);
        QTest::newRow("6, look-alike: a loader silent at its id read coming")
            << int(Product::DspDongle) << int(SilentAtIdRead);
        QTest::newRow("6, look-alike: the DSP dongle alone") << int(Product::DspDongle) << int(Nothing);
        QTest::newRow("6: GERVA, an untold port coming") << int(Product::RegisterDongle) << int(UntoldPort);
    }

    void theVersionBroughtBackIsShown()
    {
        QFETCH(int, product);
        QFETCH(int, beside);
        FirmwareDemo f;
        QVERIFY(openAtPace(f));
        FirmwareUpgradePage &page = f.page();
        const Dongle &runner = dongle(product);
        SimSerialBootloader untold(f.bootloader.portList());
        QVERIFY(untold.open());
        untold.setUsbPlace(otherSocket());
        std::shared_ptr<SimOtaLoader> besideLoader;
        QVERIFY2(showOffer(f, product), qPrintable(describeNow(f)));
        f.demo.window().startCheckingUpgradeDevice(0, 20);
        restartDongleInto(f, product, AtOnce, runner.newest, [&] {
            if (beside == UntoldPort) {
                untold.setPresent(true);
            } else if (beside != Nothing) {
                besideLoader = plugLoaderAt(GreloProductId, otherSocket(), SimHidBus::Place::First);
                if (beside == IdlessLoader)
                    besideLoader->setChipId(ChipWithoutRecord);
                else
                    besideLoader->setFault(0x123, SimOtaLoader::Fault::Silent);
            }
        });
        f.press();
        QVERIFY(f.runEnded());
        QCOMPARE(f.outcome, Succeeded);
        if (product == Product::RegisterDongle)
            comeBackWithNewest(f, product, runner.newest);
        const auto holdsNewest = [&](const View &view) {
            return view.shown && view.name == named(runner.model) && view.current == runner.newest
                && view.newest == runner.newest && view.button && !view.bar;
        };
        QVERIFY2(settles(page, holdsNewest), qPrintable(describeNow(f)));
        QCOMPARE(viewOf(page).line, Succeeded);
        if (product == Product::DspDongle)
            QCOMPARE(imageIn(*f.loader), QLatin1Char('W'));
        else
            QCOMPARE(imageIn(f.bootloader), QLatin1Char('G'));
        if (besideLoader)
            QVERIFY2(!written(*besideLoader), "the loader beside was written");
        QCOMPARE(int(untold.steps().size()), 0);

        // Unplugged, and the page opened again.
        if (besideLoader)
            SimHidBus::instance().unplug(besideLoader);
        untold.setPresent(false);
        QVERIFY(waitUntil([] { return !waitsForImage(true) && !waitsForImage(false); }, 10000));
        QVERIFY(showPageAgain(f));
        QVERIFY2(settles(page, holdsNewest), qPrintable(describeNow(f)));
    }
};

HALVORIS_TEST_CLASS(TestRunEndsBesideWaitingDevices)
HALVORIS_TEST_CLASS(TestPortsNamedAnew)
HALVORIS_TEST_CLASS(TestVersionsReadAfterOwnRuns)
#include "tst_firmwareheldends.moc"
