#include "PtyPeer.h"
#include "TestHelpers.h"
#include "TestRegistry.h"

#include <QElapsedTimer>
#include <QSerialPort>
#include <QSignalSpy>
#include <QTest>

using TestHelpers::waitUntil;

namespace {

// Answers every line ending in '\n' with "OK:" and the line; an unfinished line waits for the rest.
QByteArray answerLines(QByteArray &pending)
{
    QByteArray reply;
    int end;
    while ((end = pending.indexOf('\n')) >= 0) {
        reply += "OK:" + pending.left(end + 1);
        pending.remove(0, end + 1);
    }
    return reply;
}

bool openPort(QSerialPort &port, const PtyPeer &peer)
{
    port.setPortName(peer.slavePath());
    port.setBaudRate(QSerialPort::Baud9600);
    return port.open(QIODevice::ReadWrite);
}

// Blocks the calling thread the way the product does, collecting until `size` bytes or the time-out.
QByteArray readBlocking(QSerialPort &port, int size, int timeoutMs)
{
    QByteArray got;
    QElapsedTimer clock;
    clock.start();
    while (got.size() < size && clock.elapsed() < timeoutMs) {
        if (port.waitForReadyRead(int(timeoutMs - clock.elapsed())))
            got += port.readAll();
    }
    return got;
}

} // namespace

class TestPtyPeer : public QObject
{
    Q_OBJECT

private slots:
    void exchangesBytesWithABlockedCaller()
    {
        PtyPeer peer;
        QVERIFY(peer.open());
        peer.setResponder(answerLines);
        QSerialPort port;
        QVERIFY2(openPort(port, peer), qPrintable(port.errorString()));

        // Sent in two writes: the peer keeps the unfinished line until its end arrives.
        port.write("hel");
        QVERIFY(port.waitForBytesWritten(1000));
        QVERIFY(waitUntil([&] { return peer.received() == "hel"; }, 2000));
        port.write("lo\n");
        QCOMPARE(readBlocking(port, 9, 2000), QByteArray("OK:hello\n"));
        QCOMPARE(peer.received(), QByteArray("hello\n"));

        // The product closes and reopens the same port; the peer keeps serving.
        port.close();
        QVERIFY2(port.open(QIODevice::ReadWrite), qPrintable(port.errorString()));
        port.write("again\n");
        QCOMPARE(readBlocking(port, 9, 2000), QByteArray("OK:again\n"));

        peer.clearReceived();
        QVERIFY(peer.received().isEmpty());
    }

    // What is due at once arrives; what waits for a delay or a gap a minute long has not come a moment later.
    void repliesFollowTheTiming_data()
    {
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<int>("chunkSize");
        QTest::addColumn<int>("gapMs");
        QTest::addColumn<QByteArray>("arrives");
        QTest::newRow("at once") << 0 << 0 << 0 << QByteArray("OK:abcdefgh\n");
        QTest::newRow("chunked") << 0 << 3 << 60000 << QByteArray("OK:");
        QTest::newRow("late") << 60000 << 0 << 0 << QByteArray();
        QTest::newRow("late and chunked") << 20 << 4 << 60000 << QByteArray("OK:a");
    }

    void repliesFollowTheTiming()
    {
        QFETCH(int, delayMs);
        QFETCH(int, chunkSize);
        QFETCH(int, gapMs);
        QFETCH(QByteArray, arrives);
        PtyPeer peer;
        QVERIFY(peer.open());
        peer.setResponder(answerLines);
        peer.setReplyTiming({ delayMs, chunkSize, gapMs, false });
        QSerialPort port;
        QVERIFY(openPort(port, peer));

        port.write("abcdefgh\n");
        QCOMPARE(readBlocking(port, arrives.size(), 5000), arrives);
        QVERIFY(waitUntil([&] { return peer.received() == "abcdefgh\n"; }, 2000));
        QVERIFY(!port.waitForReadyRead(20));
    }

    void silentPeerRecordsButNeverAnswers()
    {
        PtyPeer peer;
        QVERIFY(peer.open());
        peer.setResponder(answerLines);
        peer.setReplyTiming(PtyPeer::ReplyTiming::silent());
        QSerialPort port;
        QVERIFY(openPort(port, peer));

        port.write("ping\n");
        QVERIFY(waitUntil([&] { return peer.received() == "ping\n"; }, 2000));
        QVERIFY(!port.waitForReadyRead(50)); // a reply would follow the request at once
    }

    void sendsUnsolicitedBytes()
    {
        PtyPeer peer;
        QVERIFY(peer.open());
        QSerialPort port;
        QVERIFY(openPort(port, peer));
        peer.send("stale");
        QCOMPARE(readBlocking(port, 5, 2000), QByteArray("stale"));
    }

    // Linux reports a hung-up tty as end of file, which QSerialPort turns into ReadError.
    void hangUpGivesThePortAnError()
    {
        qRegisterMetaType<QSerialPort::SerialPortError>();
        PtyPeer peer;
        QVERIFY(peer.open());
        QSerialPort port;
        QVERIFY(openPort(port, peer));
        QSignalSpy errors(&port, &QSerialPort::errorOccurred);

        peer.hangUp();
        QVERIFY(!peer.isOpen());
        QVERIFY(waitUntil([&] { return !errors.isEmpty(); }, 2000));
        QCOMPARE(port.error(), QSerialPort::ReadError);
    }

    void responderCanHangUp()
    {
        PtyPeer peer;
        QVERIFY(peer.open());
        peer.setResponder([&peer](QByteArray &pending) {
            pending.clear();
            peer.hangUp();
            return QByteArray("bye");
        });
        QSerialPort port;
        QVERIFY(openPort(port, peer));
        port.write("reboot\n");
        QVERIFY(waitUntil([&] { return port.error() != QSerialPort::NoError; }, 2000));
        QVERIFY(!peer.isOpen());
    }
};

HALVORIS_TEST_CLASS(TestPtyPeer)
#include "tst_ptypeer.moc"
