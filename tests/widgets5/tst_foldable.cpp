/*
 * Clicks the header of a FoldableWidget and checks that its content hides at once, then grows back
 * through an animation to the full height of what it holds. Both tests shorten that animation and
 * wait for it to stop before they measure. Between them they change the content's height in two
 * ways, by adding an entry while folded and by applying a larger font, so a height remembered from
 * earlier would fail.
 */
#include "ClickableLabel.h"
#include "FoldableWidget.h"
#include "TestHelpers.h"
#include "TestRegistry.h"
#include "ThemeSheets.h"

#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {
// The fixed height gives the content a known minimum to compare with. The label has no parent yet;
// the callers pass it directly to addContentWidget.
QLabel *entry(const QString &text, int height)
{
    auto *label = new QLabel(text);
    label->setFixedHeight(height);
    return label;
}
} // namespace

class TestFoldable : public QObject
{
    Q_OBJECT

private slots:
    // The column holds object names, which the test looks up with findChild; renaming a header
    // part in the widget breaks the lookup.
    void foldsAndUnfoldsFromAnyHeaderPart_data()
    {
        QTest::addColumn<QString>("clickOn");
        QTest::newRow("title button") << "btn_foldable_title";
        QTest::newRow("header text") << "ClickableLabel_toggleName";
    }

    void foldsAndUnfoldsFromAnyHeaderPart()
    {
        QFETCH(QString, clickOn);
        FoldableWidget section(QStringLiteral("左耳"), QStringLiteral("噪声控制"));
        section.addContentWidget(entry(QStringLiteral("first"), 40));
        section.resize(360, 200);
        section.show();
        QVERIFY(TestHelpers::waitExposed(&section));
        // Set before the first click, so that the unfolding below takes 20 ms and the 2000 ms
        // limit is only reached on failure.
        section.foldAnimation()->setDuration(20);
        auto *title = section.findChild<QPushButton *>(QStringLiteral("btn_foldable_title"));
        QVERIFY(!title->isChecked());
        QVERIFY(section.contentWidget()->isVisible());
        QWidget *target = section.findChild<QWidget *>(clickOn);
        QVERIFY(target);

        QTest::mouseClick(target, Qt::LeftButton);
        QVERIFY(title->isChecked());
        QVERIFY(!section.contentWidget()->isVisible()); // hidden at once

        section.addContentWidget(entry(QStringLiteral("second"), 40)); // counted in the next unfolding
        // Read while still folded, after the second entry went in, so it is the height that the
        // coming unfolding has to reach.
        const int expected = section.contentWidget()->sizeHint().height();
        QTest::mouseClick(target, Qt::LeftButton);
        QVERIFY(!title->isChecked());
        QVERIFY(section.contentWidget()->isVisible());
        QCOMPARE(section.foldAnimation()->direction(), QAbstractAnimation::Forward);
        QCOMPARE(section.foldAnimation()->startValue().toInt(), 0);
        QVERIFY(TestHelpers::waitUntil([&] { return section.foldAnimation()->state() == QAbstractAnimation::Stopped; },
                                       2000));
        QCOMPARE(section.contentWidget()->maximumHeight(), expected);
        // Two entries of 40 px need at least 80 px; without this check a hint that missed the
        // second entry could still equal the maximum height.
        QVERIFY(expected >= 2 * 40);
        QVERIFY(ThemeSheets::saveOnPageInBothThemes(&section, QStringLiteral("FoldableWidget")));
    }

    // A sheet that makes the content taller after it was added (a page polished when first shown) does not cut it
    // after a fold and an unfold.
    void unfoldingFitsContentThatGrewLater()
    {
        FoldableWidget section(QStringLiteral("音量校准"), QString());
        auto *value = new QLabel(QStringLiteral("当前音量 : 0"));
        section.addContentWidget(value);
        section.resize(360, 300);
        section.show();
        QVERIFY(TestHelpers::waitExposed(&section));
        section.foldAnimation()->setDuration(20);
        // Applied after the label was added, so the height measured at that time is now too small
        // for 40 px text. Processing events lets the new style and layout take effect before
        // folding.
        section.setStyleSheet(QStringLiteral("QLabel { font-size: 40px; }"));
        QCoreApplication::processEvents();
        auto *title = section.findChild<QPushButton *>(QStringLiteral("btn_foldable_title"));
        // The first click folds and the second unfolds; no wait is needed between them, as only
        // the unfolding has to run to its end.
        title->click();
        title->click();
        QVERIFY(TestHelpers::waitUntil([&] { return section.foldAnimation()->state() == QAbstractAnimation::Stopped; },
                                       2000));
        QCoreApplication::processEvents();
        // The limit left by the animation must equal the present size hint; a smaller one would
        // cut the enlarged text.
        QCOMPARE(section.contentWidget()->maximumHeight(), section.contentWidget()->sizeHint().height());
        QVERIFY2(value->height() >= value->sizeHint().height(),
                 qPrintable(QStringLiteral("%1 of %2 px").arg(value->height()).arg(value->sizeHint().height())));
    }
};

HALVORIS_TEST_CLASS(TestFoldable)
#include "tst_foldable.moc"
