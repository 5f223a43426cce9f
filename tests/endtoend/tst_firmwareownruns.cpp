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

// Under the name of a device that waits and is not written only what is its own: its own newest version and no run's
// words; and no waiting line under a product.
QString foreignWords(const FirmwarePageSamples &samples, const Waiting &waiting)
{
    return samples.firstBreaking([&](const View &view) {
        if (view.name == named(waiting.model))
            return (view.newest.isEmpty() || view.newest == waiting.newest) && !isRunWord(view.line);
        if (view.name == named(dongle(Product::DspDongle).model)
            || view.name == named(dongle(Product::RegisterDongle).model))
            return view.line != WaitingLine;
        return true;
    });
}

QString wendmoorNewest()
{
    return dongle(Product::DspDongle).newest;
}

} // namespace

// The DSP dongle's own run sends it to its loader and writes the loader that came after its restart and keeps its
// ids; GRELO's loader, arriving before or after it, or there before the restart silent or answering, is never written
// and is named with its own newest, once the user moves on from the run's end where it waited as the run ended. When
// the dongle's own loader never comes, nothing is written and the run ends with "设备未进入升级状态". A press for GRELO
// waiting writes GRELO's loader, though WENDMOOR II's is listed before it.
class TestRunsWriteTheirOwnLoader : public QObject
{
    Q_OBJECT

    enum Other { Alone, ArrivesFirst, ArrivesAfter, ThereSilent, ThereAnswering, OwnNeverComes };

private slots:
    void theDongleRestartedIsWritten_data()
    {
        QTest::addColumn<int>("other");
        QTest::newRow("its own loader alone") << int(Alone);
        QTest::newRow("GRELO's loader arriving before its own") << int(ArrivesFirst);
        QTest::newRow("GRELO's loader arriving after its own") << int(ArrivesAfter);
        QTest::newRow("GRELO's loader there before, silent") << int(ThereSilent);
        QTest::newRow("GRELO's loader there before, answering") << int(ThereAnswering);
        QTest::newRow("GRELO's loader arriving, its own never") << int(OwnNeverComes);
    }

    void theDongleRestartedIsWritten()
    {
        QFETCH(int, other);
        FirmwareDemo f;
        QVERIFY(openAtPace(f));
        FirmwareUpgradePage &page = f.page();
        QVERIFY2(showOffer(f, Product::DspDongle), qPrintable(describeNow(f)));
        std::shared_ptr<SimOtaLoader> grelo;
        if (other == ThereSilent || other == ThereAnswering) {
            // Silent when the page asks it who it is, it is let go as a loader never known. Its arrival and its letting
            // go can pass within one turn of the event loop: the handshake it was asked tells that the page saw it.
            grelo = plugLoaderOf(GreloProductId);
            grelo->setFault(0x110, SimOtaLoader::Fault::Silent);
            QVERIFY(waitUntil(
                [&] { return grelo->commands().contains(0x110) && !GLOB_is_wendmoor2_on_upgrade_state.load(); },
                10000));
            QVERIFY2(settles(page, offerOf(Product::DspDongle)), qPrintable(describeNow(f)));
            if (other == ThereAnswering)
                grelo->setFault(0x110, SimOtaLoader::Fault::None);
        }
        const QString newest = dongle(Product::DspDongle).newest;
        f.rig().dspDongle().setRestartHook([&f, &grelo, other] {
            f.rig().unplug(Product::DspDongle);
            const auto own = [&f] { f.loader = plugLoaderOf(DemoDspProductId); };
            if (other == ArrivesFirst || other == OwnNeverComes)
                grelo = plugLoaderOf(GreloProductId);
            if (other == ArrivesFirst)
                later(f, own);
            else if (other != OwnNeverComes)
                own();
            if (other == ArrivesAfter)
                later(f, [&grelo] { grelo = plugLoaderOf(GreloProductId); });
        });
        const bool ownComes = other != OwnNeverComes;
        if (ownComes)
            f.atRunsEnd([&f, newest] { comeBackWithNewest(f, Product::DspDongle, newest); });
        const FirmwarePageSamples samples(page);
        f.press();
        QVERIFY(f.runEnded());
        QCOMPARE(f.outcome, ownComes ? Succeeded : NoLoader);
        QCOMPARE(bool(f.loader), ownComes);
        if (ownComes)
            QCOMPARE(imageIn(*f.loader), QLatin1Char('W'));

        const bool greloWaits = other == ArrivesFirst || other == ArrivesAfter || other == OwnNeverComes;
        if (!ownComes) {
            // Gone for good, with nothing of its run waiting, the dongle takes the window home: the user opens the
            // firmware page again.
            const QString id = ShownProductChecks::productId(Product::DspDongle);
            QVERIFY(waitUntil([&] { return f.demo.pages().productList().indexOfId(id) < 0; }, 10000));
            f.demo.window().navigateTo(7);
        }
        if (greloWaits) {
            // GRELO is named as GRELO, with its own newest: waiting as the run ended, once the user moves on from its
            // end; arriving later, as it comes.
            QVERIFY(waitUntil([&] { return bool(grelo); }, 10000));
            if (other == ArrivesFirst)
                QVERIFY2(settles(page, endedWith(Product::DspDongle, Succeeded, FirmwareUpgradePage::Success)),
                         qPrintable(describeNow(f)));
            if (ownComes)
                QVERIFY(showPageAgain(f));
            QVERIFY2(settles(page, waitingNamed(Grelo)), qPrintable(describeNow(f)));
        } else {
            QVERIFY2(settles(page, endedWith(Product::DspDongle, Succeeded, FirmwareUpgradePage::Success)),
                     qPrintable(describeNow(f)));
        }
        if (grelo)
            QVERIFY2(!written(*grelo), "GRELO's loader was written");
        const QString foreign = foreignWords(samples, Grelo);
        QVERIFY2(foreign.isEmpty(), qPrintable(QStringLiteral("words of another device: ") + foreign));
        if (!greloWaits)
            return;
        f.loader = grelo;
        verifyPressWritesWaiting(f, Grelo);
        QCOMPARE(imageIn(*grelo), QLatin1Char('G'));
    }

