/*
 * Checks the DSP dongle protocol class by comparing the exact reports it sends to a simulated
 * dongle and the values it decodes from the replies. A dongle is plugged in and opened before each
 * data row, and many calls are kept in tables as functions taking the object, so one test body
 * serves many commands. Setters are judged by the bytes written, getters mainly by values placed
 * in the dongle beforehand. Further cases cover lost, short or wrongly tagged replies, commands
 * made of several reports, the id record in flash and two threads sharing one object.
 */
#include "SimDspDongle.h"
#include "SimHidBus.h"
#include "TestRegistry.h"
#include "USBDevice/Wendmoor2Hid.h"

#include <QTest>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

using DspCall = std::function<int(Wendmoor2Hid &)>;
// Test tables carry their values through Qt's meta-type system, which needs this declaration at
// global scope before the type is first used in a column.
Q_DECLARE_METATYPE(DspCall)

namespace {

// A report of the given length: the hex bytes, then zeros.
QByteArray report(const char *hex, int length = 64)
{
    // leftJustified only pads here: hex longer than the given length stays longer, so an overlong
    // expectation is not quietly cut to fit.
    return QByteArray::fromHex(hex).leftJustified(length, '\0');
}

// The band bytes after the coefficient words of a band write: 1000 Hz, Q 0.707, -3.5 dB, peaking, preset 20.
const char *const EXAMPLE_TAIL = "e803b40080fc020014";
// These values show sign and byte order: -0x12345678 is 0xEDCBA988 in two's complement and goes
// out low byte first as 88 a9 cb ed, while 0x7FFFFFFF is the largest word an int can hold.
const QVector<int> WORDS { 0x40000000, -0x12345678, 1, -1, 0x7FFFFFFF };
const char *const WORDS_HEX = "00000040"
                              "88a9cbed"
                              "01000000"
                              "ffffffff"
                              "ffffff7f";

// A call that returns the value a getter read, or 1000 on failure.
template<typename T> DspCall reading(int (Wendmoor2Hid::*getter)(T &))
{
    // 1000 lies outside the range of a one-byte value, so a failed read cannot pass for a decoded
    // one. The cast to int keeps the sign that the getter's type gives the byte.
    return [getter](Wendmoor2Hid &h) {
        T value = 0;
        return (h.*getter)(value) == 0 ? int(value) : 1000;
    };
}

} // namespace

class TestWendmoor2Hid : public QObject
{
    Q_OBJECT

    std::shared_ptr<SimDspDongle> m_dongle;
    std::unique_ptr<Wendmoor2Hid> m_hid;

    // Serves init() and also a case that needs another product id; the new dongle and object then
    // replace the ones already there.
    void plug(quint16 productId)
    {
        SimHidBus::instance().reset();
        m_dongle = std::make_shared<SimDspDongle>(productId);
        SimHidBus::instance().plug(m_dongle);
        m_hid = std::make_unique<Wendmoor2Hid>();
        QCOMPARE(m_hid->openHidDevice(0x3302, productId, 3), 0);
        // The simulated dongle queues each reply before the write returns, so the cap only shortens the
        // waits for replies that never come.
        m_hid->setMaxTimeout(20);
        m_hid->setMaxPause(0);
    }

private slots:
    void init() { plug(0x43D4); }

    void cleanup()
    {
        // The object goes first, so it is destroyed while the dongle it opened is still on the
        // bus.
        m_hid.reset();
        SimHidBus::instance().reset();
    }

