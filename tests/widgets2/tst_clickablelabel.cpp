/*
 * Drives a text label that acts as a button: a short left click flips its state and emits two
 * signals, a held press repeats on a timer, and long text can be cut to the width with the full
 * text in the tool tip. Whole clicks go through QTest, while presses, releases and moves that must
 * come apart are sent by MouseInput. The repeat is watched through its signal and through the
 * label's child timer, so a test can tell that it has stopped without waiting for silence.
 */
#include "ClickableLabel.h"
#include "MouseInput.h"
#include "TestHelpers.h"
#include "TestRegistry.h"
#include "ThemeSheets.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {
bool repeatTimerRunning(const ClickableLabel &label)
{
    // Takes the first timer found below the label, so a second one inside the label could be
    // picked by mistake. Without a timer the answer is false.
    const QTimer *timer = label.findChild<QTimer *>();
    return timer && timer->isActive();
}
} // namespace

class TestClickableLabel : public QObject
{
    Q_OBJECT

private slots:
    void shortClicksToggleAndReport()
    {
        ClickableLabel label(QStringLiteral("x"));
        label.resize(60, 20);
        QSignalSpy toggled(&label, &ClickableLabel::toggled);
        QSignalSpy clicked(&label, &ClickableLabel::clicked);
        // Both signals write to one list, because separate spies count their own signal but can't
        // show which came first.
        QList<QString> order;
        connect(&label, &ClickableLabel::toggled, this, [&] { order << QStringLiteral("toggled"); });
        connect(&label, &ClickableLabel::clicked, this, [&] { order << QStringLiteral("clicked"); });

        QTest::mouseClick(&label, Qt::LeftButton);
        QCOMPARE(toggled.size(), 1);
        QCOMPARE(toggled.at(0).at(0).toBool(), true);
        QCOMPARE(clicked.at(0).at(0).toBool(), true);
        QCOMPARE(order, (QList<QString> { QStringLiteral("toggled"), QStringLiteral("clicked") }));

        QTest::mouseClick(&label, Qt::LeftButton);
        QCOMPARE(toggled.at(1).at(0).toBool(), false);
        QCOMPARE(clicked.at(1).at(0).toBool(), false);
    }

    void otherButtonsAndStrayReleasesEmitNothing()
    {
        ClickableLabel label(QStringLiteral("x"));
        label.resize(60, 20);
        QSignalSpy clicked(&label, &ClickableLabel::clicked);
        QSignalSpy toggled(&label, &ClickableLabel::toggled);
        QTest::mouseClick(&label, Qt::RightButton);
        // A release without its press must not count as a click.
        MouseInput::release(&label, QPoint(5, 5));
        QCOMPARE(clicked.size(), 0);
        QCOMPARE(toggled.size(), 0);
    }

    void holdingRepeatsWithoutClicking()
    {
        ClickableLabel label(QStringLiteral("-"));
        label.resize(60, 20);
        label.setLongPressIntervals(20, 5);
        QSignalSpy repeat(&label, &ClickableLabel::longPressTriggered);
        QSignalSpy clicked(&label, &ClickableLabel::clicked);
        QSignalSpy toggled(&label, &ClickableLabel::toggled);

        MouseInput::press(&label, QPoint(5, 5));
        // Three reports can't come from a long press that fires just once, so they prove the
        // repeat.
        QVERIFY(TestHelpers::waitUntil([&] { return repeat.size() >= 3; }));
        MouseInput::release(&label, QPoint(5, 5));
        // May be more than three, as the wait only sets a lower limit; the last check compares
        // with this number.
        const int fired = repeat.size();
        QCOMPARE(repeat.at(0).at(0).toBool(), false);
        QCOMPARE(clicked.size(), 0);
        QCOMPARE(toggled.size(), 0);

        // Released: the repeat timer is stopped, so nothing more arrives.
        QVERIFY(!repeatTimerRunning(label));
        QCOMPARE(repeat.size(), fired);
    }

    void movingCancelsOnlyAnActiveRepeat()
    {
        ClickableLabel label(QStringLiteral("+"));
        label.resize(60, 40);
        label.setLongPressIntervals(20, 5);
        QSignalSpy repeat(&label, &ClickableLabel::longPressTriggered);
        QSignalSpy clicked(&label, &ClickableLabel::clicked);

        // A move before the long press fires cancels nothing.
        MouseInput::press(&label, QPoint(5, 5));
        // No event loop runs between the press and this move, so the long press can't have fired
        // yet.
        MouseInput::moveHeld(&label, QPoint(20, 5));
        // The first report shows that the repeat is running, which the next move, from (20, 5) to
        // (20, 20), depends on.
        QVERIFY(TestHelpers::waitUntil([&] { return repeat.size() >= 1; }));

        // A 15 px move during the repeat stops it, and the release emits nothing.
        MouseInput::moveHeld(&label, QPoint(20, 20));
        QVERIFY(!repeatTimerRunning(label));
        MouseInput::release(&label, QPoint(20, 20));
        QCOMPARE(clicked.size(), 0);
    }

