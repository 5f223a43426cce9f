/*
 * Drives the serial transport and the headphone models built on it against simulated earphones
 * behind a pty. Tests first connect, which sends a probe, then shape the earphone's answers:
 * silent, late, cut short, chunked or hung up. They check the return code, the signals, the
 * requests that reached the earphone and whether the port is still open. Output variables start at
 * values no reply is expected to give, so an untouched one shows.
 */
#include "Bluetooth/BluetoothPortFinder.h"
#include "Bluetooth/OlvaHeadphones.h"
#include "Bluetooth/TaviHeadphones.h"
#include "Bluetooth/ZundHeadphones.h"
#include "BluetoothTestRig.h"
#include "SimTavi.h"
#include "SimZundOlva.h"
#include "TestHelpers.h"
#include "TestRegistry.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// Lets the data tables below carry port lists, as QTest stores its columns by meta type.
Q_DECLARE_METATYPE(QList<BluetoothPortInfo>)

using namespace BluetoothTestRig;

namespace {

BluetoothPortInfo port(const QString &name, const QString &address, bool incoming = false)
{
    BluetoothPortInfo info;
    info.portName = name;
    info.address = address;
    info.incoming = incoming;
    return info;
}

} // namespace

class TestBTSerialPortComm : public QObject
{
    Q_OBJECT

private slots:
    void choosesThePortByWholeAddress_data()
    {
        QTest::addColumn<QList<BluetoothPortInfo>>("ports");
        QTest::addColumn<QString>("wanted");
        QTest::addColumn<QString>("chosen");

        // Both ports have the same address and differ in name and direction, so the result shows
        // which entry wins.
        const QList<BluetoothPortInfo> two
            = { port("COM5", "AA:BB:CC:DD:EE:01", true), port("COM6", "AA:BB:CC:DD:EE:01", false) };
        QTest::newRow("case ignored") << QList<BluetoothPortInfo> { port("COM3", "AA:BB:CC:DD:EE:FF") }
                                      << "aa:bb:cc:dd:ee:ff"
                                      << "COM3";
        QTest::newRow("last match wins, direction ignored") << two << "AA:BB:CC:DD:EE:01"
                                                            << "COM6";
        QTest::newRow("empty address matches nothing") << two << QString() << QString();
        QTest::newRow("port without address matches nothing")
            << QList<BluetoothPortInfo> { port("COM7", QString()) } << "AA:BB:CC:DD:EE:01" << QString();
        // The port's address is the tail of the wanted one, so a search for a part would find it.
        QTest::newRow("part of an address is no match")
            << QList<BluetoothPortInfo> { port("COM8", "DD:EE:01") } << "AA:BB:CC:DD:EE:01" << QString();
        QTest::newRow("other device") << two << "AA:BB:CC:DD:EE:02" << QString();
    }

    void choosesThePortByWholeAddress()
    {
        QFETCH(QList<BluetoothPortInfo>, ports);
        QFETCH(QString, wanted);
        QFETCH(QString, chosen);
        QCOMPARE(BluetoothPortFinder::choosePort(ports, wanted), chosen);
    }

    void connectsAndProbes()
    {
        // The earphone is declared before the model here and in the tests that follow, so the
        // model is destroyed while its pty still exists.
        SimTavi earphone;
        TaviHeadphones tavi;
        QSignalSpy opened(&tavi, &BTSerialPortComm::portOpened);
        QVERIFY(earphone.open());
        tavi.setPortSource(portsFor(earphone));

        QCOMPARE(tavi.openBTSerialDevice(QBluetoothAddress(GLOB_Address.toLower())), 1);
        QVERIFY(tavi.isOpen());
        // Connecting sends exactly one request, the 9-byte probe.
        QCOMPARE(earphone.requests(), QList<QByteArray> { QByteArray::fromHex("1100004e0000000000") });
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.at(0).at(0).toBool(), true);

