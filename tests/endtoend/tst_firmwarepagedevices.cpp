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
#include "Monitor/DeviceMonitorThread.h"
#include "ProductDisplayInfo.h"
#include "ShownProductChecks.h"
#include "SimDspDongle.h"
#include "SimHidBus.h"
#include "SimOtaLoader.h"
#include "SimRegisterDongle.h"
#include "SimSerialBootloader.h"
#include "TestHelpers.h"
#include "TestRegistry.h"

#include <QSignalSpy>
#include <QTest>

#include <algorithm>

using namespace EndToEnd;
using TestHelpers::waitUntil;

using Product = DemoRig::Product;
using View = FirmwarePageView;

// A device that comes to wait in the serial bootloader, or in the dongles' loader, beside the DSP dongle, the first
// time, again after its own run, or after the product's own run failed: the waiting line stands only under its name,
// without any icon, at every pass of the event loop, and the press is for it.
class TestWaitingLineArrivals : public QObject
{
    Q_OBJECT

    enum Before { NoRun, ItsOwnRun, ProductsFailedRun };

private slots:
    void theWaitingLineComesWithItsDevice_data()
    {
        QTest::addColumn<bool>("overTheAir");
        QTest::addColumn<int>("before");
        QTest::newRow("the bootloader, first visit") << false << int(NoRun);
        QTest::newRow("the bootloader, again after its own run") << false << int(ItsOwnRun);
        QTest::newRow("the bootloader, after the product's failed run") << false << int(ProductsFailedRun);
        QTest::newRow("the loader, first visit") << true << int(NoRun);
        QTest::newRow("the loader, after the product's failed run") << true << int(ProductsFailedRun);
    }

    void theWaitingLineComesWithItsDevice()
    {
        QFETCH(bool, overTheAir);
        QFETCH(int, before);
        FirmwareDemo f;
        QVERIFY(openAtPace(f));
        FirmwareUpgradePage &page = f.page();
        const Waiting &waiting = overTheAir ? Grelo : Telrune;
        QVERIFY2(showOffer(f, Product::DspDongle), qPrintable(describeNow(f)));

        if (before == ItsOwnRun) {
            QVERIFY(f.startWaiting(overTheAir));
            QVERIFY2(settles(page, waitingNamed(waiting)), qPrintable(describeNow(f)));
            // The bootloader check sees the written earphone go before it comes back.
            LogLineCount gone("bootloader present: false");
            verifyPressWritesWaiting(f, waiting);
            if (QTest::currentTestFailed())
                return;
            QVERIFY(waitUntil([&] { return !waitsForImage(overTheAir) && (overTheAir || gone.count() > 0); }, 10000));
        } else if (before == ProductsFailedRun) {
            // It takes the restart command but stays as it is: no loader comes.
            f.rig().dspDongle().setRestartHook([] {});
            f.press();
            QVERIFY(f.runEnded());
            QCOMPARE(f.outcome, NoLoader);
            QVERIFY2(settles(page,
                             [](const View &view) {
                                 return view.name == named(dongle(Product::DspDongle).model) && view.line == NoLoader
                                     && view.icon == FirmwareUpgradePage::Failure;
                             }),
                     qPrintable(describeNow(f)));
        }

        FirmwarePageSamples samples(page);
        if (before == ItsOwnRun && !overTheAir) {
            // The bootloader check that went on after the run notices the second visit, after an upgrade of it failed
            // in the same socket.
            recordFailedUpgrade(QStringLiteral("TELRUNE"), f.bootloader.usbPlace());
            f.bootloader.setPresent(true);
            QVERIFY(waitUntil([] { return GLOB_is_dsp_ear_on_upgrade_state.load(); }, 10000));
        } else {
            QVERIFY(f.startWaiting(overTheAir));
        }
        f.demo.window().navigateTo(7);
        QVERIFY2(settles(page, waitingNamed(waiting)), qPrintable(describeNow(f)));
        const QString misplaced = samples.firstBreaking([&](const View &view) {
            return view.line != WaitingLine || (view.name == named(waiting.model) && view.icon == 0);
        });
        QVERIFY2(misplaced.isEmpty(), qPrintable(QStringLiteral("the waiting line stood beside ") + misplaced));
        verifyPressWritesWaiting(f, waiting);
    }
};

