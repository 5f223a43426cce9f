/*
 * Exercises four headphone models, and the codec for their equalizer points, against simulated
 * earphones that answer over a serial link. A typical test connects a model to its simulator and
 * calls getters and setters. It then checks the result code, the values written to the outputs,
 * the raw request bytes and the simulator's state. Replies can also be queued as raw bytes, which
 * lets the failure tests feed truncated or out-of-range frames to the same getters. Tests with
 * rows take them from the slot of the same name ending in _data. Connecting comes before queuing
 * raw replies, and the request counts rely on connecting leaving no request behind.
 */
#include "Bluetooth/BrinHeadphones.h"
#include "Bluetooth/HeadphoneEqCodec.h"
#include "Bluetooth/OlvaHeadphones.h"
#include "Bluetooth/TaviHeadphones.h"
#include "Bluetooth/ZundHeadphones.h"
#include "BluetoothTestRig.h"
#include "SimBrin.h"
#include "SimTavi.h"
#include "SimZundOlva.h"
#include "TestHelpers.h"
#include "TestRegistry.h"

#include <QTest>

#include <functional>
#include <memory>

using BluetoothTestRig::connectModel;
using BluetoothTestRig::ModelPair;

namespace {

// The arguments run type, frequency, gain, Q, but on the wire the gain comes before the frequency.
// Keep this in mind when comparing a call with the hex beside it.
UserEQPoint point(quint8 type, quint16 fc, double gain, double q)
{
    UserEQPoint p;
    p.eqType = type;
    p.eqFc = fc;
    p.eqGain = gain;
    p.eqQ = q;
    return p;
}

// qFuzzyCompare is relative, so it fails when one side is exactly 0 and the other differs by a
// tiny rounding error. Adding 100 moves gains such as 0 or -12 dB well away from zero. Q is
// compared directly, so expected points need a nonzero Q.
bool samePoint(const UserEQPoint &a, const UserEQPoint &b)
{
    return a.eqType == b.eqType && a.eqFc == b.eqFc && qFuzzyCompare(a.eqGain + 100, b.eqGain + 100)
        && qFuzzyCompare(a.eqQ, b.eqQ);
}

// Runs one getter on a model; `untouched` tells whether its outputs kept the values they had.
using Getter = std::function<int(ModelPair &pair, bool *untouched)>;

} // namespace

// QTest stores the columns of a data table as QVariants, so a Getter can be a column only once it
// is a known metatype. The macro has to stand at global scope, which is why it follows the
// anonymous namespace instead of sitting inside it.
Q_DECLARE_METATYPE(Getter)

class TestHeadphoneModels : public QObject
{
    Q_OBJECT

private slots:
    // A point takes seven bytes: one device type code, then gain, frequency and Q as big-endian
    // 16-bit words. The device code differs from eqType: 0 becomes 1, 1 becomes 3, 2 becomes 4, 3
    // becomes 0 and 4 becomes 2.
    void encodesPoints_data()
    {
        QTest::addColumn<int>("encoding");
        QTest::addColumn<UserEQPoint>("point");
        QTest::addColumn<QByteArray>("bytes");
        // TAVI sends the gain as (gain + 12) * 100, so -12 dB gives 0000. The frequency 20000 is
        // 4E20, and the Q of 0.7 is sent in hundredths as 70, or 0046.
        QTest::newRow("TAVI peaking, -12 dB is 0")
            << int(HeadphoneEqCodec::Tavi) << point(0, 20000, -12, 0.7) << QByteArray::fromHex("0100004e200046");
        // ZUND and OLVA send the gain as signed hundredths without an offset: 6.5 dB is 650, or
        // 028A.
        QTest::newRow("ZUND low shelf") << int(HeadphoneEqCodec::ZundOlva) << point(3, 1000, 6.5, 1.41)
                                        << QByteArray::fromHex("00028a03e8008d");
        // Negative gains use two's complement: -0.5 dB is -50, or FFCE.
        QTest::newRow("ZUND negative gain, high-pass")
            << int(HeadphoneEqCodec::ZundOlva) << point(2, 100, -0.5, 1) << QByteArray::fromHex("04ffce00640064");
        // In binary floating point 0.57 * 100 falls just below 57, so dropping the fraction gives
        // 56 (0038). Rounding would give 57 (0039) and break this row.
        QTest::newRow("ZUND fraction dropped, not rounded")
            << int(HeadphoneEqCodec::ZundOlva) << point(4, 100, 0.57, 1) << QByteArray::fromHex("02003800640064");
        // The same gain with the TAVI offset comes to 12.57 * 100 = 1257, or 04E9. Here the
        // fraction loses nothing, so the order of adding the offset and scaling matters to the
        // result.
        QTest::newRow("TAVI 0.57 dB, low-pass")
            << int(HeadphoneEqCodec::Tavi) << point(1, 100, 0.57, 1) << QByteArray::fromHex("0304e900640064");
    }

