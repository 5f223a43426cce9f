#include "DatabaseManager.h"
#include "DemoRig.h"
#include "EarphonePortChecks.h"
#include "EndToEndKit.h"
#include "FirmwarePageChecks.h"
#include "FirmwarePages.h"
#include "FirmwareRunChecks.h"
#include "FirmwareUpgradePage.h"
#include "Globals.h"
#include "MainWindow.h"
#include "ShownProductChecks.h"
#include "SimHidBus.h"
#include "SimRegisterDongle.h"
#include "SimSerialBootloader.h"
#include "TestHelpers.h"
#include "TestRegistry.h"
#include "UpgradeDeviceInfo.h"

#include <QLabel>
#include <QTest>

#include <memory>

using namespace EndToEnd;
using TestHelpers::waitUntil;

namespace {

using Product = DemoRig::Product;
using View = FirmwarePageView;
using Ports = QList<SimSerialBootloader *>;

QString home()
{
    return DemoRig::place(Product::RegisterDongle);
}

QString recordStatus(const QString &key)
{
    return DatabaseManager::instance()->getUpgradeDeviceByUniqueId(key).upgradeStatus;
}

} // namespace

// A serial bootloader does not say which earphone it is: a port takes a model's image only where the program knows it
// is that model's earphone, because its run sent it there or its failed upgrade is on record at the port's own USB
// socket. GERVA's upgrade fails and leaves it in its bootloader; then, each row with its look-alike in which the right
// earphone is written: GERVA replugged into another socket (also with the program started again between) is refused
// with what to do, and written once back in its own socket; another earphone's port alone after a restart is refused;
// two ports each with its record in its own socket are each written with their own image; another earphone's success
// ends nothing of GERVA's record; a second GERVA running elsewhere ends nothing of it, GERVA itself running at home
// does. A record the previous version wrote names nothing. The simulators' own records tell which port took which
// image.
class TestEarphonesToldWhereTheyWait : public QObject
{
    Q_OBJECT

    enum Kind {
        MovedElsewhere,
        MovedElsewhereRestarted,
        LeftHomeRestarted,
        AnotherAloneRestarted,
        TwoKnownRestarted,
        AnotherSucceeded,
        AnotherSucceededRestarted,
        AnotherSucceededUnflagged,
        TwinRunsElsewhere,
        ItselfRunsAtHome,
    };

