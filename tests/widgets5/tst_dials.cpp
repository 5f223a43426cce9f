/*
 * Exercises two rotary dials that share a base class: GradientDial, whose value runs up from the
 * start angle, and BidirectionalDial, whose arc grows from a movable origin to either side.
 * Presses, hand-built moves, keys and wheel events are turned into a clamped value and announced
 * through signals, which the tests count or log in order. GradientDial stays silent when the value
 * is unchanged, while BidirectionalDial announces it again. Painting is checked by sampling pixels
 * at points worked out from an angle and a radius.
 */
#include "BidirectionalDial.h"
#include "DialGeometry.h"
#include "GradientDial.h"
#include "TestHelpers.h"
#include "TestRegistry.h"
#include "ThemeSheets.h"

#include <QSignalSpy>
#include <QTest>

namespace {
// A move event has no button of its own, so NoButton is passed and the held ones go in buttons;
// the left default makes it a drag. sendEvent() delivers before it returns, so the value can be
// checked on the next line.
void moveTo(QWidget *widget, const QPoint &pos, Qt::MouseButtons buttons = Qt::LeftButton)
{
    QMouseEvent event(QEvent::MouseMove, pos, widget->mapToGlobal(pos), Qt::NoButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}
} // namespace

class TestDials : public QObject
{
    Q_OBJECT

private slots:
    // Angles count clockwise from 3 o'clock, and the value is (angle - 135) / 270 * 100. 12
    // o'clock is 270 degrees: 135 / 270 gives 50. 9 o'clock is 180: 45 / 270 gives 17. 3 o'clock
    // has to count as 360, not 0: 225 / 270 gives 83. In the gap the nearer end wins, and straight
    // below, equally far from both, goes to the maximum.
    void gradientDialPointerMapsAngleToValue_data()
    {
        QTest::addColumn<QPoint>("pos");
        QTest::addColumn<int>("expected");
        // Centre of a 240 x 240 dial is (119, 119); the sweep runs 135 -> 405 degrees clockwise.
        QTest::newRow("12 o'clock") << QPoint(119, 20) << 50;
        QTest::newRow("3 o'clock") << QPoint(220, 119) << 83;
        QTest::newRow("9 o'clock") << QPoint(20, 119) << 17;
        QTest::newRow("lower left end") << QPoint(50, 188) << 0;
        QTest::newRow("gap, left of centre") << QPoint(117, 200) << 0;
        QTest::newRow("gap, right of centre") << QPoint(121, 200) << 100;
        QTest::newRow("gap, exactly below") << QPoint(119, 200) << 100;
        QTest::newRow("past 360, upper right") << QPoint(190, 48) << 67;
    }

    void gradientDialPointerMapsAngleToValue()
    {
        QFETCH(QPoint, pos);
        QFETCH(int, expected);
        GradientDial dial;
        dial.resize(240, 240);
        dial.show();
        QTest::mousePress(&dial, Qt::LeftButton, Qt::NoModifier, pos);
        QCOMPARE(dial.value(), expected);
        QTest::mouseRelease(&dial, Qt::LeftButton, Qt::NoModifier, pos);
    }

    // The press at 9 o'clock sets 17 and the first move sets 50, which are the two signals
    // counted. The move after the release carries no button and must leave 50 alone.
    void gradientDialDragFollowsPointerUntilRelease()
    {
        GradientDial dial;
        dial.resize(240, 240);
        dial.show();
        QSignalSpy spy(&dial, &GradientDial::valueChanged);
        QTest::mousePress(&dial, Qt::LeftButton, Qt::NoModifier, QPoint(20, 119));
        moveTo(&dial, QPoint(119, 20));
        QCOMPARE(dial.value(), 50);
        moveTo(&dial, QPoint(119, 20));
        QCOMPARE(spy.count(), 2); // no signal for an unchanged value
        QTest::mouseRelease(&dial, Qt::LeftButton, Qt::NoModifier, QPoint(119, 20));
        moveTo(&dial, QPoint(220, 119), Qt::NoButton);
        QCOMPARE(dial.value(), 50);
    }

    void gradientDialRightButtonDoesNothing()
    {
        GradientDial dial;
        dial.resize(240, 240);
        dial.show();
        QTest::mousePress(&dial, Qt::RightButton, Qt::NoModifier, QPoint(119, 20));
        QCOMPARE(dial.value(), 0);
    }

    void gradientDialEmptySpanGivesMinimum_data()
    {
        QTest::addColumn<double>("span");
        QTest::newRow("zero") << 0.0;
        QTest::newRow("negative") << -90.0;
    }

