#include "Bluetooth/BrinHeadphones.h"
#include "Bluetooth/OlvaHeadphones.h"
#include "Bluetooth/TaviHeadphones.h"
#include "Bluetooth/ZundHeadphones.h"
#include "BluetoothTestRig.h"
#include "SimBrin.h"
#include "SimTavi.h"
#include "SimZundOlva.h"
#include "TestHelpers.h"
#include "TestRegistry.h"

#include <QElapsedTimer>
#include <QTest>

#include <functional>

using BluetoothTestRig::connectModel;
using BluetoothTestRig::ModelPair;

namespace {

// One getter of a model, another command of it, and the values the getter reads before and after a change of
// the earphone's state. Reads are given as "code values", the values as they stood when the getter failed.
struct ModelReads
{
    QByteArray request;
    std::function<QString(ModelPair &pair)> read;
    QByteArray otherRequest;
    QByteArray otherReply;
    std::function<int(ModelPair &pair)> readOther;
    std::function<void(SimEarphone &earphone)> change;
    QString first;
    QString untouched;
    QString second;
    // A reply of the getter's command with other values, as the earphone gave it to an earlier request.
    QByteArray earlierReply;
    // Another command's reply with a marking bit in its header, holding the earlier reply.
    QByteArray markedOther;
    // A header with a long length, ahead of the getter's reply; whether the model's frames can be that long.
    QByteArray longHeader;
    bool longHeaderBelieved;
    // A setter of the model that leaves what the getter reads as the earphone holds it at first.
    std::function<int(ModelPair &pair)> set;
};

template<typename Values> QString joined(int code, const Values &values)
{
    QStringList texts { QString::number(code) };
    for (const auto value : values)
        texts << QString::number(value);
    return texts.join(QLatin1Char(' '));
}

ModelReads taviReads()
{
    const QByteArray earlier = SimTavi::frame(0x95, QByteArray::fromHex("0300"));
    return { SimTavi::frame(0x95, QByteArray()),
             [](ModelPair &pair) {
                 int level = -7, save = -7;
                 const int code = pair.as<TaviHeadphones>().getVolume(&level, &save);
                 return joined(code, std::array<int, 2> { level, save });
             },
             SimTavi::frame(0x90, QByteArray()),
             SimTavi::frame(0x90, QByteArray(1, '\3')),
             [](ModelPair &pair) {
                 int color = -7;
                 return pair.as<TaviHeadphones>().getColor(&color);
             },
             [](SimEarphone &earphone) {
                 editState<SimTavi>(earphone, [](SimTavi::State &state) {
                     state.volume = 4;
                     state.saveVolume = 0;
                 });
             },
             "0 9 1",
             "1 -7 -7",
             "0 4 0",
             earlier,
             SimTavi::markedHolding(earlier),
             SimTavi::longFalseHeader(),
             false,
             [](ModelPair &pair) { return pair.as<TaviHeadphones>().setVolume(9, 1); } };
}

ModelReads zundReads()
{
    const QByteArray earlier = SimZundOlva::frame(0x02, QByteArray::fromHex("0164016403"));
    return { SimZundOlva::frame(0x02, QByteArray()),
             [](ModelPair &pair) {
                 std::array<quint8, 5> battery = { 7, 7, 7, 7, 7 };
                 const int code = pair.as<ZundHeadphones>().getBattery(&battery);
                 return joined(code, battery);
             },
             SimZundOlva::frame(0x03, QByteArray()),
             SimZundOlva::frame(0x03, QByteArray(1, '\2')),
             [](ModelPair &pair) {
                 int color = -7;
                 return pair.as<ZundHeadphones>().getColor(&color);
             },
             [](SimEarphone &earphone) {
                 editState<SimZundOlva>(
                     earphone, [](SimZundOlva::State &state) { state.battery = QByteArray::fromHex("0132013228"); });
             },
             "0 1 80 1 90 60",
             "1 7 7 7 7 7",
             "0 1 50 1 50 40",
             earlier,
             SimZundOlva::markedHolding(earlier),
             SimZundOlva::longFalseHeader(),
             false,
             [](ModelPair &pair) { return pair.as<ZundHeadphones>().setGameMode(1); } };
}

ModelReads olvaReads()
{
    const QByteArray earlier = SimZundOlva::frame(0x0F, QByteArray::fromHex("010201"));
    return { SimZundOlva::frame(0x0F, QByteArray()),
             [](ModelPair &pair) {
                 double value = -7;
                 const int code = pair.as<OlvaHeadphones>().getDAC(&value);
                 return QStringLiteral("%1 %2").arg(code).arg(value);
             },
             SimZundOlva::frame(0x02, QByteArray()),
             SimZundOlva::frame(0x02, QByteArray::fromHex("0146")),
             [](ModelPair &pair) {
                 std::array<quint8, 2> battery {};
                 return pair.as<OlvaHeadphones>().getBattery(&battery);
             },
             [](SimEarphone &earphone) {
                 editState<SimZundOlva>(earphone,
                                        [](SimZundOlva::State &state) { state.dac = QByteArray::fromHex("020305"); });
             },
             "0 6.7",
             "1 -7",
             "0 -3.5",
             earlier,
             SimZundOlva::markedHolding(earlier),
             SimZundOlva::longFalseHeader(),
             false,
             [](ModelPair &pair) { return pair.as<OlvaHeadphones>().setDAC(6.7); } };
}

ModelReads brinReads()
{
    const QByteArray earlier = SimBrin::frame(0x02, 0x16, QByteArray::fromHex("0100640003"));
    return { SimBrin::frame(0x02, 0x16, QByteArray()),
             [](ModelPair &pair) {
                 std::array<int, 3> battery = { -7, -7, -7 };
                 const int code = pair.as<BrinHeadphones>().getBattery(&battery);
                 return joined(code, battery);
             },
             SimBrin::frame(0x02, 0x10, QByteArray()),
             SimBrin::frame(0x02, 0x10, QByteArray("1.3.7", 6)),
             [](ModelPair &pair) {
                 QString version;
                 return pair.as<BrinHeadphones>().getVersion(&version);
             },
             [](SimEarphone &earphone) {
                 editState<SimBrin>(earphone, [](SimBrin::State &state) {
                     state.mainEarbud = 0;
                     state.mainBattery = 70;
                     state.peerBattery = 60;
                 });
             },
             "0 1 90 85",
             "1 -7 -7 -7",
             "0 0 70 60",
             earlier,
             SimBrin::markedHolding(earlier),
             SimBrin::longFalseHeader(),
             true,
             [](ModelPair &pair) { return pair.as<BrinHeadphones>().setDeviceName(QStringLiteral("HALVORIS-BRIN")); } };
}

ModelReads readsOf(const QString &model)
{
    if (model == QLatin1String("TAVI"))
        return taviReads();
    if (model == QLatin1String("ZUND"))
        return zundReads();
    if (model == QLatin1String("OLVA"))
        return olvaReads();
    return brinReads();
}

} // namespace

