#include "Bluetooth/BTSerialPortComm.h"
#include "CircleProgressBar.h"
#include "DevicePages.h"
#include "DynamicButtonBar.h"
#include "EndToEndKit.h"
#include "MainWindow.h"
#include "Monitor/BluetoothWatcher.h"
#include "Monitor/DeviceMonitorThread.h"
#include "SimBrin.h"
#include "SimDeviceNodes.h"
#include "SimTavi.h"
#include "SimZundOlva.h"
#include "SimulatedWindow.h"
#include "SwitchButton.h"
#include "SwitchButtonWidget.h"
#include "TestHelpers.h"
#include "TestRegistry.h"
#include "TwsDevicePage.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QElapsedTimer>
#include <QLabel>
#include <QSlider>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace EndToEnd;

namespace {

// What the earphone page shows, by the read that fills it.
using Shown = QMap<QString, QString>;

// One line a read, so that a failed comparison names the first that differs.
QStringList lines(const Shown &shown)
{
    QStringList text;
    for (auto it = shown.cbegin(); it != shown.cend(); ++it)
        text << it.key() + QStringLiteral(": ") + it.value();
    return text;
}

// A model's earphone, the changes that alter every value its page shows, and the requests the rows shape: one
// whose values the page shows, and one that the page's next read follows.
struct EarphoneModel
{
    QString name;
    std::function<std::unique_ptr<SimEarphone>()> make;
    // Changes the earphone's state; gives what puts it back.
    std::function<std::function<void()>(SimEarphone &earphone)> change;
    QByteArray shownRequest;
    QByteArray otherReply; // a reply to a command that the page's refresh asks before the shown one
    QByteArray lateRequest;
    QString lateRead; // what the page shows of the late request ("" for nothing)
    QByteArray batteryRequest;
    // Another command's reply with a marking bit, holding a battery reply of other levels.
    QByteArray markedOther;
    QByteArray longHeader; // ahead of the battery reply
    bool longHeaderBelieved; // the model's frames can be as long as it announces
};

EarphoneModel modelNamed(const QString &model)
{
    if (model == QLatin1String("TAVI")) {
        return { QStringLiteral("HALVORIS-TAVI"),
                 [] { return std::make_unique<SimTavi>(); },
                 [](SimEarphone &earphone) {
                     return editState<SimTavi>(earphone, [](SimTavi::State &state) {
                         state.leftBattery = 60;
                         state.rightBattery = 55;
                         state.buttons = QByteArray::fromHex("120021324200");
                         state.leftNoiseMode = 4;
                         state.rightNoiseMode = 0;
                         state.volume = 4;
                         state.saveVolume = 0;
                         state.ancMode = 1;
                         state.pleasantEar = QByteArray::fromHex("000000");
                     });
                 },
                 SimTavi::frame(0x93, QByteArray()),
                 SimTavi::frame(0x90, QByteArray(1, '\3')),
                 SimTavi::frame(0x93, QByteArray()),
                 QStringLiteral("noise"),
                 SimTavi::frame(0x4E, QByteArray()),
                 SimTavi::markedHolding(SimTavi::frame(0x4E, QByteArray::fromHex("0101020a640102090300"))),
                 SimTavi::longFalseHeader(),
                 false };
    }
    if (model == QLatin1String("ZUND")) {
        return { QStringLiteral("HALVORIS-ZUND"),
                 [] { return std::make_unique<SimZundOlva>(SimZundOlva::Zund); },
                 [](SimEarphone &earphone) {
                     return editState<SimZundOlva>(earphone, [](SimZundOlva::State &state) {
                         state.battery = QByteArray::fromHex("0132012828");
                         state.buttons = QByteArray::fromHex("030302020101000003030202");
                     });
                 },
                 SimZundOlva::frame(0x02, QByteArray()),
                 SimZundOlva::frame(0x01, "105"),
                 SimZundOlva::frame(0x03, QByteArray()),
                 QString(),
                 SimZundOlva::frame(0x02, QByteArray()),
                 SimZundOlva::markedHolding(SimZundOlva::frame(0x02, QByteArray::fromHex("0164010303"))),
                 SimZundOlva::longFalseHeader(),
                 false };
    }
    if (model == QLatin1String("OLVA")) {
        return { QStringLiteral("HALVORIS-OLVA"),
                 [] { return std::make_unique<SimZundOlva>(SimZundOlva::Olva); },
                 [](SimEarphone &earphone) {
                     return editState<SimZundOlva>(
                         earphone, [](SimZundOlva::State &state) { state.battery = QByteArray::fromHex("0132"); });
                 },
                 SimZundOlva::frame(0x02, QByteArray()),
                 SimZundOlva::frame(0x01, "105"),
                 SimZundOlva::frame(0x01, QByteArray()),
                 QString(),
                 SimZundOlva::frame(0x02, QByteArray()),
                 SimZundOlva::markedHolding(SimZundOlva::frame(0x02, QByteArray::fromHex("0103"))),
                 SimZundOlva::longFalseHeader(),
                 false };
    }
    return { QStringLiteral("HALVORIS-BRIN"),
             [] { return std::make_unique<SimBrin>(); },
             [](SimEarphone &earphone) {
                 return editState<SimBrin>(earphone, [](SimBrin::State &state) {
                     state.mainBattery = 70;
                     state.peerBattery = 60;
                     for (SimBrin::Button &button : state.buttons) {
                         button.controlEar = quint8((button.controlEar + 1) % 4);
                         button.gesture = quint8((button.gesture + 2) % 4);
                     }
                 });
             },
             SimBrin::frame(0x02, 0x16, QByteArray()),
             SimBrin::frame(0x02, 0x11, QByteArray("HALVORIS-BRIN", 14)),
             SimBrin::frame(0x02, 0x16, QByteArray()),
             QStringLiteral("battery"),
             SimBrin::frame(0x02, 0x16, QByteArray()),
             SimBrin::markedHolding(SimBrin::frame(0x02, 0x16, QByteArray::fromHex("0100640003"))),
             SimBrin::longFalseHeader(),
             true };
}

Shown shownOn(const TwsDevicePage &page, const QString &model)
{
    Shown shown;
    shown[QStringLiteral("battery")] = QStringLiteral("%1/%2").arg(page.batteryLeft->text(), page.batteryRight->text());
    if (model == QLatin1String("OLVA"))
        return shown;
    QStringList keys;
    for (const QLabel *label : page.keyLabels)
        keys << label->text();
    shown[QStringLiteral("buttons")] = keys.join(QLatin1Char(','));
    if (model != QLatin1String("TAVI"))
        return shown;
    QString noise;
    for (const QButtonGroup *group : { page.leftNoiseGroup, page.rightNoiseGroup }) {
        for (int id = 0; id < 3; ++id)
            noise += group->button(id)->isChecked() ? QLatin1Char('x') : QLatin1Char('-');
    }
    shown[QStringLiteral("noise")] = noise;
    shown[QStringLiteral("volume")] = QStringLiteral("%1 %2 %3")
                                          .arg(page.volumeSlider->value())
                                          .arg(page.volumeValue->text())
                                          .arg(page.memorySwitch->switchButton()->isChecked());
    shown[QStringLiteral("mode")] = QString::number(page.soundModeBar->currentIndex());
    shown[QStringLiteral("ear detection")] = QString::number(page.earDetectionSwitch->switchButton()->isChecked());
    return shown;
}

// The longest time the window's event loop kept a 10 ms timer waiting (so the window could not repaint) while
// the action ran from it.
qint64 longestRepaintGap(const std::function<void()> &action)
{
    QElapsedTimer clock;
    clock.start();
    qint64 lastTick = 0;
    qint64 longest = 0;
    int ticksAfter = -1; // ticks since the action ended
    QTimer ticker;
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longest = qMax(longest, now - lastTick);
        lastTick = now;
        if (ticksAfter >= 0)
            ++ticksAfter;
    });
    ticker.start();
    QTimer::singleShot(0, [&] {
        action();
        ticksAfter = 0;
    });
    TestHelpers::waitUntil([&] { return ticksAfter > 0; }, 120000);
    return longest;
}

} // namespace