    void encodesPoints()
    {
        QFETCH(int, encoding);
        QFETCH(UserEQPoint, point);
        QFETCH(QByteArray, bytes);
        QByteArray out;
        QVERIFY(HeadphoneEqCodec::appendPoint(HeadphoneEqCodec::Encoding(encoding), point, &out));
        QCOMPARE(out.toHex(), bytes.toHex());
    }

    // Decoding reverses the scaling: the TAVI word 04B0 is 1200, and 1200 / 100 - 12 gives 0 dB. A
    // type code with no match, such as 05, yields type 0 instead of an error, whereas encoding
    // refuses a type it has no code for.
    void decodesPoints_data()
    {
        QTest::addColumn<int>("encoding");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<UserEQPoint>("point");
        QTest::newRow("TAVI low shelf") << int(HeadphoneEqCodec::Tavi) << QByteArray::fromHex("0004b003e80046")
                                        << point(3, 1000, 0, 0.7);
        QTest::newRow("unknown device code is peaking")
            << int(HeadphoneEqCodec::Tavi) << QByteArray::fromHex("05000000640064") << point(0, 100, -12, 1);
        QTest::newRow("ZUND negative gain")
            << int(HeadphoneEqCodec::ZundOlva) << QByteArray::fromHex("02ffce4e20008d") << point(4, 20000, -0.5, 1.41);
    }

    void decodesPoints()
    {
        QFETCH(int, encoding);
        QFETCH(QByteArray, bytes);
        QFETCH(UserEQPoint, point);
        QVERIFY(samePoint(HeadphoneEqCodec::readPoint(HeadphoneEqCodec::Encoding(encoding), bytes, 0), point));
    }

    void taviReadsItsSettings()
    {
        SimTavi earphone;
        SimTavi::State state = earphone.state();
        // TAVI packs one button into one byte, the ear in the high nibble and the gesture in the
        // low one. So 0x23 reads as ear 2 with gesture 3, and 0x31 as ear 3 with gesture 1.
        state.buttons = QByteArray::fromHex("233110000000");
        earphone.setState(state);
        TaviHeadphones tavi;
        QVERIFY(connectModel(tavi, earphone));

        EarbudVersionBattery info;
        QCOMPARE(tavi.getVersionBattery(&info), 0);
        QCOMPARE(info.mainEarbud, 1);
        QCOMPARE(info.leftEarVersion, QStringLiteral("V1.2.10"));
        QCOMPARE(info.rightEarVersion, QStringLiteral("V1.2.9"));
        QCOMPARE(info.leftEarbudbBattery, 80);
        QCOMPARE(info.rightEarbudbBattery, 75);

        ButtonAssignments buttons;
        QCOMPARE(tavi.getCustomizeButtonSettings(&buttons), 0);
        QCOMPARE(buttons[0].controlEar, 2);
        QCOMPARE(buttons[0].gesture, 3);
        QCOMPARE(buttons[1].controlEar, 3);
        QCOMPARE(buttons[1].gesture, 1);

        // The start value of -1 differs from the expected settings, so the first check on each
        // variable can pass only if the getter wrote to it. Later calls reuse the variables and
        // expect a value other than the one left behind.
        int a = -1, b = -1, c = -1;
        QCOMPARE(tavi.getPresetEQ(&a), 0);
        QCOMPARE(a, 2);
        QCOMPARE(tavi.getUseMode(&a), 0);
        QCOMPARE(a, 1);
        QCOMPARE(tavi.getColor(&a), 0);
        QCOMPARE(a, 3);
        QCOMPARE(tavi.getLREarNoiseControl(&a, &b), 0);
        QCOMPARE(QVector<int>({ a, b }), QVector<int>({ 1, 2 }));
        QCOMPARE(tavi.getVolume(&a, &b), 0);
        QCOMPARE(QVector<int>({ a, b }), QVector<int>({ 9, 1 }));
        QCOMPARE(tavi.getAncOrTransparencyMode(&a), 0);
        QCOMPARE(a, 2);
        QCOMPARE(tavi.getPleasantEarEnable(&a, &b, &c), 0);
        QCOMPARE(QVector<int>({ a, b, c }), QVector<int>({ 1, 1, 0 }));
    }

    void taviWritesReachTheEarphone()
    {
        SimTavi earphone;
        TaviHeadphones tavi;
        QVERIFY(connectModel(tavi, earphone));

        ButtonAssignments buttons;
        // Entries 0 and 5 are the two ends of the six-byte payload, so a shifted or reversed
        // layout shows up at once. The entries between them stay at their defaults and go out as
        // 00.
        buttons[0] = { 2, 3 };
        buttons[5] = { 1, 2 };
        QCOMPARE(tavi.setCustomizeButtonSettings(buttons), 0);
        // The nine header bytes hold the command 84 at offset 3 and the payload length 0006 in the
        // two bytes after it. The payload starts at offset 9, with {2, 3} packed as 23 and {1, 2}
        // as 12.
        QCOMPARE(earphone.requests().last(), QByteArray::fromHex("110000840006000000230000000012"));
        QCOMPARE(tavi.setVolume(12, 0), 0);
        QCOMPARE(tavi.setLREarNoiseControl(3, 4), 0);
        QCOMPARE(tavi.setAncOrTransparencyMode(5), 0);
        const SimTavi::State state = earphone.state();
        QCOMPARE(state.buttons.toHex(), QByteArray("230000000012"));
        QCOMPARE(int(state.volume), 12);
        QCOMPARE(int(state.saveVolume), 0);
        QCOMPARE(int(state.leftNoiseMode), 3);
        QCOMPARE(int(state.rightNoiseMode), 4);
        QCOMPARE(int(state.ancMode), 5);
    }

