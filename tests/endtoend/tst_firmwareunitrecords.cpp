#include "DatabaseManager.h"
#include "DemoRig.h"
#include "EarphonePortChecks.h"
#include "EndToEndKit.h"
#include "FirmwarePageChecks.h"
#include "FirmwareRunChecks.h"
#include "FirmwareUpgradePage.h"
#include "Globals.h"
#include "MainWindow.h"
#include "ShownProductChecks.h"
#include "SimHidBus.h"
#include "SimOtaLoader.h"
#include "SimRegisterDongle.h"
#include "SimSerialBootloader.h"
#include "TestHelpers.h"
#include "TestRegistry.h"

#include <QScopeGuard>
#include <QTest>

#include <memory>

using namespace EndToEnd;
using TestHelpers::waitUntil;

namespace {

using Product = DemoRig::Product;
using View = FirmwarePageView;
using Ports = QList<SimSerialBootloader *>;
using Step = SimSerialBootloader::Step;
using Fault = SimSerialBootloader::Fault;

constexpr quint16 GervaProductId = 0x1112;
constexpr quint16 TelruneProductId = 0x1119;

QString home()
{
    return DemoRig::place(Product::RegisterDongle);
}

// The page names GERVA waiting in its bootloader, with the waiting line or what its run there ended with.
bool gervaWaits(const View &view)
{
    return view.shown && view.name == named(gerva().model) && view.button && !view.bar
        && (view.line == WaitingLine || view.line == HandshakeFailed);
}

// Presses for the GERVA named, one of the ports: it alone takes GERVA's image, and leaves its bootloader once written.
// Returns the port written, null when none was.
SimSerialBootloader *pressWritesOneOf(FirmwareDemo &f, const Ports &ports)
{
    QList<int> steps;
    for (const SimSerialBootloader *port : ports)
        steps << int(port->steps().size());
    SimSerialBootloader *written = nullptr;
    f.atRunsEnd([&] {
        for (int i = 0; i < ports.size(); ++i) {
            if (int(ports[i]->steps().size()) != steps[i]) {
                written = ports[i];
                written->setPresent(false);
            }
        }
    });
    const bool ended = f.pressToItsEnd();
    f.atRunsEnd(nullptr);
    if (!ended || f.outcome != Succeeded || firmwareRequests(f.rig()) != askedFor(gerva().model))
        return nullptr;
    int touched = 0;
    for (int i = 0; i < ports.size(); ++i)
        touched += int(ports[i]->steps().size()) != steps[i];
    return touched == 1 && written && imageIn(*written) == QLatin1Char('G') ? written : nullptr;
}

} // namespace

// Every earphone unit keeps its own upgrade record, where it was pressed, and a port the program knows is never hidden
// behind one it cannot tell. GERVA A's upgrade fails at its socket and leaves it in its bootloader; a second GERVA B,
// of the same ids and so the same product key, is then plugged into another socket and upgraded with success, declined
// or failing too (each also across a restart of the program): A, back in its own socket, is named GERVA and written
// with GERVA's image, as is B where it waits. GERVA waiting where its failure is on record is named before another
// earphone's port that nothing tells, listed first or last, after a restart or not; such a port gives way to the DSP
// dongle's own offer, whose press runs the dongle's own upgrade, but not to TAVI, which the page offers nothing. A port
// that cannot be told says what can help: plug it back where a failed upgrade is on record in a free socket, unplug the
// others where another untold port could be that earphone as well, else the damaged-firmware words; its press asks and
// writes nothing. The simulators' own records tell which port took which image.
class TestEachUnitsOwnRecord : public QObject
{
    Q_OBJECT

    enum Second { BSucceeds, BDeclined, BFails };

    enum Beside { UntoldFirst, UntoldLast, UntoldFirstRestarted, UntoldLastRestarted, DspCurrent, TaviCurrent };

    enum Advice {
        PlugBackToAFreeSocket,
        TwoModelsWhereItWaits,
        PreviousVersionsRecordAtHome,
        NothingOnRecord,
        AnotherWaitsOnItsRecord,
        TwoUntoldWithAFreeSocket,
        TwoUntoldNothingOnRecord,
    };

private slots:
    void anotherUnitsEndLeavesTheRecordOfTheFirst_data()
    {
        QTest::addColumn<int>("second");
        QTest::addColumn<bool>("restart");
        QTest::newRow("1: B upgraded with success") << int(BSucceeds) << false;
        QTest::newRow("1: B's press declined") << int(BDeclined) << false;
        QTest::newRow("1: B's run fails too") << int(BFails) << false;
        QTest::newRow("1: B upgraded with success, the program started again") << int(BSucceeds) << true;
        QTest::newRow("1: B's press declined, the program started again") << int(BDeclined) << true;
        QTest::newRow("1: B's run fails too, the program started again") << int(BFails) << true;
    }