    // A span of zero or less leaves no sweep to map a press onto, so the dial has to answer with
    // the minimum, even from a value of 40.
    void gradientDialEmptySpanGivesMinimum()
    {
        QFETCH(double, span);
        GradientDial dial;
        dial.resize(240, 240);
        dial.setValue(40);
        dial.setSpanAngle(span);
        dial.show();
        // Without a sweep the value sits at the start: the knob at 135 degrees on its orbit of 56.
        const QImage image = TestHelpers::render(&dial); // paints without arcs
        // At 135 degrees an orbit of 56 gives offsets of -39.6 and 39.6 from the centre at 119, so
        // the knob centre is (79.4, 158.6), rounded to (79, 159).
        QCOMPARE(image.pixelColor(79, 159), QColor(0x90, 0x90, 0x90));
        QTest::mousePress(&dial, Qt::LeftButton, Qt::NoModifier, QPoint(119, 20));
        QCOMPARE(dial.value(), 0);
    }

    // Rows start from value 50 with a single step of 3; the page keys move by 10. A key of 0 marks
    // a wheel row, so "wheel zero" sends a real event without a delta. A delta of 360, three usual
    // notches of 120, still counts as one step.
    void gradientDialKeysAndWheel_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("wheel");
        QTest::addColumn<int>("expected");
        QTest::newRow("home") << int(Qt::Key_Home) << 0 << 0;
        QTest::newRow("end") << int(Qt::Key_End) << 0 << 100;
        QTest::newRow("left") << int(Qt::Key_Left) << 0 << 47;
        QTest::newRow("down") << int(Qt::Key_Down) << 0 << 47;
        QTest::newRow("up") << int(Qt::Key_Up) << 0 << 53;
        QTest::newRow("right") << int(Qt::Key_Right) << 0 << 53;
        QTest::newRow("page up") << int(Qt::Key_PageUp) << 0 << 60;
        QTest::newRow("page down") << int(Qt::Key_PageDown) << 0 << 40;
        QTest::newRow("wheel up, one step whatever the delta") << 0 << 360 << 53;
        QTest::newRow("wheel down") << 0 << -120 << 47;
        QTest::newRow("wheel zero") << 0 << 0 << 50;
    }

    void gradientDialKeysAndWheel()
    {
        QFETCH(int, key);
        QFETCH(int, wheel);
        QFETCH(int, expected);
        GradientDial dial;
        dial.setValue(50);
        dial.setSingleStep(3);
        if (key != 0) {
            QTest::keyClick(&dial, Qt::Key(key));
        } else {
            QWheelEvent event(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, wheel), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(&dial, &event);
            QVERIFY(event.isAccepted());
        }
        QCOMPARE(dial.value(), expected);
    }

    void gradientDialWheelAtMaximumEmitsNothing()
    {
        GradientDial dial;
        dial.setValue(100);
        QSignalSpy spy(&dial, &GradientDial::valueChanged);
        QWheelEvent event(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&dial, &event);
        // An ignored wheel event would travel on to the parent and could scroll it, so the dial
        // accepts the event even when the value cannot rise.
        QVERIFY(event.isAccepted());
        QCOMPARE(spy.count(), 0);
    }

    void gradientDialRangeAndValueSignals()
    {
        GradientDial dial;
        dial.setValue(80);
        QStringList order;
        connect(&dial, &GradientDial::rangeChanged,
                [&](int lo, int hi) { order << QStringLiteral("range %1 %2").arg(lo).arg(hi); });
        connect(&dial, &GradientDial::valueChanged, [&](int v) { order << QStringLiteral("value %1").arg(v); });
        // Value 80 does not fit into 0..50, so the range is announced first and the clamped 50
        // after it. The reversed pair (50, 0) is sorted into the range already set and stays
        // silent.
        dial.setRange(0, 50);
        QCOMPARE(order, QStringList({ QStringLiteral("range 0 50"), QStringLiteral("value 50") }));
        dial.setRange(0, 50);
        dial.setRange(50, 0);
        QCOMPARE(order.size(), 2);
        dial.setMinimum(70); // swapped: the old maximum becomes the minimum
        QCOMPARE(dial.minimum(), 50);
        QCOMPARE(dial.maximum(), 70);
        order.clear();
        dial.setValue(150);
        dial.setValue(150);
        QCOMPARE(order, QStringList({ QStringLiteral("value 70") }));
    }

    // Settings that are too low are raised to the smallest allowed: two major ticks, no minor ones
    // and steps of 1. A new dial already starts at 135 degrees, so setting that emits nothing.
    void gradientDialClampsCountsAndSteps()
    {
        GradientDial dial;
        dial.setMajorTickCount(1);
        dial.setMinorTickCount(-3);
        dial.setSingleStep(0);
        dial.setPageStep(-4);
        QCOMPARE(dial.majorTickCount(), 2);
        QCOMPARE(dial.minorTickCount(), 0);
        QCOMPARE(dial.singleStep(), 1);
        QCOMPARE(dial.pageStep(), 1);
        QSignalSpy spy(&dial, &GradientDial::startAngleChanged);
        dial.setStartAngle(135.0);
        QCOMPARE(spy.count(), 0);
        dial.setStartAngle(0.0);
        QCOMPARE(spy.count(), 1);
    }