    void commandsSendTheirReports_data()
    {
        QTest::addColumn<DspCall>("call");
        QTest::addColumn<QList<QByteArray>>("reports");
        auto row
            = [](const char *name, DspCall call, QList<QByteArray> reports) { QTest::newRow(name) << call << reports; };
        // The byte before a mic gain marks its sign: -6 goes out as 80 fa, 6 as 00 06. The DAC
        // gain keeps 00 there even for -6. Each of the two commands sends a second report, 04,
        // after the value.
        row("mic gain -6", [](Wendmoor2Hid &h) { return h.setMicGain(-6); },
            { report("4b01020280fa"), report("4b010400") });
        row("mic gain 6", [](Wendmoor2Hid &h) { return h.setMicGain(6); },
            { report("4b0102020006"), report("4b010400") });
        row("dac gain -6", [](Wendmoor2Hid &h) { return h.setDACGain(-6); },
            { report("4b01030200fa"), report("4b010400") });
        // The balance takes one report per channel: byte 4, counted from 0, is the channel and
        // byte 6 its value, so 3 and 5 go out as 00 00 03 and 01 00 05.
        row("balance", [](Wendmoor2Hid &h) { return h.setChannelBalance(3, 5); },
            { report("4b01160400000300"), report("4b01160401000500") });
        // This command and its read are expected as 5-byte reports, without the padding to 64
        // bytes that the other rows have.
        row("dre mode", [](Wendmoor2Hid &h) { return h.setDREMode(1); }, { report("4b01320101", 5) });
        row("gain level", [](Wendmoor2Hid &h) { return h.setGainLevel(2); }, { report("4b01193c02") });
        row("output mode", [](Wendmoor2Hid &h) { return h.setDacOutputMode(1); }, { report("4b011d3c01") });
        row("filter type", [](Wendmoor2Hid &h) { return h.setFilterType(3); }, { report("4b01110103") });
        row("light", [](Wendmoor2Hid &h) { return h.setLedStatus(1); }, { report("4b01183c01") });
        row("volume", [](Wendmoor2Hid &h) { return h.setVolumeValue(50); }, { report("4b01850132") });
        row("apply", [](Wendmoor2Hid &h) { return h.applyEQ(); }, { report("4b010a040000ffff") });
        row("save", [](Wendmoor2Hid &h) { return h.saveRegData2Flash(); }, { report("4b010100") });
        // Address and ids go out low byte first: 0x3F000 as 00 f0 03 00, 0x3302 as 02 33 and
        // 0x43D4 as d4 43.
        row("record", [](Wendmoor2Hid &h) { return h.setVidPidByAddress(0x3F000, 0x3302, 0x43D4); },
            { report("4b010d3c00f003000233d443") });
        // The band number is byte 5, the five words start at byte 8 and the tail at byte 28. In
        // the tail e803 is 1000; b400 is 180, from 0.707 * 256 = 180.99 cut down; 80fc is 0xFC80,
        // or -896 = -3.5 * 256. The code 02, the reserved byte and the preset follow.
        row("band example", [](Wendmoor2Hid &h) { return h.setPEQBand(0, 3, WORDS, 5, 1000, 0.707, -3.5, 0, 0, 20); },
            { report(QByteArray("4b01091800030000").append(WORDS_HEX).append(EXAMPLE_TAIL)) });
        // Filter types are translated on the way out: type 0 goes out as code 02, type 4 as 03 and
        // type 1 as 04. Here Q is 1.5 * 256 = 384, sent as 80 01, and the gain is -3 * 256 = -768,
        // sent as 00 fd.
        row("band -3 dB high shelf Q 1.5",
            [](Wendmoor2Hid &h) { return h.setPEQBand(0, 0, WORDS, 5, 8000, 1.5, -3.0, 4, 0, 2); },
            { report(QByteArray("4b01091800000000").append(WORDS_HEX).append("401f800100fd030002")) });
        // The gain keeps its fraction: 6.25 * 256 = 1600 = 0x0640, sent as 40 06. The 7 after the
        // code is the reserved argument, passed on unchanged.
        row("band 6.25 dB low-pass",
            [](Wendmoor2Hid &h) { return h.setPEQBand(0, 1, WORDS, 5, 20, 0.5, 6.25, 1, 7, 0); },
            { report(QByteArray("4b01091800010000")
                         .append(WORDS_HEX)
                         .append("14008000400604"
                                 "0700")) });
        // The read rows look only at the request and the result code. The values they receive are
        // dropped here; the decoding cases further down check values.
        row("read mic gain",
            [](Wendmoor2Hid &h) {
                qint8 v;
                return h.getMicGain(v);
            },
            { report("4b800200") });
        row("read dac gain",
            [](Wendmoor2Hid &h) {
                qint8 v;
                return h.getDACGain(v);
            },
            { report("4b800302") });
        row("read dre mode",
            [](Wendmoor2Hid &h) {
                quint8 v;
                return h.getDREMode(v);
            },
            { report("4b80320100", 5) });
        row("read balance",
            [](Wendmoor2Hid &h) {
                quint8 a, b;
                return h.getChannelBalance(a, b);
            },
            { report("4b8016020000"), report("4b8016020100") });
        row("read volume",
            [](Wendmoor2Hid &h) {
                quint8 v;
                return h.getVolumeValue(v);
            },
            { report("4b80853c") });
        row("read filter type",
            [](Wendmoor2Hid &h) {
                quint8 v;
                return h.getFilterType(v);
            },
            { report("4b801101") });
        row("read chip id",
            [](Wendmoor2Hid &h) {
                quint32 v;
                return h.readChipId(v);
            },
            { report("4b800e3c") });
        row("read chip version",
            [](Wendmoor2Hid &h) {
                char v[3];
                return h.getChipVersion(v);
            },
            { report("4b800c3c") });
        row("read flash",
            [](Wendmoor2Hid &h) {
                quint8 b[60];
                int n;
                return h.readDataByAddress(0xFF000, b, n);
            },
            { report("4b800d3c00f00f00") });
        row("read band 2",
            [](Wendmoor2Hid &h) {
                int words[5];
                quint16 f;
                double q, g;
                quint8 c, r, p;
                return h.getPEQBand(0, 2, words, f, q, g, c, r, p);
            },
            { report("4b80091f00020000") });
    }