    // WENDMOOR II's loader is there too, listed before GRELO's: the press is for GRELO, named, and writes GRELO's
    // loader alone; GRELO gone, WENDMOOR II's loader is named by its own ids once the user moves on.
    void aPressForAWaitingLoaderWritesIt_data()
    {
        QTest::addColumn<bool>("anotherLoader");
        QTest::newRow("GRELO alone") << false;
        QTest::newRow("WENDMOOR II's loader listed first") << true;
    }

    void aPressForAWaitingLoaderWritesIt()
    {
        QFETCH(bool, anotherLoader);
        FirmwareDemo f;
        QVERIFY(openAtPace(f));
        FirmwareUpgradePage &page = f.page();
        QVERIFY2(showOffer(f, Product::RegisterDongle), qPrintable(describeNow(f)));
        QVERIFY(f.startWaiting(true));
        f.demo.window().navigateTo(7);
        QVERIFY2(settles(page, waitingNamed(Grelo)), qPrintable(describeNow(f)));
        std::shared_ptr<SimOtaLoader> wendmoor;
        if (anotherLoader) {
            wendmoor = plugLoaderAt(DemoDspProductId, otherSocket(), SimHidBus::Place::First);
            QVERIFY2(settles(page, waitingNamed(Grelo)), qPrintable(describeNow(f)));
        }
        const FirmwarePageSamples samples(page);
        const Waiting wendmoorWaiting { dongle(Product::DspDongle).model, dongle(Product::DspDongle).newest, true };
        verifyPressWritesWaiting(f, Grelo);
        QCOMPARE(imageIn(*f.loader), QLatin1Char('G'));
        if (!wendmoor)
            return;
        QVERIFY2(!written(*wendmoor), "WENDMOOR II's loader was written");
        QVERIFY(showPageAgain(f));
        QVERIFY2(settles(page, waitingNamed(wendmoorWaiting)), qPrintable(describeNow(f)));
        const QString foreign = foreignWords(samples, wendmoorWaiting);
        QVERIFY2(foreign.isEmpty(), qPrintable(QStringLiteral("words of another device: ") + foreign));
        const QString others = samples.firstBreaking(
            [](const View &view) { return view.name != named(Grelo.model) || view.newest != wendmoorNewest(); });
        QVERIFY2(others.isEmpty(), qPrintable(QStringLiteral("WENDMOOR II's newest under GRELO: ") + others));
        SimHidBus::instance().unplug(wendmoor);
    }
};

