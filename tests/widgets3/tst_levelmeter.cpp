/*
 * Checks LevelMeter, which shows a level with a falling bar, a peak that holds before it falls and
 * a clip light, and LevelMeterTicker, which moves the meters subscribed to it. A report through
 * setLevel() raises the bar at once; a drop is worked off by ticks, and the meter leaves the
 * ticker when nothing is left to move. SteppedMeter replaces the timer and the clock with
 * hand-driven ones, so hold times and decay can be checked to the tick. Other tests use the real
 * timer, a worker thread or a hidden meter to check how ticks and levels are delivered.
 */
#include "LevelMeter.h"
#include "LevelMeterTicker.h"
#include "TestHelpers.h"
#include "TestRegistry.h"

#include <QMetaProperty>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <cmath>
#include <limits>
#include <memory>

namespace {

// A meter on a hand-driven ticker with a clock the test moves, so hold and decay run in steps.
struct SteppedMeter
{
    // The clock function reads clockMs of this very object, so a SteppedMeter has to stay where it
    // was built.
    SteppedMeter()
        : ticker(15)
    {
        // Without this the ticker's own timer could add ticks between the counted ones.
        ticker.setAutoTick(false);
        ticker.setClock([this] { return clockMs; });
        meter.setTicker(&ticker);
    }

    // Runs n ticks of 15 ms each.
    void run(int n)
    {
        for (int i = 0; i < n; ++i) {
            // The clock moves first, so the tick already sees the time it stands for.
            clockMs += ticker.interval();
            ticker.tick();
        }
    }

    // The order of the members matters: the meter is destroyed first, while the ticker it uses
    // still exists, and the clock value outlives the ticker that reads it.
    qint64 clockMs = 0;
    LevelMeterTicker ticker;
    LevelMeter meter;
};

} // namespace

class TestLevelMeter : public QObject
{
    Q_OBJECT

private slots:
    void defaults()
    {
        LevelMeter meter;
        QCOMPARE(meter.orientation(), Qt::Vertical);
        QVERIFY(!meter.isTextVisible());
        QCOMPARE(meter.level(), -60.0);
        QCOMPARE(meter.tickValues(), (QVector<double> { 0, -6, -12, -18, -24, -36, -60 }));
        QCOMPARE(meter.colorLow(), QColor(172, 213, 255));
        QCOMPARE(meter.peakHoldTime(), 850);
        QCOMPARE(meter.clipHoldTime(), 1500);
        QCOMPARE(LevelMeter(Qt::Horizontal).orientation(), Qt::Horizontal);
    }

    void limitedSetters_data()
    {
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QVariant>("input");
        QTest::addColumn<QVariant>("stored");
        // A value to set before the spy starts. It is needed where the default could equal the
        // limited value, since then no change would be reported; an invalid QVariant leaves the
        // default.
        QTest::addColumn<QVariant>("start");
        QTest::newRow("tick length") << QByteArray("tickLength") << QVariant(1) << QVariant(2) << QVariant();
        QTest::newRow("segment length") << QByteArray("segmentLength") << QVariant(0) << QVariant(2) << QVariant();
        QTest::newRow("segment gap") << QByteArray("segmentGap") << QVariant(0) << QVariant(1) << QVariant();
        QTest::newRow("scale exponent") << QByteArray("scaleExponent") << QVariant(0.0) << QVariant(0.05) << QVariant();
        QTest::newRow("peak decay") << QByteArray("peakDecayRate") << QVariant(0.0) << QVariant(0.1) << QVariant();
        QTest::newRow("level decay") << QByteArray("levelDecayRate") << QVariant(-3.0) << QVariant(0.1) << QVariant();
        // A negative width is raised to 0. Starting from 7 makes that a real change.
        QTest::newRow("bar width") << QByteArray("barWidth") << QVariant(-5) << QVariant(0) << QVariant(7);
        QTest::newRow("bar padding") << QByteArray("barPadding") << QVariant(-1) << QVariant(0) << QVariant(7);
        QTest::newRow("clip gap") << QByteArray("clipGap") << QVariant(-1) << QVariant(0) << QVariant();
        QTest::newRow("peak hold") << QByteArray("peakHoldTime") << QVariant(-10) << QVariant(0) << QVariant();
        QTest::newRow("border radius") << QByteArray("borderRadius") << QVariant(-2) << QVariant(0) << QVariant(7);
        QTest::newRow("colour") << QByteArray("peakColor") << QVariant(QColor(Qt::red)) << QVariant(QColor(Qt::red))
                                << QVariant();
    }