    void commandsSendTheirReports()
    {
        QFETCH(DspCall, call);
        QFETCH(QList<QByteArray>, reports);
        QCOMPARE(call(*m_hid), 0);
        // Comparing the whole list also catches an extra, missing or reordered report.
        QCOMPARE(m_dongle->writes(), reports);
    }

    // The command header with its address takes 8 of the 64 bytes, which leaves 56 for data. The
    // last 4 of the 60 bytes are dropped and the call still returns 0, so the result does not tell
    // a caller that its data was cut.
    void flashDataIsCutAt56Bytes()
    {
        QByteArray data;
        for (int i = 0; i < 60; ++i)
            data.append(char(0xA0 + i));
        QCOMPARE(m_hid->writeDataByAddress(0x3F000, reinterpret_cast<const quint8 *>(data.constData()), 60), 0);
        QCOMPARE(m_dongle->writes(), QList<QByteArray>() << QByteArray::fromHex("4b010d3c00f00300") + data.left(56));
    }

    void singleByteReadsDecode_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<DspCall>("call");
        QTest::addColumn<int>("expected");
        auto row = [](const char *name, int command, int expected, DspCall call) {
            QTest::newRow(name) << command << call << expected;
        };
        using W = Wendmoor2Hid;
        // Every row stores the same byte, since quint8(-6) and 250 are both 0xFA. Only the two
        // gains are signed and must read it as -6; the others must give 250.
        row("mic gain", 0x02, -6, reading(&W::getMicGain));
        row("dac gain", 0x03, -6, reading(&W::getDACGain));
        row("dre", 0x32, 250, reading(&W::getDREMode));
        row("gain level", 0x19, 250, reading(&W::getGainLevel));
        row("output mode", 0x1D, 250, reading(&W::getDacOutputMode));
        row("filter", 0x11, 250, reading(&W::getFilterType));
        row("light", 0x18, 250, reading(&W::getLedStatus));
        row("volume", 0x85, 250, reading(&W::getVolumeValue));
    }

    void singleByteReadsDecode()
    {
        QFETCH(int, command);
        QFETCH(DspCall, call);
        QFETCH(int, expected);
        m_dongle->setSetting(quint8(command), quint8(expected));
        QCOMPARE(call(*m_hid), expected);
    }

    // A dongle need not repeat the request's header in its replies.
    void otherReadsDecode_data()
    {
        QTest::addColumn<bool>("echoes");
        QTest::newRow("header repeated") << true;
        QTest::newRow("header not repeated") << false;
    }

    void otherReadsDecode()
    {
        QFETCH(bool, echoes);
        m_dongle->setEchoesRequest(echoes);
        m_dongle->setBalance(0, 7);
        m_dongle->setBalance(1, 9);
        quint8 left = 0, right = 0;
        QCOMPARE(m_hid->getChannelBalance(left, right), 0);
        QCOMPARE(int(left), 7);
        QCOMPARE(int(right), 9);

        m_dongle->setChipVersion("123");
        // The buffer has room for the three characters only and holds no closing zero, so the
        // length has to be passed explicitly.
        char version[3] = {};
        QCOMPARE(m_hid->getChipVersion(version), 0);
        QCOMPARE(QByteArray(version, 3), QByteArray("123"));

        m_dongle->setChipId(0x49214480);
        quint32 chipId = 0;
        QCOMPARE(m_hid->readChipId(chipId), 0);
        QCOMPARE(chipId, 0x49214480u);

        // The record is written and then read back through the simulated flash, so both directions
        // have to agree on address and byte order.
        QCOMPARE(m_hid->setVidPidByAddress(0xFF000, 0x3302, 0x4381), 0);
        quint16 vendor = 0, product = 0;
        QCOMPARE(m_hid->getVidPidByAddress(0xFF000, vendor, product), 0);
        QCOMPARE(vendor, quint16(0x3302));
        QCOMPARE(product, quint16(0x4381));
    }

    void bandReadDecodes_data()
    {
        QTest::addColumn<QByteArray>("tail");
        QTest::addColumn<int>("frequency");
        QTest::addColumn<double>("q");
        QTest::addColumn<double>("gain");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("preset");
        // Q is stored in steps of 1/256 and read back with two decimals: 180 / 256 = 0.703125
        // comes out as 0.70, so a Q of 0.707 does not survive a write and a read unchanged.
        QTest::newRow("written example") << QByteArray(EXAMPLE_TAIL) << 1000 << 0.70 << -3.5 << 2 << 20;
        QTest::newRow("Q zero stays zero") << QByteArray("64000000000c050003") << 100 << 0.0 << 12.0 << 5 << 3;
        // Gain is signed: 80ff is 0xFF80, or -128, and -128 / 256 = -0.5 dB. Q is 0x0280, or 640 /
        // 256 = 2.5.
        QTest::newRow("Q 2.5, -0.5 dB") << QByteArray("1027800280ff010004") << 10000 << 2.5 << -0.5 << 1 << 4;
    }

    void bandReadDecodes()
    {
        QFETCH(QByteArray, tail);
        QFETCH(int, frequency);
        QFETCH(double, q);
        QFETCH(double, gain);
        QFETCH(int, code);
        QFETCH(int, preset);
        m_dongle->setBand(1, QByteArray::fromHex(QByteArray(WORDS_HEX) + tail));
        int words[5] = {};
        quint16 readFrequency = 0;
        // A Q that starts at -1 lets the row with Q zero tell a stored zero from an output that
        // was not touched.
        double readQ = -1, readGain = -1;
        quint8 readCode = 0, reserved = 0, readPreset = 0;
        QCOMPARE(m_hid->getPEQBand(0, 1, words, readFrequency, readQ, readGain, readCode, reserved, readPreset), 0);
        QCOMPARE(QVector<int>(words, words + 5), WORDS);
        QCOMPARE(int(readFrequency), frequency);
        QCOMPARE(readQ, q);
        QCOMPARE(readGain, gain);
        QCOMPARE(int(readCode), code);
        QCOMPARE(int(readPreset), preset);
    }

    void badBandArgumentsSendNothing_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("wordCount");
        QTest::newRow("filter type 5") << 5 << 5;
        QTest::newRow("more words than given") << 0 << 6;
        QTest::newRow("negative word count") << 0 << -1;
    }

    // Bad arguments are refused with -8 before anything is sent. Type 5 lies just past the highest
    // type used above, 4, and a count of 6 would read beyond the five words given.
    void badBandArgumentsSendNothing()
    {
        QFETCH(int, type);
        QFETCH(int, wordCount);
        QCOMPARE(m_hid->setPEQBand(0, 0, WORDS, wordCount, 1000, 1.0, 0.0, quint8(type), 0, 20), -8);
        QCOMPARE(m_dongle->writeCount(), 0);
    }

    // Implausible values are replaced one by one, not band by band. A gain of 17 dB becomes 0
    // while the 1000 Hz beside it stays; 0 Hz becomes 20 while Q 0.70 and 3 dB stay; a Q of 0
    // becomes 0.75.
    void eqParamsReplaceImplausibleValues()
    {
        m_dongle->setBand(0, QByteArray::fromHex(QByteArray(WORDS_HEX) + "e8030000001102000a")); // +17 dB
        m_dongle->setBand(1, QByteArray::fromHex(QByteArray(WORDS_HEX) + "0000b400000302000a")); // 0 Hz
        m_dongle->setBand(2, QByteArray::fromHex(QByteArray(WORDS_HEX) + "e8030000000002000a")); // Q 0
        m_dongle->setBand(3, QByteArray::fromHex(QByteArray(WORDS_HEX) + "e8030001ffeb02000a")); // -21 dB
        // The remaining bands hold plausible values and must come through unchanged: d007 is 2000
        // Hz, 8001 is 384 / 256 = 1.5 and 0004 is 1024 / 256 = 4 dB.
        for (int band = 4; band < 8; ++band)
            m_dongle->setBand(band, QByteArray::fromHex(QByteArray(WORDS_HEX) + "d0078001000405070b"));
        int count = 0;
        QVector<quint8> codes;
        QVector<quint16> frequencies;
        QVector<double> gains, qs;
        quint8 reserved = 0, preset = 0;
        QCOMPARE(m_hid->getPEQParams(count, codes, frequencies, gains, qs, reserved, preset), 0);
        QCOMPARE(count, 8);
        QCOMPARE(frequencies, (QVector<quint16> { 1000, 20, 1000, 1000, 2000, 2000, 2000, 2000 }));
        QCOMPARE(gains, (QVector<double> { 0, 3, 0, 0, 4, 4, 4, 4 }));
        QCOMPARE(qs, (QVector<double> { 0.75, 0.70, 0.75, 1.0, 1.5, 1.5, 1.5, 1.5 }));
        QCOMPARE(codes, (QVector<quint8> { 2, 2, 2, 2, 5, 5, 5, 5 }));
        // One reserved byte and one preset are returned for the whole set. Bands 0 to 3 hold 0 and
        // 10, bands 4 to 7 hold 7 and 11, so the result has to come from the later bands.
        QCOMPARE(int(reserved), 7);
        QCOMPARE(int(preset), 11);
    }

    void eqParamsRetry_data()
    {
        QTest::addColumn<int>("silentReplies");
        QTest::addColumn<int>("expected");
        QTest::addColumn<int>("reads");
        // Band 3 fails first: one lost reply costs one more pass; a device that stops costs all three.
        QTest::newRow("one lost reply") << 1 << 0 << 4 + 8;
        // The first pass sends four requests and stops at band 3. The device stays silent, so the
        // two remaining passes each stop at band 0, which makes six requests.
        QTest::newRow("device stops") << int(SimHidDevice::Always) << -7 << 4 + 1 + 1;
    }

    void eqParamsRetry()
    {
        QFETCH(int, silentReplies);
        QFETCH(int, expected);
        QFETCH(int, reads);
        for (int band = 0; band < 8; ++band)
            m_dongle->setBand(band, QByteArray::fromHex(QByteArray(WORDS_HEX) + "e8038001000202000a"));
        // The first three replies are good and the fault starts with the fourth, band 3. After a
        // single lost reply the next pass starts again at band 0 and reads all eight, hence 4 + 8
        // = 12 requests.
        m_dongle->setFault(SimHidDongle::Fault::Silent, silentReplies, 3);
        int count = 0;
        QVector<quint8> codes;
        QVector<quint16> frequencies;
        QVector<double> gains, qs;
        quint8 reserved = 0, preset = 0;
        QCOMPARE(m_hid->getPEQParams(count, codes, frequencies, gains, qs, reserved, preset), expected);
        QCOMPARE(m_dongle->writeCount(), reads);
        // These checks hold for the failed row too: the count is set, and what the first pass read
        // for bands 0 to 2 stays in the outputs. Only the result code tells a partial set from a
        // full one.
        QCOMPARE(count, 8);
        QCOMPARE(frequencies.mid(0, 3), (QVector<quint16> { 1000, 1000, 1000 }));
        QCOMPARE(gains.at(2), 2.0);
        QCOMPARE(int(preset), 10);
    }

    void eqPointCount_data()
    {
        QTest::addColumn<int>("vendorId");
        QTest::addColumn<int>("productId");
        QTest::addColumn<int>("count");
        QTest::newRow("0x43D4") << 0x3302 << 0x43D4 << 8;
        QTest::newRow("0x4307") << 0x3302 << 0x4307 << 10;
        QTest::newRow("0x4367") << 0x3302 << 0x4367 << 10;
        QTest::newRow("0x4381") << 0x3302 << 0x4381 << 10;
        // Ten bands need both ids to match: the same product id under another vendor id falls back
        // to 8.
        QTest::newRow("other vendor") << 0x31B2 << 0x4381 << 8;
    }

    void eqPointCount()
    {
        QFETCH(int, vendorId);
        QFETCH(int, productId);
        QFETCH(int, count);
        Wendmoor2Hid hid;
        // The ids are kept even when nothing opens.
        QCOMPARE(hid.openHidDevice(quint16(vendorId), quint16(productId), 9), -2);
        QCOMPARE(hid.getEQPointCount(), count);
    }

    void tenBandDongleReadsTenBands()
    {
        plug(0x4381);
        int count = 0;
        QVector<quint8> codes;
        QVector<quint16> frequencies;
        QVector<double> gains, qs;
        quint8 reserved = 0, preset = 0;
        QCOMPARE(m_hid->getPEQParams(count, codes, frequencies, gains, qs, reserved, preset), 0);
        QCOMPARE(count, 10);
        QCOMPARE(frequencies.size(), 10);
        // Ten requests mean one pass over the bands without a retry.
        QCOMPARE(m_dongle->writeCount(), 10);
    }

    void addressByChipId_data()
    {
        QTest::addColumn<quint32>("chipId");
        QTest::addColumn<quint32>("address");
        // 0x49014080 here and 0x49014180 in the next group differ in a single digit yet lead to
        // different addresses, so comparing only the leading digits would pick the wrong place for
        // the record.
        for (quint32 id : { 0x49004080u, 0x49014080u, 0x49014480u, 0x49114480u, 0x49214480u, 0x49534080u })
            QTest::newRow(qPrintable(QString::number(id, 16))) << id << 0x3F000u;
        for (quint32 id : { 0x49014180u, 0x49034180u })
            QTest::newRow(qPrintable(QString::number(id, 16))) << id << 0xFF000u;
        // Zero means that no address is known. saveVidPidAndReboot() has to stop on it rather than
        // use it as a flash address.
        QTest::newRow("unknown") << 0x12345678u << 0u;
    }

    void addressByChipId()
    {
        QFETCH(quint32, chipId);
        QFETCH(quint32, address);
        QCOMPARE(Wendmoor2Hid::getAddressByChipId(chipId), address);
    }

    void replyFaults_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("expected");
        using Fault = SimHidDongle::Fault;
        // A reply one byte short counts as no reply and gives -7, like silence. A reply with a
        // wrong tag did arrive and is refused with -4.
        QTest::newRow("63-byte reply") << int(Fault::Short) << -7;
        QTest::newRow("bad tag") << int(Fault::BadTag) << -4;
        QTest::newRow("silence") << int(Fault::Silent) << -7;
    }

    void replyFaults()
    {
        QFETCH(int, fault);
        QFETCH(int, expected);
        m_dongle->setSetting(0x85, 40);
        m_dongle->setFault(SimHidDongle::Fault(fault));
        // The dongle holds 40, so a volume still at 99 shows that the failed read left the output
        // alone.
        quint8 volume = 99;
        QCOMPARE(m_hid->getVolumeValue(volume), expected);
        QCOMPARE(int(volume), 99);
        // Writes do not wait for the device.
        QCOMPARE(m_hid->setVolumeValue(41), 0);
    }

    void pairedCommandsStopAtTheirFirstFailure_data()
    {
        QTest::addColumn<DspCall>("call");
        QTest::addColumn<int>("goodReplies"); // -1: the first write fails instead
        QTest::addColumn<int>("expected");
        QTest::addColumn<int>("written");
        const DspCall micGain = [](Wendmoor2Hid &h) { return h.setMicGain(-6); };
        const DspCall dacGain = [](Wendmoor2Hid &h) { return h.setDACGain(-6); };
        const DspCall setBalance = [](Wendmoor2Hid &h) { return h.setChannelBalance(1, 2); };
        // Returns 1000 when a failed read wrote its out-parameters.
        const DspCall getBalance = [](Wendmoor2Hid &h) {
            quint8 left = 77, right = 77;
            const int result = h.getChannelBalance(left, right);
            return left == 77 && right == 77 ? result : 1000;
        };
        // Only one write is made to fail, and a failed write is not counted. If the second report
        // were still sent, it would succeed and the count would be 1 instead of 0.
        QTest::newRow("mic gain") << micGain << -1 << -1 << 0;
        QTest::newRow("dac gain") << dacGain << -1 << -1 << 0;
        QTest::newRow("set balance") << setBalance << -1 << -1 << 0;
        QTest::newRow("get balance, first channel silent") << getBalance << 0 << -7 << 1;
        // The first channel was read successfully here, yet both outputs must keep their 77:
        // values may be stored only once both replies are in.
        QTest::newRow("get balance, second channel silent") << getBalance << 1 << -7 << 2;
    }

    void pairedCommandsStopAtTheirFirstFailure()
    {
        QFETCH(DspCall, call);
        QFETCH(int, goodReplies);
        QFETCH(int, expected);
        QFETCH(int, written);
        if (goodReplies < 0)
            m_dongle->failNextWrites(1);
        else
            m_dongle->setFault(SimHidDongle::Fault::Silent, SimHidDevice::Always, goodReplies);
        QCOMPARE(call(*m_hid), expected);
        QCOMPARE(m_dongle->writeCount(), written);
    }

    void vidPidRecordAndRestart()
    {
        m_dongle->setChipId(0x49014180);
        // This chip id leads to address 0xFF000. The chip is identified first, the record then
        // carries the ids the device was opened with, and the restart goes out only after the
        // record.
        QCOMPARE(m_hid->saveVidPidAndReboot(), 0);
        const QList<QByteArray> writes = m_dongle->writes();
        QCOMPARE(writes.size(), 3);
        QCOMPARE(writes.at(0), report("4b800e3c"));
        QCOMPARE(writes.at(1), report("4b010d3c00f00f000233d443"));
        QCOMPARE(writes.at(2), report("4b01ff00"));
        QCOMPARE(m_dongle->flash(0xFF000, 4), QByteArray::fromHex("0233d443"));
    }

    void unknownChipIsNeitherWrittenNorRestarted()
    {
        m_dongle->setChipId(0x12345678);
        QCOMPARE(m_hid->saveVidPidAndReboot(), -8);
        // The one report allowed is the chip id read. Flash at address 0 still reads ff, so the
        // missing address was not taken as a place to write.
        QCOMPARE(m_dongle->writes(), QList<QByteArray>() << report("4b800e3c"));
        QCOMPARE(m_dongle->flash(0, 4), QByteArray::fromHex("ffffffff"));
    }

    void twoThreadsNeverInterleave()
    {
        m_dongle->setSetting(0x85, 33);
        m_dongle->setSetting(0x02, quint8(-4));
        // The simulated dongle has its reply queued before the write returns, so even a wait of
        // zero finds it and the two loops run at full speed.
        m_hid->setMaxTimeout(0);
        std::atomic_int wrongVolumes { 0 };
        std::atomic_bool stop { false };
        // The status checker's thread polls the volume while the GUI thread changes and reads the gain.
        std::thread checker([&] {
            while (!stop) {
                quint8 volume = 0;
                // Mismatches are counted here and judged after the join, because a failing
                // QCOMPARE returns only from the function it stands in, which would be this
                // lambda.
                if (m_hid->getVolumeValue(volume) != 0 || volume != 33)
                    ++wrongVolumes;
            }
        });
        int wrongGains = 0;
        for (int i = 0; i < 100; ++i) {
            qint8 gain = 0;
            if (m_hid->setMicGain(-4) != 0 || m_hid->getMicGain(gain) != 0 || gain != -4)
                ++wrongGains;
        }
        // The checker uses locals of this function by reference, so it is stopped and joined
        // before a failing QCOMPARE can leave the function.
        stop = true;
        checker.join();
        QCOMPARE(wrongGains, 0);
        QCOMPARE(int(wrongVolumes), 0);
        const QList<QByteArray> writes = m_dongle->writes();
        for (int i = 0; i < writes.size(); ++i) {
            // setMicGain() sends 02 and then 04; a volume request between them would mean that
            // another thread can split a command. Gain reads start with 4b8002 and are passed
            // over. Past the end of the list value() gives an empty array, so a missing second
            // report fails the comparison too.
            if (writes.at(i).startsWith(QByteArray::fromHex("4b0102")))
                QCOMPARE(writes.value(i + 1).left(3), QByteArray::fromHex("4b0104"));
        }
    }

    // A read takes the tagged 64-byte report that follows it, from a dongle that repeats the request's header and
    // from one that does not (a reply promises only its tag and its length). What came after a read gave up is
    // dropped before the next request goes out; only the read's own report is sent.
    void readsTakeTheReportThatFollowsThem_data()
    {
        QTest::addColumn<bool>("echoes"); // the dongle repeats direction, command and length byte
        QTest::addColumn<bool>("afterLateAnswer"); // a volume read gave up first, and its answer came afterwards
        for (const bool echoes : { true, false }) {
            const char *header = echoes ? "header repeated" : "header not repeated";
            QTest::addRow("its answer, %s", header) << echoes << false;
            QTest::addRow("the answer of a read that gave up, come before the request, %s", header) << echoes << true;
        }
    }

    void readsTakeTheReportThatFollowsThem()
    {
        QFETCH(bool, echoes);
        QFETCH(bool, afterLateAnswer);
        m_dongle->setEchoesRequest(echoes);
        m_dongle->setSetting(0x85, 40);
        m_dongle->setSetting(0x19, 2);
        QList<QByteArray> sent;
        if (afterLateAnswer) {
            m_dongle->setFault(SimHidDongle::Fault::Silent, 1);
            quint8 volume = 0;
            QCOMPARE(m_hid->getVolumeValue(volume), -7);
            // The late answer carries 0x28, or 40, in the byte where the gain level is read.
            // Without the repeated header nothing marks it as a volume, so it cannot be told apart
            // by its content and must be dropped before the next request goes out.
            m_dongle->queueInput(report(echoes ? "4b80853c28" : "4b00000028"));
            sent << report("4b80853c");
        }
        quint8 read = 99;
        // The gain level stored above is 2; a 40 here would mean that the old volume answer was
        // taken.
        QCOMPARE(m_hid->getGainLevel(read), 0);
        QCOMPARE(int(read), 2);
        sent << report("4b80193c");
        // The list also shows that dropping the late answer causes no extra request: each read
        // sends its own report once.
        QCOMPARE(m_dongle->writes(), sent);
    }
};

HALVORIS_TEST_CLASS(TestWendmoor2Hid)
#include "tst_wendmoor2hid.moc"