// The register dongle's own run switches it into the serial bootloader and writes the port that came after the
// switch where it is plugged in; TELRUNE's port, there before, is never written and is named once the user moves on
// from the run's end. A press for TELRUNE, told by its failed upgrade's record where it waits, writes its port, alone
// or beside another earphone's port that nothing tells; that one cannot be told and gives way to the current
// product's own offer once the user moves on from TELRUNE's success: a press for the product writes nothing into it.
class TestRunsWriteTheirOwnBootloader : public QObject
{
    Q_OBJECT

    enum Other { Alone, ThereBefore };

private slots:
    void theDongleSwitchedIsWritten_data()
    {
        QTest::addColumn<int>("other");
        QTest::newRow("its own port alone") << int(Alone);
        QTest::newRow("TELRUNE's port there before the switch") << int(ThereBefore);
    }

    void theDongleSwitchedIsWritten()
    {
        QFETCH(int, other);
        FirmwareDemo f;
        QVERIFY(openAtPace(f));
        FirmwareUpgradePage &page = f.page();
        SimSerialBootloader telrune(f.bootloader.portList());
        QVERIFY(telrune.open());
        placeTelrune(telrune);
        QVERIFY2(showOffer(f, Product::RegisterDongle), qPrintable(describeNow(f)));
        // The bootloader check has not looked since TELRUNE came: it asks every two seconds.
        f.demo.window().startCheckingUpgradeDevice(1, 20);
        if (other == ThereBefore)
            telrune.setPresent(true, SimBootloaderPortList::Place::First);
        const QString newest = dongle(Product::RegisterDongle).newest;
        restartDongleInto(f, Product::RegisterDongle, AtOnce, newest);
        const FirmwarePageSamples samples(page);
        f.press();
        QVERIFY(f.runEnded());
        QCOMPARE(f.outcome, Succeeded);
        QCOMPARE(imageIn(f.bootloader), QLatin1Char('G'));
        QCOMPARE(int(telrune.steps().size()), 0);
        comeBackWithNewest(f, Product::RegisterDongle, newest);
        QVERIFY2(settles(page, endedWith(Product::RegisterDongle, Succeeded, FirmwareUpgradePage::Success)),
                 qPrintable(describeNow(f)));
        if (other == Alone)
            return;
        // TELRUNE, waiting all along, is named once the user moves on, and the press is for it.
        QVERIFY(showPageAgain(f));
        QVERIFY2(settles(page, waitingNamed(Telrune)), qPrintable(describeNow(f)));
        const QString foreign = foreignWords(samples, Telrune);
        QVERIFY2(foreign.isEmpty(), qPrintable(QStringLiteral("words of another device: ") + foreign));
        const int gervaSteps = int(f.bootloader.steps().size());
        f.press();
        QVERIFY(f.runEnded());
        QCOMPARE(f.outcome, Succeeded);
        QCOMPARE(imageIn(telrune), QLatin1Char('T'));
        QCOMPARE(int(f.bootloader.steps().size()), gervaSteps);
    }

    void aPressForAWaitingEarphoneWritesIt_data()
    {
        QTest::addColumn<bool>("anotherPort");
        QTest::newRow("TELRUNE alone") << false;
        QTest::newRow("another earphone's port comes") << true;
    }

