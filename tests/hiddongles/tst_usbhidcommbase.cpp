/*
 * Exercises the HID transport class and the library guard against simulated dongles on one shared
 * simulated bus, so no hardware is needed. Before each case or data row a fresh dongle is plugged
 * in; most cases open it by vendor id, product id and interface number and send one fixed request
 * through a shared helper. Results are judged from the return code, the bytes and length handed
 * back, and the dongle's own counts of writes and open handles. The reply check installed in some
 * cases takes its behaviour from two globals, which have to be set before the exchange.
 */
#include "SimHidBus.h"
#include "SimRegisterDongle.h"
#include "TestRegistry.h"
#include "USBDevice/HidApiGuard.h"
#include "USBDevice/UsbHidCommBase.h"

#include <QTest>
#include <memory>
#include <thread>

namespace {

// An 11-byte read of register 0x65, the second byte. In a reply the value stands in bytes 6 and 7,
// counted from 0, high byte first: 0x00E2 comes back as 00 e2. The time-out cases also queue these
// bytes as a ready-made reply.
const QByteArray READ_MIC = QByteArray::fromHex("4b65000000520000000000");

// What the installed reply check does; a plain function cannot capture, so the cases set these.
int GLOB_checkResult = 0;
int GLOB_checkLength = -1; // -1 keeps the received length

int scriptedCheck(unsigned char *, int *length)
{
    // Zero counts as an override too, which is how a row plays a check that leaves no usable
    // length.
    if (GLOB_checkLength >= 0)
        *length = GLOB_checkLength;
    return GLOB_checkResult;
}

} // namespace

class TestUsbHidCommBase : public QObject
{
    Q_OBJECT

    std::shared_ptr<SimRegisterDongle> m_dongle;

    int exchange(UsbHidCommBase &hid, QByteArray *reply = nullptr, int timeoutMs = 2000, int *replyLength = nullptr)
    {
        unsigned char buffer[256] = {};
        // -100 is neither a length nor a result code used here, so a caller that gets it back
        // knows that the transfer stored no length.
        int length = -100;
        const int result = hid.interruptTransfer(reinterpret_cast<const unsigned char *>(READ_MIC.constData()),
                                                 READ_MIC.size(), buffer, sizeof buffer, &length, timeoutMs);
        // A transfer that stores no length leaves -100, and QByteArray takes a negative size as
        // "measure up to the first zero byte". The clamp gives an empty reply instead.
        if (reply)
            *reply = QByteArray(reinterpret_cast<const char *>(buffer), qMax(0, length));
        if (replyLength)
            *replyLength = length;
        return result;
    }

private slots:
    // Qt Test runs this before every data row too, so write counts, faults and queued reports do
    // not carry over from one row to the next.
    void init()
    {
        SimHidBus::instance().reset();
        GLOB_checkResult = 0;
        GLOB_checkLength = -1;
        m_dongle = std::make_shared<SimRegisterDongle>();
        SimHidBus::instance().plug(m_dongle);
    }
    void cleanup() { SimHidBus::instance().reset(); }

    // Guards may nest: the end of the inner one must leave the library up, and only the end of the
    // outer one may shut it down.
    void guardKeepsHidapiUpWhileOneLives()
    {
        QVERIFY(!HidApiGuard::isInitialised());
        {
            HidApiGuard outer;
            QVERIFY(outer.isValid());
            {
                HidApiGuard inner;
                QVERIFY(HidApiGuard::isInitialised());
            }
            QVERIFY(HidApiGuard::isInitialised());
        }
        QVERIFY(!HidApiGuard::isInitialised());
    }