Q_DECLARE_METATYPE(SimEarphone::ReplyShape)

// The earphone page shows what each read of the earphone gave, never another command's reply: an answer that
// comes late leaves what the page showed and does not put the page's later reads out of step, and what comes
// ahead of a reply is passed over.
class TestEarphoneReplies : public QObject
{
    Q_OBJECT

private slots:
    void pageShowsEachReadsOwnValues_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<SimEarphone::ReplyShape>("shape");

        const QStringList models = { "TAVI", "ZUND", "OLVA", "BRIN" };
        const auto rows
            = [&](const char *what, const std::function<SimEarphone::ReplyShape(const EarphoneModel &)> &shape) {
                  for (const QString &model : models)
                      QTest::addRow("%s %s", qPrintable(model), what) << model << shape(modelNamed(model));
              };
        // Shape by shape, so that each of the class's processes meets one model and opens one window.
        rows("late, then the next read", [](const EarphoneModel &) {
            SimEarphone::ReplyShape late;
            late.late = true;
            return late;
        });
        rows("another command's reply ahead", [](const EarphoneModel &earphone) {
            return SimEarphone::ReplyShape { earphone.otherReply, {}, false };
        });
        rows("a stray byte ahead", [](const EarphoneModel &) {
            return SimEarphone::ReplyShape { QByteArray(1, '\xaa'), {}, false };
        });
        rows("a burst of its own ahead", [](const EarphoneModel &) {
            return SimEarphone::ReplyShape { QByteArray("\r\n+EVT:1\r\n") + QByteArray::fromHex("ff11a1aa00"),
                                             {},
                                             false };
        });
        // Real earphones' links cut replies into pieces as well.
        rows("in pieces", [](const EarphoneModel &) {
            return SimEarphone::ReplyShape { {}, PtyPeer::ReplyTiming::chunked(3, 15), false };
        });
    }

    void pageShowsEachReadsOwnValues()
    {
        QFETCH(QString, model);
        QFETCH(SimEarphone::ReplyShape, shape);
        const EarphoneModel earphone = modelNamed(model);
        QVERIFY(openWindowOf(earphone, model, false));
        LinkedEarphone &window = *m_window;
        window.showPageAgain();
        const TwsDevicePage &page = *window.pages().twsPage();
        const Shown first = shownOn(page, model);
        // What the page shows of the changed state when every read is in step.
        const auto changeBack = earphone.change(window.earphone());
        window.showPageAgain();
        const Shown changed = shownOn(page, model);
        for (auto it = first.cbegin(); it != first.cend(); ++it)
            QVERIFY2(it.value() != changed.value(it.key()), qPrintable(it.key()));

        changeBack();
        window.earphone().shapeNextReplyTo(shape.late ? earphone.lateRequest : earphone.shownRequest, shape);
        window.showPageAgain();
        const Shown shaped = shownOn(page, model);
        Shown expected = first;
        // A read that gave up keeps what the page showed.
        if (shape.late && !earphone.lateRead.isEmpty())
            expected[earphone.lateRead] = changed.value(earphone.lateRead);
        QCOMPARE(lines(shaped), lines(expected));
    }

    // The page opened while the line brings more than the earphone's replies: noise and another command's frames
    // all the while, a long false header or another command's marked reply ahead of the battery reply, or the
    // battery reply twice late. The page shows what each read gave (a late reply that comes alone answers the next
    // read of its command) and keeps what it showed where a read fails; bytes that are not a read's reply never hold
    // it, so the window is never kept from repainting for longer than the time-outs of the requests the refresh
    // makes (five seconds each), and far less in fact.
    void pageNeverWaitsOnOtherBytes_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("shape");
        const QStringList models = { "TAVI", "ZUND", "OLVA", "BRIN" };
        // Shape by shape, so that each of the class's processes meets one model and opens one window.
        for (const char *shape :
             { "a reply among noise", "a long false header ahead", "another command's reply with a mark ahead",
               "two late reads in a row", "noise and no reply" }) {
            for (const QString &model : models)
                QTest::addRow("%s %s", qPrintable(model), shape) << model << QString::fromLatin1(shape);
        }
    }

    void pageNeverWaitsOnOtherBytes()
    {
        QFETCH(QString, model);
        QFETCH(QString, shape);
        const EarphoneModel earphone = modelNamed(model);
        // Linked anew, so that no read that gave up in an earlier row waits for its reply.
        QVERIFY(openWindowOf(earphone, model, true));
        LinkedEarphone &window = *m_window;
        SimEarphone &sim = window.earphone();
        const TwsDevicePage &page = *window.pages().twsPage();
        window.showPageAgain();
        const Shown first = shownOn(page, model);
        // What the page shows of the changed state when the line brings only the replies.
        const auto firstBack = earphone.change(sim);
        window.showPageAgain();
        const Shown changed = shownOn(page, model);
        // The page shows the first state, the earphone holds the changed one.
        firstBack();
        window.showPageAgain();
        const auto changeBack = earphone.change(sim);
        // The page opened once more, its longest repaint gap held against the requests' time-outs.
        const auto open = [&](const char *what) {
            const int before = sim.requests().size();
            const qint64 gap = longestRepaintGap([&] { window.showPageAgain(); });
            const int requests = sim.requests().size() - before;
            qInfo("longest repaint gap, %s %s, %s: %lld ms for %d requests", qPrintable(model), qPrintable(shape), what,
                  gap, requests);
            QVERIFY2(gap < 5000 * requests, qPrintable(QStringLiteral("%1 ms").arg(gap)));
        };
        Shown expected = changed;
        SimEarphone::ReplyShape lateAgain;
        lateAgain.late = true;
        lateAgain.untilAskedAgain = true;
        if (shape == QLatin1String("a reply among noise")) {
            sim.keepLineBusy(earphone.otherReply);
            sim.shapeNextReplyTo(earphone.batteryRequest, { SimEarphone::lineText(), {}, false });
            open("opened");
        } else if (shape == QLatin1String("a long false header ahead")) {
            sim.shapeNextReplyTo(earphone.batteryRequest, { earphone.longHeader, {}, false });
            open("opened");
            if (earphone.longHeaderBelieved)
                expected[QStringLiteral("battery")] = first.value(QStringLiteral("battery"));
        } else if (shape == QLatin1String("another command's reply with a mark ahead")) {
            sim.shapeNextReplyTo(earphone.batteryRequest, { earphone.markedOther, {}, false });
            open("opened");
        } else if (shape == QLatin1String("two late reads in a row")) {
            // Late while the earphone holds the changed state: the page keeps the battery it showed. Late again once
            // the earphone holds the first state, when the first late answer comes alone: it answers the same
            // question, so the page shows the battery the earphone gave for the first opening. The third opening
            // shows the earphone's own.
            sim.shapeNextReplyTo(earphone.batteryRequest, lateAgain);
            open("first opening");
            changeBack();
            sim.shapeNextReplyTo(earphone.batteryRequest, lateAgain);
            open("second opening");
            const QString battery = QStringLiteral("battery");
            Shown answeredLate = first;
            answeredLate[battery] = changed.value(battery);
            QCOMPARE(lines(shownOn(page, model)), lines(answeredLate));
            expected = first;
            open("third opening");
        } else {
            sim.keepLineBusy(earphone.otherReply);
            sim.setReplyTiming(PtyPeer::ReplyTiming::silent());
            QVERIFY(waitForFirstBytes(kSoonFirstByteWaitMs));
            open("opened");
            expected = first;
        }
        const Shown shaped = shownOn(page, model);
        sim.stopStream();
        sim.setReplyTiming(PtyPeer::ReplyTiming::atOnce());
        changeBack();
        QCOMPARE(lines(shaped), lines(expected));
    }

    // The earphone out of reach for a moment while the page is opened, then answering again when the page is opened
    // a second later: that opening shows what the earphone holds, asks the earphone what an opening of an earphone
    // that always answered asks, once each and in the same order, and no read of it gives up or waits for a reply
    // that does not come (which would keep the window from repainting a give-up longer than such an opening).
    void aSilentOpeningCostsOnlyItself_data()
    {
        QTest::addColumn<QString>("model");
        for (const QString &model : QStringList { "TAVI", "ZUND", "OLVA", "BRIN" })
            QTest::newRow(qPrintable(model)) << model;
    }

    void aSilentOpeningCostsOnlyItself()
    {
        QFETCH(QString, model);
        const EarphoneModel earphone = modelNamed(model);
        QVERIFY(openWindowOf(earphone, model, false));
        LinkedEarphone &window = *m_window;
        SimEarphone &sim = window.earphone();
        const TwsDevicePage &page = *window.pages().twsPage();
        QList<QByteArray> asked;
        const auto opening = [&] {
            const int before = sim.requests().size();
            const qint64 gap = longestRepaintGap([&] { window.showPageAgain(); });
            asked = sim.requests().mid(before);
            return gap;
        };
        // Two openings of the earphone answering, the first of its changed state.
        auto changeBack = earphone.change(sim);
        const qint64 answeringChanged = opening();
        const QList<QByteArray> answeredAsks = asked;
        const Shown changed = shownOn(page, model);
        changeBack();
        const qint64 answering = qMax(answeringChanged, opening());
        const Shown first = shownOn(page, model);

        QVERIFY(waitForFirstBytes(kSoonFirstByteWaitMs));
        sim.setReplyTiming(PtyPeer::ReplyTiming::silent());
        const qint64 silent = opening();
        QCOMPARE(lines(shownOn(page, model)), lines(first));
        QVERIFY(waitForFirstBytes(kFirstByteWaitMs));
        sim.setReplyTiming(PtyPeer::ReplyTiming::atOnce());
        changeBack = earphone.change(sim);
        // The time since the silent opening is what the row is about.
        QTest::qWait(1000);
        // What a read says when it gives up, or when it waited for a reply of its own that did not come or came
        // short: each costs the opening a give-up's stall.
        const LogLineCount unanswered({ "Failed after several retries", "got no reply of its own",
                                        "got a reply cut short", "Serial port read timeout" });
        const qint64 after = opening();
        const Shown shown = shownOn(page, model);
        changeBack();
        qInfo("longest repaint gap, %s: %lld ms answering, %lld ms silent, %lld ms answering a second later",
              qPrintable(model), answering, silent, after);
        QCOMPARE(lines(shown), lines(changed));
        // Every read asked once, in the same order, and took its own reply.
        QCOMPARE(asked, answeredAsks);
        QCOMPARE(unanswered.count(), 0);
    }

    void cleanupTestCase() { m_window.reset(); }