    void aPressForAWaitingEarphoneWritesIt()
    {
        QFETCH(bool, anotherPort);
        FirmwareDemo f;
        QVERIFY(openAtPace(f));
        FirmwareUpgradePage &page = f.page();
        QVERIFY2(showTelruneWaiting(f), qPrintable(describeNow(f)));
        SimSerialBootloader another(f.bootloader.portList());
        QVERIFY(another.open());
        another.setUsbPlace(otherSocket());
        if (anotherPort) {
            // TELRUNE, told by its record, stays named beside a port that nothing tells.
            another.setPresent(true, SimBootloaderPortList::Place::First);
            QVERIFY(portsLookedAt(*f.bootloader.portList()));
            QVERIFY2(settles(page, waitingNamed(Telrune)), qPrintable(describeNow(f)));
        }
        verifyPressWritesWaiting(f, Telrune);
        QCOMPARE(imageIn(f.bootloader), QLatin1Char('T'));
        QCOMPARE(int(another.steps().size()), 0);
        if (!anotherPort)
            return;
        // Written and gone, TELRUNE leaves the DSP dongle named with its own offer once the user moves on: the other
        // port, which nothing tells, gives way to it. A press is for the dongle and asks nothing of the other port.
        QVERIFY(showPageAgain(f));
        QVERIFY2(settles(page, offerOf(Product::DspDongle)), qPrintable(describeNow(f)));
        verifyPressOffersProduct(f, Product::DspDongle);
        QCOMPARE(int(another.steps().size()), 0);
    }
};

// What a run ends with stays true: a success stays said under the dongle written though a silent loader came
// meanwhile; a waiting earphone's failure stays under its name though its port went and came straight back; and a
// dongle whose run failed at its last command but came back holding the newest is said to hold it, through a switch
// and back and a press; back with its old version, the failure stays.
class TestRunEndsStayTrue : public QObject
{
    Q_OBJECT

private slots:
    void aSuccessStaysThoughALoaderCame_data()
    {
        QTest::addColumn<bool>("silentLoader");
        QTest::newRow("nothing else comes") << false;
        QTest::newRow("a silent loader comes during the run") << true;
    }

    void aSuccessStaysThoughALoaderCame()
    {
        QFETCH(bool, silentLoader);
        FirmwareDemo f;
        QVERIFY(openAtPace(f));
        // The dongle's restart is held, and its bootloader's replies awaited, as long as the program does: at a tenth,
        // the run's end, its pause and the dongle's return, or an answer passed through the pseudo-terminal, can
        // outlast them on a loaded machine, and the dongle is taken for pulled or the run for failed.
        keepPaceHoldingRestarts(f);
        awaitBootloaderReplies();
        FirmwareUpgradePage &page = f.page();
        QVERIFY2(showOffer(f, Product::RegisterDongle), qPrintable(describeNow(f)));
        const QString newest = dongle(Product::RegisterDongle).newest;
        std::shared_ptr<SimOtaLoader> silent;
        restartDongleInto(f, Product::RegisterDongle, AtOnce, newest, [&silent, silentLoader] {
            if (!silentLoader)
                return;
            silent = plugLoaderOf(GreloProductId);
            silent->setFault(0x110, SimOtaLoader::Fault::Silent);
        });
        f.press();
        QVERIFY(f.runEnded());
        QCOMPARE(f.outcome, Succeeded);
        comeBackWithNewest(f, Product::RegisterDongle, newest);
        const auto said = endedWith(Product::RegisterDongle, Succeeded, FirmwareUpgradePage::Success);
        QVERIFY2(settles(page, said), qPrintable(describeNow(f)));
        const QString lost = breakWithin(page, said, 1500);
        QVERIFY2(lost.isEmpty(), qPrintable(QStringLiteral("the run's end replaced by ") + lost));
        QCOMPARE(viewOf(page).current, newest);
    }

    void aFailureStaysThoughItsPortCameBack_data()
    {
        QTest::addColumn<bool>("comesBack");
        QTest::newRow("its port gone") << false;
        QTest::newRow("its port back at once") << true;
    }

    void aFailureStaysThoughItsPortCameBack()
    {
        QFETCH(bool, comesBack);
        FirmwareDemo f;
        QVERIFY(openAtPace(f));
        FirmwareUpgradePage &page = f.page();
        QVERIFY2(showTelruneWaiting(f), qPrintable(describeNow(f)));
        // Its port goes at the second packet, which is never answered.
        f.bootloader.setPacketHook([&f](int index) {
            if (index == 1)
                f.bootloader.setPresent(false);
        });
        f.bootloader.setFault(SimSerialBootloader::Step::DataPacket, SimSerialBootloader::Fault::Silent, 1);
        LogLineCount gone("bootloader present: false");
        f.press();
        QVERIFY(f.runEnded());
        QVERIFY2(f.outcome.contains(QStringLiteral("包数据")), qPrintable(f.outcome));
        const auto said = [&](const View &view) {
            return view.shown && view.name == named(Telrune.model) && view.line == f.outcome
                && view.icon == FirmwareUpgradePage::Failure && view.button && !view.bar;
        };
        QVERIFY2(settles(page, said), qPrintable(describeNow(f)));
        // The bootloader check has seen it gone before it comes back.
        QVERIFY(waitUntil([&] { return gone.count() > 0; }, 10000));
        if (comesBack)
            f.bootloader.setPresent(true);
        const QString lost = breakWithin(page, said, 1500);
        QVERIFY2(lost.isEmpty(), qPrintable(QStringLiteral("the run's end replaced by ") + lost));
    }