// A run says its progress and its end under the device it runs for. An earphone that comes into the serial bootloader
// during the DSP dongle's own run is named once the user moves on from that run's end, and then pressed for. A
// product chosen during another dongle's run shows its own name, versions and line, the button held until the run is
// over. A dongle whose run fails once its restart grace is over, gone for good, leaves no word on another product's
// page.
class TestRunsSaidUnderTheirDevice : public QObject
{
    Q_OBJECT

private slots:
    void aDeviceArrivingDuringARunWaitsForItsEnd_data()
    {
        QTest::addColumn<int>("loader");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("its loader answers") << int(AtOnce) << Succeeded;
        QTest::newRow("no loader comes") << int(Absent) << NoLoader;
    }

    void aDeviceArrivingDuringARunWaitsForItsEnd()
    {
        QFETCH(int, loader);
        QFETCH(QString, outcome);
        FirmwareDemo f;
        QVERIFY(openAtPace(f));
        awaitBootloaderReplies();
        FirmwareUpgradePage &page = f.page();
        const QString runner = named(dongle(Product::DspDongle).model);
        QVERIFY2(showOffer(f, Product::DspDongle), qPrintable(describeNow(f)));
        // The bootloader check asks often; the earphone comes as the dongle restarts.
        f.demo.window().startCheckingUpgradeDevice(0, 20);
        f.makeBootloaderTelrunes();
        restartDongleInto(f, Product::DspDongle, Loader(loader), dongle(Product::DspDongle).newest,
                          [&f] { f.bootloader.setPresent(true); });
        FirmwarePageSamples samples(page);
        f.press();
        QVERIFY(f.runEnded());
        QCOMPARE(f.outcome, outcome);
        if (loader == Absent) {
            // Gone for good, with nothing of its run waiting, the dongle takes the window home: the user opens the
            // firmware page again.
            const QString id = ShownProductChecks::productId(Product::DspDongle);
            QVERIFY(waitUntil([&] { return f.demo.pages().productList().indexOfId(id) < 0; }, 10000));
            f.demo.window().navigateTo(7);
        } else {
            // Its end stays said under it, the earphone waiting beside it, until the user moves on.
            QVERIFY2(settles(page, endedWith(Product::DspDongle, outcome, FirmwareUpgradePage::Success)),
                     qPrintable(describeNow(f)));
            QVERIFY(showPageAgain(f));
        }
        QVERIFY2(settles(page, waitingNamed(Telrune)), qPrintable(describeNow(f)));

        // Under another name no word of the run, no icon and no bar: the earphone's waiting line, or nothing while the
        // window, taken home by the dongle's leaving before the pause after the failure is over, names the product
        // current then.
        const QString elsewhere = samples.firstBreaking([&](const View &view) {
            return view.name == runner || (!isRunWord(view.line) && view.icon == 0 && !view.bar);
        });
        QVERIFY2(elsewhere.isEmpty(), qPrintable(QStringLiteral("the run's words elsewhere: ") + elsewhere));
        const int said = firstWhere(
            samples, [&](const View &view) { return view.name == runner && view.line == outcome && !view.bar; });
        const int earphoneNamed
            = firstWhere(samples, [](const View &view) { return view.name == named(Telrune.model); });
        QVERIFY2(said < earphoneNamed, "the earphone named before the run's end was said under the dongle");
        verifyPressWritesWaiting(f, Telrune);
    }

    void aProductChosenDuringARunShowsItsOwn_data()
    {
        QTest::addColumn<int>("runner");
        QTest::newRow("the DSP dongle's run, the register dongle chosen") << int(Product::DspDongle);
        QTest::newRow("the register dongle's run, the DSP dongle chosen") << int(Product::RegisterDongle);
    }