    void anotherUnitsEndLeavesTheRecordOfTheFirst()
    {
        QFETCH(int, second);
        QFETCH(bool, restart);
        FirmwareDemo f;
        QVERIFY(openAtPace(f));
        QVERIFY2(failGervasRun(f), qPrintable(describeNow(f)));
        // A is unplugged; B, a GERVA of the same ids, is plugged into another socket.
        f.bootloader.setPresent(false);
        QVERIFY(waitUntil([] { return !GLOB_is_dsp_ear_on_upgrade_state.load(); }, 10000));
        const QString socketB = otherSocket();
        SimSerialBootloader portB(f.bootloader.portList());
        QVERIFY(portB.open());
        auto b = std::make_shared<SimRegisterDongle>(GervaProductId, 2);
        b->setFirmwareVersion(dongle(Product::RegisterDongle).holds.toLatin1());
        b->setPlace(socketB);
        const auto unplugB = qScopeGuard([&b] { SimHidBus::instance().unplug(b); });
        SimHidBus::instance().plug(b);
        QVERIFY(waitUntil([&] { return listed(f, Product::RegisterDongle); }, 10000));
        QVERIFY2(showOffer(f, Product::RegisterDongle), qPrintable(describeNow(f)));

        const int stepsOfA = int(f.bootloader.steps().size());
        // B's press: switched, B comes to its bootloader in its own socket.
        b->setSwitchHook([&b, &portB, socketB] {
            SimHidBus::instance().unplug(b);
            portB.setUsbPlace(socketB);
            portB.setPresent(true);
        });
        switch (second) {
        case BSucceeds:
            f.atRunsEnd([&b, &portB] {
                portB.setPresent(false);
                b->setFirmwareVersion(gerva().newest.toLatin1());
                SimHidBus::instance().plug(b);
            });
            f.press();
            QVERIFY(f.runEnded());
            QCOMPARE(f.outcome, Succeeded);
            QCOMPARE(imageIn(portB), QLatin1Char('G'));
            QVERIFY(waitUntil([&] { return listed(f, Product::RegisterDongle); }, 10000));
            break;
        case BDeclined:
            f.demo.notices().confirmAnswer = false;
            QVERIFY(f.pressToItsEnd());
            f.demo.notices().confirmAnswer = true;
            QCOMPARE(b->switchCount(), 0);
            break;
        case BFails:
            portB.setFault(Step::Handshake, Fault::Refuse);
            f.press();
            QVERIFY(f.runEnded());
            portB.setFault(Step::Handshake, Fault::None);
            QCOMPARE(f.outcome, HandshakeFailed);
            break;
        }
        // A's port, away, was asked nothing.
        QCOMPARE(int(f.bootloader.steps().size()), stepsOfA);
        if (restart) {
            // A is in its bootloader, not running; B, running, is plugged in again once the program runs, or waits in
            // its own bootloader.
            const bool bRuns = second != BFails;
            if (bRuns)
                SimHidBus::instance().unplug(b);
            QVERIFY(restartAtPace(f, { Product::RegisterDongle }));
            lookOften(f);
            if (bRuns) {
                SimHidBus::instance().plug(b);
                QVERIFY(waitUntil([&] { return listed(f, Product::RegisterDongle); }, 10000));
            }
        }

        // A back in its own socket, and B where it waits: each is GERVA, and each press writes one of them.
        f.bootloader.setPresent(true);
        Ports waiting { &f.bootloader };
        if (second == BFails)
            waiting << &portB;
        for (bool first = true; !waiting.isEmpty(); first = false) {
            // The run's end stays under the port written until the user moves on.
            if (!first)
                QVERIFY(showPageAgain(f));
            QVERIFY2(settles(f.page(), gervaWaits), qPrintable(describeNow(f)));
            SimSerialBootloader *written = pressWritesOneOf(f, waiting);
            QVERIFY2(written, qPrintable(describeNow(f)));
            waiting.removeOne(written);
        }
        QCOMPARE(imageIn(f.bootloader), QLatin1Char('G'));
        QCOMPARE(imageIn(portB), second == BDeclined ? QChar() : QLatin1Char('G'));
    }

