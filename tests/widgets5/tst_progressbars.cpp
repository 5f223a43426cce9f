/*
 * Checks a ring-shaped and a draggable progress widget through their getters, their signals and
 * the pixels they paint. Each test builds its own widget on the stack, feeds it values or mouse
 * events and compares text, angles, widths or colours with figures worked out by hand. Events are
 * delivered synchronously, so a comparison may follow the call that causes it. Signal spies count
 * from the moment they are created, so where one is created or cleared decides which calls it
 * covers. One test of each widget also passes it to ThemeSheets.
 */
#include "CircleProgressBar.h"
#include "SlidableProgressBar.h"
#include "TestHelpers.h"
#include "TestRegistry.h"
#include "ThemeSheets.h"

#include <QSignalSpy>
#include <QTest>
#include <cmath>

namespace {
// Returns after the widget has handled the event, so callers can compare at once. The button is
// the one that caused the event, the buttons are those still held: a move passes NoButton as its
// cause, a release passes NoButton as held. x is in widget coordinates and may lie outside the
// widget, as in a drag past its edge.
void sendMouse(QWidget *widget, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons, int x)
{
    const QPoint pos(x, widget->height() / 2);
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// A ring of a quarter on a white background with a blue arc, so that the arc's pixels tell.
void quarterRing(CircleProgressBar &ring, int width, int height)
{
    ring.resize(width, height);
    ring.setBackgroundColor(Qt::white);
    ring.setProgressColor(Qt::blue);
    // 25 is a quarter only in the default range of 0 to 100, which the callers leave alone.
    ring.setValue(25);
}
} // namespace

// QTest runs the private slots as tests; a slot whose name ends in _data fills the table for the
// test of the same name.
class TestProgressBars : public QObject
{
    Q_OBJECT

private slots:
    void ringClampsAndSignals()
    {
        CircleProgressBar ring;
        QSignalSpy spy(&ring, &CircleProgressBar::valueChanged);
        ring.setValue(150);
        QCOMPARE(ring.value(), 100);
        ring.setValue(150); // clamped again to the unchanged value: still announced
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.last().first().toLongLong(), 100LL);
        // 100 equals the held value as passed, so nothing is sent. The check for an unchanged
        // value looks at the argument before clamping, which is why the second 150 got through.
        ring.setValue(100);
        QCOMPARE(spy.count(), 2);
        ring.setValue(80);
        // Drops the signal of the 80, so that the count below covers the range change alone:
        // shrinking the range pulls 80 down to 50 without announcing it.
        spy.clear();
        ring.setRange(0, 50);
        QCOMPARE(ring.value(), 50);
        QCOMPARE(spy.count(), 0);
    }

    // The span is 360 degrees times (value - min) / (max - min), cut to a whole degree.
    void ringTextAndSweep_data()
    {
        QTest::addColumn<qlonglong>("min");
        QTest::addColumn<qlonglong>("max");
        QTest::addColumn<qlonglong>("value");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("span");
        QTest::newRow("three quarters") << 0LL << 100LL << 75LL << "%p%"
                                        << "75%" << 270;
        // 33% of 360 is 118.8; rounding instead of cutting would give 119.
        QTest::newRow("truncated sweep") << 0LL << 100LL << 33LL << "%p%"
                                         << "33%" << 118;
        QTest::newRow("value over range") << 0LL << 100LL << 75LL << "%v/%m"
                                          << "75/100" << 270;
        QTest::newRow("full") << 0LL << 100LL << 100LL << "%p%"
                              << "100%" << 360;
        // (100 - 50) / (150 - 50) is one half: the share is measured from the minimum, not from
        // zero.
        QTest::newRow("offset range") << 50LL << 150LL << 100LL << "%p%"
                                      << "50%" << 180;
        // max - min is zero here, so the share must be settled without dividing.
        QTest::newRow("empty range") << 40LL << 40LL << 40LL << "%p%"
                                     << "0%" << 0;
        // The plain formula would give (30 - 40) / (10 - 40), a third; a maximum below the minimum
        // counts as empty instead.
        QTest::newRow("reversed range") << 40LL << 10LL << 30LL << "%p%"
                                        << "0%" << 0;
    }