    void gradientDialPaintsKnobAndArc()
    {
        GradientDial dial;
        dial.resize(240, 240);
        dial.setValue(50);
        dial.show();
        const QImage image = TestHelpers::render(&dial);
        // Knob orbit 56: at 12 o'clock the knob centre is (119, 63).
        QCOMPARE(image.pixelColor(119, 63), QColor(0x90, 0x90, 0x90));
        // Value 50: the arc reaches 12 o'clock at radius 84; the empty sector at the bottom stays background.
        QVERIFY(image.pixelColor(119, 35) != QColor(0x22, 0x22, 0x22));
        QCOMPARE(image.pixelColor(119, 119 + 84), QColor(0x22, 0x22, 0x22));
        QVERIFY(ThemeSheets::saveOnPageInBothThemes(&dial, QStringLiteral("GradientDial")));
    }

    void bidirectionalLabelsAndGeometry()
    {
        BidirectionalDial dial;
        QStringList labels;
        for (int i = 0; i < 5; ++i)
            labels << dial.labelText(i / 4.0);
        QCOMPARE(labels, QStringList({ "0", "25", "50", "75", "100" }));
        QVERIFY(dial.labelExtent() > dial.tickLabelGap());
        QSignalSpy show(&dial, &BidirectionalDial::showMajorTickLabelsChanged);
        dial.setShowMajorTickLabels(false);
        QCOMPARE(show.count(), 1);
        QCOMPARE(dial.labelExtent(), 0.0);
        QCOMPARE(dial.sizeHint(), QSize(52, 52));
        dial.resize(208, 208);
        QCOMPARE(dial.baseRadius(), 77.0);
        dial.setMargin(90);
        QCOMPARE(dial.baseRadius(), 10.0);
        dial.setMargin(8);
        // Major labels are still off at this point, so an extent above 0 comes from the minor
        // ones.
        dial.setShowMinorTickLabels(true);
        dial.setMinorTickLength(0); // hidden minor labels still widen the extent
        QVERIFY(dial.labelExtent() > 0);
    }

    void bidirectionalRangeMovesOriginThenValue()
    {
        BidirectionalDial dial;
        dial.setOrigin(50);
        dial.setValue(50);
        QStringList order;
        connect(&dial, &BidirectionalDial::originChanged, [&](int v) { order << QStringLiteral("origin %1").arg(v); });
        connect(&dial, &BidirectionalDial::valueChanged, [&](int v) { order << QStringLiteral("value %1").arg(v); });
        connect(&dial, &BidirectionalDial::rangeChanged,
                [&](int lo, int hi) { order << QStringLiteral("range %1 %2").arg(lo).arg(hi); });
        // The order differs from GradientDial, with the range last: origin 50 lies outside 0..40
        // and moves to the middle, 20, then value 50 is clamped to 40, then rangeChanged goes out.
        dial.setRange(0, 40);
        QCOMPARE(order, QStringList({ "origin 20", "value 40", "range 0 40" }));
        // The middle of -5..0 is -2.5.
        dial.setRange(-5, 0);
        QCOMPARE(dial.origin(), -2); // truncated towards zero
        order.clear();
        dial.setRange(0, -5);
        QVERIFY(order.isEmpty());
        dial.setRange(0, 100);
        dial.setOrigin(150);
        QCOMPARE(dial.origin(), 100);
    }

    // valueChanged also comes when the value stays the same, so a listener cannot take it as a
    // sign of change. The press and two moves at one point give 3 signals, and PageUp at 100 still
    // gives one. A value of 500 is reported as the clamped 100.
    void bidirectionalAnnouncesEveryValue()
    {
        BidirectionalDial dial;
        dial.resize(240, 240);
        dial.show();
        QSignalSpy spy(&dial, &BidirectionalDial::valueChanged);
        dial.setValue(30);
        dial.setValue(30);
        QCOMPARE(spy.count(), 2);
        dial.setValue(500);
        QCOMPARE(spy.last().first().toInt(), 100);
        spy.clear();
        QTest::mousePress(&dial, Qt::LeftButton, Qt::NoModifier, QPoint(119, 20));
        moveTo(&dial, QPoint(119, 20));
        moveTo(&dial, QPoint(119, 20));
        QCOMPARE(spy.count(), 3);
        QCOMPARE(dial.value(), 50);
        QTest::mouseRelease(&dial, Qt::LeftButton, Qt::NoModifier, QPoint(119, 20));
        spy.clear();
        QTest::keyClick(&dial, Qt::Key_End);
        QTest::keyClick(&dial, Qt::Key_PageUp);
        QCOMPARE(spy.count(), 2);
        QCOMPARE(dial.value(), 100);
    }