    void aProductChosenDuringARunShowsItsOwn()
    {
        QFETCH(int, runner);
        const int chosen = runner == Product::DspDongle ? Product::RegisterDongle : Product::DspDongle;
        FirmwareDemo f;
        QVERIFY(openAtPace(f));
        // The loader comes when the test lets it, well inside the restart's bound.
        FirmwareTimings timings = keepProgramsPace(f);
        timings.loaderWaitMs = FirmwareTimings().loaderWaitMs;
        f.firmware().setTimings(timings);
        FirmwareUpdater::Timings serial = FirmwareUpdater::instance().timings();
        serial.bootloaderWaitMs = FirmwareUpdater::Timings().bootloaderWaitMs;
        FirmwareUpdater::instance().setTimings(serial);
        FirmwareUpgradePage &page = f.page();

        QVERIFY2(showOffer(f, chosen), qPrintable(describeNow(f)));
        const View own = viewOf(page);
        QVERIFY2(showOffer(f, runner), qPrintable(describeNow(f)));
        restartDongleInto(f, runner, Absent, dongle(runner).newest);
        f.press();
        QVERIFY(waitUntil([&] { return !f.runsStarted().isEmpty(); }, 10000));

        FirmwarePageSamples samples(page);
        QVERIFY(showFirmwareOf(f, chosen));
        // Its own page, held while the run is under way: its own line, or none.
        QVERIFY2(settles(page,
                         [&](const View &view) {
                             return view.name == own.name && view.current == own.current && view.newest == own.newest
                                 && ((view.line == own.line && view.icon == own.icon)
                                     || (view.line.isEmpty() && view.icon == 0))
                                 && !view.bar && !view.button;
                         }),
                 qPrintable(describeNow(f)));
        QVERIFY(f.outcome.isEmpty());

        // Its loader comes; written, the dongle comes back with the newest.
        if (runner == Product::DspDongle) {
            f.atRunsEnd([&f] { comeBackWithNewest(f, Product::DspDongle, dongle(Product::DspDongle).newest); });
            f.loader = plugLoaderOf(0x43D4);
        } else {
            f.bootloader.setPresent(true);
        }
        QVERIFY(f.runEnded());
        QCOMPARE(f.outcome, Succeeded);
        if (runner == Product::RegisterDongle)
            comeBackWithNewest(f, runner, dongle(runner).newest);
        QVERIFY(waitUntil(
            [&] { return f.demo.pages().productList().indexOfId(ShownProductChecks::productId(runner)) >= 0; }, 10000));
        QVERIFY2(settles(page, [&](const View &view) { return view == own; }),
                 qPrintable(describeNow(f) + QStringLiteral(", before the run ") + own.describe()));
        const QString foreign = samples.firstBreaking([&](const View &view) {
            return view.name != own.name
                || (!isRunWord(view.line) && view.line != WaitingLine
                    && (view.current.isEmpty() || view.current == own.current)
                    && (view.newest.isEmpty() || view.newest == own.newest));
        });
        QVERIFY2(foreign.isEmpty(), qPrintable(QStringLiteral("under the chosen product's name: ") + foreign));
        verifyPressOffersProduct(f, chosen);
    }

    void aRunEndingPastItsGraceLeavesNoWordsElsewhere_data()
    {
        QTest::addColumn<int>("runner");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("the register dongle, no bootloader comes") << int(Product::RegisterDongle) << NoBootloader;
        QTest::newRow("the DSP dongle, no loader comes") << int(Product::DspDongle) << NoLoader;
    }