private:
    // One window a model: the rows of a model leave its earphone as they found it. With relink, the earphone of a
    // window kept from an earlier row goes out of reach and is found again.
    bool openWindowOf(const EarphoneModel &earphone, const QString &model, bool relink)
    {
        if (!m_window || m_windowModel != model) {
            m_window.reset();
            m_window = std::make_unique<LinkedEarphone>(earphone.make(), earphone.name);
            m_windowModel = model;
            if (!m_window->open())
                return false;
        } else if (relink && !(m_window->goOutOfReach() && m_window->findAndShow())) {
            return false;
        }
        return waitForFirstBytes(kFirstByteWaitMs);
    }

    // How long each of a read's three waits for the earphone's first byte lasts from now on; false without a link.
    bool waitForFirstBytes(int ms)
    {
        BTSerialPortComm *link = m_window->pages().bluetoothModel(m_window->pages().currentDeviceId());
        if (link)
            link->setFirstByteWait(ms);
        return link;
    }

    // A read the earphone answers waits for its first byte far longer than a busy machine holds a reply back; reads
    // that go unanswered on purpose give up soon.
    static constexpr int kFirstByteWaitMs = 1000;
    static constexpr int kSoonFirstByteWaitMs = 50;

    std::unique_ptr<LinkedEarphone> m_window;
    QString m_windowModel;
};

HALVORIS_TEST_CLASS(TestEarphoneReplies)
#include "tst_earphonereplies.moc"
