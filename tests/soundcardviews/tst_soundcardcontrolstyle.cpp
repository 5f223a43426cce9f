/*
 * Checks the button looks and dials that SoundCardControlStyle sets up. The button slots install a
 * counting proxy style, call a helper and compare the "state" property with the number of
 * polishes, and for the sync helper also with the map of stored states. The dial slots build a
 * dial through a factory function and read its settings back through getters. Each slot makes its
 * own widgets, so nothing carries over from one to the next.
 */
#include "BidirectionalDial.h"
#include "GradientDial.h"
#include "SoundCardControlStyle.h"
#include "TestRegistry.h"

#include <QProxyStyle>
#include <QPushButton>
#include <QTest>
#include <memory>

namespace {

// Counts re-polishes: the style sheets re-evaluate a button exactly when its look was renewed.
class PolishCounter : public QProxyStyle
{
public:
    int count = 0;
    using QProxyStyle::polish;
    // Overriding the widget overload alone would hide the palette and application overloads, hence
    // the using declaration above.
    void polish(QWidget *widget) override
    {
        ++count;
        QProxyStyle::polish(widget);
    }
};

} // namespace

class TestSoundCardControlStyle : public QObject
{
    Q_OBJECT

private slots:
    void syncState_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<int>("stored"); // -1: no entry
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("renewed");
        QTest::addColumn<int>("entry"); // -1: still no entry

        // An absent entry counts as not selected. A button that already looks normal is left
        // untouched, and no 0 is written for it.
        QTest::newRow("normal, absent, normal") << "normal" << -1 << false << false << -1;
        QTest::newRow("selected, 1, selected") << "selected" << 1 << true << false << 1;
        // An empty state stands for a property that was never set. The look must then be applied
        // and recorded even when the button is not selected.
        QTest::newRow("never set, absent, normal") << "" << -1 << false << true << 0;
        QTest::newRow("never set, absent, selected") << "" << -1 << true << true << 1;
        // When look and record disagree, both end at the requested value, whichever of the two was
        // out of date.
        QTest::newRow("stale record") << "selected" << 0 << true << true << 1;
        QTest::newRow("stale look") << "normal" << 1 << true << true << 1;
        QTest::newRow("switched off") << "selected" << 1 << false << true << 0;
    }

    void syncState()
    {
        QFETCH(QString, state);
        QFETCH(int, stored);
        QFETCH(bool, selected);
        QFETCH(bool, renewed);
        QFETCH(int, entry);
        // Declared before the button so that it is destroyed after it, because setStyle does not
        // take ownership of the style.
        PolishCounter polishes;
        QPushButton button;
        if (!state.isEmpty())
            button.setProperty("state", state);
        QMap<int, int> states;
        if (stored >= 0)
            states[9] = stored;
        button.setStyle(&polishes);
        // Installing the style already polishes the button, so counting starts again from zero
        // here.
        polishes.count = 0;

        SoundCardControlStyle::syncButtonSelectedState(&button, selected, states, 9);
        // Without a renewal the property must still hold what it held before the call, which is
        // the last branch.
        QCOMPARE(button.property("state").toString(),
                 selected      ? QStringLiteral("selected")
                     : renewed ? QStringLiteral("normal")
                               : state);
        // Compared as yes or no, since one renewal may polish more than once.
        QCOMPARE(polishes.count > 0, renewed);
        QCOMPARE(states.contains(9), entry >= 0);
        if (entry >= 0)
            QCOMPARE(states.value(9), entry);
        // The size check also catches an entry written under a key other than 9.
        QCOMPARE(states.size(), entry >= 0 ? 1 : 0);
    }

    void setState()
    {
        PolishCounter polishes;
        QPushButton button;
        button.setStyle(&polishes);
        polishes.count = 0;
        SoundCardControlStyle::setButtonSelectedState(&button, false);
        QCOMPARE(button.property("state").toString(), QStringLiteral("normal"));
        const int afterFirst = polishes.count;
        // The first call has to act even for false, because a fresh button has no state yet.
        // Asking for the same state again must cost no further polish.
        QVERIFY(afterFirst > 0);
        SoundCardControlStyle::setButtonSelectedState(&button, false);
        QCOMPARE(polishes.count, afterFirst);
        SoundCardControlStyle::setButtonSelectedState(&button, true);
        QCOMPARE(button.property("state").toString(), QStringLiteral("selected"));
        QVERIFY(polishes.count > afterFirst);
    }

    void monitoringGainDial()
    {
        // The dial comes back without a parent, so the unique_ptr has to own it. The factory takes
        // a long run of plain integers that would still compile if swapped, which is why so many
        // getters are read back.
        std::unique_ptr<BidirectionalDial> dial(SoundCardControlStyle::createBidirectionalDial(
            QStringLiteral("dial_monitor_gain"), BidirectionalDial::TriangleShape, 0, 100, 50, 50, false, false, 8, 4,
            8, 5, 4, 16, 3, 1, 10, 2, 6, 6, 10));
        QVERIFY(!dial->parent());
        QCOMPARE(dial->objectName(), QStringLiteral("dial_monitor_gain"));
        QCOMPARE(dial->knobShape(), BidirectionalDial::TriangleShape);
        QCOMPARE(dial->minimum(), 0);
        QCOMPARE(dial->maximum(), 100);
        QCOMPARE(dial->origin(), 50);
        QCOMPARE(dial->value(), 50);
        QVERIFY(!dial->showMajorTickLabels());
        QCOMPARE(dial->outerRingWidth(), 8);
        // The colours are not among the arguments, so these values come with the dial the factory
        // returns.
        QCOMPARE(dial->outerRingColor(), QColor(QStringLiteral("#050505")));
        QCOMPARE(dial->rightGradientEndColor(), QColor(QStringLiteral("#A0D8FF")));
        QCOMPARE(dial->knobRadius(), 5);
        QCOMPARE(dial->majorTickLength(), 16);
        QCOMPARE(dial->minorTickWidth(), 2);
        QCOMPARE(dial->tickLabelGap(), 6);
        QCOMPARE(dial->progressTrackGap(), 6);
        QCOMPARE(dial->trackKnobGap(), 10);
    }

    void gradientDial()
    {
        // This factory takes no origin: the numbers after the name begin with the range, 0 to 60,
        // and the start value 30.
        std::unique_ptr<GradientDial> dial(SoundCardControlStyle::createGradientDial(
            QStringLiteral("dial_input_gain"), 0, 60, 30, 8, 4, 8, 5, 7, 12, 3, 2, 8, 2, 4, 6));
        QVERIFY(!dial->parent());
        QCOMPARE(dial->objectName(), QStringLiteral("dial_input_gain"));
        QCOMPARE(dial->maximum(), 60);
        QCOMPARE(dial->value(), 30);
        QCOMPARE(dial->gradientMidColor(), QColor(QStringLiteral("#F0F0F0")));
        QCOMPARE(dial->gradientEndColor(), QColor(QStringLiteral("#FFB060")));
        QCOMPARE(dial->knobColor(), QColor(QStringLiteral("#CCCCCC")));
        // Of the later arguments, the 7 comes back as the number of major ticks and the last one,
        // 6, as the tick gap.
        QCOMPARE(dial->majorTickCount(), 7);
        QCOMPARE(dial->minorTickLength(), 8);
        QCOMPARE(dial->tickOffset(), 4);
        QCOMPARE(dial->tickGap(), 6);
    }
};

HALVORIS_TEST_CLASS(TestSoundCardControlStyle)
#include "tst_soundcardcontrolstyle.moc"