    void aRunEndingPastItsGraceLeavesNoWordsElsewhere()
    {
        QFETCH(int, runner);
        QFETCH(QString, outcome);
        FirmwareDemo f;
        QVERIFY(openAtPace(f));
        // Its grace ends well before the restart's bound.
        FirmwareTimings timings = keepProgramsPace(f);
        timings.rebootGraceMs = timings.loaderWaitMs / 4;
        f.firmware().setTimings(timings);
        FirmwareUpgradePage &page = f.page();
        DevicePages &pages = f.demo.pages();
        const QString id = ShownProductChecks::productId(runner);
        const QString runnerName = named(dongle(runner).model);
        QVERIFY2(showOffer(f, runner), qPrintable(describeNow(f)));
        restartDongleInto(f, runner, Absent, dongle(runner).newest);
        FirmwarePageSamples samples(page);
        f.press();
        QVERIFY(waitUntil([&] { return pages.productList().indexOfId(id) < 0; }, 10000));
        QVERIFY(f.runEnded());
        QCOMPARE(f.outcome, outcome);
        QVERIFY(pages.currentDeviceId() != id);
        const ProductDisplayInfo current
            = pages.productList().at(pages.productList().indexOfId(pages.currentDeviceId()));
        QVERIFY2(settles(page,
                         [&](const View &view) {
                             return view.name == current.productName && view.line != outcome
                                 && view.icon != FirmwareUpgradePage::Failure && view.button
                                 && view.newest != dongle(runner).newest && view.current != dongle(runner).holds;
                         }),
                 qPrintable(describeNow(f)));
        const QString elsewhere = samples.firstBreaking([&](const View &view) {
            return view.name == runnerName || (view.line != outcome && view.icon != FirmwareUpgradePage::Failure);
        });
        QVERIFY2(elsewhere.isEmpty(), qPrintable(QStringLiteral("the failure under another product: ") + elsewhere));
    }
};

// Two devices wait, GRELO in the dongles' loader and TELRUNE in the serial bootloader, beside the register dongle: the
// page names one, the press is for it, and its run's end stays said under its name, the other waiting beside it, until
// the user moves on: the next press names the other with the waiting line before its prompt, and is for that one. One
// device waiting alone stays named with its run's end, and the next press is the product's.
class TestTwoWaitingDevices : public QObject
{
    Q_OBJECT

private slots:
    void eachPressIsForTheDeviceNamed_data()
    {
        QTest::addColumn<bool>("greloWaits");
        QTest::addColumn<bool>("telruneWaits");
        QTest::newRow("both waiting") << true << true;
        QTest::newRow("GRELO alone") << true << false;
        QTest::newRow("TELRUNE alone") << false << true;
    }

    void eachPressIsForTheDeviceNamed()
    {
        QFETCH(bool, greloWaits);
        QFETCH(bool, telruneWaits);
        FirmwareDemo f;
        QVERIFY(openAtPace(f));
        awaitBootloaderReplies();
        FirmwareUpgradePage &page = f.page();
        QVERIFY2(showOffer(f, Product::RegisterDongle), qPrintable(describeNow(f)));
        if (greloWaits)
            QVERIFY(f.startWaiting(true));
        if (telruneWaits)
            QVERIFY(f.startWaiting(false));
        f.demo.window().navigateTo(7);
        QVERIFY2(
            settles(page, [](const View &view) { return waitingNamed(Grelo)(view) || waitingNamed(Telrune)(view); }),
            qPrintable(describeNow(f)));
        const Waiting &first = viewOf(page).name == named(Grelo.model) ? Grelo : Telrune;
        const Waiting &second = first.overTheAir ? Telrune : Grelo;
        if (!(greloWaits && telruneWaits))
            QCOMPARE(first.model, greloWaits ? Grelo.model : Telrune.model);

        FirmwarePageSamples samples(page);
        verifyPressWritesWaiting(f, first);
        if (QTest::currentTestFailed())
            return;
        const auto firstEnded = [&](const View &view) {
            return view.name == named(first.model) && view.line == Succeeded
                && view.icon == FirmwareUpgradePage::Success && view.button && !view.bar;
        };
        QVERIFY2(settles(page, firstEnded), qPrintable(describeNow(f)));
        if (!(greloWaits && telruneWaits)) {
            verifyPressOffersProduct(f, Product::RegisterDongle);
            return;
        }
        // Watched past the bootloader check's restart and many of the monitor's scans.
        const QString lost = breakWithin(page, firstEnded, 1000);
        QVERIFY2(lost.isEmpty(), qPrintable(QStringLiteral("the run's end replaced by ") + lost));
        QVERIFY(waitsForImage(second.overTheAir));
        // The first one's end never stood under another name.
        const QString misplaced = samples.firstBreaking(
            [&](const View &view) { return view.line != Succeeded || view.name == named(first.model); });
        QVERIFY2(misplaced.isEmpty(), qPrintable(misplaced));
        // The press names the other before it asks, and is for it.
        View atPrompt;
        f.demo.notices().whileAsking = [&] { atPrompt = viewOf(page); };
        verifyPressWritesWaiting(f, second);
        QVERIFY2(atPrompt.name == named(second.model) && atPrompt.line == WaitingLine && atPrompt.icon == 0,
                 qPrintable(QStringLiteral("at the prompt: ") + atPrompt.describe()));
    }
};