    // The whole 79-byte curve reply arrives in pieces and is read in one exchange.
    void taviCurveRoundTrip()
    {
        SimTavi earphone;
        TaviHeadphones tavi;
        QVERIFY(connectModel(tavi, earphone));
        earphone.setReplyTiming(PtyPeer::ReplyTiming::chunked(9, 15));

        const UserEQPoint top = point(4, 16000, -3.5, 0.71);
        // TAVI has ten points, so 9 is the last valid index. The payload is the index followed by
        // the seven-byte point, eight bytes in all. The gain of -3.5 dB becomes (-3.5 + 12) * 100
        // = 850, or 0352.
        QCOMPARE(tavi.setUserEQSinglePointData(top, 9), 0);
        QCOMPARE(earphone.requests().last(), QByteArray::fromHex("110000550008000000090203523e800047"));
        // An index out of range returns -2 before anything is sent, so the request count stays at
        // 1.
        QCOMPARE(tavi.setUserEQSinglePointData(top, 10), -2);
        QCOMPARE(earphone.requests().size(), 1);

        // The reply is a nine-byte header plus ten points of seven bytes, 79 bytes in total. Point
        // 9 must show the value just written and point 0 the simulator's own, which proves that
        // both ends of the curve arrived.
        QList<UserEQPoint> points;
        QCOMPARE(tavi.getUserEQData(&points), 0);
        QCOMPARE(points.size(), 10);
        QVERIFY(samePoint(points.at(9), top));
        QVERIFY(samePoint(points.at(0), point(0, 31, 0, 1)));
        // Readers append.
        QCOMPARE(tavi.getUserEQData(&points), 0);
        QCOMPARE(points.size(), 20);

        // A whole curve goes without a count; a type without a device code is refused.
        QCOMPARE(tavi.setUserEQData({ top, top }), 0);
        // Two points of seven bytes make 14, with no leading count byte. The refused curve that
        // follows has one valid point, yet nothing of it is sent: the four requests are one
        // single-point write, two reads and one curve write.
        QCOMPARE(earphone.state().eq.size(), 14);
        QCOMPARE(tavi.setUserEQData({ top, point(7, 100, 0, 1) }), -2);
        QCOMPARE(earphone.requests().size(), 4);
    }

    // The number of points comes from the length in the header divided by seven, and an incomplete
    // last point is dropped. 70 bytes give 10 points, while 69 give 9 with six bytes left over.
    void taviCurveLengths_data()
    {
        QTest::addColumn<QByteArray>("lengthBytes");
        QTest::addColumn<int>("payloadSize");
        QTest::addColumn<int>("points");
        QTest::newRow("70 bytes") << QByteArray::fromHex("0046") << 70 << 10;
        QTest::newRow("69 bytes") << QByteArray::fromHex("0045") << 69 << 9;
    }

    void taviCurveLengths()
    {
        QFETCH(QByteArray, lengthBytes);
        QFETCH(int, payloadSize);
        QFETCH(int, points);
        SimTavi earphone;
        TaviHeadphones tavi;
        QVERIFY(connectModel(tavi, earphone));
        // The three extra bytes fill the rest of the nine-byte header. They are 01 here where
        // other TAVI frames have 00, so the read must not depend on them.
        earphone.queueRawReply(QByteArray::fromHex("11000054") + lengthBytes + QByteArray(3 + payloadSize, '\1'));
        QList<UserEQPoint> read;
        QCOMPARE(tavi.getUserEQData(&read), 0);
        QCOMPARE(read.size(), points);
    }

    // A reply without the values its getter reads, with a value outside its field, or cut short of the length
    // its header announces is a failed read: the getter says so and writes nothing.
    void failedReadsWriteNothing_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<Getter>("getter");
        QTest::addColumn<int>("result");
        // Held as an int because the result column is an int and QTest requires each streamed
        // value to match its column's type exactly.
        const int unusable = BTSerialPortComm::GLOB_ReplyUnusable;

