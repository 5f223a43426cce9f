/*
 * Checks gradient buttons and the button bar by rendering them and probing single pixels, and by
 * counting their signals. Probes sit where only one thing can show, such as the middle of an icon,
 * a border or an empty corner, with a tolerance where edges are antialiased. The bar tests share a
 * helper that builds a bar of fixed size with numbered tabs, then check how the width is divided,
 * how selection differs from clicking and in what order signals arrive. Several tests also save a
 * picture of the widget in both themes.
 */
#include "DynamicButtonBar.h"
#include "GradientBorderButton.h"
#include "GradientButton.h"
#include "LinearGradientButton.h"
#include "Looks.h"
#include "TestHelpers.h"
#include "TestRegistry.h"
#include "ThemeSheets.h"

#include <QPainter>
#include <QPixmap>
#include <QSignalSpy>
#include <QTest>

namespace {

// One flat colour, so that a single pixel in the middle of a button tells which icon was drawn.
QIcon squareIcon(const QColor &color)
{
    QPixmap pixmap(22, 22);
    pixmap.fill(color);
    return QIcon(pixmap);
}

// A bar whose contents rectangle is width x 36.
std::unique_ptr<DynamicButtonBar> makeBar(int width, int buttons)
{
    auto bar = std::make_unique<DynamicButtonBar>();
    bar->resize(width, 36);
    // The texts "Tab 0", "Tab 1" and so on match the indexes; the lookup by text in iconByText
    // relies on this.
    for (int i = 0; i < buttons; ++i)
        bar->addButton(QStringLiteral("Tab %1").arg(i));
    return bar;
}

// Reads the maximum width because that is where the bar's division of its space shows, without the
// bar being shown first.
QList<int> widths(const DynamicButtonBar &bar)
{
    QList<int> result;
    for (int i = 0; i < bar.count(); ++i)
        result << bar.button(i)->maximumWidth();
    return result;
}

} // namespace