// GRELO written where it waited while the earphone TAVI is current, TAVI chosen after a product with firmware of its
// own (KYRAL, GERVA): once the page is TAVI's again it shows TAVI's versions and line as before the run, never another
// product's newest version, and never an icon without words.
class TestVersionsOfTheNamedProduct : public QObject
{
    Q_OBJECT

private slots:
    void theEarphonesPageShowsItsOwn_data()
    {
        QTest::addColumn<int>("before");
        QTest::newRow("KYRAL chosen before") << int(Product::DacAmp);
        QTest::newRow("GERVA chosen before") << int(Product::RegisterDongle);
    }

    void theEarphonesPageShowsItsOwn()
    {
        QFETCH(int, before);
        FirmwareDemo f;
        QVERIFY(openAtPace(f));
        FirmwareUpgradePage &page = f.page();
        QSignalSpy checked(&f.firmware(), &FirmwarePages::versionCheckEnded);
        QVERIFY(showFirmwareOf(f, before));
        QVERIFY(waitUntil([&] { return !checked.isEmpty(); }, 10000));
        QVERIFY2(settles(page, [](const View &view) { return !view.newest.isEmpty(); }), qPrintable(describeNow(f)));
        const View previous = viewOf(page);

        FirmwarePageSamples samples(page);
        QVERIFY(showFirmwareOf(f, Product::Earphone));
        const QString earphone = ShownProductChecks::productName(Product::Earphone);
        QVERIFY2(settles(page, [&](const View &view) { return view.name != previous.name && view.button; }),
                 qPrintable(describeNow(f)));
        const View own = viewOf(page);
        // The firmware page does not upgrade Bluetooth earphones: no versions.
        QCOMPARE(own.current, QString());
        QCOMPARE(own.newest, QString());

        QVERIFY(f.startWaiting(true));
        f.demo.window().navigateTo(7);
        QVERIFY2(settles(page, waitingNamed(Grelo)), qPrintable(describeNow(f)));
        verifyPressWritesWaiting(f, Grelo);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(waitUntil([] { return !GLOB_is_wendmoor2_on_upgrade_state.load(); }, 10000));
        QVERIFY(showPageAgain(f));
        QVERIFY2(settles(page, [&](const View &view) { return view == own; }),
                 qPrintable(describeNow(f) + QStringLiteral(", before the run ") + own.describe()));
        const QString foreign = samples.firstBreaking([&](const View &view) {
            return (view.name != own.name || (view.current.isEmpty() && view.newest.isEmpty()))
                && (view.icon == 0 || !view.line.isEmpty());
        });
        QVERIFY2(foreign.isEmpty(), qPrintable(earphone + QStringLiteral(": ") + foreign));
    }
};

// The DSP dongle's own run into a loader that never answers, at the program's pace: while the run goes on the line
// says what it does, never the waiting line beside a held button; its failure is said on its page, which stays on
// screen also once the dongle's restart grace is over. The same run into a loader that answers is the look-alike.
class TestOwnRunsPastTheirGrace : public QObject
{
    Q_OBJECT

private slots:
    void theRunsWordsStayOnItsPage_data()
    {
        QTest::addColumn<int>("loader");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("its loader never answers") << int(Mute) << HandshakeFailed;
        QTest::newRow("its loader answers") << int(AtOnce) << Succeeded;
    }