    // Every look property announces a real change once, limited, and stays quiet on a repeat.
    void limitedSetters()
    {
        QFETCH(QByteArray, property);
        QFETCH(QVariant, input);
        QFETCH(QVariant, stored);
        QFETCH(QVariant, start);
        LevelMeter meter;
        if (start.isValid())
            meter.setProperty(property, start);
        const QMetaProperty meta = meter.metaObject()->property(meter.metaObject()->indexOfProperty(property));
        // The signal is looked up from the property, so one test serves all rows. The leading "2"
        // is the mark that Qt's SIGNAL() macro puts before a signature, which the text form of
        // QSignalSpy expects.
        QSignalSpy spy(&meter, QByteArray("2" + meta.notifySignal().methodSignature()).constData());
        QVERIFY(spy.isValid());
        QVERIFY(meter.setProperty(property, input));
        QCOMPARE(meter.property(property), stored);
        QCOMPARE(spy.count(), 1);
        // The signal has to carry the limited value, not the one passed in.
        QCOMPARE(spy.at(0).at(0), stored);
        // The repeat is limited to the stored value again and so counts as no change.
        meter.setProperty(property, input);
        QCOMPARE(spy.count(), 1);
    }

    void setRange()
    {
        LevelMeter meter;
        QSignalSpy minSpy(&meter, &LevelMeter::minimumLevelChanged);
        QSignalSpy maxSpy(&meter, &LevelMeter::maximumLevelChanged);
        // An empty range, a reversed one and one with NaN are refused as a whole, with no signal.
        meter.setRange(0, 0);
        meter.setRange(0, -60);
        meter.setRange(std::nan(""), 0);
        QCOMPARE(minSpy.count() + maxSpy.count(), 0);
        // These are already the bounds of a new meter, yet both signals are sent: an accepted
        // range is announced whether or not it differs.
        meter.setRange(-60, 0);
        QCOMPARE(minSpy.count(), 1);
        QCOMPARE(maxSpy.count(), 1);

        meter.setLevel(-10);
        // Level, peak and bar are pulled into the new range at once; none of them waits for a tick
        // to come down from -10 to -20.
        meter.setRange(-80, -20);
        QCOMPARE(meter.level(), -20.0);
        QCOMPARE(meter.peakLevel(), -20.0);
        QCOMPARE(meter.displayedLevel(), -20.0);
    }

    // Unlike setRange(), the setter for a single bound accepts a maximum below the minimum. The
    // level then goes to the minimum and fraction() gives 0 for any value, so nothing divides by
    // the negative span.
    void inverseBoundsEmptyTheBar()
    {
        LevelMeter meter;
        meter.setLevel(-10);
        meter.setMaximumLevel(-70);
        QCOMPARE(meter.level(), -60.0);
        for (double v : { -80.0, -60.0, -10.0, 0.0 })
            QCOMPARE(meter.fraction(v), 0.0);
    }