    // The value sits at 135 + value / 100 * 270 degrees: 25 gives 202.5 and 75 gives 337.5. The
    // arc spans from there to the origin at 270, so 236 and 304 lie inside it, while 185 is beyond
    // its left end. With the value on the origin the arc has no length.
    void bidirectionalArcRunsFromOrigin_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<double>("probeAngle");
        QTest::addColumn<bool>("painted");
        // Range 0..100 with origin 50 at 12 o'clock (270 degrees).
        QTest::newRow("left arc covers 236") << 25 << 236.0 << true;
        QTest::newRow("left arc stops before 180") << 25 << 185.0 << false;
        QTest::newRow("right arc covers 304") << 75 << 304.0 << true;
        QTest::newRow("no arc at the origin") << 50 << 290.0 << false;
    }

    void bidirectionalArcRunsFromOrigin()
    {
        QFETCH(int, value);
        QFETCH(double, probeAngle);
        QFETCH(bool, painted);
        BidirectionalDial dial;
        dial.resize(208, 208);
        dial.setShowMajorTickLabels(false);
        // With the ring at width 0 and the labels off, a probe pixel that differs from the
        // background is taken as arc.
        dial.setOuterRingWidth(0);
        dial.setOrigin(50);
        dial.setValue(value);
        dial.show();
        const QImage image = TestHelpers::render(&dial);
        const QPoint probe = DialGeometry::pointAt(QPointF(103, 103), probeAngle, 67).toPoint();
        QCOMPARE(image.pixelColor(probe) != QColor(0x22, 0x22, 0x22), painted);
    }

    void bidirectionalKnobShapesPaint_data()
    {
        QTest::addColumn<int>("shape");
        QTest::newRow("circle") << int(BidirectionalDial::CircleShape);
        QTest::newRow("triangle") << int(BidirectionalDial::TriangleShape);
        QTest::newRow("diamond") << int(BidirectionalDial::DiamondShape);
        QTest::newRow("square") << int(BidirectionalDial::SquareShape);
    }

    void bidirectionalKnobShapesPaint()
    {
        QFETCH(int, shape);
        BidirectionalDial dial;
        dial.resize(240, 240);
        dial.setRange(0, 100);
        dial.setOrigin(50);
        dial.setValue(50);
        dial.setKnobShape(BidirectionalDial::KnobShape(shape));
        dial.setKnobColor(Qt::red);
        dial.show();
        const QImage image = TestHelpers::render(&dial);
        // The knob sits at 12 o'clock on its orbit; its centre is covered by every shape.
        const double orbit = dial.baseRadius() - 20 - 9 - 5 - 10 - 10;
        QCOMPARE(image.pixelColor(119, qRound(119 - orbit)), QColor(Qt::red));
        const QMetaEnum meta = QMetaEnum::fromType<BidirectionalDial::KnobShape>();
        dial.setKnobColor(QColor(0x90, 0x90, 0x90));
        // Red was for the probe. The saved picture goes back to grey and to value 30, so that it
        // shows an arc from the origin at 50 as well as the knob; the enum key in its name keeps
        // the shapes apart.
        dial.setValue(30);
        QVERIFY(ThemeSheets::saveOnPageInBothThemes(
            &dial, QStringLiteral("BidirectionalDial_%1").arg(QLatin1String(meta.valueToKey(shape)))));
    }

    void dialsKeepTheirOwnRingDefaults_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QList<int>>("expected"); // outerRingWidth, progressWidth, tickOffset, tickGap, trackWidth
        QTest::newRow("gradient") << QStringLiteral("gradient") << QList<int>({ 22, 14, 3, 3, 5 });
        QTest::newRow("two-sided") << QStringLiteral("two-sided") << QList<int>({ 20, 20, 4, 0, 5 });
    }

    void dialsKeepTheirOwnRingDefaults()
    {
        QFETCH(QString, kind);
        QFETCH(QList<int>, expected);
        GradientDial gradient;
        BidirectionalDial twoSided;
        // The two dials are different types, so one branch is cast to the common base to give the
        // conditional a type. The result refers to the dial itself and is not a copy.
        const DialBase &dial = kind == QLatin1String("gradient") ? static_cast<const DialBase &>(gradient) : twoSided;
        QCOMPARE(QList<int>({ dial.outerRingWidth(), dial.progressWidth(), dial.tickOffset(), dial.tickGap(),
                              dial.trackWidth() }),
                 expected);
    }
};

HALVORIS_TEST_CLASS(TestDials)
#include "tst_dials.moc"