    void theRunsWordsStayOnItsPage()
    {
        QFETCH(int, loader);
        QFETCH(QString, outcome);
        FirmwareDemo f;
        QVERIFY(openAtPace(f));
        FirmwareUpgradePage &page = f.page();
        const Dongle &dsp = dongle(Product::DspDongle);
        QVERIFY2(showOffer(f, Product::DspDongle), qPrintable(describeNow(f)));
        restartDongleInto(f, Product::DspDongle, Loader(loader), dsp.newest);
        FirmwarePageSamples samples(page);
        f.press();
        QVERIFY(f.runEnded());
        QCOMPARE(f.outcome, outcome);
        const QString idle = samples.firstBreaking(
            [](const View &view) { return view.shown && !(view.line == WaitingLine && !view.button); });
        QVERIFY2(idle.isEmpty(), qPrintable(QStringLiteral("while the run went on: ") + idle));

        // Past the dongle's restart grace, and a scan after it.
        const QString id = ShownProductChecks::productId(Product::DspDongle);
        DeviceMonitorThread &monitor = *f.demo.window().deviceMonitor();
        QVERIFY(waitUntil([&] { return !monitor.isInGracePeriod(id); }, 10000));
        monitor.scanUsbDevices();
        const int icon = loader == Mute ? FirmwareUpgradePage::Failure : FirmwareUpgradePage::Success;
        const auto said = [&](const View &view) {
            return view.shown && view.name == named(dsp.model) && view.line == outcome && view.icon == icon
                && view.button && !view.bar && (loader == Mute || view.current == dsp.newest);
        };
        QVERIFY2(settles(page, said), qPrintable(describeNow(f)));
        const int end = firstWhere(samples, [&](const View &view) { return view.line == outcome; });
        const QString left = samples.firstBreaking(
            [&](const View &view) { return view.shown && view.name == named(dsp.model) && view.line == outcome; }, end);
        QVERIFY2(left.isEmpty(), qPrintable(QStringLiteral("after the run's end: ") + left));
    }
};

// An earphone written where it waited beside the DSP dongle, its bootloader hanging up mid-write, or taking the whole
// image (the look-alike): the run's end stays on the page under its name, also once the bootloader is gone, until the
// user moves on: a press (then for the product), another product chosen, or the page shown again.
class TestRunEndsStayUntilMovedOn : public QObject
{
    Q_OBJECT

    enum MoveOn { Press, OtherChosen, ShownAgain };

private slots:
    void theEndStaysUntilTheUserMovesOn_data()
    {
        QTest::addColumn<bool>("hangsUp");
        QTest::addColumn<int>("moveOn");
        for (const bool hangsUp : { true, false }) {
            const char *run = hangsUp ? "hung up mid-write" : "written whole";
            QTest::addRow("%s, then a press", run) << hangsUp << int(Press);
            QTest::addRow("%s, then another product chosen", run) << hangsUp << int(OtherChosen);
            QTest::addRow("%s, then the page shown again", run) << hangsUp << int(ShownAgain);
        }
    }

    void theEndStaysUntilTheUserMovesOn()
    {
        QFETCH(bool, hangsUp);
        QFETCH(int, moveOn);
        FirmwareDemo f;
        QVERIFY(openAtPace(f));
        FirmwareUpgradePage &page = f.page();
        QVERIFY2(showTelruneWaiting(f), qPrintable(describeNow(f)));

        if (hangsUp) {
            // It hangs up at the second packet as it leaves.
            f.bootloader.setPacketHook([&f](int index) {
                if (index == 1)
                    f.bootloader.setPresent(false);
            });
            f.bootloader.setFault(SimSerialBootloader::Step::DataPacket, SimSerialBootloader::Fault::HangUp, 1);
        } else {
            f.leaveWhenWritten(false);
        }
        f.press();
        QVERIFY(f.runEnded());
        if (hangsUp)
            QVERIFY2(isRunWord(f.outcome) && f.outcome != Succeeded, qPrintable(f.outcome));
        else
            QCOMPARE(f.outcome, Succeeded);
        QVERIFY(waitUntil([] { return !GLOB_is_dsp_ear_on_upgrade_state.load(); }, 10000));
        const int icon = hangsUp ? FirmwareUpgradePage::Failure : FirmwareUpgradePage::Success;
        const auto said = [&](const View &view) {
            return view.shown && view.name == named(Telrune.model) && view.line == f.outcome && view.icon == icon
                && view.button && !view.bar;
        };
        QVERIFY2(settles(page, said), qPrintable(describeNow(f)));
        // Nothing else ends it: watched past the bootloader check's restart and many of the monitor's scans.
        const QString lost = breakWithin(page, said, 1000);
        QVERIFY2(lost.isEmpty(), qPrintable(QStringLiteral("the run's end replaced by ") + lost));

        switch (moveOn) {
        case Press:
            verifyPressOffersProduct(f, Product::DspDongle);
            if (QTest::currentTestFailed())
                return;
            QVERIFY2(settles(page, offerOf(Product::DspDongle)), qPrintable(describeNow(f)));
            break;
        case OtherChosen:
            QVERIFY2(showOffer(f, Product::RegisterDongle), qPrintable(describeNow(f)));
            break;
        default:
            QVERIFY(showPageAgain(f));
            QVERIFY2(settles(page, offerOf(Product::DspDongle)), qPrintable(describeNow(f)));
            break;
        }
    }
};