    void aPortItKnowsComesFirst_data()
    {
        QTest::addColumn<int>("beside");
        QTest::newRow("2: another earphone's port listed first") << int(UntoldFirst);
        QTest::newRow("2: another earphone's port listed last") << int(UntoldLast);
        QTest::newRow("2: listed first, the program started again") << int(UntoldFirstRestarted);
        QTest::newRow("2: listed last, the program started again") << int(UntoldLastRestarted);
        QTest::newRow("2: the port alone, the DSP dongle current") << int(DspCurrent);
        QTest::newRow("2, look-alike: the port alone, TAVI chosen after the DSP dongle") << int(TaviCurrent);
    }

    void aPortItKnowsComesFirst()
    {
        QFETCH(int, beside);
        FirmwareDemo f;
        QVERIFY(openAtPace(f));
        SimSerialBootloader other(f.bootloader.portList());
        QVERIFY(other.open());
        other.setUsbPlace(otherSocket());
        const auto listedAs = beside == UntoldFirst || beside == UntoldFirstRestarted
            ? SimBootloaderPortList::Place::First
            : SimBootloaderPortList::Place::Last;

        if (beside == DspCurrent || beside == TaviCurrent) {
            // Nothing tells the port: it gives way to the DSP dongle's own offer, not to TAVI, which has none here.
            QVERIFY(showFirmwareOf(f, Product::DspDongle));
            other.setPresent(true);
            lookOften(f);
            QVERIFY(portsLookedAt(*f.bootloader.portList()));
            QVERIFY2(settles(f.page(), offerOf(Product::DspDongle)), qPrintable(describeNow(f)));
            if (beside == TaviCurrent) {
                QVERIFY(showFirmwareOf(f, Product::Earphone));
                QVERIFY2(settles(f.page(), untold(FirmwareDamaged)), qPrintable(describeNow(f)));
                verifyPressRefused(f, FirmwareDamaged, { &other });
                return;
            }
            restartDongleInto(f, Product::DspDongle, AtOnce, dongle(Product::DspDongle).newest);
            f.press();
            QVERIFY(f.runEnded());
            QCOMPARE(f.outcome, Succeeded);
            QCOMPARE(firmwareRequests(f.rig()), askedFor(dongle(Product::DspDongle).model));
            QVERIFY(f.loader);
            QCOMPARE(imageIn(*f.loader), QLatin1Char('W'));
            QCOMPARE(int(other.steps().size()), 0);
            return;
        }

        QVERIFY2(failGervasRun(f), qPrintable(describeNow(f)));
        other.setPresent(true, listedAs);
        QVERIFY(portsLookedAt(*f.bootloader.portList()));
        if (beside == UntoldFirstRestarted || beside == UntoldLastRestarted) {
            QVERIFY(restartAtPace(f, { Product::RegisterDongle }));
            lookOften(f);
        }
        QVERIFY2(settles(f.page(), gervaWaits), qPrintable(describeNow(f)));
        verifyPressWrites(f, f.bootloader, gerva(), { &other });
        QCOMPARE(int(other.steps().size()), 0);
        verifyOwnImagesOnly({ { &f.bootloader, QLatin1Char('G') }, { &other, QChar() } });
    }

    void theAdviceCanBeFollowed_data()
    {
        QTest::addColumn<int>("advice");
        QTest::newRow("3: GERVA's failure on record in a free socket: plug it back, then written there")
            << int(PlugBackToAFreeSocket);
        QTest::newRow("3: failures of two models on record where it waits") << int(TwoModelsWhereItWaits);
        QTest::newRow("3: the previous version's record of GERVA, without a socket, its port at home")
            << int(PreviousVersionsRecordAtHome);
        QTest::newRow("3: nothing on record") << int(NothingOnRecord);
        QTest::newRow("3: another earphone's failure on record where that one waits") << int(AnotherWaitsOnItsRecord);
        QTest::newRow("3: two untold ports, a failure on record in a free socket") << int(TwoUntoldWithAFreeSocket);
        QTest::newRow("3, look-alike: two untold ports, nothing on record") << int(TwoUntoldNothingOnRecord);
    }