        // The getters below follow one pattern: fill the outputs with values a good reply would
        // not leave there, call the model, then report through untouched whether they survived.
        // For getters with several outputs all the fields checked must be unchanged, so a partial
        // write also fails the test.
        const Getter preset = [](ModelPair &pair, bool *untouched) {
            int value = -7;
            const int code = pair.as<TaviHeadphones>().getPresetEQ(&value);
            *untouched = value == -7;
            return code;
        };
        const Getter color = [](ModelPair &pair, bool *untouched) {
            int value = -7;
            const int code = pair.as<TaviHeadphones>().getColor(&value);
            *untouched = value == -7;
            return code;
        };
        const Getter volume = [](ModelPair &pair, bool *untouched) {
            int level = -7, save = -7;
            const int code = pair.as<TaviHeadphones>().getVolume(&level, &save);
            *untouched = level == -7 && save == -7;
            return code;
        };
        const Getter versionBattery = [](ModelPair &pair, bool *untouched) {
            EarbudVersionBattery info;
            info.leftEarbudbBattery = -7;
            const int code = pair.as<TaviHeadphones>().getVersionBattery(&info);
            *untouched = info.leftEarbudbBattery == -7 && info.leftEarVersion.isEmpty();
            return code;
        };
        const Getter taviCurve = [](ModelPair &pair, bool *untouched) {
            QList<UserEQPoint> points;
            const int code = pair.as<TaviHeadphones>().getUserEQData(&points);
            *untouched = points.isEmpty();
            return code;
        };
        // Battery outputs are unsigned bytes here, so -7 cannot serve as the marker and 7 is used
        // instead.
        const Getter zundBattery = [](ModelPair &pair, bool *untouched) {
            std::array<quint8, 5> battery = { 7, 7, 7, 7, 7 };
            const int code = pair.as<ZundHeadphones>().getBattery(&battery);
            *untouched = battery == std::array<quint8, 5> { 7, 7, 7, 7, 7 };
            return code;
        };
        const Getter olvaBattery = [](ModelPair &pair, bool *untouched) {
            std::array<quint8, 2> battery = { 7, 7 };
            const int code = pair.as<OlvaHeadphones>().getBattery(&battery);
            *untouched = battery == std::array<quint8, 2> { 7, 7 };
            return code;
        };
        const Getter zundOlvaCurve = [](ModelPair &pair, bool *untouched) {
            QList<UserEQPoint> points;
            const int code = pair.as<ZundOlvaHeadphones>().getUserEQData(&points);
            *untouched = points.isEmpty();
            return code;
        };
        const Getter brinBattery = [](ModelPair &pair, bool *untouched) {
            std::array<int, 3> battery = { -7, -7, -7 };
            const int code = pair.as<BrinHeadphones>().getBattery(&battery);
            *untouched = battery == std::array<int, 3> { -7, -7, -7 };
            return code;
        };
        const Getter brinPresets = [](ModelPair &pair, bool *untouched) {
            int count = -7;
            QVector<int> ids;
            const int code = pair.as<BrinHeadphones>().getAvailableEQPresets(&count, &ids);
            *untouched = count == -7 && ids.isEmpty();
            return code;
        };