    enum Previous {
        GervaRunsAtStart, // under TAVI's key, GERVA running as the program starts
        GervaAway, // under TAVI's key, GERVA not plugged in
        TelruneOnRecord, // under TAVI's key, GERVA away, TELRUNE's own record where it waits
        UnderGervasKey, // under GERVA's own key, GERVA running as the program starts
    };

private slots:
    void anEarphoneIsWrittenOnlyWhereItIsKnown_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("1: GERVA replugged into another socket, then back home") << int(MovedElsewhere);
        QTest::newRow("1: the same, the program started again between") << int(MovedElsewhereRestarted);
        QTest::newRow("look-alike: GERVA left at home, the program started again") << int(LeftHomeRestarted);
        QTest::newRow("2: another earphone's port alone elsewhere after a restart") << int(AnotherAloneRestarted);
        QTest::newRow("2: two ports after a restart, each on record in its own socket") << int(TwoKnownRestarted);
        QTest::newRow("3: another earphone written with success, GERVA back home") << int(AnotherSucceeded);
        QTest::newRow("3: the same, the program started again between") << int(AnotherSucceededRestarted);
        QTest::newRow("3: the same, GERVA's port missed by the window's check as its run ended")
            << int(AnotherSucceededUnflagged);
        QTest::newRow("4: a second GERVA running elsewhere, GERVA back home") << int(TwinRunsElsewhere);
        QTest::newRow("4, look-alike: GERVA itself running at home ends its record") << int(ItselfRunsAtHome);
    }

    void anEarphoneIsWrittenOnlyWhereItIsKnown()
    {
        QFETCH(int, kind);
        FirmwareDemo f;
        QVERIFY(openAtPace(f));
        SimSerialBootloader other(f.bootloader.portList());
        QVERIFY(other.open());
        QVERIFY2(failGervasRun(f), qPrintable(describeNow(f)));
        const Ports both { &f.bootloader, &other };
        const auto restarted = [&f] {
            // GERVA is in its bootloader, not running.
            if (!restartAtPace(f, { Product::RegisterDongle }))
                return false;
            lookOften(f);
            return true;
        };

        switch (kind) {
        case MovedElsewhere:
        case MovedElsewhereRestarted:
            if (kind == MovedElsewhereRestarted) {
                QVERIFY(restarted());
                QVERIFY2(settles(f.page(), waitingNamed(gerva())), qPrintable(describeNow(f)));
            }
            replug(f.bootloader, otherSocket());
            QVERIFY2(settles(f.page(), untold(PlugBack)), qPrintable(describeNow(f)));
            verifyPressRefused(f, PlugBack, both);
            if (QTest::currentTestFailed())
                return;
            replug(f.bootloader, home());
            QVERIFY2(settles(f.page(), waitingNamed(gerva())), qPrintable(describeNow(f)));
            verifyPressWrites(f, f.bootloader, gerva(), { &other });
            break;
        case LeftHomeRestarted:
            QVERIFY(restarted());
            QVERIFY2(settles(f.page(), waitingNamed(gerva())), qPrintable(describeNow(f)));
            verifyPressWrites(f, f.bootloader, gerva(), { &other });
            break;
        case AnotherAloneRestarted:
            f.bootloader.setPresent(false);
            QVERIFY(restarted());
            other.setUsbPlace(otherSocket());
            other.setPresent(true);
            QVERIFY2(settles(f.page(), untold(PlugBack)), qPrintable(describeNow(f)));
            verifyPressRefused(f, PlugBack, both);
            if (QTest::currentTestFailed())
                return;
            // Look-alike: the other gone, GERVA back home is named and written.
            other.setPresent(false);
            QVERIFY(waitUntil([] { return !GLOB_is_dsp_ear_on_upgrade_state.load(); }, 10000));
            f.bootloader.setPresent(true);
            QVERIFY2(settles(f.page(), waitingNamed(gerva())), qPrintable(describeNow(f)));
            verifyPressWrites(f, f.bootloader, gerva(), { &other });
            break;
        case TwoKnownRestarted:
            placeTelrune(other);
            QVERIFY(restarted());
            other.setPresent(true);
            for (int round = 0; round < 2; ++round) {
                // The page names one of them, the press is for it; then, once the user moves on from its success, the
                // other is named.
                if (round > 0)
                    QVERIFY(showPageAgain(f));
                QVERIFY2(settles(f.page(),
                                 [](const View &view) {
                                     return view.line == WaitingLine
                                         && (waitingNamed(gerva())(view) || waitingNamed(Telrune)(view));
                                 }),
                         qPrintable(describeNow(f)));
                const bool gervaNamed = f.page().deviceNameLabel()->text() == named(gerva().model);
                SimSerialBootloader &port = gervaNamed ? f.bootloader : other;
                verifyPressWrites(f, port, gervaNamed ? gerva() : Telrune, { gervaNamed ? &other : &f.bootloader });
                if (QTest::currentTestFailed())
                    return;
            }
            QCOMPARE(imageIn(f.bootloader), QLatin1Char('G'));
            QCOMPARE(imageIn(other), QLatin1Char('T'));
            break;
        case AnotherSucceeded:
        case AnotherSucceededRestarted:
        case AnotherSucceededUnflagged:
            // A port busy at the moment a run ends reads as none there: the window's flag says nothing waits.
            if (kind == AnotherSucceededUnflagged)
                GLOB_is_dsp_ear_on_upgrade_state = false;
            f.bootloader.setPresent(false);
            placeTelrune(other);
            other.setPresent(true);
            QVERIFY2(settles(f.page(), waitingNamed(Telrune)), qPrintable(describeNow(f)));
            verifyPressWrites(f, other, Telrune, { &f.bootloader });
            if (QTest::currentTestFailed())
                return;
            if (kind == AnotherSucceededRestarted)
                QVERIFY(restarted());
            f.bootloader.setPresent(true);
            QVERIFY2(settles(f.page(), waitingNamed(gerva())), qPrintable(describeNow(f)));
            verifyPressWrites(f, f.bootloader, gerva(), { &other });
            break;
        case TwinRunsElsewhere:
        case ItselfRunsAtHome: {
            std::shared_ptr<SimRegisterDongle> twin;
            f.bootloader.setPresent(false);
            QVERIFY(waitUntil([] { return !GLOB_is_dsp_ear_on_upgrade_state.load(); }, 10000));
            if (kind == TwinRunsElsewhere) {
                twin = std::make_shared<SimRegisterDongle>(0x1112, 2);
                twin->setFirmwareVersion(dongle(Product::RegisterDongle).holds.toLatin1());
                twin->setPlace(otherSocket());
                SimHidBus::instance().plug(twin);
            } else {
                f.rig().plug(Product::RegisterDongle);
            }
            QVERIFY(waitUntil([&] { return listed(f, Product::RegisterDongle); }, 10000));
            if (kind == ItselfRunsAtHome) {
                // Running at home, GERVA is not in its bootloader: its record ends, and a port that comes there later
                // is no earphone anything knows.
                f.rig().unplug(Product::RegisterDongle);
                QVERIFY(waitUntil([&] { return !listed(f, Product::RegisterDongle); }, 10000));
                other.setUsbPlace(home());
                other.setPresent(true);
                lookOften(f);
                QVERIFY2(settles(f.page(), untold(FirmwareDamaged)), qPrintable(describeNow(f)));
                verifyPressRefused(f, FirmwareDamaged, both);
                break;
            }
            f.bootloader.setPresent(true);
            lookOften(f);
            QVERIFY2(settles(f.page(), waitingNamed(gerva())), qPrintable(describeNow(f)));
            verifyPressWrites(f, f.bootloader, gerva(), { &other });
            QCOMPARE(twin->switchCount(), 0);
            SimHidBus::instance().unplug(twin);
            break;
        }
        }
        verifyOwnImagesOnly({ { &f.bootloader, QLatin1Char('G') }, { &other, QLatin1Char('T') } });
    }

    void aRecordOfThePreviousVersionNamesNothing_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("5: under TAVI's key, GERVA running at the start") << int(GervaRunsAtStart);
        QTest::newRow("5: under TAVI's key, GERVA away") << int(GervaAway);
        QTest::newRow("5, look-alike: TELRUNE on record where it waits") << int(TelruneOnRecord);
        QTest::newRow("5: under GERVA's own key, GERVA running at the start") << int(UnderGervasKey);
    }

    void aRecordOfThePreviousVersionNamesNothing()
    {
        QFETCH(int, kind);
        FirmwareDemo f;
        QVERIFY(openAtPace(f));
        SimSerialBootloader telrune(f.bootloader.portList());
        QVERIFY(telrune.open());
        const QString key
            = ShownProductChecks::productId(kind == UnderGervasKey ? Product::RegisterDongle : Product::Earphone);
        recordThePreviousWay(key);
        const bool gervaRuns = kind == GervaRunsAtStart || kind == UnderGervasKey;
        QVERIFY(restartAtPace(f, gervaRuns ? QList<Product>() : QList<Product> { Product::RegisterDongle }));
        // GERVA running is seen as the program starts: the record of its model ends.
        QVERIFY(waitUntil([&] { return (recordStatus(key) == QLatin1String("ended")) == gervaRuns; }, 10000));
        if (kind == TelruneOnRecord)
            placeTelrune(telrune);
        else
            telrune.setUsbPlace(otherSocket());
        telrune.setPresent(true);
        lookOften(f);
        if (kind == TelruneOnRecord) {
            QVERIFY2(settles(f.page(), waitingNamed(Telrune)), qPrintable(describeNow(f)));
            verifyPressWrites(f, telrune, Telrune, { &f.bootloader });
        } else {
            // A record without a place names no socket to plug it back into.
            const QString line = FirmwareDamaged;
            QVERIFY2(settles(f.page(), untold(line)), qPrintable(describeNow(f)));
            verifyPressRefused(f, line, { &f.bootloader, &telrune });
        }
        QCOMPARE(recordStatus(key), gervaRuns ? QStringLiteral("ended") : QStringLiteral("pending"));
        verifyOwnImagesOnly({ { &telrune, QLatin1Char('T') } });
    }

    // 6: the page turns from TELRUNE, named with its newest, to a port it cannot tell: another port once TELRUNE is
    // unplugged, or TELRUNE itself replugged into another socket between two looks. Nothing said of TELRUNE stands
    // beside "未识别的设备" at any moment.
    void theUntoldPortShowsNothingOfTheOneBefore_data()
    {
        QTest::addColumn<bool>("sameNode");
        QTest::newRow("6: TELRUNE unplugged beside another port") << false;
        QTest::newRow("6: TELRUNE replugged into another socket") << true;
    }

    void theUntoldPortShowsNothingOfTheOneBefore()
    {
        QFETCH(bool, sameNode);
        FirmwareDemo f;
        QVERIFY(openAtPace(f));
        // No restart in this row: the window's page stays the same.
        FirmwareUpgradePage &page = f.page();
        // TAVI current, which the page offers no upgrade of its own: a port that nothing tells is named, not hidden
        // behind it as behind the DSP dongle's offer.
        QVERIFY(showFirmwareOf(f, Product::Earphone) && f.startWaiting(false));
        QVERIFY2(settles(page, waitingNamed(Telrune)), qPrintable(describeNow(f)));
        SimSerialBootloader stray(f.bootloader.portList());
        QVERIFY(stray.open());
        stray.setUsbPlace(otherSocket());
        const FirmwarePageSamples samples(page);
        if (sameNode) {
            replug(f.bootloader, otherSocket());
        } else {
            stray.setPresent(true);
            QVERIFY(portsLookedAt(*f.bootloader.portList()));
            f.bootloader.setPresent(false);
        }
        // TELRUNE's failed upgrade is still on record, elsewhere.
        QVERIFY2(settles(page, untold(PlugBack)), qPrintable(describeNow(f)));
        const QString telrunes = samples.firstBreaking([](const View &view) {
            return view.name != Untold
                || (view.current.isEmpty() && view.newest.isEmpty() && view.line != WaitingLine && view.icon == 0);
        });
        QVERIFY2(telrunes.isEmpty(), qPrintable(QStringLiteral("TELRUNE's words beside an untold port: ") + telrunes));
        verifyPressRefused(f, PlugBack, { &f.bootloader, &stray });
    }
};

HALVORIS_TEST_CLASS(TestEarphonesToldWhereTheyWait)
#include "tst_firmwaretoldearphones.moc"
