/*
 * Drives a GervaHid against a simulated register dongle and checks both ends of each exchange: the
 * report bytes that reach the dongle, and the return code and values that come back. Requests are
 * eleven bytes: the tag 4b, the register in byte 1, the operation in byte 5 (52 reads, 57 writes,
 * 53 stores) and four data bytes from byte 7, low byte first. Qt Test calls init() and cleanup()
 * around each data row, so a row starts with a newly opened GervaHid and a dongle with no faults
 * or writes left from the row before. Comparisons of the whole write list depend on that.
 */
#include "SimHidBus.h"
#include "SimRegisterDongle.h"
#include "TestRegistry.h"
#include "USBDevice/GervaHid.h"

#include <QTest>
#include <functional>
#include <memory>

using GervaCall = std::function<int(GervaHid &)>;
// QTest::addColumn and QFETCH carry values in a QVariant, which needs the std::function type
// declared here, at global scope and before its first use.
Q_DECLARE_METATYPE(GervaCall)

class TestGervaHid : public QObject
{
    Q_OBJECT

    std::shared_ptr<SimRegisterDongle> m_dongle;
    std::unique_ptr<GervaHid> m_hid;

private slots:
    // The dongle has to be on the bus before openHidDevice looks for it. Tests compare the
    // complete write list with their own requests, so opening must leave no write recorded on the
    // dongle.
    void init()
    {
        SimHidBus::instance().reset();
        m_dongle = std::make_shared<SimRegisterDongle>();
        SimHidBus::instance().plug(m_dongle);
        m_hid = std::make_unique<GervaHid>();
        QCOMPARE(m_hid->openHidDevice(0x31B2, 0x0111, 2), 0);
        // The simulated dongle queues each reply before the write returns, so the cap only shortens the
        // waits for replies that never come.
        m_hid->setMaxTimeout(20);
        m_hid->setMaxPause(0);
    }

    // The GervaHid goes first, while the device it opened is still on the bus. The test keeps its
    // own reference to the dongle until the next init() replaces it.
    void cleanup()
    {
        m_hid.reset();
        SimHidBus::instance().reset();
    }

    void commandsSendTheirReport_data()
    {
        QTest::addColumn<GervaCall>("call");
        QTest::addColumn<QByteArray>("report");
        // fromHex skips spaces, so the gap in the literals only sets the seven header bytes apart
        // from the four data bytes.
        auto row = [](const char *name, GervaCall call, const char *hex) {
            QTest::newRow(name) << call << QByteArray::fromHex(hex);
        };
        row(
            "read mic gain",
            [](GervaHid &h) {
                qint8 gain;
                return h.getMicGain(gain);
            },
            "4b650000005200 00000000");
        // The setter doubles the gain for the register: -15 becomes -30, which is e2 as a signed
        // byte, and 15 becomes 30, which is 1e.
        row(
            "mic gain -15", [](GervaHid &h) { return h.setMicGain(-15); }, "4b650000005700 e2000000");
        row(
            "mic gain 15", [](GervaHid &h) { return h.setMicGain(15); }, "4b650000005700 1e000000");
        row(
            "read level",
            [](GervaHid &h) {
                quint16 level;
                return h.getStereoVolumelevel(level);
            },
            "4b3b0000005200 00000000");
        row(
            "level 15", [](GervaHid &h) { return h.setStereoVolumelevel(15); }, "4b3b0000005700 0f000000");
        row(
            "dac enable", [](GervaHid &h) { return h.setDacAllEnable(1); }, "4b240000005700 01000000");
        row(
            "store", [](GervaHid &h) { return h.saveRegData2Flash(); }, "4b000000005300 00000000");
        // Gain and frequency share one register, 0x26 + 2 * band, with the gain in the low word.
        // The gain is passed in tenths: -3.5 is -35, or 0xFFDD, sent as dd ff; 1000 is 0x03E8,
        // sent as e8 03.
        row(
            "band 0 gain -3.5 at 1000", [](GervaHid &h) { return h.setPEQBandGainAndFreq(0, -35, 1000); },
            "4b260000005700 ddffe803");
        row(
            "band 4 gain 6 at 16000", [](GervaHid &h) { return h.setPEQBandGainAndFreq(4, 60, 16000); },
            "4b2e0000005700 3c00803e");
        // Type and Q share the register after the band's gain register, 0x27 + 2 * band, so band 2
        // uses 0x2B. Q is passed in thousandths and goes out first although it is the last
        // argument: 707 is 0x02C3, sent as c3 02, then the type as 03 00.
        row(
            "band 2 low shelf Q 0.707", [](GervaHid &h) { return h.setPEQBandTypeAndQ(2, 3, 707); },
            "4b2b0000005700 c3020300");
        row(
            "read band 1 bank B",
            [](GervaHid &h) {
                qint16 gain;
                quint16 frequency;
                return h.getPEQBandGainAndFreq(1, gain, frequency);
            },
            "4b280000005200 00000000");
        row(
            "read band 3 bank A",
            [](GervaHid &h) {
                quint16 type, q;
                return h.getPEQBandTypeAndQ(3, type, q);
            },
            "4b2d0000005200 00000000");
    }