    void fractionMapping_data()
    {
        QTest::addColumn<double>("level");
        QTest::addColumn<double>("expected");
        QTest::newRow("top") << 0.0 << 1.0;
        // The default scale squares the share of the range: -6 is 54 / 60 = 0.9 of the way up and
        // gives 0.81, and -36 gives 0.4 squared = 0.16. Values outside the range end at 0 or 1,
        // and NaN counts as the bottom.
        QTest::newRow("-4") << -4.0 << std::pow(56.0 / 60.0, 2.0);
        QTest::newRow("-6") << -6.0 << 0.81;
        QTest::newRow("-12") << -12.0 << 0.64;
        QTest::newRow("-36") << -36.0 << 0.16;
        QTest::newRow("bottom") << -60.0 << 0.0;
        QTest::newRow("below") << -90.0 << 0.0;
        QTest::newRow("above") << 5.0 << 1.0;
        QTest::newRow("nan") << std::nan("") << 0.0;
    }

    void fractionMapping()
    {
        QFETCH(double, level);
        QFETCH(double, expected);
        LevelMeter meter;
        QVERIFY(std::fabs(meter.fraction(level) - expected) < 1e-9);
    }

    void levelsAreClamped_data()
    {
        QTest::addColumn<double>("input");
        QTest::addColumn<double>("level");
        QTest::addColumn<bool>("clipLit");
        // Too high a value is stored as the maximum but still lights the clip indicator. NaN is
        // treated like silence.
        QTest::newRow("above range") << 3.0 << 0.0 << true;
        QTest::newRow("below range") << -80.0 << -60.0 << false;
        QTest::newRow("+inf") << std::numeric_limits<double>::infinity() << 0.0 << true;
        QTest::newRow("-inf") << -std::numeric_limits<double>::infinity() << -60.0 << false;
        QTest::newRow("nan") << std::nan("") << -60.0 << false;
    }