    void theAdviceCanBeFollowed()
    {
        QFETCH(int, advice);
        FirmwareDemo f;
        QVERIFY(openAtPace(f));
        SimSerialBootloader other(f.bootloader.portList());
        QVERIFY(other.open());
        // TAVI current, which the page offers no upgrade of its own: a port nothing tells is named.
        QVERIFY(showFirmwareOf(f, Product::Earphone));
        lookOften(f);
        SimSerialBootloader &port = f.bootloader;
        const Ports both { &port, &other };
        port.setUsbPlace(otherSocket());
        other.setUsbPlace(otherSocket());

        switch (advice) {
        case PlugBackToAFreeSocket: {
            const QString socket = otherSocket();
            recordFailedUpgrade(gerva().model, socket, GervaProductId);
            port.setPresent(true);
            QVERIFY2(settles(f.page(), untold(PlugBack)), qPrintable(describeNow(f)));
            verifyPressRefused(f, PlugBack, both);
            if (QTest::currentTestFailed())
                return;
            replug(port, socket);
            QVERIFY2(settles(f.page(), waitingNamed(gerva())), qPrintable(describeNow(f)));
            verifyPressWrites(f, port, gerva(), { &other });
            break;
        }
        case TwoModelsWhereItWaits:
            recordFailedUpgrade(gerva().model, port.usbPlace(), GervaProductId);
            recordFailedUpgrade(Telrune.model, port.usbPlace(), TelruneProductId);
            port.setPresent(true);
            QVERIFY2(settles(f.page(), untold(FirmwareDamaged)), qPrintable(describeNow(f)));
            verifyPressRefused(f, FirmwareDamaged, both);
            break;
        case PreviousVersionsRecordAtHome: {
            // GERVA away: nothing running of its model ends the record.
            f.rig().unplug(Product::RegisterDongle);
            QVERIFY(waitUntil([&] { return !listed(f, Product::RegisterDongle); }, 10000));
            const QString key = ShownProductChecks::productId(Product::RegisterDongle);
            recordThePreviousWay(key);
            port.setUsbPlace(home());
            port.setPresent(true);
            QVERIFY2(settles(f.page(), untold(FirmwareDamaged)), qPrintable(describeNow(f)));
            verifyPressRefused(f, FirmwareDamaged, both);
            QCOMPARE(DatabaseManager::instance()->getUpgradeDeviceByUniqueId(key).upgradeStatus,
                     QStringLiteral("pending"));
            break;
        }
        case NothingOnRecord:
            port.setPresent(true);
            QVERIFY2(settles(f.page(), untold(FirmwareDamaged)), qPrintable(describeNow(f)));
            verifyPressRefused(f, FirmwareDamaged, both);
            break;
        case AnotherWaitsOnItsRecord:
            // TELRUNE, told where it waits, is named before the port nothing tells, and written; its record ends with
            // its success, and the other port, once the user moves on, has nothing on record to tell it.
            placeTelrune(other);
            port.setPresent(true, SimBootloaderPortList::Place::First);
            other.setPresent(true);
            QVERIFY2(settles(f.page(), waitingNamed(Telrune)), qPrintable(describeNow(f)));
            verifyPressWrites(f, other, Telrune, { &port });
            if (QTest::currentTestFailed())
                return;
            QVERIFY(showPageAgain(f));
            QVERIFY2(settles(f.page(), untold(FirmwareDamaged)), qPrintable(describeNow(f)));
            verifyPressRefused(f, FirmwareDamaged, both);
            break;
        case TwoUntoldWithAFreeSocket:
            // Either earphone may be GERVA: the page cannot say which to plug back until the other is unplugged.
            recordFailedUpgrade(gerva().model, otherSocket(), GervaProductId);
            port.setPresent(true);
            other.setPresent(true);
            QVERIFY2(settles(f.page(), untold(CannotTell)), qPrintable(describeNow(f)));
            verifyPressRefused(f, CannotTell, both);
            if (QTest::currentTestFailed())
                return;
            other.setPresent(false);
            QVERIFY2(settles(f.page(), untold(PlugBack)), qPrintable(describeNow(f)));
            break;
        case TwoUntoldNothingOnRecord:
            port.setPresent(true);
            other.setPresent(true);
            QVERIFY2(settles(f.page(), untold(FirmwareDamaged)), qPrintable(describeNow(f)));
            verifyPressRefused(f, FirmwareDamaged, both);
            break;
        }
        verifyOwnImagesOnly({ { &port, QLatin1Char('G') }, { &other, QLatin1Char('T') } });
    }
};

HALVORIS_TEST_CLASS(TestEachUnitsOwnRecord)
#include "tst_firmwareunitrecords.moc"