    void aDongleBackWithTheNewestHoldsIt_data()
    {
        QTest::addColumn<int>("product");
        QTest::addColumn<bool>("takesTheNewest");
        QTest::addColumn<QString>("outcome");
        for (const bool takes : { true, false }) {
            const char *back = takes ? "back with the newest" : "back with its old version";
            QTest::addRow("the DSP dongle's restart unanswered, %s", back)
                << int(Product::DspDongle) << takes << QStringLiteral("重启设备失败");
            QTest::addRow("the register dongle's reset refused, %s", back)
                << int(Product::RegisterDongle) << takes << QStringLiteral("复位命令失败");
        }
    }

    void aDongleBackWithTheNewestHoldsIt()
    {
        QFETCH(int, product);
        QFETCH(bool, takesTheNewest);
        QFETCH(QString, outcome);
        FirmwareDemo f;
        QVERIFY(openAtPace(f));
        keepPaceHoldingRestarts(f);
        FirmwareUpgradePage &page = f.page();
        QVERIFY2(showOffer(f, product), qPrintable(describeNow(f)));
        const Dongle &runner = dongle(product);
        const QString back = takesTheNewest ? runner.newest : runner.holds;
        if (product == Product::DspDongle) {
            // Its loader stays silent when told to restart; the dongle comes back all the same.
            f.rig().dspDongle().setRestartHook([&f] {
                f.rig().unplug(Product::DspDongle);
                f.loader = plugLoaderOf(DemoDspProductId);
                f.loader->setFault(0x124, SimOtaLoader::Fault::Silent);
            });
        } else {
            restartDongleInto(f, product, AtOnce, back);
            f.bootloader.setFault(SimSerialBootloader::Step::Reset, SimSerialBootloader::Fault::Refuse);
        }
        // Back as its run ends: once the window hears of a failed run, a dongle still away is soon taken as gone.
        f.atRunsEnd([&f, product, back] { comeBackWithNewest(f, product, back); });
        f.press();
        QVERIFY(f.runEnded());
        QCOMPARE(f.outcome, outcome);
        const auto shown = [&](const View &view) {
            const bool said = takesTheNewest
                ? view.line == QStringLiteral("目前已是最新版本，无需更新") && view.icon == 0
                : view.line == outcome && view.icon == FirmwareUpgradePage::Failure;
            return said && view.shown && view.name == named(runner.model) && view.current == back
                && view.newest == runner.newest && view.button && !view.bar;
        };
        QVERIFY2(settles(page, shown), qPrintable(describeNow(f)));
        const int other = product == Product::DspDongle ? Product::RegisterDongle : Product::DspDongle;
        QVERIFY2(showOffer(f, other), qPrintable(describeNow(f)));
        QVERIFY(showFirmwareOf(f, product));
        QVERIFY2(settles(page, shown), qPrintable(describeNow(f)));
        if (!takesTheNewest)
            return;
        QVERIFY(f.pressToItsEnd());
        QVERIFY(f.demo.notices().alerts.contains(QStringLiteral("目前已是最新版本，无需更新")));
        QVERIFY2(settles(page, shown), qPrintable(describeNow(f)));
    }
};

HALVORIS_TEST_CLASS(TestRunsWriteTheirOwnLoader)
HALVORIS_TEST_CLASS(TestRunsWriteTheirOwnBootloader)
HALVORIS_TEST_CLASS(TestRunEndsStayTrue)
#include "tst_firmwareownruns.moc"