    void levelsAreClamped()
    {
        QFETCH(double, input);
        QFETCH(double, level);
        QFETCH(bool, clipLit);
        SteppedMeter s;
        s.meter.setLevelSmoothEnabled(false);
        QSignalSpy spy(&s.meter, &LevelMeter::levelChanged);
        s.meter.setLevel(input);
        QCOMPARE(s.meter.level(), level);
        QCOMPARE(s.meter.displayedLevel(), level);
        QCOMPARE(s.meter.peakLevel(), level);
        QCOMPARE(s.meter.isClipLit(), clipLit);
        // levelChanged is sent for each report, even when the level is the same as before, as with
        // -80 on a meter already at -60.
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toDouble(), level);
        s.meter.setLevel(input);
        QCOMPARE(spy.count(), 2);
    }

    void barFallsAtDecayRate()
    {
        SteppedMeter s;
        s.meter.setLevel(-10);
        s.meter.setLevel(-80);
        QCOMPARE(s.meter.level(), -60.0);
        // The level takes the new value at once, while the bar stays until the first tick.
        QCOMPARE(s.meter.displayedLevel(), -10.0);
        s.run(1);
        // The default rate is 16 per second, so one tick of 15 ms lowers the bar by 0.24. Ten
        // ticks make 2.4, from -10 to -12.4.
        QVERIFY(std::fabs(s.meter.displayedLevel() - -10.24) < 1e-9);
        s.run(9);
        QVERIFY(std::fabs(s.meter.displayedLevel() - -12.4) < 1e-9);
        // A rise shows at once and stops the fall.
        s.meter.setLevel(-5);
        QCOMPARE(s.meter.displayedLevel(), -5.0);
        s.meter.setLevel(-6);
        s.run(1000);
        // After far more ticks than needed the bar rests exactly on the level and has not passed
        // it, and the meter has left the ticker.
        QCOMPARE(s.meter.displayedLevel(), -6.0);
        QCOMPARE(s.ticker.subscriberCount(), 0);
    }

    void levelHoldDelaysTheFall()
    {
        SteppedMeter s;
        // 45 ms are three ticks: after two the bar still holds, and the third, at exactly 45 ms,
        // already lowers it.
        s.meter.setLevelHoldTime(45);
        s.meter.setLevel(-10);
        s.meter.setLevel(-20);
        s.run(2);
        QCOMPARE(s.meter.displayedLevel(), -10.0);
        s.run(1);
        QVERIFY(s.meter.displayedLevel() < -10.0);
    }

    void smoothingOffFollowsAtOnce()
    {
        SteppedMeter s;
        s.meter.setLevel(-10);
        s.meter.setLevel(-30);
        s.meter.setLevelSmoothEnabled(false);
        // Switching smoothing off in the middle of a fall drops the bar to the level straight
        // away, without waiting for a tick or a new report.
        QCOMPARE(s.meter.displayedLevel(), -30.0);
        for (double v : { -50.0, -5.0, -59.0 }) {
            s.meter.setLevel(v);
            QCOMPARE(s.meter.displayedLevel(), v);
        }
    }

    void peakHoldsThenFalls()
    {
        SteppedMeter s;
        s.meter.setLevel(-10);
        s.meter.setLevel(-40);
        s.run(56); // 840 ms
        QCOMPARE(s.meter.peakLevel(), -10.0);
        s.run(1); // 855 ms: the hold is over
        // The tick that ends the hold takes its full 0.24, not only the share for the 5 ms beyond
        // 850.
        QVERIFY(std::fabs(s.meter.peakLevel() - -10.24) < 1e-9);
        // 200 ticks could lower the peak by 48, more than the 30 it has to go, so it must have
        // stopped at the level.
        s.run(200);
        QCOMPARE(s.meter.peakLevel(), -40.0);
        QCOMPARE(s.ticker.subscriberCount(), 0);
    }

    // A meter fed the same level has nothing to move and keeps no tick running; the peak's hold
    // still counts from the report that set it.
    void restingPeakNeedsNoTick()
    {
        SteppedMeter s;
        for (int i = 0; i < 5; ++i) {
            s.meter.setLevel(-10);
            s.run(1);
        }
        QCOMPARE(s.ticker.subscriberCount(), 0);
        // Time passes with no tick at all. The hold has run out meanwhile, so the first tick after
        // the drop must lower the peak.
        s.clockMs += 2000;
        s.meter.setLevel(-40);
        s.run(1);
        QVERIFY(s.meter.peakLevel() < -10.0);

        SteppedMeter fresh;
        fresh.meter.setLevel(-10);
        fresh.clockMs += 300;
        fresh.meter.setLevel(-40);
        // Counted from the first report, 840 ms are still within the hold of 850 and the next tick
        // is past it. Counting from the second report would keep the peak up for another 300 ms.
        fresh.run(36); // 300 + 540 ms
        QCOMPARE(fresh.meter.peakLevel(), -10.0);
        fresh.run(1);
        QVERIFY(fresh.meter.peakLevel() < -10.0);
    }

    void peakHoldSwitch()
    {
        SteppedMeter s;
        s.meter.setLevel(-10);
        s.meter.setLevel(-30);
        s.meter.setPeakHoldEnabled(false);
        QCOMPARE(s.meter.peakLevel(), -60.0);
        s.meter.setPeakHoldEnabled(true);
        // Switching off puts the peak at the minimum and forgets it; switching on starts again
        // from the current level of -30, not from the old peak of -10.
        QCOMPARE(s.meter.peakLevel(), -30.0);
    }

    // A second clip during the hold does not lengthen it: dark 1500 ms after the first.
    void clipHoldIsNotRearmed()
    {
        SteppedMeter s;
        s.meter.setLevel(3);
        QVERIFY(s.meter.isClipLit());
        s.run(33); // 495 ms
        s.meter.setLevel(3);
        s.run(66); // 1485 ms
        QVERIFY(s.meter.isClipLit());
        // Tick 100 brings the clock to 1500 ms. The light goes out as soon as the clip level
        // starts to fall, long before that level reaches the bottom.
        s.run(1);
        QVERIFY(!s.meter.isClipLit());
        QVERIFY(s.meter.clipLevel() > -60.0);
        s.run(1000);
        QCOMPARE(s.meter.clipLevel(), -60.0);
        // After the fall a new clip lights it again.
        s.meter.setLevel(0);
        QVERIFY(s.meter.isClipLit());
        s.meter.setClipIndicatorEnabled(false);
        QCOMPARE(s.meter.clipLevel(), -60.0);
        QVERIFY(!s.meter.isClipLit());
    }

    void clipIndicatorSizeSetsAllThree()
    {
        LevelMeter meter;
        QSignalSpy size(&meter, &LevelMeter::clipIndicatorSizeChanged);
        QSignalSpy width(&meter, &LevelMeter::clipWidthChanged);
        QSignalSpy height(&meter, &LevelMeter::clipHeightChanged);
        meter.setClipIndicatorSize(2);
        // 4 is the smallest size, and it is applied to width and height together, each with its
        // own signal. The later 3 is also raised to 4 and therefore changes nothing.
        QCOMPARE(meter.clipIndicatorSize(), 4);
        QCOMPARE(meter.clipWidth(), 4);
        QCOMPARE(meter.clipHeight(), 4);
        QCOMPARE(size.count() + width.count() + height.count(), 3);
        meter.setClipIndicatorSize(3);
        QCOMPARE(size.count() + width.count() + height.count(), 3);
    }

    void scalePositionReadsEffectiveSide_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<int>("set");
        QTest::addColumn<int>("read");
        QTest::newRow("vertical left") << int(Qt::Vertical) << int(LevelMeter::ScaleLeft) << int(LevelMeter::ScaleLeft);
        // A side that does not suit the orientation is replaced when read: a vertical meter falls
        // back to the right, a horizontal one to the bottom.
        QTest::newRow("vertical top") << int(Qt::Vertical) << int(LevelMeter::ScaleTop) << int(LevelMeter::ScaleRight);
        QTest::newRow("horizontal top") << int(Qt::Horizontal) << int(LevelMeter::ScaleTop)
                                        << int(LevelMeter::ScaleTop);
        QTest::newRow("horizontal left") << int(Qt::Horizontal) << int(LevelMeter::ScaleLeft)
                                         << int(LevelMeter::ScaleBottom);
    }

    void scalePositionReadsEffectiveSide()
    {
        QFETCH(int, orientation);
        QFETCH(int, set);
        QFETCH(int, read);
        LevelMeter meter { Qt::Orientation(orientation) };
        meter.setScalePosition(LevelMeter::ScalePosition(set));
        QCOMPARE(int(meter.scalePosition()), read);
    }

    void styleSheetSetsEnumsByName()
    {
        LevelMeter meter;
        // Style sheets can name the enum values because the meta-object knows them, so renaming a
        // value would break such sheets.
        meter.setStyleSheet(QStringLiteral("LevelMeter { qproperty-barStyle: SegmentedBar; "
                                           "qproperty-scalePosition: ScaleLeft; }"));
        meter.ensurePolished();
        QCOMPARE(meter.barStyle(), LevelMeter::SegmentedBar);
        QCOMPARE(meter.scalePosition(), LevelMeter::ScaleLeft);
    }

    void tickValuesAlwaysAnnounced()
    {
        LevelMeter meter;
        QSignalSpy spy(&meter, &LevelMeter::tickValuesChanged);
        // The same list is set again and still announced, unlike the other look properties.
        meter.setTickValues(meter.tickValues());
        QCOMPARE(spy.count(), 1);
    }

    void tickLabelText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << "0";
        // A tiny negative value must not appear as "-0", and one almost whole must lose its
        // decimals, as 12.0000000001 does.
        QTest::newRow("tiny") << -1e-12 << "0";
        QTest::newRow("whole") << -6.0 << "-6";
        QTest::newRow("half") << -4.5 << "-4.5";
        QTest::newRow("near whole") << 12.0000000001 << "12";
    }

    void tickLabelText()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(LevelMeter::tickLabelText(value), text);
    }

    // setLevel() may be called from another thread. The value is then passed to the meter's own
    // thread and applied there by the event loop.
    void workerThreadLevelArrivesQueued()
    {
        LevelMeter meter;
        meter.setLevelSmoothEnabled(false);
        std::unique_ptr<QThread> worker(QThread::create([&meter] { meter.setLevel(-12); }));
        worker->start();
        // Waiting for the end of the thread shows that the call is over and yet nothing has
        // changed, since no events were handled. It also keeps the thread from using the meter
        // after it is gone.
        QVERIFY(worker->wait(5000));
        QCOMPARE(meter.level(), -60.0);
        QVERIFY(TestHelpers::waitUntil([&] { return meter.level() == -12.0; }));
    }

    // The real timer drives the fall and stops once everything has settled.
    void sharedTimerStopsWhenSettled()
    {
        LevelMeterTicker ticker(1);
        LevelMeter a;
        LevelMeter b;
        for (LevelMeter *meter : { &a, &b }) {
            meter->setTicker(&ticker);
            meter->setPeakHoldTime(5);
            // At 2000 per second the 40 units take about 20 ms, so the real timer gets there
            // quickly.
            meter->setLevelDecayRate(2000);
            meter->setPeakDecayRate(2000);
            meter->setLevel(-10);
            meter->setLevel(-50);
        }
        QVERIFY(ticker.isRunning());
        // A meter counts as one subscriber although both its bar and its peak have to fall.
        QCOMPARE(ticker.subscriberCount(), 2);
        QVERIFY(TestHelpers::waitUntil([&] { return !ticker.isRunning(); }));
        for (LevelMeter *meter : { &a, &b }) {
            QCOMPARE(meter->displayedLevel(), -50.0);
            QCOMPARE(meter->peakLevel(), -50.0);
        }
    }

    // Hidden meters keep falling tick by tick, applied in batches; a meter that comes into view is first
    // brought up to the clock, and the ticker goes back to its own pace.
    void hiddenMetersFallInBatchesAndCatchUpWhenShown()
    {
        qint64 clockMs = 0;
        LevelMeterTicker ticker(15);
        // The timer is real but the clock stands still unless moved here, so the fall is exactly
        // as long as the test says.
        ticker.setClock([&] { return clockMs; });
        LevelMeter meter;
        meter.setTicker(&ticker);
        meter.setLevel(-10);
        meter.setLevel(-50);
        // The meter has not been shown yet, so its ticks may be collected.
        QVERIFY(ticker.isBatching());

        // Ten whole ticks and 7 ms more. Only whole ticks count: 150 ms at 16 per second take the
        // bar from -10 to -12.4, and the remainder causes no movement yet.
        clockMs += 10 * 15 + 7;
        meter.show();
        QCOMPARE(meter.displayedLevel(), -10 - 10 * 15 * meter.levelDecayRate() / 1000);
        QVERIFY(ticker.isRunning());
        QVERIFY(!ticker.isBatching());

        // Back out of view, the next tick returns to batches, which a newly falling meter does not join.
        meter.hide();
        clockMs += 15;
        ticker.tick();
        QVERIFY(ticker.isBatching());
        // Read after the tick, so the comparison below starts from whatever that tick already
        // applied.
        const double hiddenLevel = meter.displayedLevel();
        clockMs += 4 * 15;
        LevelMeter other;
        other.setTicker(&ticker);
        other.setLevel(-10);
        other.setLevel(-50);
        // When the second meter subscribes, the four collected ticks are first given to the meter
        // that was waiting for them, lowering it by 0.96. The newcomer starts afterwards and stays
        // at -10; otherwise it would fall for time before its own drop.
        QCOMPARE(meter.displayedLevel(), hiddenLevel - 4 * 15 * meter.levelDecayRate() / 1000);
        QCOMPARE(other.displayedLevel(), -10.0);
    }
};

HALVORIS_TEST_CLASS(TestLevelMeter)
#include "tst_levelmeter.moc"