    void elisionFollowsWidthWithToolTip()
    {
        ClickableLabel label;
        label.show(); // hidden widgets get their resize events only when shown
        label.setElideEnabled(true);
        const QString text = QStringLiteral("A preset name far too long to fit eighty pixels");
        label.setText(text);
        // Checks the test's own premise: in a tiny font the text would fit into 80 pixels and
        // nothing would be cut.
        QVERIFY(QFontMetrics(label.font()).horizontalAdvance(text) > 100);
        label.resize(80, 20);
        QVERIFY(label.text() != text);
        // U+2026 is the single ellipsis character, not three dots.
        QVERIFY(label.text().endsWith(QChar(0x2026)));
        QCOMPARE(label.toolTip(), text);
        // A zero width hint lets a layout make the label narrower than its text.
        QCOMPARE(label.sizeHint().width(), 0);
        QCOMPARE(label.minimumSizeHint().width(), 0);

        // Growing has to bring back the text as it was set, so the label can't work from its
        // shortened text alone.
        label.resize(QFontMetrics(label.font()).horizontalAdvance(text) + 10, 20);
        QCOMPARE(label.text(), text);
        QVERIFY(label.toolTip().isEmpty());

        label.setText(QString());
        QVERIFY(label.text().isEmpty());
        QVERIFY(label.toolTip().isEmpty());
    }

    void withoutElisionEveryRefreshClearsACallersToolTip_data()
    {
        QTest::addColumn<QString>("trigger");
        for (const char *trigger : { "setText", "resize", "font", "style" })
            QTest::newRow(trigger) << QString::fromLatin1(trigger);
    }

    void withoutElisionEveryRefreshClearsACallersToolTip()
    {
        QFETCH(QString, trigger);
        ClickableLabel label;
        label.show();
        const QString text = QStringLiteral("A preset name far too long to fit eighty pixels");
        label.resize(80, 20);
        label.setText(text);
        QCOMPARE(label.text(), text);
        // Without elision the hint still follows the text, here wider than the label itself.
        QVERIFY(label.sizeHint().width() > 80);

        // Set after the text and the size, so only the trigger below can have cleared it.
        label.setToolTip(QStringLiteral("caller's tip"));
        if (trigger == QLatin1String("setText"))
            label.setText(text);
        else if (trigger == QLatin1String("resize"))
            label.resize(90, 20);
        else if (trigger == QLatin1String("font"))
            label.setFont(QFont(label.font().family(), 20));
        else
            label.setStyleSheet(QStringLiteral("QLabel { color: red; }"));
        QVERIFY(label.toolTip().isEmpty());
        QCOMPARE(label.text(), text);
    }

    void switchingElisionOffRestoresTheSizePolicy()
    {
        ClickableLabel label(QStringLiteral("abc"));
        // 33 is not the default minimum, so the last check tells a restored value from one merely
        // reset.
        label.setMinimumWidth(33);
        const QSizePolicy before = label.sizePolicy();
        label.setElideEnabled(true);
        QCOMPARE(label.sizePolicy().horizontalPolicy(), QSizePolicy::Ignored);
        // A minimum left in place would stop a layout from shrinking the label further.
        QCOMPARE(label.minimumWidth(), 0);
        label.setElideEnabled(false);
        QCOMPARE(label.sizePolicy(), before);
        QCOMPARE(label.minimumWidth(), 33);
    }

    void looks()
    {
        ClickableLabel label;
        label.setElideEnabled(true);
        label.setText(QStringLiteral("配置方案 一个很长很长的名字"));
        label.resize(120, 28);
        QVERIFY(ThemeSheets::saveOnPageInBothThemes(&label, QStringLiteral("ClickableLabel")));
        // The tool tip is filled only while the text is cut, so this shows that the label was in
        // its elided state.
        QVERIFY(!label.toolTip().isEmpty());
    }

    void outsideTextIsNeverRichText()
    {
        // With automatic format detection, Qt would read this string as HTML and hide the tags.
        ClickableLabel label(QStringLiteral("<b>name</b>"));
        QCOMPARE(label.textFormat(), Qt::PlainText);
    }
};

HALVORIS_TEST_CLASS(TestClickableLabel)
#include "tst_clickablelabel.moc"