    void ringTextAndSweep()
    {
        QFETCH(qlonglong, min);
        QFETCH(qlonglong, max);
        QFETCH(qlonglong, value);
        QFETCH(QString, format);
        QFETCH(QString, text);
        QFETCH(int, span);
        CircleProgressBar ring;
        // The range goes first because setValue clamps to the range in force.
        ring.setRange(min, max);
        ring.setValue(value);
        ring.setTextFormat(format);
        QCOMPARE(ring.text(), text);
        QCOMPARE(ring.spanDegrees(), span);
        // Painting must also cope with the empty and reversed ranges; the image just has to exist.
        ring.resize(100, 100);
        QVERIFY(!TestHelpers::render(&ring).isNull());
    }

    // A ring without a value draws no arc and no figure until it is given one again, which it announces.
    void ringWithoutValueShowsNone()
    {
        CircleProgressBar ring;
        quarterRing(ring, 120, 120);
        ring.clearValue();
        QVERIFY(!ring.hasValue());
        QCOMPARE(ring.text(), QString());
        QCOMPARE(ring.spanDegrees(), 0);
        // In a 120 square the circle has its centre at (60, 60) and radius 50, so (10, 60) is 9
        // o'clock, where a quarter arc ends. With the value cleared the background shows there.
        QCOMPARE(TestHelpers::render(&ring).pixelColor(10, 60), QColor(Qt::white));
        QSignalSpy spy(&ring, &CircleProgressBar::valueChanged);
        // The same number as before clearing, yet it must be announced: a cleared ring has no
        // value that 25 could be equal to.
        ring.setValue(25);
        QVERIFY(ring.hasValue());
        QCOMPARE(ring.text(), QStringLiteral("25%"));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(TestHelpers::render(&ring).pixelColor(10, 60), QColor(Qt::blue));
    }

    // Colour i of n sits at i / (n - 1), so three colours land on 0, 0.5 and 1.
    void ringGradientColorsSpreadEvenly()
    {
        CircleProgressBar ring;
        const QColor a(Qt::red), b(Qt::green), c(Qt::blue);
        ring.setGradientColors({ a, b, c });
        QCOMPARE(ring.gradientStops(), QGradientStops({ { 0.0, a }, { 0.5, b }, { 1.0, c } }));
        // A single colour leaves n - 1 at zero, so it is placed at both ends instead.
        ring.setGradientColors({ a });
        QCOMPARE(ring.gradientStops(), QGradientStops({ { 0.0, a }, { 1.0, a } }));
        // Calling by name also proves that the setter is known to the meta-object system with this
        // exact parameter type; invokeMethod returns false otherwise. The empty list removes the
        // stops and turns the gradient off.
        QVERIFY(QMetaObject::invokeMethod(&ring, "setGradientColors", Q_ARG(QList<QColor>, QList<QColor>())));
        QVERIFY(ring.gradientStops().isEmpty());
        QVERIFY(!ring.useGradient());
    }

    void ringPaintsArcFromTwelveOClockCounterClockwise()
    {
        CircleProgressBar ring;
        // Wider than high on purpose: the circle takes the smaller side and stays at the left,
        // where a centred one would have its middle at x = 100.
        quarterRing(ring, 200, 120);
        ring.show();
        const QImage image = TestHelpers::render(&ring);
        // Circle of the 120 square at the left edge: centre (60, 60), radius 50.
        QCOMPARE(image.pixelColor(10, 60), QColor(Qt::blue)); // 9 o'clock is a quarter counter-clockwise
        // 3 o'clock would be blue if the arc ran clockwise, and 6 o'clock below if it went on past
        // a quarter.
        QCOMPARE(image.pixelColor(110, 60), QColor(Qt::white));
        QCOMPARE(image.pixelColor(60, 110), QColor(Qt::white));
        ring.setUseGradient(true);
        ring.setValue(75);
        QVERIFY(ThemeSheets::saveOnPageInBothThemes(&ring, QStringLiteral("CircleProgressBar")));
    }

    void ringTextStaysInsideTheRing_data()
    {
        QTest::addColumn<int>("side");
        QTest::addColumn<qlonglong>("value");
        for (int side : { 100, 75, 60 }) {
            // The loop variable is qlonglong although the list holds ints, to match both %lld and
            // the column's type.
            for (qlonglong value : { 5, 100 })
                QTest::addRow("%d px, %lld%%", side, value) << side << value;
        }
        // 0: the ring's own readable side.
        QTest::addRow("readable side, 100%%") << 0 << qlonglong(100);
    }