    // Comparing the whole list also catches a report sent twice or an extra one sent along with
    // the right one.
    void commandsSendTheirReport()
    {
        QFETCH(GervaCall, call);
        QFETCH(QByteArray, report);
        QCOMPARE(call(*m_hid), 0);
        QCOMPARE(m_dongle->writes(), QList<QByteArray>() << report);
    }

    // A dongle need not repeat the register in its replies.
    void readsDecodeTheRegisters_data()
    {
        QTest::addColumn<bool>("echoes");
        QTest::newRow("register repeated") << true;
        QTest::newRow("register not repeated") << false;
    }

    void readsDecodeTheRegisters()
    {
        QFETCH(bool, echoes);
        m_dongle->setEchoesRequest(echoes);
        // The read gives back the register's signed byte as it is, so 0xE2 is expected as -30,
        // without the halving that would mirror the setter.
        m_dongle->setRegister(0x65, 0xE2);
        m_dongle->setRegister(0x3B, 0x0C);
        // setRegister takes the low word, then the high word. Band 1 has its gain and frequency at
        // 0x28, and its Q and type at 0x29.
        m_dongle->setRegister(0x28, 0xFFDD, 1000);
        m_dongle->setRegister(0x29, 707, 4);
        qint8 mic = 0;
        QCOMPARE(m_hid->getMicGain(mic), 0);
        QCOMPARE(mic, qint8(-30));
        quint16 level = 0;
        QCOMPARE(m_hid->getStereoVolumelevel(level), 0);
        QCOMPARE(level, quint16(12));
        qint16 gain = 0;
        quint16 frequency = 0;
        QCOMPARE(m_hid->getPEQBandGainAndFreq(1, gain, frequency), 0);
        QCOMPARE(gain, qint16(-35));
        QCOMPARE(frequency, quint16(1000));
        quint16 type = 0;
        quint16 q = 0;
        QCOMPARE(m_hid->getPEQBandTypeAndQ(1, type, q), 0);
        QCOMPARE(type, quint16(4));
        QCOMPARE(q, quint16(707));
    }

    // Bands run from 0 to 4 and the level ends at 15, so these rows try the first value past each
    // end. Band 5 would otherwise address register 0x30 or 0x31, beyond the band registers.
    void outOfRangeSendsNothing_data()
    {
        QTest::addColumn<GervaCall>("call");
        QTest::newRow("write bank B band 5")
            << GervaCall([](GervaHid &h) { return h.setPEQBandGainAndFreq(5, 0, 100); });
        QTest::newRow("write bank A band 5") << GervaCall([](GervaHid &h) { return h.setPEQBandTypeAndQ(5, 0, 707); });
        QTest::newRow("read bank B band 5") << GervaCall([](GervaHid &h) {
            qint16 gain;
            quint16 frequency;
            return h.getPEQBandGainAndFreq(5, gain, frequency);
        });
        QTest::newRow("read bank A band 5") << GervaCall([](GervaHid &h) {
            quint16 type, q;
            return h.getPEQBandTypeAndQ(5, type, q);
        });
        QTest::newRow("level 16") << GervaCall([](GervaHid &h) { return h.setStereoVolumelevel(16); });
    }

    // The range check has to come before any sending: -8 alone would not show that the dongle was
    // left untouched.
    void outOfRangeSendsNothing()
    {
        QFETCH(GervaCall, call);
        QCOMPARE(call(*m_hid), -8);
        QCOMPARE(m_dongle->writeCount(), 0);
    }