// A dongle whose own run fails with it still on the bus, its switch or restart command ignored, is pulled: it leaves
// the product menu and stops being current on the monitor's first scan after the pull, not once a restart's grace is
// over. A dongle back from a run that wrote it is the look-alike.
class TestPulledAfterTheirRun : public QObject
{
    Q_OBJECT

private slots:
    void aPullIsSeenAtTheFirstScan_data()
    {
        QTest::addColumn<int>("product");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("the register dongle ignores its switch") << int(Product::RegisterDongle) << NoBootloader;
        QTest::newRow("the DSP dongle ignores its restart") << int(Product::DspDongle) << NoLoader;
        QTest::newRow("the register dongle written") << int(Product::RegisterDongle) << Succeeded;
        QTest::newRow("the DSP dongle written") << int(Product::DspDongle) << Succeeded;
    }

    void aPullIsSeenAtTheFirstScan()
    {
        QFETCH(int, product);
        QFETCH(QString, outcome);
        FirmwareDemo f;
        QVERIFY(openAtPace(f));
        keepPaceHoldingRestarts(f);
        FirmwareUpgradePage &page = f.page();
        DemoRig &rig = f.rig();
        DevicePages &pages = f.demo.pages();
        const Dongle &pressed = dongle(product);
        const bool written = outcome == Succeeded;
        QVERIFY2(showOffer(f, product), qPrintable(describeNow(f)));
        if (written) {
            restartDongleInto(f, product, AtOnce, pressed.newest);
        } else if (product == Product::DspDongle) {
            rig.dspDongle().setRestartHook([] {});
        } else {
            rig.registerDongle().setSwitchHook([] {});
        }
        f.press();
        QVERIFY(f.runEnded());
        QCOMPARE(f.outcome, outcome);
        if (written && product == Product::RegisterDongle)
            comeBackWithNewest(f, product, pressed.newest);
        QVERIFY2(settles(page,
                         [&](const View &view) {
                             return view.name == named(pressed.model) && view.line == outcome
                                 && view.current == (written ? pressed.newest : pressed.holds);
                         }),
                 qPrintable(describeNow(f)));

        const QString id = ShownProductChecks::productId(product);
        DeviceMonitorThread &monitor = *f.demo.window().deviceMonitor();
        // The user pulls it a while after the run: past the short end of a restart's hold, inside a whole one.
        waitUntil([&] { return !monitor.isInGracePeriod(id); }, 1000);
        monitor.setUsbScanInterval(3600 * 1000);
        rig.unplug(Product(product));
        monitor.scanUsbDevices();
        QVERIFY2(
            waitUntil([&] { return pages.productList().indexOfId(id) < 0 && pages.currentDeviceId() != id; }, 5000),
            "still listed or current after the first scan since the pull");
    }
};

HALVORIS_TEST_CLASS(TestWaitingLineArrivals)
HALVORIS_TEST_CLASS(TestRunsSaidUnderTheirDevice)
HALVORIS_TEST_CLASS(TestTwoWaitingDevices)
HALVORIS_TEST_CLASS(TestVersionsOfTheNamedProduct)
HALVORIS_TEST_CLASS(TestOwnRunsPastTheirGrace)
HALVORIS_TEST_CLASS(TestRunEndsStayUntilMovedOn)
HALVORIS_TEST_CLASS(TestPulledAfterTheirRun)
#include "tst_firmwarepagedevices.moc"