    // Every pixel of the text lies inside the ring's inner edge, whatever the value; a ring with room for the text
    // at 0.3 of its circle keeps that size, and one of its readable side holds a full figure at 10 px or more.
    void ringTextStaysInsideTheRing()
    {
        QFETCH(int, side);
        QFETCH(qlonglong, value);
        CircleProgressBar ring;
        if (side == 0)
            side = ring.readableSide();
        ring.resize(side, side);
        // With background and arc transparent, what remains visible in the image is the text.
        ring.setBackgroundColor(Qt::transparent);
        ring.setProgressColor(Qt::transparent);
        ring.setTextColor(Qt::red);
        ring.setValue(value);
        const QImage image = TestHelpers::render(&ring).convertToFormat(QImage::Format_ARGB32);
        const QPointF centre(side / 2.0, side / 2.0);
        // With a line of 10 and a side of 100 the inner edge is at (100 - 30) / 2 = 35 from the
        // centre.
        const double inner = (side - 3.0 * ring.lineWidth()) / 2; // the circle's inset, then half the line
        int ink = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // Fainter pixels, below 40 of 255, are the soft fringe of antialiasing and are not
                // counted as ink.
                if (qAlpha(image.pixel(x, y)) < 40)
                    continue;
                ++ink;
                // Takes the pixel's corner farthest from the centre, so the whole pixel has to
                // fit. With the centre at 50, pixel 20 is measured at 20 and pixel 70 at 71.
                const QPointF corner(x + (x + 0.5 < centre.x() ? 0 : 1), y + (y + 0.5 < centre.y() ? 0 : 1));
                const QPointF away = corner - centre;
                QVERIFY2(std::hypot(away.x(), away.y()) <= inner,
                         qPrintable(QStringLiteral("ink at %1,%2 beyond %3").arg(x).arg(y).arg(inner)));
            }
        }
        // Without this, a ring that drew no text would pass the loop above.
        QVERIFY(ink > 0);
        QVERIFY(ring.textFont().pixelSize() >= 10);
        // Sides below the readable one are excused from this check, but not from the 10 px minimum
        // above.
        QVERIFY(side < ring.readableSide() || ring.textFitsInside(ring.textFont()));
        // The circle is 80 wide, the side less a line width of 10 at both ends, and 0.3 of 80 is
        // 24.
        if (side == 100 && value == 5)
            QCOMPARE(ring.textFont().pixelSize(), 24);
    }

    // Three signals are told apart: any change of value, a change made by the mouse, and the end
    // of a left-button gesture.
    void slidablePressDragRelease()
    {
        SlidableProgressBar bar;
        bar.resize(300, 24);
        bar.setRange(0, 60);
        bar.setValue(0);
        bar.show();
        QSignalSpy base(&bar, &QProgressBar::valueChanged);
        QSignalSpy user(&bar, &SlidableProgressBar::valueChangedByUser);
        QSignalSpy release(&bar, &SlidableProgressBar::valueChangedOnRelease);
        // 150 of 300 pixels is half of the range 0 to 60, so the press alone moves the value to
        // 30.
        sendMouse(&bar, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, 150);
        QCOMPARE(bar.value(), 30);
        QCOMPARE(user.count(), 1);
        QCOMPARE(base.count(), 1);
        sendMouse(&bar, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, 150);
        QCOMPARE(release.count(), 1);
        QCOMPARE(release.last().first().toInt(), 30);
        // Pressing where the value already stands changes nothing, so the user signal stays at
        // one, but the release still reports.
        sendMouse(&bar, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, 150);
        sendMouse(&bar, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, 150);
        QCOMPARE(user.count(), 1);
        QCOMPARE(release.count(), 2);

        sendMouse(&bar, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, 150);
        // Positions beyond either edge are clamped to the ends of the range, 0 and 60.
        sendMouse(&bar, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, -40);
        QCOMPARE(bar.value(), 0);
        sendMouse(&bar, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, 400);
        QCOMPARE(bar.value(), 60);
        sendMouse(&bar, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, 400);

        user.clear();
        release.clear();
        // Pressed at 30 and dragged to 60, the left button would have set 6 and then 12; the right
        // one must leave 60 alone.
        sendMouse(&bar, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, 30);
        sendMouse(&bar, QEvent::MouseMove, Qt::NoButton, Qt::RightButton, 60);
        sendMouse(&bar, QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, 60);
        QCOMPARE(bar.value(), 60);
        QCOMPARE(user.count() + release.count(), 0);

        bar.setValue(10);
        QCOMPARE(user.count(), 0); // a value set in code is not the user's
    }

    void slidableEmptyRangeAndWidth()
    {
        SlidableProgressBar bar;
        bar.resize(300, 24);
        bar.setRange(5, 5);
        bar.show();
        // A range of one value has no width to scale the position by, so the press gives the
        // minimum wherever it lands.
        sendMouse(&bar, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, 200);
        QCOMPARE(bar.value(), 5);
        QCOMPARE(bar.chunkWidth(), 0);
        QVERIFY(!TestHelpers::render(&bar).isNull());
        bar.setRange(0, 60);
        bar.resize(0, 24);
        // With no pixels to divide by, a position maps to the minimum.
        QCOMPARE(bar.valueAt(10), 0);
        QCOMPARE(bar.chunkWidth(), 0);
    }

    void slidableChunkWidth_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("width");
        QTest::newRow("zero draws none") << 0 << 0;
        // 1 / 60 of 300 pixels is 5, too narrow for the rounded ends, so the width is raised to
        // 24. Zero is exempt and draws nothing.
        QTest::newRow("one sixtieth keeps twice the radius") << 1 << 24;
        QTest::newRow("half") << 30 << 150;
        QTest::newRow("full") << 60 << 300;
    }

    void slidableChunkWidth()
    {
        QFETCH(int, value);
        QFETCH(int, width);
        SlidableProgressBar bar;
        bar.resize(300, 24);
        bar.setRange(0, 60);
        bar.setValue(value);
        QCOMPARE(bar.chunkWidth(), width);
    }

    void slidableColourSettersSwitchFlagsSilently()
    {
        SlidableProgressBar bar;
        // Switched off before the spies exist, so this call is not counted.
        bar.setGradientEnabled(false);
        QSignalSpy enabled(&bar, &SlidableProgressBar::gradientEnabledChanged);
        QSignalSpy borderEnabled(&bar, &SlidableProgressBar::borderGradientEnabledChanged);
        bar.setGradientColor0(QColor(211, 209, 209)); // equal colour: no flag change
        QVERIFY(!bar.gradientEnabled());
        // A colour that differs switches its gradient on, and a plain border colour switches the
        // border gradient off, in both cases without the flag's own signal.
        bar.setGradientColor0(Qt::red);
        QVERIFY(bar.gradientEnabled());
        bar.setBorderGradientColor1(Qt::red);
        QVERIFY(bar.borderGradientEnabled());
        bar.setBorderColor(Qt::blue);
        QVERIFY(!bar.borderGradientEnabled());
        QCOMPARE(enabled.count() + borderEnabled.count(), 0);

        QSignalSpy size(&bar, &SlidableProgressBar::borderSizeChanged);
        // A difference of about 1e-13 from the current size counts as none, so sizes are compared
        // with a tolerance.
        bar.setBorderSize(1.0000000000001);
        QCOMPARE(size.count(), 0);

        QSignalSpy c0(&bar, &SlidableProgressBar::gradientColor0Changed);
        QSignalSpy dir(&bar, &SlidableProgressBar::gradientDirectionChanged);
        // Colours and flag are already as passed, yet the combined setter announces them, and the
        // direction, once each.
        bar.setGradientColors(bar.gradientColor0(), bar.gradientColor1());
        QCOMPARE(enabled.count(), 1);
        QCOMPARE(c0.count(), 1);
        QCOMPARE(dir.count(), 1);
    }

    void slidableDiagonalGradientSpansCentredSquare()
    {
        SlidableProgressBar bar;
        bar.resize(300, 24);
        bar.setRange(0, 60);
        bar.setValue(60);
        // No border and no rounding, so the pixels read below belong to the gradient alone.
        bar.setBorderSize(0);
        bar.setRadius(0);
        // The square covers x from 138 to 162. Stretched over the full 300 pixels, the gradient
        // would show mixed colours at 20 and 280.
        bar.setGradientColors(Qt::red, Qt::blue, SlidableProgressBar::RightTopToLeftBottom);
        bar.show();
        const QImage image = TestHelpers::render(&bar);
        // Outside the centred 24-pixel square the gradient keeps its end colours.
        QCOMPARE(image.pixelColor(20, 12), QColor(Qt::blue));
        QCOMPARE(image.pixelColor(280, 12), QColor(Qt::red));
        // Named as on the amplifier page, whose rules give the bar its look.
        bar.setObjectName(QStringLiteral("progressbar_dacamp_sound_value"));
        bar.setRadius(12);
        bar.setBorderSize(1.0);
        bar.setValue(35);
        QVERIFY(ThemeSheets::saveOnPageInBothThemes(&bar, QStringLiteral("SlidableProgressBar")));
    }
};

// The .moc include below is needed because a class with Q_OBJECT is defined in a .cpp file.
HALVORIS_TEST_CLASS(TestProgressBars)
#include "tst_progressbars.moc"
