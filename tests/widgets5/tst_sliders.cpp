/*
 * Checks a slider that maps a range of doubles onto integer steps, and a plainer integer slider
 * that reports double clicks on its handle. The number of steps divided by the width of the range
 * gives the scale, and most expected integers follow from it. Input arrives as synchronous events,
 * so results can be compared at once, except for the wheel, whose release comes after a delay and
 * needs the event loop. Releases mark the end of a gesture, while value signals mark single
 * changes.
 */
#include "DoubleClickSlider.h"
#include "DoubleSlider.h"
#include "TestHelpers.h"
#include "TestRegistry.h"
#include "ThemeSheets.h"

#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>

namespace {
// Gives the range -12 to 12 in 10000 steps, a scale of about 416.67 per unit, on which the
// integers in the tests using it rest.
void configureEq(DoubleSlider &slider)
{
    slider.setDoubleRange(-12, 12, DoubleSlider::DefaultSteps);
    slider.setDoubleSingleStep(0.1);
    slider.setDoublePageStep(1);
}

// The button is passed both as the cause and as held, as for a real press.
void doubleClick(QWidget *widget, const QPoint &pos, Qt::MouseButton button)
{
    QMouseEvent event(QEvent::MouseButtonDblClick, pos, widget->mapToGlobal(pos), button, button, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// The delta goes in as the vertical angle, 120 being one notch of a common wheel; the pixel delta
// stays empty.
void wheel(QWidget *widget, int delta)
{
    QWheelEvent event(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}
} // namespace

// QTest runs these slots as tests and pairs a _data slot with the test of the same name.
class TestSliders : public QObject
{
    Q_OBJECT

private slots:
    void eqConfigurationScale()
    {
        DoubleSlider slider;
        configureEq(slider);
        QCOMPARE(slider.scale(), 10000.0 / 24);
        QCOMPARE(slider.minimum(), -5000);
        QCOMPARE(slider.maximum(), 5000);
        // 0.1 times 416.67 is 41.67 and a page of 1 is 416.67, both rounded to the nearest
        // integer.
        QCOMPARE(slider.singleStep(), 42);
        QCOMPARE(slider.pageStep(), 417);
    }

    void doubleValueRounding_data()
    {
        QTest::addColumn<double>("input");
        QTest::addColumn<int>("integer");
        QTest::addColumn<double>("reads");
        // The input is rounded to one decimal before scaling: 3.25 becomes 3.3, and 3.3 times
        // 416.67 is 1375. Scaled directly it would be 1354.
        QTest::newRow("half up") << 3.25 << 1375 << 3.3;
        // Halves go up, not away from zero: -3.25 becomes -3.2, which scales to -1333 and reads
        // back as -3.2 after rounding.
        QTest::newRow("negative half up") << -3.25 << -1333 << -3.2;
        QTest::newRow("tiny negative") << -0.05 << 0 << 0.0;
        QTest::newRow("beyond the range") << 20.0 << 5000 << 12.0;
    }

    void doubleValueRounding()
    {
        QFETCH(double, input);
        QFETCH(int, integer);
        QFETCH(double, reads);
        DoubleSlider slider;
        configureEq(slider);
        slider.setDoubleValue(input);
        QCOMPARE(slider.value(), integer);
        QCOMPARE(slider.doubleValue(), reads);
    }

    void eachChangeAnnouncedOnce()
    {
        DoubleSlider slider;
        configureEq(slider);
        QSignalSpy values(&slider, &DoubleSlider::doubleValueChanged);
        slider.setDoubleValue(3.0);
        QCOMPARE(values.count(), 1);
        QCOMPARE(values.last().first().toDouble(), 3.0);
        slider.setDoubleValue(3.0);
        QCOMPARE(values.count(), 1);
        QSignalSpy ranges(&slider, &DoubleSlider::doubleRangeChanged);
        // The integer bounds stay at -5000 and 5000, so the announcement has to come from
        // comparing the double range.
        slider.setDoubleRange(-6, 6, DoubleSlider::DefaultSteps);
        QCOMPARE(ranges.count(), 1);
        slider.setDoubleRange(-6, 6, DoubleSlider::DefaultSteps);
        QCOMPARE(ranges.count(), 1);
    }

    void newRangeKeepsIntegerPosition()
    {
        DoubleSlider slider;
        slider.setDoubleRange(0, 2, DoubleSlider::DefaultSteps);
        slider.setDoubleValue(1.0);
        QCOMPARE(slider.value(), 5000);
        // The scale doubles from 5000 to 10000 per unit, but the position stays at 5000, so the
        // value reads 0.5 instead of 1.0. Callers that want to keep the double value must set it
        // again.
        slider.setDoubleRange(0, 1, DoubleSlider::DefaultSteps);
        QCOMPARE(slider.value(), 5000);
        QCOMPARE(slider.doubleValue(), 0.5);
        // An empty range would mean dividing by zero; the scale falls back to 100.
        slider.setDoubleRange(3, 3, DoubleSlider::DefaultSteps);
        QCOMPARE(slider.scale(), 100.0);
    }

    void constructorAppliesDefaultRange()
    {
        DoubleSlider slider;
        QCOMPARE(slider.doubleMaximum(), 1.0);
        // Moves the integer side to its end to show that both ends agree without any range having
        // been set.
        slider.setValue(slider.maximum());
        QCOMPARE(slider.doubleValue(), 1.0);
        QCOMPARE(slider.doublePageStep(), 0.1);
    }

    void silentValueKeepsBlockingState()
    {
        DoubleSlider slider;
        configureEq(slider);
        QSignalSpy values(&slider, &DoubleSlider::doubleValueChanged);
        slider.setDoubleValueSilently(2.0);
        QCOMPARE(slider.doubleValue(), 2.0);
        QCOMPARE(values.count(), 0);
        QVERIFY(!slider.signalsBlocked());
        // The silent setter has to restore the earlier blocking state, not simply unblock, or it
        // would undo a caller's own block.
        slider.blockSignals(true);
        slider.setDoubleValueSilently(1.0);
        QVERIFY(slider.signalsBlocked());
    }

    void wheelBurstReleasesOnce()
    {
        DoubleSlider slider;
        configureEq(slider);
        // A short interval keeps the test quick; the release follows once the wheel has been quiet
        // for that long.
        slider.setWheelReleaseInterval(30);
        QSignalSpy released(&slider, &DoubleSlider::dsliderReleased);
        wheel(&slider, 120);
        wheel(&slider, 120);
        wheel(&slider, 120);
        // No event loop has run since the first notch, so a timed release cannot have come yet.
        QCOMPARE(released.count(), 0);
        QVERIFY(released.wait(2000));
        QCOMPARE(released.count(), 1);
        QCOMPARE(released.last().first().toDouble(), slider.doubleValue());
        // Waits well past the 30 ms interval to catch a second release from the same burst.
        QVERIFY(!released.wait(100));
    }

    // Key steps end their gesture when the key is let go: a held key's repeats are one gesture, a key that moved
    // nothing (at the end of the range) none, and steps whose key the focus left before it was let go end then.
    void keyStepsReleaseWhenTheKeyIsLetGo()
    {
        DoubleSlider slider;
        configureEq(slider);
        slider.setOrientation(Qt::Vertical);
        QSignalSpy released(&slider, &DoubleSlider::dsliderReleased);
        QTest::keyPress(&slider, Qt::Key_PageUp);
        // The key held: the system repeats it as a release and a press, both marked as repeats.
        for (QEvent::Type type : { QEvent::KeyRelease, QEvent::KeyPress }) {
            // The last argument marks the event as a repeat, so the repeated release must not end
            // the gesture.
            QKeyEvent repeat(type, Qt::Key_PageUp, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(&slider, &repeat);
        }
        QCOMPARE(released.count(), 0);
        QTest::keyRelease(&slider, Qt::Key_PageUp);
        QCOMPARE(released.count(), 1);
        // Two page steps of 417 give 834, which reads as 2.0.
        QCOMPARE(released.last().first().toDouble(), 2.0);

        // Puts the slider at its maximum without a signal, so that Up has nowhere to go and no
        // gesture starts.
        slider.setDoubleValueSilently(12.0);
        QTest::keyClick(&slider, Qt::Key_Up);
        QCOMPARE(released.count(), 1);

        QTest::keyPress(&slider, Qt::Key_Down);
        QFocusEvent focusLeft(QEvent::FocusOut);
        QApplication::sendEvent(&slider, &focusLeft);
        QCOMPARE(released.count(), 2);
        // One step down from 5000 is 4958, which reads as 11.9.
        QCOMPARE(released.last().first().toDouble(), 11.9);
        // The focus loss has already ended the gesture, so the late key release must not end it
        // twice.
        QTest::keyRelease(&slider, Qt::Key_Down);
        QCOMPARE(released.count(), 2);

        // A receiver that puts the value back (a device that did not take it) still sees the step end.
        connect(&slider, &DoubleSlider::doubleValueChanged, &slider, [&slider] { slider.setDoubleValueSilently(5.0); });
        // Up moves 4958 to 5000 and the receiver sets 5.0 in its place. Being silent, that call
        // does not trigger the receiver again, and the release reports the value that stands at
        // the end.
        QTest::keyClick(&slider, Qt::Key_Up);
        QCOMPARE(released.count(), 3);
        QCOMPARE(released.last().first().toDouble(), 5.0);
    }

    void doubleClicks_data()
    {
        QTest::addColumn<bool>("onHandle");
        // The button travels as an int and is cast back in the test.
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("clicked");
        QTest::addColumn<int>("clickedHandle");
        QTest::newRow("groove") << false << int(Qt::LeftButton) << 1 << 0;
        QTest::newRow("handle") << true << int(Qt::LeftButton) << 1 << 1;
        QTest::newRow("right button") << true << int(Qt::RightButton) << 0 << 0;
    }

    void doubleClicks()
    {
        QFETCH(bool, onHandle);
        QFETCH(int, button);
        QFETCH(int, clicked);
        QFETCH(int, clickedHandle);
        DoubleSlider slider;
        configureEq(slider);
        slider.resize(32, 200);
        slider.setDoubleValue(-6);
        slider.show();
        QStringList order;
        connect(&slider, &DoubleSlider::doubleClicked, [&] { order << QStringLiteral("any"); });
        connect(&slider, &DoubleSlider::doubleClickedHandle, [&] { order << QStringLiteral("handle"); });
        const QRect handle = slider.handleRect();
        // For the groove, picks the end of the slider away from the handle, so the click cannot
        // hit it.
        const QPoint pos = onHandle ? handle.center() : QPoint(handle.center().x(), handle.top() > 100 ? 5 : 195);
        doubleClick(&slider, pos, Qt::MouseButton(button));
        QCOMPARE(order.count(QStringLiteral("any")), clicked);
        QCOMPARE(order.count(QStringLiteral("handle")), clickedHandle);
        // On the handle both signals are sent, the general one first.
        if (!order.isEmpty())
            QCOMPARE(order.first(), QStringLiteral("any"));

        DoubleClickSlider fader;
        fader.setRange(-60, 12);
        fader.setValue(-6);
        fader.resize(32, 200);
        fader.show();
        QSignalSpy faderClicked(&fader, &DoubleClickSlider::doubleClicked);
        const QRect faderHandle = fader.handleRect();
        doubleClick(&fader,
                    onHandle ? faderHandle.center()
                             : QPoint(faderHandle.center().x(), faderHandle.top() > 100 ? 5 : 195),
                    Qt::MouseButton(button));
        // This slider reports handle clicks alone, so a click on the groove counts as none here,
        // unlike above.
        QCOMPARE(faderClicked.count(), clickedHandle);
        if (clickedHandle)
            QCOMPARE(faderClicked.last().first().toInt(), -6);
    }

    void handleBorderIsDrawnOnlyWithBothColours()
    {
        DoubleSlider slider;
        configureEq(slider);
        slider.resize(32, 200);
        slider.show();
        const QImage plain = TestHelpers::render(&slider);
        slider.setBorderWidth(2);
        slider.setBorderGradientColor0(Qt::red);
        // With one colour set the image must equal the plain one, even though the width is already
        // 2.
        QCOMPARE(TestHelpers::render(&slider), plain);
        slider.setBorderGradientColor1(Qt::red);
        const QImage bordered = TestHelpers::render(&slider);
        const QRect handle = slider.handleRect();
        // One pixel below the handle's top is inside the 2-pixel border, and two equal colours
        // make the gradient plain red there.
        QCOMPARE(bordered.pixelColor(handle.center().x(), handle.top() + 1), QColor(Qt::red));
        QSignalSpy width(&slider, &DoubleSlider::borderWidthChanged);
        // The sum really differs from 2.0 as a double, so the silence shows a comparison with
        // tolerance.
        slider.setBorderWidth(2.0 + 1e-15);
        QCOMPARE(width.count(), 0);
        QVERIFY(ThemeSheets::saveOnPageInBothThemes(&slider, QStringLiteral("DoubleSlider")));
    }
};

// The .moc include must stay, since the Q_OBJECT class above is defined in this .cpp file.
HALVORIS_TEST_CLASS(TestSliders)
#include "tst_sliders.moc"
