/*
 * Checks a sliding switch and the widget that pairs it with a status label. Toggling with
 * setChecked() emits stateChanged and animates the knob offset between 2 (off) and 24 (on), so
 * those tests wait through knobSettlesAt(); setCheckedSilently() moves the knob at once and is
 * checked directly. The pair widget sends linkedChanged after its label text has been updated.
 * Pixel probes and saved pictures cover the painting.
 */
#include "Globals.h"
#include "Looks.h"
#include "SwitchButton.h"
#include "SwitchButtonWidget.h"
#include "TestHelpers.h"
#include "TestRegistry.h"
#include "ThemeSheets.h"

#include <QLabel>
#include <QPropertyAnimation>
#include <QSignalSpy>
#include <QTest>

namespace {

// qFuzzyCompare is relative and of no use against 0, which does not matter while the rest
// positions are 2 and 24. Gives up after 3 seconds.
bool knobSettlesAt(const SwitchButton &button, double offset)
{
    return TestHelpers::waitUntil([&] { return qFuzzyCompare(button.offset(), offset); }, 3000);
}

} // namespace

class TestSwitch : public QObject
{
    Q_OBJECT

private slots:
    void newSwitchTakesTheAccentColours()
    {
        const QColor previous = GLOB_AccentGradientStart;
        GLOB_AccentGradientStart = QColor(1, 2, 3);
        SwitchButton button;
        // Restored before the first check, because a failing QCOMPARE leaves the function at once
        // and would pass the changed accent on to later tests. The button still reports (1, 2, 3),
        // so it keeps the colour it took at construction.
        GLOB_AccentGradientStart = previous;
        QCOMPARE(button.gradientColor0(), QColor(1, 2, 3));
        QCOMPARE(button.gradientColor1(), GLOB_AccentGradientEnd);
        QCOMPARE(button.size(), QSize(54, 32));
        QCOMPARE(button.objectName(), QStringLiteral("switchButton"));
    }

    void animationEndsAtTheLastState()
    {
        SwitchButton button;
        button.findChild<QPropertyAnimation *>()->setDuration(20); // where the knob ends is what counts
        QSignalSpy spy(&button, &SwitchButton::stateChanged);
        button.setChecked(true);
        QCOMPARE(spy.count(), 1);
        QVERIFY(knobSettlesAt(button, 24.0)); // width - height + 2
        // Two toggles in a row end where the last one points.
        button.setChecked(false);
        button.setChecked(true);
        // One signal from the first setChecked(true) and one from each of the two toggles make 3.
        // The next off makes 4, and repeating off adds none.
        QCOMPARE(spy.count(), 3);
        QVERIFY(knobSettlesAt(button, 24.0));
        button.setChecked(false);
        QVERIFY(knobSettlesAt(button, 2.0));
        button.setChecked(false);
        QCOMPARE(spy.count(), 4);
    }

    void silentSetJumpsWithoutSignal()
    {
        SwitchButton button;
        QSignalSpy spy(&button, &SwitchButton::stateChanged);
        button.setChecked(true); // animating towards on
        // Has to end the running animation as well as set the offset, otherwise the knob would
        // slide on towards 24.
        button.setCheckedSilently(false);
        QCOMPARE(button.offset(), 2.0);
        QVERIFY(!button.isChecked());
        button.setCheckedSilently(true);
        QCOMPARE(button.offset(), 24.0);
        QCOMPARE(spy.count(), 1);
        // The knob stays put: no animation was left running.
        QTest::qWait(0);
        QCOMPARE(button.offset(), 24.0);
    }

    void mousePresses_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("clickable");
        QTest::addColumn<bool>("toggles");
        QTest::newRow("left") << int(Qt::LeftButton) << true << true;
        QTest::newRow("right") << int(Qt::RightButton) << true << false;
        QTest::newRow("left, not clickable") << int(Qt::LeftButton) << false << false;
    }

    void mousePresses()
    {
        QFETCH(int, button);
        QFETCH(bool, clickable);
        QFETCH(bool, toggles);
        SwitchButton sw;
        sw.setClickable(clickable);
        QCOMPARE(sw.testAttribute(Qt::WA_TransparentForMouseEvents), !clickable);
        // Sent straight to the switch, even where the attribute would let it pass through.
        QTest::mousePress(&sw, Qt::MouseButton(button), Qt::NoModifier, QPoint(10, 10));
        QCOMPARE(sw.isChecked(), toggles);
    }

    void switchKnobPixels()
    {
        SwitchButton sw;
        sw.setGraphicsEffect(nullptr); // the shadow is not under test
        // The knob centre lies 14 to the right of the offset: 24 + 14 = 38 when on, 2 + 14 = 16
        // when off. The probes use y = 16, half the height of 32.
        sw.setCheckedSilently(true);
        const QImage on = TestHelpers::render(&sw);
        QVERIFY(Looks::near(on.pixelColor(38, 16), QColor(255, 255, 255), 8)); // knob centre at x = 26 + 12
        QVERIFY(on.pixelColor(10, 16).alpha() == 255); // gradient track
        sw.setCheckedSilently(false);
        const QImage off = TestHelpers::render(&sw);
        QVERIFY(Looks::near(off.pixelColor(16, 16), QColor(255, 255, 255), 8));
        QCOMPARE(off.pixelColor(45, 16).alpha(), 68);
    }

    void statusLabelFollowsTheSwitch()
    {
        SwitchButtonWidget widget;
        QLabel *label = widget.statusLabel();
        QCOMPARE(label->text(), QStringLiteral("未连接"));
        QVERIFY(label->styleSheet().contains(QStringLiteral("#ff888888")));

        QStringList seen;
        // The handler reads the label at the moment of the signal, so the entry "1:已连接" shows that
        // the text was set before linkedChanged went out.
        connect(&widget, &SwitchButtonWidget::linkedChanged, this,
                [&](bool linked) { seen << QStringLiteral("%1:%2").arg(linked).arg(label->text()); });
        widget.switchButton()->setChecked(true);
        QCOMPARE(seen, QStringList({ QStringLiteral("1:已连接") }));
        QVERIFY(label->styleSheet().contains(QStringLiteral("#ccffffff")));

        // New texts show at once for the current state; the first one is for on, the second for
        // off.
        widget.setStatusTexts(QStringLiteral("开"), QStringLiteral("关"));
        QCOMPARE(label->text(), QStringLiteral("开"));
        widget.switchButton()->setChecked(false);
        QCOMPARE(label->text(), QStringLiteral("关"));
    }

    void textColourNotifiesOnChangeOnly()
    {
        SwitchButtonWidget widget;
        QSignalSpy spy(&widget, &SwitchButtonWidget::checkTextColorChanged);
        widget.setCheckTextColor(widget.checkTextColor());
        QCOMPARE(spy.count(), 0);
        widget.setCheckTextColor(Qt::red);
        QCOMPARE(spy.count(), 1);
    }

    void looks()
    {
        SwitchButtonWidget widget;
        widget.resize(200, 40);
        ThemeSheets::saveOnPageInBothThemes(&widget, QStringLiteral("SwitchButtonWidget_off"));
        widget.switchButton()->setCheckedSilently(true);
        // The silent setter emits no stateChanged, so the label is refreshed by hand to match the
        // switch in the picture.
        widget.updateStatusLabel();
        ThemeSheets::saveOnPageInBothThemes(&widget, QStringLiteral("SwitchButtonWidget_on"));
    }
};

HALVORIS_TEST_CLASS(TestSwitch)
#include "tst_switch.moc"