    void openReadsIdentityAndPicksTheInterface()
    {
        // Same ids on another interface, plugged first: the open must not take it.
        auto other = std::make_shared<SimRegisterDongle>(0x0111, 0);
        // init() has already plugged m_dongle, so the bus is emptied first to get the other dongle
        // in front of it.
        SimHidBus::instance().reset();
        SimHidBus::instance().plug(other);
        SimHidBus::instance().plug(m_dongle);

        UsbHidCommBase hid;
        QCOMPARE(hid.openHidDevice(0x31B2, 0x0111, 2), 0);
        QCOMPARE(hid.manufacturer(), QStringLiteral("Gerva"));
        QCOMPARE(hid.product(), QStringLiteral("USB DAC"));
        QCOMPARE(hid.serialNumber(), QStringLiteral("R0001"));
        QCOMPARE(hid.releaseNumber(), 0x0100);
        QCOMPARE(m_dongle->openHandleCount(), 1);
        QCOMPARE(other->openHandleCount(), 0);
    }

    void openFailures_data()
    {
        QTest::addColumn<int>("productId");
        QTest::addColumn<int>("interfaceNumber");
        QTest::newRow("no such product") << 0x0119 << 2;
        QTest::newRow("no such interface") << 0x0111 << 3;
    }

    void openFailures()
    {
        QFETCH(int, productId);
        QFETCH(int, interfaceNumber);
        UsbHidCommBase hid;
        // The failing open starts from an open device, so the case also shows that the old handle
        // is released and its serial number forgotten, while the ids of the failed attempt are
        // kept.
        QCOMPARE(hid.openHidDevice(0x31B2, 0x0111, 2), 0);
        QCOMPARE(hid.openHidDevice(0x31B2, quint16(productId), quint16(interfaceNumber)), -2);
        QVERIFY(!hid.isOpen());
        QCOMPARE(m_dongle->openHandleCount(), 0);
        QVERIFY(hid.serialNumber().isEmpty());
        QCOMPARE(hid.productId(), productId);
        QCOMPARE(hid.interfaceNumber(), interfaceNumber);
    }

    void deviceWithoutSerialNumberStillOpens()
    {
        class NoSerial : public SimHidDevice
        {
        public:
            NoSerial()
                : SimHidDevice([] {
                    // The base class needs its identity in the initialiser list, so a lambda
                    // called on the spot builds and adjusts it.
                    Identity id(0x31B2, 0x0119, 3);
                    id.hasSerialNumber = false;
                    return id;
                }())
            {
            }
        };
        SimHidBus::instance().plug(std::make_shared<NoSerial>());
        UsbHidCommBase hid;
        QCOMPARE(hid.openHidDevice(0x31B2, 0x0119, 3), 0);
        QVERIFY(hid.isOpen());
        QVERIFY(hid.serialNumber().isEmpty());
    }

    void closedObjectWritesNothing_data()
    {
        QTest::addColumn<bool>("openThenClose");
        QTest::newRow("never opened") << false;
        QTest::newRow("closed") << true;
    }

    void closedObjectWritesNothing()
    {
        QFETCH(bool, openThenClose);
        UsbHidCommBase hid;
        if (openThenClose) {
            QCOMPARE(hid.openHidDevice(0x31B2, 0x0111, 2), 0);
            QCOMPARE(hid.closeHidDevice(), 0);
        }
        QCOMPARE(exchange(hid), -3);
        QCOMPARE(m_dongle->writeCount(), 0);
    }

    void replyCheckDecides_data()
    {
        QTest::addColumn<int>("checkResult");
        QTest::addColumn<int>("checkLength");
        QTest::addColumn<int>("expected");
        QTest::addColumn<int>("expectedLength");
        // A zero length outranks the verdict of the check: -5 with length 0 gives -7, the same
        // code as silence, while -4 with the length kept passes through as -4 and the caller still
        // learns that 11 bytes came.
        QTest::newRow("accepted") << 0 << -1 << 0 << 11;
        QTest::newRow("shortened") << 0 << 4 << 0 << 4;
        QTest::newRow("left no length") << 0 << 0 << -7 << 0;
        QTest::newRow("rejected") << -4 << -1 << -4 << 11;
        QTest::newRow("rejected, no length") << -5 << 0 << -7 << 0;
    }