    void replyFaults_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<bool>("read");
        QTest::addColumn<int>("expected");
        using Fault = SimHidDongle::Fault;
        QTest::newRow("bad tag on a read") << int(Fault::BadTag) << true << -4;
        QTest::newRow("bad tag on a write") << int(Fault::BadTag) << false << -4;
        QTest::newRow("silence") << int(Fault::Silent) << true << -7;
        QTest::newRow("short reply") << int(Fault::Short) << true << -7;
        QTest::newRow("write refused") << int(Fault::FailureCode) << false << -5;
        // Byte 7 of a read's reply is data, not a status, so the fault that makes a write return
        // -5 must not fail a read.
        QTest::newRow("read with any byte 7") << int(Fault::FailureCode) << true << 0;
    }

    void replyFaults()
    {
        QFETCH(int, fault);
        QFETCH(bool, read);
        QFETCH(int, expected);
        m_dongle->setRegister(0x3B, 9);
        m_dongle->setFault(SimHidDongle::Fault(fault));
        // 77 is neither the register's 9 nor the 3 being written, so finding it afterwards shows
        // that the output was not touched, as is required when a read fails.
        quint16 level = 77;
        QCOMPARE(read ? m_hid->getStereoVolumelevel(level) : m_hid->setStereoVolumelevel(3), expected);
        QCOMPARE(level, quint16(read && expected == 0 ? 9 : 77));
    }

    // The five characters do not fit in the four data bytes of one reply, so the version takes two
    // reads. -1 stands for no fault; 0 silences the first reply and 1 the second.
    void firmwareVersionNeedsBothReads_data()
    {
        QTest::addColumn<int>("goodRepliesBeforeSilence");
        QTest::addColumn<int>("expected");
        QTest::addColumn<QByteArray>("version");
        QTest::newRow("both read") << -1 << 0 << QByteArray("V1.05");
        QTest::newRow("first fails") << 0 << -7 << QByteArray(5, '\0');
        QTest::newRow("second fails") << 1 << -7 << QByteArray(5, '\0');
    }

    // When the second read fails the buffer must still be all zero, so the part already read may
    // not be copied out early. A full version leaves no room for a terminating zero, hence the
    // explicit length in the comparison.
    void firmwareVersionNeedsBothReads()
    {
        QFETCH(int, goodRepliesBeforeSilence);
        QFETCH(int, expected);
        QFETCH(QByteArray, version);
        m_dongle->setFirmwareVersion("V1.05");
        if (goodRepliesBeforeSilence >= 0)
            m_dongle->setFault(SimHidDongle::Fault::Silent, 1, goodRepliesBeforeSilence);
        char buffer[5] = {};
        QCOMPARE(m_hid->getFirmwareVer(buffer), expected);
        QCOMPARE(QByteArray(buffer, 5), version);
    }

    void allBandsReadInOrder()
    {
        for (int band = 0; band < 5; ++band) {
            // Every band gets different values, so swapped bands or fields would show. The
            // negative gains wrap in quint16, -10 to 0xFFF6, and must come back signed.
            m_dongle->setRegister(quint8(0x26 + 2 * band), quint16(-10 * band), quint16(100 * (band + 1)));
            m_dongle->setRegister(quint8(0x27 + 2 * band), quint16(700 + band), quint16(band));
        }
        int count = 0;
        QVector<quint16> types, frequencies, qs;
        QVector<qint16> gains;
        QCOMPARE(m_hid->getAllPEQBands(count, types, frequencies, gains, qs), 0);
        QCOMPARE(count, 5);
        QCOMPARE(types, (QVector<quint16> { 0, 1, 2, 3, 4 }));
        QCOMPARE(frequencies, (QVector<quint16> { 100, 200, 300, 400, 500 }));
        QCOMPARE(gains, (QVector<qint16> { 0, -10, -20, -30, -40 }));
        QCOMPARE(qs, (QVector<quint16> { 700, 701, 702, 703, 704 }));
        // Byte 1 is the register: each band is read gain and frequency first, then type and Q,
        // before the next band. The failure test below counts replies in this order.
        QCOMPARE(m_dongle->writes().at(0).at(1), char(0x26));
        QCOMPARE(m_dongle->writes().at(1).at(1), char(0x27));
    }

    void allBandsStopAtTheFirstFailure()
    {
        for (int band = 0; band < 5; ++band)
            m_dongle->setRegister(quint8(0x26 + 2 * band), 30, 1000);
        // Four good replies cover both registers of bands 0 and 1; the fifth request, for band 2's
        // gain and frequency, gets silence.
        m_dongle->setFault(SimHidDongle::Fault::Silent, SimHidDevice::Always, 4);
        int count = 0;
        QVector<quint16> types(5, 99), frequencies(5, 99), qs(5, 99);
        QVector<qint16> gains(5, 99);
        QCOMPARE(m_hid->getAllPEQBands(count, types, frequencies, gains, qs), -7);
        // The count is 5 even on failure, so it does not tell how many bands were read; only the
        // return code shows that the lists are incomplete. Entries from band 2 on keep their 99,
        // and the types of bands 0 and 1 are 0 because those registers were never set.
        QCOMPARE(count, 5);
        QCOMPARE(frequencies, (QVector<quint16> { 1000, 1000, 99, 99, 99 }));
        QCOMPARE(gains, (QVector<qint16> { 30, 30, 99, 99, 99 }));
        QCOMPARE(types, (QVector<quint16> { 0, 0, 99, 99, 99 }));
        // The fifth request is the last: no later band is tried after the failure, and the silent
        // one is not sent again.
        QCOMPARE(m_dongle->writeCount(), 5);
    }

    // What a request meets before or instead of its answer, from a dongle that repeats the register in its replies
    // and from one that does not (a reply promises only its tag and its operation). The request skips a report only
    // when it repeats another operation: a write's acknowledgement is no read's answer, nor a read's answer a
    // write's acknowledgement. What came after a request gave up is dropped before the next one goes out. Only the
    // request's own report is sent.
    void requestsTakeOnlyTheirOwnAnswer_data()
    {
        QTest::addColumn<bool>("echoes"); // the dongle repeats the register in its replies
        QTest::addColumn<bool>("afterLateAnswer"); // a read gave up first, and its answer came afterwards
        QTest::addColumn<bool>("write"); // the request sets the level to 3 instead of reading it
        QTest::addColumn<QList<QByteArray>>("before"); // sent by the dongle ahead of its answer
        QTest::addColumn<bool>("answered");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("level"); // as read; 77 when nothing was read
        using Reports = QList<QByteArray>;
        for (const bool echoes : { true, false }) {
            // Bytes 1 and 5: the register, or 0 from a dongle that does not repeat it, and the operation.
            const auto answer = [echoes](const char *registerHex, const char *rest) {
                return QByteArray::fromHex(QByteArray("4b") + (echoes ? registerHex : "00") + rest);
            };
            const QByteArray micAck = answer("65", "0000005700 03000000");
            const QByteArray levelAck = answer("3b", "0000005700 03000000");
            const QByteArray storeAck = answer("00", "0000005300 03000000");
            const QByteArray levelAnswer = answer("3b", "0000005200 09000000");
            // The reference has to be spelled out, since a deduced return type would copy the
            // QTestData, which cannot be copied.
            const auto row = [echoes](const char *what) -> QTestData & {
                return QTest::addRow("%s, %s", what, echoes ? "register repeated" : "register not repeated");
            };
            row("its answer") << echoes << false << false << Reports() << true << 0 << 9;
            row("its acknowledgement") << echoes << false << true << Reports() << true << 0 << 77;
            row("the answer of a read that gave up, come before the request")
                << echoes << true << false << Reports() << true << 0 << 9;
            // This acknowledgement names the level register and carries 3, so only its operation
            // byte tells it from an answer. Taken by mistake, it would give level 3 and result 0
            // instead of 77 and -7.
            row("a write's acknowledgement instead")
                << echoes << false << false << Reports { levelAck } << false << -7 << 77;
            row("acknowledgements first")
                << echoes << false << false << Reports { micAck, levelAck, storeAck, micAck } << true << 0 << 9;
            row("a write met by a read's answer")
                << echoes << false << true << Reports { levelAnswer } << false << -7 << 77;
        }
    }

    void requestsTakeOnlyTheirOwnAnswer()
    {
        QFETCH(bool, echoes);
        QFETCH(bool, afterLateAnswer);
        QFETCH(bool, write);
        QFETCH(QList<QByteArray>, before);
        QFETCH(bool, answered);
        QFETCH(int, result);
        QFETCH(int, level);
        m_dongle->setEchoesRequest(echoes);
        m_dongle->setRegister(0x65, 0xE2);
        m_dongle->setRegister(0x3B, 9);
        QList<QByteArray> sent;
        if (afterLateAnswer) {
            // The silence lasts for one request, so the mic read times out and the level request
            // after it can be answered. The late reply is queued only then; if it were not
            // dropped, its 0xE2 could be read as level 226.
            m_dongle->setFault(SimHidDongle::Fault::Silent, 1);
            qint8 mic = 0;
            QCOMPARE(m_hid->getMicGain(mic), -7);
            m_dongle->queueInput(QByteArray::fromHex("4b650000005200e2000000"));
            sent << QByteArray::fromHex("4b650000005200 00000000");
        }
        m_dongle->meetNextRequest(before, answered);
        quint16 read = 77;
        QCOMPARE(write ? m_hid->setStereoVolumelevel(3) : m_hid->getStereoVolumelevel(read), result);
        QCOMPARE(int(read), level);
        // One report per request is expected even after skipped acknowledgements or a timeout, so
        // waiting on must not send the request again.
        sent << QByteArray::fromHex(write ? "4b3b0000005700 03000000" : "4b3b0000005200 00000000");
        QCOMPARE(m_dongle->writes(), sent);
    }
};

HALVORIS_TEST_CLASS(TestGervaHid)
#include "tst_gervahid.moc"