        QTest::newRow("TAVI preset, header only")
            << "TAVI" << QByteArray::fromHex("1100006a0000000000") << preset << unusable;
        QTest::newRow("TAVI colour, header only")
            << "TAVI" << QByteArray::fromHex("110000900000000000") << color << unusable;
        QTest::newRow("TAVI volume without its flag")
            << "TAVI" << SimTavi::frame(0x95, QByteArray(1, '\x09')) << volume << unusable;
        // 0x0D is 13, one above the highest volume, and the 0xF3 in the next row is -13 when read
        // as a signed byte. The flag after it is valid in both rows, so only the level can cause
        // the refusal.
        QTest::newRow("TAVI volume above the maximum")
            << "TAVI" << SimTavi::frame(0x95, QByteArray::fromHex("0d01")) << volume << unusable;
        QTest::newRow("TAVI volume below the minimum")
            << "TAVI" << SimTavi::frame(0x95, QByteArray::fromHex("f301")) << volume << unusable;
        // 0x65 is 101, the left battery, placed after the three version bytes 01 02 0A. The last
        // byte is appended after frame() has returned, so it is not part of the payload handed to
        // it. The right battery of 50 is valid.
        QTest::newRow("TAVI battery above 100")
            << "TAVI" << SimTavi::frame(0x4E, QByteArray::fromHex("0101020a65010209")) + char(50) << versionBattery
            << unusable;
        // Its length bytes read as a negative number of points, but no TAVI frame is that long: not its reply.
        QTest::newRow("TAVI curve length read as negative")
            << "TAVI" << QByteArray::fromHex("110000540088000000") + QByteArray(136, '\1') << taviCurve
            << int(BTSerialPortComm::TransferNoReply);
        // The header announces 0046, or 70 bytes, but only 20 follow. Those would hold two whole
        // points, and even these must not reach the list.
        QTest::newRow("TAVI curve cut short of its length")
            << "TAVI" << QByteArray::fromHex("110000540046000000") + QByteArray(20, '\1') << taviCurve << unusable;
        QTest::newRow("ZUND battery, header only")
            << "ZUND" << SimZundOlva::frame(0x02, QByteArray()) << zundBattery << unusable;
        QTest::newRow("ZUND battery cut after its first value")
            << "ZUND" << SimZundOlva::frame(0x02, QByteArray(1, '\1')) << zundBattery << unusable;
        // The fourth value, 0x65, is 101 while the others are in range. A reader that stored
        // values as it checked them would already have changed the first three.
        QTest::newRow("ZUND battery above 100")
            << "ZUND" << SimZundOlva::frame(0x02, QByteArray::fromHex("0150016564")) << zundBattery << unusable;
        QTest::newRow("OLVA case battery above 100")
            << "OLVA" << SimZundOlva::frame(0x02, QByteArray::fromHex("0165")) << olvaBattery << unusable;
        // 0x88 is -120 as a signed byte and 136 as an unsigned one. The 56 bytes after it hold
        // eight points, so neither reading of the count fits the data.
        QTest::newRow("OLVA curve count read as negative")
            << "OLVA" << SimZundOlva::frame(0x0B, QByteArray::fromHex("88") + QByteArray(56, '\1')) << zundOlvaCurve
            << unusable;
        // A count of 8 needs 56 bytes of points, but only 15 follow: two whole points and one
        // spare byte.
        QTest::newRow("OLVA curve count beyond the points held")
            << "OLVA" << SimZundOlva::frame(0x0B, QByteArray::fromHex("080100000064006401000000c8006400"))
            << zundOlvaCurve << unusable;
        QTest::newRow("BRIN battery, header only")
            << "BRIN" << SimBrin::frame(0x02, 0x16, QByteArray()) << brinBattery << unusable;
        QTest::newRow("BRIN battery cut after the main earbud's")
            << "BRIN" << SimBrin::frame(0x02, 0x16, QByteArray::fromHex("01005a")) << brinBattery << unusable;
        // BRIN battery levels are 16-bit words. 012C is 300, whereas its low byte alone is 44 and
        // would pass a range check, so the check has to use the whole word.
        QTest::newRow("BRIN peer battery above 100")
            << "BRIN" << SimBrin::frame(0x02, 0x16, QByteArray::fromHex("01005a012c")) << brinBattery << unusable;
        // The count says four presets but a single id follows. Neither the count nor that one id
        // may be handed out.
        QTest::newRow("BRIN presets beyond the reply")
            << "BRIN" << SimBrin::frame(0x0A, 0x01, QByteArray::fromHex("0401")) << brinPresets << unusable;
    }

    void failedReadsWriteNothing()
    {
        QFETCH(QString, model);
        QFETCH(QByteArray, reply);
        QFETCH(Getter, getter);
        QFETCH(int, result);
        ModelPair pair(model);
        QVERIFY(connectModel(*pair.headphones, *pair.earphone));
        pair.earphone->queueRawReply(reply);
        bool untouched = false;
        // One request is expected even though the read fails: the getter reports the failure and
        // does not ask again.
        QCOMPARE(getter(pair, &untouched), result);
        QVERIFY(untouched);
        QCOMPARE(pair.earphone->requests().size(), 1);
    }

    // Bytes already on the line when a request goes out (a late reply to another command, noise) are
    // discarded; the reply that follows is read as it comes, whatever its header says.
    void repliesAreReadAfterStaleBytes_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QByteArray>("stale");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("values");
        const QByteArray volume = SimTavi::frame(0x95, QByteArray::fromHex("0901"));
        QTest::newRow("TAVI own reply") << "TAVI" << QByteArray() << volume << "9 1";
        QTest::newRow("TAVI after another command's reply")
            << "TAVI" << SimTavi::frame(0x90, QByteArray::fromHex("0701")) << volume << "9 1";
        // This noise is a near miss: it has the volume command 95 at offset 3, where a real frame
        // has it, and ends in 11, the first byte of a TAVI frame. A reader that searched the
        // stream for a frame start could latch on to it.
        QTest::newRow("TAVI after noise") << "TAVI" << QByteArray::fromHex("07ff01953c5a00090111") << volume << "9 1";
        QTest::newRow("TAVI other header")
            << "TAVI" << QByteArray() << QByteArray::fromHex("2200009500020000000901") << "9 1";
        const QByteArray color = SimZundOlva::frame(0x03, QByteArray(1, '\2'));
        QTest::newRow("ZUND after another command's reply")
            << "ZUND" << SimZundOlva::frame(0x28, QByteArray(1, '\1')) << color << "2";
        QTest::newRow("ZUND other header") << "ZUND" << QByteArray() << QByteArray::fromHex("ffa2020302aa") << "2";
        const QByteArray version = SimBrin::frame(0x02, 0x10, "1.3.7");
        QTest::newRow("BRIN after another group's reply")
            << "BRIN" << SimBrin::frame(0x0A, 0x10, "9.9.9") << version << "1.3.7";
        QTest::newRow("BRIN other header")
            << "BRIN" << QByteArray() << QByteArray::fromHex("ff3e0005001d0210") + "1.3.7"
            << "1.3.7";
    }

    void repliesAreReadAfterStaleBytes()
    {
        QFETCH(QString, model);
        QFETCH(QByteArray, stale);
        QFETCH(QByteArray, reply);
        QFETCH(QString, values);
        ModelPair pair(model);
        // Each branch turns its model's outputs into one string, so a single column can hold the
        // expected result for all three models. The lambdas hold pair by reference and must not
        // outlive it.
        std::function<int(QString *)> get;
        if (model == "TAVI") {
            get = [&pair](QString *read) {
                int level = -7, save = -7;
                const int code = pair.as<TaviHeadphones>().getVolume(&level, &save);
                *read = QStringLiteral("%1 %2").arg(level).arg(save);
                return code;
            };
        } else if (model == "ZUND") {
            get = [&pair](QString *read) {
                int color = -7;
                const int code = pair.as<ZundHeadphones>().getColor(&color);
                *read = QString::number(color);
                return code;
            };
        } else {
            get = [&pair](QString *read) { return pair.as<BrinHeadphones>().getVersion(read); };
        }
        SimEarphone *earphone = pair.earphone.get();
        QVERIFY(connectModel(*pair.headphones, *earphone));
        earphone->sendUnasked(stale);
        // The stale bytes have to be on the line before the request goes out. Without this wait
        // they could arrive after the line was cleared and be taken for the reply.
        QVERIFY(TestHelpers::waitUntil([&] { return earphone->allSent(); }));
        earphone->queueRawReply(reply);
        QString read;
        QCOMPARE(get(&read), 0);
        QCOMPARE(read, values);
    }

    void zundOlvaSharedCommands_data()
    {
        QTest::addColumn<QString>("model");
        QTest::newRow("ZUND") << "ZUND";
        QTest::newRow("OLVA") << "OLVA";
    }

    void zundOlvaSharedCommands()
    {
        QFETCH(QString, model);
        ModelPair pair(model);
        // Both models are driven through their shared base class, so one body checks that the
        // common commands behave alike on ZUND and OLVA.
        ZundOlvaHeadphones &headphones = pair.as<ZundOlvaHeadphones>();
        SimEarphone &earphone = *pair.earphone;
        QVERIFY(connectModel(headphones, earphone));

        QString version;
        QCOMPARE(headphones.getVersion(&version), 0);
        QCOMPARE(version, QStringLiteral("V1.0.5"));
        double dac = 0;
        QCOMPARE(headphones.getDAC(&dac), 0);
        QCOMPARE(dac, 6.7);
        QCOMPARE(headphones.setDAC(-3.5), 0);
        // After FFA1 comes a length that counts the command and its data, here 04, and AA closes
        // the frame. The value -3.5 travels as three bytes: 02 for the sign, 3 for the whole part
        // and 5 for the tenths.
        QCOMPARE(earphone.requests().last(), QByteArray::fromHex("ffa1042f020305aa"));
        QCOMPARE(headphones.getDAC(&dac), 0);
        QCOMPARE(dac, -3.5);

        int value = -1;
        QCOMPARE(headphones.setCodingMode(0x102), 0); // low byte only
        QCOMPARE(headphones.getCodingMode(&value), 0);
        QCOMPARE(value, 2);
        QCOMPARE(headphones.setLanguageVoice(1), 0);
        QCOMPARE(headphones.getLanguageVoice(&value), 0);
        QCOMPARE(value, 1);
        QCOMPARE(headphones.getColor(&value), 0);
        QCOMPARE(value, 2);

        // Index 12 goes to either model; 13 is refused unsent.
        const UserEQPoint p = point(3, 1000, 6.5, 1.41);
        QCOMPARE(headphones.setUserEQSinglePointData(p, 12), 0);
        QCOMPARE(earphone.requests().last(), QByteArray::fromHex("ffa1092c0c00028a03e8008daa"));
        const int sent = earphone.requests().size();
        QCOMPARE(headphones.setUserEQSinglePointData(p, 13), -2);
        QCOMPARE(earphone.requests().size(), sent);

        const QList<UserEQPoint> curve = { p, point(0, 8000, -0.5, 0.7), point(4, 12000, 3, 2) };
        QCOMPARE(headphones.setUserEQData(curve), 0);
        // The length 0x17 is 23: the command, the count of 3 and three points of seven bytes.
        // Unlike TAVI, these models send the count ahead of the points.
        QCOMPARE(earphone.requests().last().left(5), QByteArray::fromHex("ffa1172b03"));
        QList<UserEQPoint> read;
        QCOMPARE(headphones.getUserEQData(&read), 0);
        QCOMPARE(read.size(), 3);
        for (int i = 0; i < 3; ++i)
            QVERIFY2(samePoint(read.at(i), curve.at(i)), qPrintable(QString::number(i)));
    }

    void zundOwnCommands()
    {
        SimZundOlva earphone(SimZundOlva::Zund);
        ZundHeadphones zund;
        QVERIFY(connectModel(zund, earphone));

        std::array<quint8, 5> battery {};
        QCOMPARE(zund.getBattery(&battery), 0);
        // The levels in hex are 80, 90 and 60 percent, and the two 1s are flags returned alongside
        // them.
        QCOMPARE(battery, (std::array<quint8, 5> { 1, 0x50, 1, 0x5A, 0x3C }));

        ButtonAssignments buttons;
        QCOMPARE(zund.getCustomizeButtonSettings(&buttons), 0);
        QCOMPARE(buttons[1].controlEar, 2);
        QCOMPARE(buttons[1].gesture, 1);
        // The setter sends the full table of six entries, so the table read above is changed in
        // one place and written back. ZUND uses two bytes per button, ear then gesture, which
        // makes {3, 3} the trailing 0303.
        buttons[5] = { 3, 3 };
        QCOMPARE(zund.setCustomizeButtonSettings(buttons), 0);
        QCOMPARE(earphone.state().buttons.toHex(), QByteArray("010102010301020103020303"));

        int mode = -1;
        QCOMPARE(zund.setGameMode(1), 0);
        QCOMPARE(zund.getGameMode(&mode), 0);
        QCOMPARE(mode, 1);
    }

    void olvaOwnCommands()
    {
        SimZundOlva earphone(SimZundOlva::Olva);
        OlvaHeadphones olva;
        QVERIFY(connectModel(olva, earphone));

        std::array<quint8, 2> battery {};
        QCOMPARE(olva.getBattery(&battery), 0);
        QCOMPARE(battery, (std::array<quint8, 2> { 1, 0x46 }));

        int mode = -1;
        QCOMPARE(olva.setDenoiseTranspareency(2), 0);
        QCOMPARE(olva.getDenoiseTranspareency(&mode), 0);
        QCOMPARE(mode, 2);

        bool on = false;
        QCOMPARE(olva.getDualDeviceMode(&on), 0);
        QVERIFY(on);
        QCOMPARE(olva.setDualDeviceMode(false), 0);
        // Off is sent as FF, not 00. The getter tests for 1 alone, so FF, 2 or any other value it
        // receives reads as off.
        QCOMPARE(earphone.requests().last(), QByteArray::fromHex("ffa10230ffaa"));
        QCOMPARE(olva.getDualDeviceMode(&on), 0);
        QVERIFY(!on);
        SimZundOlva::State state = earphone.state();
        state.dualDevice = 2; // only 1 is on
        earphone.setState(state);
        // Set to true beforehand because the previous read left it false. Otherwise the check
        // would pass even if the getter wrote nothing.
        on = true;
        QCOMPARE(olva.getDualDeviceMode(&on), 0);
        QVERIFY(!on);
    }

    void brinReadsItsSettings()
    {
        SimBrin earphone;
        BrinHeadphones brin;
        QVERIFY(connectModel(brin, earphone));

        QString text;
        QCOMPARE(brin.getVersion(&text), 0);
        QCOMPARE(text, QStringLiteral("1.3.7"));
        QCOMPARE(brin.getDeviceName(&text), 0);
        QCOMPARE(text, QStringLiteral("HALVORIS-BRIN"));

        std::array<int, 3> battery {};
        QCOMPARE(brin.getBattery(&battery), 0);
        QCOMPARE(battery, (std::array<int, 3> { 1, 90, 85 }));

        int count = -1;
        // The 9 already in the list must stay in front: the ids are appended, while count is
        // overwritten with the number in this reply.
        QVector<int> ids { 9 };
        QCOMPARE(brin.getAvailableEQPresets(&count, &ids), 0);
        QCOMPARE(count, 4);
        QCOMPARE(ids, QVector<int>({ 9, 1, 2, 3, 5 }));
        QCOMPARE(brin.getEQDataCount(&count), 0);
        QCOMPARE(count, 4);

        // Payload length 37: five points.
        QList<UserEQPoint> points;
        QCOMPARE(brin.getUserEQData(&points), 0);
        QCOMPARE(points.size(), 5);
        QVERIFY(samePoint(points.at(4), point(4, 10000, 10, 74)));

        BrinButtonSettings settings {};
        QCOMPARE(brin.getCustomizeButtonSettings(&settings), 0);
        const QList<SimBrin::Button> expected = earphone.state().buttons;
        for (int i = 0; i < 7; ++i) {
            QCOMPARE(settings[i].kind, int(expected.at(i).kind));
            QCOMPARE(settings[i].controlEar, int(expected.at(i).controlEar));
            QCOMPARE(settings[i].gesture, int(expected.at(i).gesture));
        }
    }

    void brinWritesReachTheHeadphone()
    {
        SimBrin earphone;
        BrinHeadphones brin;
        QVERIFY(connectModel(brin, earphone));

        QCOMPARE(brin.setDeviceName(QStringLiteral("Café")), 0);
        // Names are sent as Latin-1, so é is the single byte E9 and the length is 0004. UTF-8
        // would take five bytes. The BRIN header is eight bytes long, with the length at offset 2.
        QCOMPARE(earphone.requests().last(), QByteArray::fromHex("ff040004001d0212436166e9"));
        QCOMPARE(earphone.state().name, QByteArray("Caf\xe9"));

        BrinButtonSettings settings {};
        // Each entry gets its own value, 20 to 26, so a swapped or skipped entry is noticed. Entry
        // 5 has gesture 5 % 4 = 1.
        for (int i = 0; i < 7; ++i)
            settings[i] = { 1, 20 + i, 3, i % 4 };
        QCOMPARE(brin.setCustomizeButtonSettings(settings), 0);
        const QByteArray request = earphone.requests().last();
        QCOMPARE(request.size(), 8 + 33);
        // The payload opens with the count 7, followed by entry number 0 and its value 20, or
        // 0x14.
        QCOMPARE(request.mid(8, 3).toHex(), QByteArray("070014"));
        const QList<SimBrin::Button> buttons = earphone.state().buttons;
        QCOMPARE(int(buttons.at(6).value), 26);
        QCOMPARE(int(buttons.at(5).controlEar), 3);
        QCOMPARE(int(buttons.at(5).gesture), 1);
    }

    // 255 characters is the longest name accepted. A character outside Latin-1 is refused outright
    // and not replaced by a substitute, and a refused name sends no request.
    void brinRefusesNamesThatDoNotFit_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("result");
        QTest::newRow("255 characters") << QString(255, QLatin1Char('a')) << 0;
        QTest::newRow("256 characters") << QString(256, QLatin1Char('a')) << -2;
        QTest::newRow("outside Latin-1") << QStringLiteral("耳机") << -2;
    }

    void brinRefusesNamesThatDoNotFit()
    {
        QFETCH(QString, name);
        QFETCH(int, result);
        SimBrin earphone;
        BrinHeadphones brin;
        QVERIFY(connectModel(brin, earphone));
        QCOMPARE(brin.setDeviceName(name), result);
        QCOMPARE(earphone.requests().size(), result == 0 ? 1 : 0);
    }

    // Entry numbers, counts and kinds come from the device; none may reach outside the seven entries
    // or stop the walk.
    void brinHostileButtonRecords()
    {
        SimBrin earphone;
        BrinHeadphones brin;
        QVERIFY(connectModel(brin, earphone));
        // count 2: (0x7F, 5) (3, 9); records from byte 12: entry 9 of unknown kind 7, entry 1 of kind 2,
        // entry -6 of kind 1; total 22 ends the walk.
        earphone.queueRawReply(
            SimBrin::frame(0x02, 0x13, QByteArray::fromHex("027f05030907010200000301fa01") + QByteArray(8, '\0')));
        // A count far beyond the reply: a failed read.
        earphone.queueRawReply(SimBrin::frame(0x02, 0x13, QByteArray::fromHex("7f0004")));

        const BrinButtonSetting untouched { -1, -1, -1, -1 };
        BrinButtonSettings settings;
        // A fill of -1 marks the entries that the reply does not set, since the getter updates
        // only those it finds records for.
        settings.fill(untouched);
        QCOMPARE(brin.getCustomizeButtonSettings(&settings), 0);
        // The pair (3, 9) is stored although the pair before it names entry 127. Entry 1 is stored
        // although a record of unknown kind comes before it, so bad records are skipped one by
        // one.
        QCOMPARE(settings[3].value, 9);
        QCOMPARE(settings[1].kind, 2);
        QCOMPARE(settings[1].controlEar, 3);
        QCOMPARE(settings[1].gesture, 1);
        for (int i : { 0, 2, 4, 5, 6 })
            QCOMPARE(settings[i].kind, -1);

        settings.fill(untouched);
        // This call consumes the second queued reply. It claims 127 pairs but holds one, (0, 4),
        // which is valid by itself. Entry 0 must still be -1 afterwards, so the count has to be
        // checked before any pair is stored.
        QCOMPARE(brin.getCustomizeButtonSettings(&settings), BTSerialPortComm::GLOB_ReplyUnusable);
        for (int i = 0; i < 7; ++i)
            QCOMPARE(settings[i].value, -1);
    }

    void brinNoPresets()
    {
        SimBrin earphone;
        SimBrin::State state = earphone.state();
        state.presetIds.clear();
        earphone.setState(state);
        BrinHeadphones brin;
        QVERIFY(connectModel(brin, earphone));
        int count = -1;
        QVector<int> ids { 7 };
        // An empty preset list is a successful read: the result is 0 and count becomes 0, unlike a
        // failed read, which leaves count alone. The 7 already in the list stays.
        QCOMPARE(brin.getAvailableEQPresets(&count, &ids), 0);
        QCOMPARE(count, 0);
        QCOMPARE(ids, QVector<int> { 7 });
    }
};

// Because the Q_OBJECT class is defined in a .cpp file, the moc output has to be included below
// it. Without that include the class's meta-object code would be missing at link time.
HALVORIS_TEST_CLASS(TestHeadphoneModels)
#include "tst_headphonemodels.moc"