        // The two calls report success differently: opening returns 1, closing returns 0.
        QCOMPARE(tavi.closeBTSerialDevice(), 0);
        QVERIFY(!tavi.isOpen());
        QCOMPARE(opened.size(), 2);
        QCOMPARE(opened.at(1).at(0).toBool(), false);
        // Closing a closed port says nothing.
        QCOMPARE(tavi.closeBTSerialDevice(), 0);
        QCOMPARE(opened.size(), 2);
    }

    // ZUND's version reply is 8 bytes long; an unframed answer of 3 bytes is taken as it comes.
    void shortProbeReplyStillConnects_data()
    {
        QTest::addColumn<QByteArray>("rawReply");
        // An empty value queues no raw reply, so the earphone answers the probe with its own
        // frame.
        QTest::newRow("framed, 8 bytes") << QByteArray();
        QTest::newRow("unframed, 3 bytes") << QByteArray::fromHex("0a0b0c");
    }

    void shortProbeReplyStillConnects()
    {
        QFETCH(QByteArray, rawReply);
        SimZundOlva earphone(SimZundOlva::Zund);
        // Queued before connecting, so that the probe is the request that receives it.
        if (!rawReply.isEmpty())
            earphone.queueRawReply(rawReply);
        ZundHeadphones zund;
        QVERIFY(connectModel(zund, earphone));
        QVERIFY(zund.isOpen());
    }

    void failedConnectsLeaveThePortClosed_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<bool>("pathExists");
        // Number of errorOccurred signals expected. Only a port that was chosen and confirmed but
        // cannot be opened raises one; the other two failures show in the return value alone.
        QTest::addColumn<int>("errors");
        QTest::newRow("no port for the address") << "66:55:44:33:22:11" << true << true << 0;
        QTest::newRow("not a Bluetooth port") << GLOB_Address << false << true << 0;
        QTest::newRow("port gone") << GLOB_Address << true << false << 1;
    }

    void failedConnectsLeaveThePortClosed()
    {
        QFETCH(QString, address);
        QFETCH(bool, confirmed);
        QFETCH(bool, pathExists);
        QFETCH(int, errors);
        SimTavi earphone;
        QVERIFY(earphone.open());
        auto ports = portsFor(earphone);
        // A device file that is gone; a freed pty could be reused by another process at once.
        QTemporaryDir gone;
        if (!pathExists) {
            ports = std::make_shared<ScriptedPortSource>();
            // The directory exists but rfcomm0 is never created in it, so opening the path fails.
            BluetoothPortInfo rfcomm = port(gone.filePath(QStringLiteral("rfcomm0")), GLOB_Address);
            ports->addPort(rfcomm);
        }
        if (!confirmed)
            ports->setUnconfirmed(earphone.portPath());
        TaviHeadphones tavi;
        tavi.setPortSource(ports);
        QSignalSpy opened(&tavi, &BTSerialPortComm::portOpened);
        QSignalSpy errorSpy(&tavi, &BTSerialPortComm::errorOccurred);

        QCOMPARE(tavi.openBTSerialDevice(QBluetoothAddress(address)), 0);
        QVERIFY(!tavi.isOpen());
        // A port that was never open announces neither opening nor closing.
        QCOMPARE(opened.size(), 0);
        QCOMPARE(errorSpy.size(), errors);
        if (errors)
            QCOMPARE(errorSpy.at(0).at(0).toString(), QStringLiteral("Port not found"));
    }

    void silentProbeClosesThePort()
    {
        SimTavi earphone;
        QVERIFY(earphone.open());
        earphone.setReplyTiming(PtyPeer::ReplyTiming::silent());
        TaviHeadphones tavi;
        // A short wait keeps the test quick, since the silent earphone makes the model use up its
        // waits.
        tavi.setFirstByteWait(10);
        tavi.setPortSource(portsFor(earphone));
        QSignalSpy opened(&tavi, &BTSerialPortComm::portOpened);

        QCOMPARE(tavi.openBTSerialDevice(QBluetoothAddress(GLOB_Address)), 0);
        QVERIFY(!tavi.isOpen());
        QCOMPARE(opened.size(), 2); // opened, then closed again
        QCOMPARE(earphone.requests().size(), 1); // not sent again after the reopen
    }

    // After three silent waits the port is reopened and the exchange ends without bytes: a getter
    // reports no reply, a setter the transport's 0; the port stays open.
    void lateReplyAfterTheReopen()
    {
        SimTavi earphone;
        TaviHeadphones tavi;
        QVERIFY(connectModel(tavi, earphone));
        // The delay of 1000 is far beyond three waits of 10, so the answer cannot arrive within
        // the exchange.
        earphone.setReplyTiming(PtyPeer::ReplyTiming::late(1000));
        tavi.setFirstByteWait(10);

        int color = -7;
        QCOMPARE(tavi.getColor(&color), 1);
        // Without a reply the caller's variable keeps its value.
        QCOMPARE(color, -7);
        QCOMPARE(tavi.setAncOrTransparencyMode(1), 0);
        QVERIFY(tavi.isOpen());
    }

    // A reply whose announced length never arrives fails as soon as its rest stops coming, not after the
    // command's five seconds; the next command is answered as usual.
    void replyCutShortFailsAtOnce()
    {
        SimTavi earphone;
        TaviHeadphones tavi;
        QVERIFY(connectModel(tavi, earphone));
        tavi.setFirstByteWait(10);
        // Affects the next reply only, which is why the second getUserEQData below succeeds.
        earphone.cutNextReply(20);

        QElapsedTimer clock;
        clock.start();
        QList<UserEQPoint> points;
        QCOMPARE(tavi.getUserEQData(&points), BTSerialPortComm::GLOB_ReplyUnusable);
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
        // No points from the incomplete reply reach the caller.
        QVERIFY(points.isEmpty());
        // The command is not sent again after a cut reply.
        QCOMPARE(earphone.requests().size(), 1);

        QCOMPARE(tavi.getUserEQData(&points), 0);
        QCOMPARE(points.size(), TaviHeadphones::GLOB_BandCount);
    }

    void syncTransferAppendsToTheReply()
    {
        SimZundOlva earphone(SimZundOlva::Olva);
        OlvaHeadphones olva;
        QVERIFY(connectModel(olva, earphone));
        // Text already in the buffer must survive: 4 bytes of "kept" are followed by the 6 bytes
        // of the reply, 10 in all.
        QByteArray reply("kept");
        QCOMPARE(olva.syncTransfer(QByteArray::fromHex("ffa10103aa"), &reply, 5000), 0);
        QCOMPARE(reply, QByteArray("kept") + QByteArray::fromHex("ffa10203") + char(2) + char(0xAA));
    }

    // An exchange waits on the port alone: what falls due meanwhile (a handler that would start a second exchange
    // or close the port) runs after it, and neither its bytes nor its outcome mix with the exchange's.
    void eventsDueDuringAnExchangeRunAfterIt_data()
    {
        QTest::addColumn<bool>("closesThePort");
        QTest::newRow("a second exchange") << false;
        QTest::newRow("closing the port") << true;
    }

    void eventsDueDuringAnExchangeRunAfterIt()
    {
        QFETCH(bool, closesThePort);
        SimTavi earphone;
        TaviHeadphones tavi;
        QVERIFY(connectModel(tavi, earphone));
        // The reply comes in pieces, so the exchange has to wait several times, and each wait
        // would be a chance for the timer to run if events were processed.
        earphone.setReplyTiming(PtyPeer::ReplyTiming::chunked(10, 20));

        bool ran = false;
        int laterResult = 99;
        int laterColor = -7;
        // Due at once, but it needs the event loop, which the test enters only in waitUntil below.
        QTimer::singleShot(0, &tavi, [&] {
            ran = true;
            if (closesThePort)
                tavi.closeBTSerialDevice();
            else
                laterResult = tavi.getColor(&laterColor);
        });
        QList<UserEQPoint> points;
        QCOMPARE(tavi.getUserEQData(&points), 0);
        QCOMPARE(points.size(), 10);
        // The exchange is over and the handler has still not run.
        QVERIFY(!ran);
        QVERIFY(TestHelpers::waitUntil([&] { return ran; }));
        QCOMPARE(tavi.isOpen(), !closesThePort);
        if (!closesThePort) {
            QCOMPARE(laterResult, 0);
            QCOMPARE(laterColor, 3);
            // One request from the exchange and one from the handler: both were sent, one after
            // the other.
            QCOMPARE(earphone.requests().size(), 2);
        }
    }

    // A hung-up line reports a read error at every read; it is closed instead of keeping the thread busy, and
    // later commands send nothing. An earphone that hangs up in the middle of a reply fails that exchange with
    // the port's error.
    void hungUpLineIsClosed_data()
    {
        QTest::addColumn<bool>("midExchange");
        QTest::newRow("while idle") << false;
        QTest::newRow("during an exchange") << true;
    }

    void hungUpLineIsClosed()
    {
        QFETCH(bool, midExchange);
        SimTavi earphone;
        TaviHeadphones tavi;
        QVERIFY(connectModel(tavi, earphone));
        if (midExchange) {
            // The cut leaves the exchange waiting for the rest of its reply, and the hang-up after
            // 150 ms falls into that wait.
            earphone.cutNextReply(20);
            PtyPeer::ReplyTiming hangUpAfterwards;
            hangUpAfterwards.hangUpAfterMs = 150;
            earphone.shapeNextReplyTo(SimTavi::frame(0x54, QByteArray()), { QByteArray(), hangUpAfterwards, false });
            QList<UserEQPoint> points;
            // 3 is the port's error, unlike the GLOB_ReplyUnusable that a cut reply gives while
            // the line stays up.
            QCOMPARE(tavi.getUserEQData(&points), 3);
            QVERIFY(points.isEmpty());
        } else {
            earphone.hangUp();
        }

        // The close may follow only once events are processed, so the test waits for it, up to
        // 2000 ms.
        QVERIFY(TestHelpers::waitUntil([&] { return !tavi.isOpen(); }, 2000));
        int color = -7;
        // The same -1 as on a port that was never opened.
        QCOMPARE(tavi.getColor(&color), -1);
        QCOMPARE(color, -7);
    }

    void closedPortAndUnsupportedMode()
    {
        TaviHeadphones tavi;
        QSignalSpy errorSpy(&tavi, &BTSerialPortComm::errorOccurred);
        QCOMPARE(tavi.asyncTransfer(QByteArray("x"), 100), -1);
        QCOMPARE(errorSpy.size(), 1);
        QCOMPARE(errorSpy.at(0).at(0).toString(), QStringLiteral("Port is not open"));
        int color = -7;
        QCOMPARE(tavi.getColor(&color), -1);
        QCOMPARE(color, -7);

        SimTavi earphone;
        QVERIFY(earphone.open());
        // The pty exists and is open, so the refusal comes from the requested settings and not
        // from a missing path.
        QCOMPARE(tavi.openPort(earphone.portPath(), 1, 9600, 8, 0, 1), false);
        // Still the one error from asyncTransfer: neither the getter on the closed port nor the
        // refused openPort adds another.
        QCOMPARE(errorSpy.size(), 1);
    }
};

HALVORIS_TEST_CLASS(TestBTSerialPortComm)
#include "tst_btserialportcomm.moc"