    void replyCheckDecides()
    {
        QFETCH(int, checkResult);
        QFETCH(int, checkLength);
        QFETCH(int, expected);
        QFETCH(int, expectedLength);
        GLOB_checkResult = checkResult;
        GLOB_checkLength = checkLength;
        UsbHidCommBase hid;
        hid.setReplyCallback(&scriptedCheck);
        QCOMPARE(hid.openHidDevice(0x31B2, 0x0111, 2), 0);
        int length = 0;
        QCOMPARE(exchange(hid, nullptr, 2000, &length), expected);
        QCOMPARE(length, expectedLength);
    }

    void failuresLeaveTheReplyLength_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("expected");
        QTest::newRow("write fails") << 0 << -1;
        QTest::newRow("silence") << 1 << -7;
        QTest::newRow("unplugged while waiting") << 2 << -1;
    }

    void failuresLeaveTheReplyLength()
    {
        QFETCH(int, fault);
        QFETCH(int, expected);
        UsbHidCommBase hid;
        hid.setReplyCallback(&scriptedCheck);
        QCOMPARE(hid.openHidDevice(0x31B2, 0x0111, 2), 0);
        if (fault == 0)
            m_dongle->failNextWrites(1);
        else
            m_dongle->setFault(SimHidDongle::Fault::Silent);
        std::thread puller;
        if (fault == 2) {
            // Waiting for the first write makes sure that the request is out before the device
            // disappears.
            puller = std::thread([this] {
                m_dongle->waitForWrites(1);
                SimHidBus::instance().unplug(m_dongle);
            });
        }
        int length = 0;
        // The unplug row gets 5 s so that losing the device, with -1, ends the wait long before
        // the time-out could with -7. For silence 20 ms is enough.
        QCOMPARE(exchange(hid, nullptr, fault == 2 ? 5000 : 20, &length), expected);
        if (puller.joinable())
            puller.join();
        QCOMPARE(length, -100);
    }

    void lateReplyIsNotTakenByTheNextExchange()
    {
        UsbHidCommBase hid;
        hid.setReplyCallback(&scriptedCheck);
        QCOMPARE(hid.openHidDevice(0x31B2, 0x0111, 2), 0);
        m_dongle->setRegister(0x65, 0x00E2);
        m_dongle->setFault(SimHidDongle::Fault::Silent, 1);
        QCOMPARE(exchange(hid, nullptr, 20), -7);
        // The late answer arrives after the exchange gave up.
        m_dongle->queueInput(QByteArray::fromHex("4b6500000052001100000000"));
        QByteArray reply;
        // A stale report left in the queue would be read first and give 0x0011. The reply must
        // carry 0x00E2, so old input has to be gone before the new request is answered.
        QCOMPARE(exchange(hid, &reply, 2000), 0);
        QCOMPARE(reply.toHex(), QByteArray("4b650000005200e2000000"));
    }

    void writeOnlyExchangeReturnsAtOnce()
    {
        UsbHidCommBase hid;
        QCOMPARE(hid.openHidDevice(0x31B2, 0x0111, 2), 0);
        // With no reply expected the write alone decides the result; waiting for input would run
        // into the 60 s delay set below.
        hid.setExpectReply(false);
        m_dongle->setInputDelay(60000);
        QCOMPARE(exchange(hid, nullptr, 60000), 0);
        QCOMPARE(m_dongle->writeCount(), 1);
    }

    void timeOutCountsFromBeforeTheWrite_data()
    {
        QTest::addColumn<int>("writeDelayMs");
        QTest::addColumn<bool>("emptyRead");
        QTest::addColumn<bool>("replies");
        QTest::addColumn<int>("expected");
        // The time-out is 200 ms. What comes in is due 50 ms after the exchange starts, the empty report
        // first; a slow write takes 100 ms.
        QTest::newRow("quick write") << 0 << false << true << 0;
        QTest::newRow("slow write") << 100 << false << true << 0;
        QTest::newRow("quick write, early empty read") << 0 << true << true << 0;
        QTest::newRow("slow write, early empty read, no reply") << 100 << true << false << -7;
    }

    // The first read may wait the whole time-out, even after a slow write; a read repeated after an empty one
    // waits only what is left counted from before the write.
    void timeOutCountsFromBeforeTheWrite()
    {
        QFETCH(int, writeDelayMs);
        QFETCH(bool, emptyRead);
        QFETCH(bool, replies);
        QFETCH(int, expected);
        const int timeoutMs = 200;
        UsbHidCommBase hid;
        QCOMPARE(hid.openHidDevice(0x31B2, 0x0111, 2), 0);
        m_dongle->setWriteDelay(writeDelayMs);
        // The dongle's own answers are switched off, so only the reports queued below can arrive.
        m_dongle->setFault(SimHidDongle::Fault::Silent);
        if (emptyRead)
            m_dongle->queueInput(QByteArray(), 50);
        if (replies)
            m_dongle->queueInput(READ_MIC, 50);
        QCOMPARE(exchange(hid, nullptr, timeoutMs), expected);
        const QList<int> waits = m_dongle->readTimeouts();
        QVERIFY(!waits.isEmpty());
        QCOMPARE(waits.first(), timeoutMs);
        if (emptyRead && replies)
            QCOMPARE(waits.size(), 2);
        // After a 100 ms write a repeated read may ask for at most 200 - 100 = 100 ms; after a
        // quick write the bound is the full 200 ms.
        for (int i = 1; i < waits.size(); ++i)
            QVERIFY2(waits.at(i) <= timeoutMs - writeDelayMs, qPrintable(QString::number(waits.at(i))));
    }

    void timeOutCapShortensLongWaits()
    {
        UsbHidCommBase hid;
        QCOMPARE(hid.openHidDevice(0x31B2, 0x0111, 2), 0);
        // The cap wins over the 60 s passed to the exchange, which would otherwise block for a
        // minute before giving -7.
        hid.setMaxTimeout(20);
        m_dongle->setInputDelay(60000);
        QCOMPARE(exchange(hid, nullptr, 60000), -7);
    }

    void closeEmptiesTheQueueAndReleases()
    {
        UsbHidCommBase hid;
        QCOMPARE(hid.closeHidDevice(), 0);
        QCOMPARE(hid.openHidDevice(0x31B2, 0x0111, 2), 0);
        // Unread reports are waiting at the close; they must neither make it fail nor keep the
        // handle open.
        for (int i = 0; i < 5; ++i)
            m_dongle->queueInput(QByteArray(64, char(i)));
        QCOMPARE(hid.closeHidDevice(), 0);
        QVERIFY(!hid.isOpen());
        QCOMPARE(m_dongle->openHandleCount(), 0);
    }

    void closeAfterUnplugReleases()
    {
        UsbHidCommBase hid;
        QCOMPARE(hid.openHidDevice(0x31B2, 0x0111, 2), 0);
        SimHidBus::instance().unplug(m_dongle);
        QCOMPARE(hid.closeHidDevice(), 0);
        QVERIFY(!hid.isOpen());
    }

    void reopenBindsToTheNewDeviceOnly()
    {
        auto second = std::make_shared<SimRegisterDongle>(0x0119, 3);
        SimHidBus::instance().plug(second);
        UsbHidCommBase hid;
        QCOMPARE(hid.openHidDevice(0x31B2, 0x0111, 2), 0);
        // There is no close in between: the second open has to release the first handle itself, so
        // that the next request reaches the new dongle alone.
        QCOMPARE(hid.openHidDevice(0x31B2, 0x0119, 3), 0);
        QCOMPARE(m_dongle->openHandleCount(), 0);
        QCOMPARE(second->openHandleCount(), 1);
        QCOMPARE(exchange(hid), 0);
        QCOMPARE(m_dongle->writeCount(), 0);
        QCOMPARE(second->writeCount(), 1);
    }
};

HALVORIS_TEST_CLASS(TestUsbHidCommBase)
#include "tst_usbhidcommbase.moc"