Q_DECLARE_METATYPE(SimEarphone::ReplyShape)

// A getter takes only its own reply, whatever comes back with it or ahead of it, and the link stays in step
// for the next read.
class TestReplyMatching : public QObject
{
    Q_OBJECT

private slots:
    void eachReplyGoesToItsRequest_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<SimEarphone::ReplyShape>("shape");
        QTest::addColumn<bool>("shapesOther"); // the shape is another command's, asked first
        QTest::addColumn<bool>("gaveUp"); // the getter's own answer comes late: it fails and keeps its values

        const QByteArray burst = QByteArray("\r\n+EVT:1\r\n") + QByteArray::fromHex("ff11a1aa00");
        SimEarphone::ReplyShape late;
        late.late = true;
        for (const QString &model : QStringList { "TAVI", "ZUND", "OLVA", "BRIN" }) {
            const ModelReads reads = readsOf(model);
            const auto row
                = [&](const char *what) -> QTestData & { return QTest::addRow("%s %s", qPrintable(model), what); };
            row("late, then the getter again") << model << late << false << true;
            row("another command's reply late") << model << late << true << false;
            row("another command's reply ahead")
                << model << SimEarphone::ReplyShape { reads.otherReply, {}, false } << false << false;
            row("a stray byte ahead") << model << SimEarphone::ReplyShape { QByteArray(1, '\xaa'), {}, false } << false
                                      << false;
            row("a burst of its own ahead") << model << SimEarphone::ReplyShape { burst, {}, false } << false << false;
            // Real earphones' links cut replies into pieces as well.
            row("in pieces") << model << SimEarphone::ReplyShape { {}, PtyPeer::ReplyTiming::chunked(3, 15), false }
                             << false << false;
            // The earphone answers in turn: the last reply of the command is the getter's own, and one that has
            // begun after a whole one is awaited.
            row("an earlier reply of its command ahead")
                << model << SimEarphone::ReplyShape { reads.earlierReply, {}, false } << false << false;
            const int allButTheLastByte = 2 * reads.earlierReply.size() - 1;
            row("an earlier reply of its command ahead, its own in two pieces")
                << model
                << SimEarphone::ReplyShape { reads.earlierReply, PtyPeer::ReplyTiming::chunked(allButTheLastByte, 30),
                                             false }
                << false << false;
        }
    }

    void eachReplyGoesToItsRequest()
    {
        QFETCH(QString, model);
        QFETCH(SimEarphone::ReplyShape, shape);
        QFETCH(bool, shapesOther);
        QFETCH(bool, gaveUp);
        const ModelReads reads = readsOf(model);
        ModelPair pair(model);
        QVERIFY(connectModel(*pair.headphones, *pair.earphone));
        // A getter whose answer does not come gives up after the first waits.
        pair.headphones->setFirstByteWait(50);
        pair.earphone->shapeNextReplyTo(shapesOther ? reads.otherRequest : reads.request, shape);

        if (shapesOther)
            QCOMPARE(reads.readOther(pair), 1);
        QCOMPARE(reads.read(pair), gaveUp ? reads.untouched : reads.first);
        // The next read finds its reply in step, and never an earlier one.
        reads.change(*pair.earphone);
        QCOMPARE(reads.read(pair), reads.second);
    }

    // Bytes that are not a getter's reply never hold it past the waits for a reply's first byte: on a line that
    // keeps bringing noise and another command's frames the getter ends as on a silent one, or takes its reply from
    // among them. A header that announces more than the model's frames hold starts no frame; another command's
    // reply is passed over whole, marked or not. A late reply that comes ahead of a later read's own is passed over;
    // one that comes alone answers the later read, which asked the same question, so that read shows what the
    // earphone held when it was first asked. Each read ends well within the command's time-out, and with values the
    // earphone gave for the getter or none. Before the second read of a row an answer held back by a late shape goes
    // out on its own, and the earphone's state changes.
    void noOtherBytesHoldARead_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<bool>("busyLine"); // noise and another command's frames come all the while
        QTest::addColumn<QList<SimEarphone::ReplyShape>>("shapes"); // one a read
        QTest::addColumn<QStringList>("expected"); // per read: "first", "second" or "untouched" of the model's reads

        SimEarphone::ReplyShape none;
        none.timing = PtyPeer::ReplyTiming::silent();
        SimEarphone::ReplyShape late;
        late.late = true;
        SimEarphone::ReplyShape lateAgain = late;
        lateAgain.untilAskedAgain = true;
        using Shapes = QList<SimEarphone::ReplyShape>;
        for (const QString &model : QStringList { "TAVI", "ZUND", "OLVA", "BRIN" }) {
            const ModelReads reads = readsOf(model);
            const auto row
                = [&](const char *what) -> QTestData & { return QTest::addRow("%s %s", qPrintable(model), what); };
            row("noise and no reply") << model << true << Shapes { none } << QStringList { "untouched" };
            row("a reply among noise")
                << model << true
                << Shapes { { SimEarphone::lineText() + reads.otherReply + SimEarphone::lineText(), {}, false } }
                << QStringList { "first" };
            row("a long false header ahead") << model << false << Shapes { { reads.longHeader, {}, false } }
                                             << QStringList { reads.longHeaderBelieved ? "untouched" : "first" };
            row("another command's reply with a mark ahead")
                << model << false << Shapes { { reads.markedOther, {}, false } } << QStringList { "first" };
            row("two late reads in a row") << model << false << Shapes { lateAgain, lateAgain, {} }
                                           << QStringList { "untouched", "first", "second" };
            // It answers the read that gave up, not the next one.
            row("a late reply between two reads")
                << model << false << Shapes { late, {} } << QStringList { "untouched", "second" };
        }
    }

    void noOtherBytesHoldARead()
    {
        QFETCH(QString, model);
        QFETCH(bool, busyLine);
        QFETCH(QList<SimEarphone::ReplyShape>, shapes);
        QFETCH(QStringList, expected);
        const ModelReads reads = readsOf(model);
        ModelPair pair(model);
        QVERIFY(connectModel(*pair.headphones, *pair.earphone));
        pair.headphones->setFirstByteWait(50);
        if (busyLine)
            pair.earphone->keepLineBusy(reads.otherReply);
        const QMap<QString, QString> values { { "first", reads.first },
                                              { "second", reads.second },
                                              { "untouched", reads.untouched } };
        for (int i = 0; i < shapes.size(); ++i) {
            if (i == 1) {
                pair.earphone->sendHeldBack();
                QVERIFY(TestHelpers::waitUntil([&] { return pair.earphone->allSent(); }));
                reads.change(*pair.earphone);
            }
            pair.earphone->shapeNextReplyTo(reads.request, shapes.at(i));
            QElapsedTimer clock;
            clock.start();
            QCOMPARE(reads.read(pair), values.value(expected.at(i)));
            // Within the command's time-out of five seconds, which only its own reply's bytes may take up.
            QVERIFY2(clock.elapsed() < 5000,
                     qPrintable(QStringLiteral("read %1 took %2 ms").arg(i).arg(clock.elapsed())));
        }
    }
};