class TestGradientButtons : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // QSignalSpy records signal arguments through the meta-type system, so the enum types are
        // registered once before the tests run.
        qRegisterMetaType<GradientButton::DrawDirection>();
        qRegisterMetaType<LinearGradientButton::DrawDirection>();
    }

    void textButtonFollowsCheckedState()
    {
        GradientButton button(QStringLiteral("官方"), QString());
        button.resize(100, 40);
        button.setSolidColor(Qt::white);
        // Both gradient ends are red, which makes the checked face uniform, so the probe does not
        // depend on where along the gradient it falls.
        button.setGradientColor0(Qt::red);
        button.setGradientColor1(Qt::red);
        QVERIFY(button.isCheckable());
        // The probe at y = 5 lies near the top edge, clear of the text in the middle of the 40
        // high button.
        QVERIFY(Looks::near(Looks::pixel(&button, 50, 5), Qt::white));
        QTest::mouseClick(&button, Qt::LeftButton);
        QVERIFY(button.isChecked());
        QVERIFY(Looks::near(Looks::pixel(&button, 50, 5), Qt::red));
        QCOMPARE(button.text(), QStringLiteral("官方"));
        ThemeSheets::saveOnPageInBothThemes(&button, QStringLiteral("GradientButton_checked"));
    }

    void iconButtonFollowsCheckedState_data()
    {
        QTest::addColumn<QIcon>("icon");
        QTest::addColumn<QIcon>("checkedIcon");
        QTest::addColumn<QColor>("uncheckedCentre");
        QTest::addColumn<QColor>("checkedCentre");
        QTest::newRow("two icons") << squareIcon(Qt::green) << squareIcon(Qt::blue) << QColor(Qt::green)
                                   << QColor(Qt::blue);
        // Without a second icon the first one stays on show when the button is checked.
        QTest::newRow("second icon null") << squareIcon(Qt::green) << QIcon() << QColor(Qt::green) << QColor(Qt::green);
        // With no icon at all the centre shows the face itself: the solid colour unchecked, the
        // gradient colour checked.
        QTest::newRow("no icons") << QIcon() << QIcon() << QColor(Qt::white) << QColor(Qt::red);
    }

    void iconButtonFollowsCheckedState()
    {
        QFETCH(QIcon, icon);
        QFETCH(QIcon, checkedIcon);
        QFETCH(QColor, uncheckedCentre);
        QFETCH(QColor, checkedCentre);
        GradientButton button(icon, checkedIcon);
        button.resize(100, 40);
        button.setSolidColor(Qt::white);
        button.setGradientColor0(Qt::red);
        button.setGradientColor1(Qt::red);
        QVERIFY(Looks::near(Looks::pixel(&button, 50, 20), uncheckedCentre));
        button.setChecked(true);
        QVERIFY(Looks::near(Looks::pixel(&button, 50, 20), checkedCentre));
    }

    // For both button classes LeftToRight places colour 0 at the right end and colour 1 at the
    // left, the reverse of what the name suggests. Swapping the ends would mirror each place that
    // uses these buttons.
    void leftToRightPutsColourZeroRight()
    {
        GradientButton tab { QString(), QString() };
        tab.resize(100, 40);
        // This button shows its gradient only when checked; the LinearGradientButton below has it
        // switched on by the first argument instead.
        tab.setChecked(true);
        tab.setGradientColor0(Qt::red);
        tab.setGradientColor1(Qt::blue);
        tab.setDrawDirection(GradientButton::LeftToRight);
        QImage image = TestHelpers::render(&tab);
        // At x = 90 the colour is still a mixture, so the test asks which channel prevails and not
        // for an exact value.
        QVERIFY(image.pixelColor(90, 20).red() > image.pixelColor(90, 20).blue());
        QVERIFY(image.pixelColor(10, 20).blue() > image.pixelColor(10, 20).red());

        LinearGradientButton action;
        action.resize(100, 40);
        action.setBorderWidth(0);
        action.setGradientColors(true, Qt::red, Qt::blue, Qt::white, false, Qt::black, Qt::black, Qt::black,
                                 LinearGradientButton::LeftToRight);
        image = TestHelpers::render(&action);
        QVERIFY(image.pixelColor(90, 20).red() > image.pixelColor(90, 20).blue());
        QVERIFY(image.pixelColor(10, 20).blue() > image.pixelColor(10, 20).red());
    }

    void linearButtonRadiusAndBorder_data()
    {
        QTest::addColumn<double>("radius");
        QTest::addColumn<double>("borderWidth");
        QTest::addColumn<QPoint>("probe");
        QTest::addColumn<QColor>("expected");
        // 100 x 40: radius -1 means 20, so the corner pixel stays empty.
        QTest::newRow("half height") << -1.0 << 0.0 << QPoint(1, 1) << QColor(0, 0, 0, 0);
        QTest::newRow("radius 0 fills the corner") << 0.0 << 0.0 << QPoint(0, 0) << QColor(Qt::white);
        // The corner's arc is centred on (6, 6). The probe at (3, 3) is about 4.2 away from that,
        // within the radius, and so is filled.
        QTest::newRow("radius 6") << 6.0 << 0.0 << QPoint(3, 3) << QColor(Qt::white);
        // At half height, x = 1 lies within the 4 wide left border and away from the corners.
        QTest::newRow("border 4") << 0.0 << 4.0 << QPoint(1, 20) << QColor(Qt::black);
    }

    void linearButtonRadiusAndBorder()
    {
        QFETCH(double, radius);
        QFETCH(double, borderWidth);
        QFETCH(QPoint, probe);
        QFETCH(QColor, expected);
        LinearGradientButton button;
        button.resize(100, 40);
        button.setSolidBackgroundColor(Qt::white);
        button.setSolidBorderColor(Qt::black);
        button.setBorderRadius(radius);
        button.setBorderWidth(borderWidth);
        QVERIFY(Looks::near(Looks::pixel(&button, probe.x(), probe.y()), expected, 20));
    }

    void setGradientColorsEmitsAllOrNothing()
    {
        LinearGradientButton button;
        QSignalSpy background(&button, &LinearGradientButton::gradientBackgroundEnabledChanged);
        QSignalSpy direction(&button, &LinearGradientButton::drawDirectionChanged);
        // The first call passes the values the button already has, so nothing is emitted.
        const auto apply = [&](const QColor &solidBorder) {
            button.setGradientColors(false, QColor(240, 240, 240), QColor(220, 220, 220), QColor(245, 245, 245), false,
                                     QColor(200, 200, 200), QColor(180, 180, 180), solidBorder);
        };
        apply(QColor(200, 200, 200));
        QCOMPARE(background.count(), 0);
        // Only the solid border colour differs now, yet the signals for the background switch and
        // the direction are emitted as well, once each: one changed value announces the whole set.
        apply(Qt::red);
        QCOMPARE(background.count(), 1);
        QCOMPARE(direction.count(), 1);
        QSignalSpy width(&button, &LinearGradientButton::borderWidthChanged);
        // The width already counts as 2.0, and a difference this small is treated as no change.
        button.setBorderWidth(2.0 + 1e-14);
        QCOMPARE(width.count(), 0);
    }

    void barWidths_data()
    {
        QTest::addColumn<int>("barWidth");
        QTest::addColumn<int>("spacing");
        QTest::addColumn<QList<int>>("expected");
        // 302 / 3 is 100 with 2 left over, and the spare pixels go to the first buttons: 101 + 101
        // + 100 = 302.
        QTest::newRow("302, no spacing") << 302 << 0 << QList<int>({ 101, 101, 100 });
        // Two gaps of 10 leave 282, which is 94 for each button.
        QTest::newRow("302, spacing 10") << 302 << 10 << QList<int>({ 94, 94, 94 });
        // An even share would be 40, below the minimum of 50, so the buttons together ask for 150
        // in a bar of 120.
        QTest::newRow("minimum wins") << 120 << 0 << QList<int>({ 50, 50, 50 });
    }

    void barWidths()
    {
        QFETCH(int, barWidth);
        QFETCH(int, spacing);
        QFETCH(QList<int>, expected);
        auto bar = makeBar(barWidth, 3);
        // Set after the buttons were added, so the bar has to divide its width again here.
        bar->setButtonSpacing(spacing);
        QCOMPARE(widths(*bar), expected);
        QCOMPARE(bar->button(0)->height(), 36);
    }

    void barCurrentButton()
    {
        auto bar = makeBar(300, 3);
        QCOMPARE(bar->currentIndex(), -1);
        QSignalSpy current(bar.get(), &DynamicButtonBar::currentIndexChanged);
        QSignalSpy clicked(bar.get(), &DynamicButtonBar::buttonClicked);
        // For three buttons -2 and 3 are out of range, and -1 is already the current value; none
        // of them may emit a change.
        for (int ignored : { -2, 3, -1 })
            bar->setCurrentIndex(ignored);
        QCOMPARE(current.count(), 0);

        QTest::mouseClick(bar->button(1), Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(current.count(), 1);
        QCOMPARE(bar->currentIndex(), 1);
        QVERIFY(bar->button(1)->isSelected());
        // A second click on the selected button is still reported as a click, but the index does
        // not change and the button stays selected.
        QTest::mouseClick(bar->button(1), Qt::LeftButton);
        QCOMPARE(clicked.count(), 2);
        QCOMPARE(current.count(), 1);

        // Selecting from code moves the selection from button 1 to button 2 without reporting a
        // click.
        bar->setCurrentIndex(2);
        QVERIFY(!bar->button(1)->isSelected());
        QVERIFY(bar->button(2)->isSelected());
        QCOMPARE(clicked.count(), 2);
        bar->clearSelection();
        QCOMPARE(current.last().first().toInt(), -1);
        QVERIFY(!bar->button(2)->isSelected());
    }

    void clearButtonsOrder()
    {
        auto empty = makeBar(300, 0);
        QSignalSpy none(empty.get(), &DynamicButtonBar::countChanged);
        empty->clearButtons();
        QCOMPARE(none.count(), 0);

        auto bar = makeBar(300, 2);
        bar->setCurrentIndex(0);
        QStringList order;
        // Both signals write to one list, which records their order relative to each other; two
        // separate spies would show only the counts.
        connect(bar.get(), &DynamicButtonBar::countChanged, this,
                [&](int n) { order << QStringLiteral("count %1").arg(n); });
        connect(bar.get(), &DynamicButtonBar::currentIndexChanged, this,
                [&](int i) { order << QStringLiteral("current %1").arg(i); });
        bar->clearButtons();
        // The count is announced first, so a listener told of the lost selection has already heard
        // that the bar is empty.
        QCOMPARE(order, QStringList({ "count 0", "current -1" }));
        QCOMPARE(bar->count(), 0);
    }

    void iconByText()
    {
        auto bar = makeBar(300, 2);
        // Must be announced before the call. An unknown text leads to this warning and leaves the
        // first button without an icon.
        QTest::ignoreMessage(QtWarningMsg, "DynamicButtonBar::setButtonIconByText: no button with text nothing");
        bar->setButtonIconByText(QStringLiteral("nothing"), squareIcon(Qt::red));
        QVERIFY(bar->button(0)->icon().isNull());
        bar->setButtonIconByText(QStringLiteral("Tab 1"), squareIcon(Qt::red));
        QVERIFY(!bar->button(1)->icon().isNull());
        QCOMPARE(bar->button(1)->iconSize(), QSize(18, 18));
    }

    void selectedTabOutline()
    {
        GradientBorderButton tab;
        tab.resize(100, 36);
        tab.setStyleSheet(QStringLiteral("QPushButton { background: white; border: none; }"));
        tab.setGradientColors(Qt::red, Qt::red);
        // While not selected, the tab leaves this edge pixel empty in spite of the white
        // background, so the red found there later is the outline.
        QCOMPARE(Looks::pixel(&tab, 50, 0).alpha(), 0);
        QSignalSpy spy(&tab, &GradientBorderButton::selectedChanged);
        tab.setSelected(true);
        QCOMPARE(spy.count(), 1);
        const QImage image = TestHelpers::render(&tab);
        QVERIFY(Looks::near(image.pixelColor(50, 0), Qt::red, 20)); // outline, radius 18
        QVERIFY(Looks::near(image.pixelColor(50, 18), Qt::white, 20)); // clipped background
        // The capsule's corner arc is centred on (18, 18) with radius 18, and (2, 2) is about 22.6
        // away from it.
        QCOMPARE(image.pixelColor(2, 2).alpha(), 0); // outside the capsule
        ThemeSheets::saveOnPageInBothThemes(&tab, QStringLiteral("GradientBorderButton_selected"));
    }

    void looks()
    {
        auto bar = makeBar(360, 3);
        bar->setCurrentIndex(1);
        ThemeSheets::saveOnPageInBothThemes(bar.get(), QStringLiteral("DynamicButtonBar"));
        LinearGradientButton action;
        action.setText(QStringLiteral("保存"));
        action.resize(120, 40);
        action.setGradientColors(true, QColor(209, 221, 233), QColor(235, 219, 196), Qt::white, true,
                                 QColor(150, 160, 170), QColor(200, 180, 150), Qt::black);
        ThemeSheets::saveOnPageInBothThemes(&action, QStringLiteral("LinearGradientButton"));
    }
};

HALVORIS_TEST_CLASS(TestGradientButtons)
#include "tst_gradientbuttons.moc"