// A request that the earphone leaves unanswered (or two or three of a command in a row, as while it is out of reach
// for a moment) costs only itself: the next requests of the command, 300 ms, 1 s and 3 s apart, that the earphone
// answers at once each take their answer on the first try, as soon as it is there.
class TestLostReplies : public QObject
{
    Q_OBJECT

private slots:
    void aLostReplyCostsOnlyItsRequest_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("unanswered"); // requests of the getter's and of the setter's command
        for (const int unanswered : { 1, 2, 3 }) {
            for (const QString &model : QStringList { "TAVI", "ZUND", "OLVA", "BRIN" })
                QTest::addRow("%s, %d unanswered", qPrintable(model), unanswered) << model << unanswered;
        }
    }

    void aLostReplyCostsOnlyItsRequest()
    {
        QFETCH(QString, model);
        QFETCH(int, unanswered);
        const ModelReads reads = readsOf(model);
        ModelPair pair(model);
        QVERIFY(connectModel(*pair.headphones, *pair.earphone));
        // The unanswered requests give up soon.
        pair.headphones->setFirstByteWait(50);
        pair.earphone->setReplyTiming(PtyPeer::ReplyTiming::silent());
        for (int i = 0; i < unanswered; ++i) {
            QCOMPARE(reads.read(pair), reads.untouched);
            QCOMPARE(reads.set(pair), 0);
        }

        // The answered ones would wait long before they gave up, so a give-up shows in their time.
        constexpr int firstByteWaitMs = 500;
        constexpr int giveUpMs = 3 * firstByteWaitMs;
        pair.headphones->setFirstByteWait(firstByteWaitMs);
        pair.earphone->setReplyTiming(PtyPeer::ReplyTiming::atOnce());
        QElapsedTimer clock;
        for (const int apartMs : { 300, 1000, 3000 }) {
            // The time since the command's last request is what the row is about.
            QTest::qWait(apartMs);
            clock.start();
            QCOMPARE(reads.read(pair), reads.first);
            QVERIFY2(clock.elapsed() < giveUpMs, qPrintable(QStringLiteral("read took %1 ms").arg(clock.elapsed())));
            clock.start();
            QCOMPARE(reads.set(pair), 0);
            QVERIFY2(clock.elapsed() < giveUpMs, qPrintable(QStringLiteral("setting took %1 ms").arg(clock.elapsed())));
        }
        // Each sent once.
        QCOMPARE(pair.earphone->requests().size(), 2 * (unanswered + 3));
    }
};

HALVORIS_TEST_CLASS(TestReplyMatching)
HALVORIS_TEST_CLASS(TestLostReplies)
#include "tst_replymatching.moc"
