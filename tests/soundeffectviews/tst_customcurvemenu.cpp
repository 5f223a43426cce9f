/*
 * Tests a tabbed popup menu of selectable curves by calling its setters, clicking widgets inside
 * its rows and listening to its signals. Small helpers turn a tab and curve index into the row's
 * radio button or label, and a fill helper builds the usual two-tab menu. Tests that need the menu
 * open go through a wrapper that starts a timer before the blocking exec call and acts from the
 * timer once the menu is visible. Each test creates its own menu, so tests don't depend on each
 * other's order; the one shared variable is the list of captured debug lines, which its test
 * clears before each recording.
 */
#include "ClickableLabel.h"
#include "CustomCurveMenu.h"
#include "TestHelpers.h"
#include "TestRegistry.h"
#include "ThemeSheets.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

// List rows 0 and 1 are fixed: the upload row and the "no data" row. Curve k therefore sits at
// list row k + 2, so curve 0 is item 2. The curve must exist, because radioOf and labelOf use the
// returned widget at once.
QWidget *rowWidget(const CustomCurveMenu &menu, int navIndex, int curve)
{
    QListWidget *list = menu.listWidget(navIndex);
    return list->itemWidget(list->item(curve + 2));
}

QRadioButton *radioOf(const CustomCurveMenu &menu, int navIndex, int curve)
{
    return rowWidget(menu, navIndex, curve)->findChild<QRadioButton *>();
}

// A curve's row holds more than one ClickableLabel, the text and the delete label, so the object
// name picks the one wanted. A name that matches nothing gives null.
ClickableLabel *labelOf(const CustomCurveMenu &menu, int navIndex, int curve, const char *name)
{
    return rowWidget(menu, navIndex, curve)->findChild<ClickableLabel *>(QLatin1String(name));
}

// Two tabs, each with the given number of curves named "<tab>-<k>" carrying k as user data.
void fill(CustomCurveMenu &menu, int curvesPerTab)
{
    // The tabs come first because addCurve addresses them by index: the first name becomes tab 0,
    // the second tab 1.
    menu.addNavs({ QStringLiteral("产品"), QStringLiteral("目标") });
    for (int nav = 0; nav < 2; ++nav) {
        // With three curves per tab, tab 1 gets "1-0", "1-1" and "1-2" with data 0, 1 and 2. Text
        // and data both record the original index, so a test can still tell which curve it has
        // after rows shift.
        for (int k = 0; k < curvesPerTab; ++k)
            menu.addCurve(nav, QStringLiteral("%1-%2").arg(nav).arg(k), k);
    }
}

// Runs exec; once the menu shows, calls whileOpen and then, unless it closed the menu, hides it.
void execWith(CustomCurveMenu &menu, const std::function<void()> &whileOpen)
{
    // exec blocks until the menu hides, so nothing after it could act on the open menu. The timer
    // has to be running beforehand and fires from exec's own event loop.
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!menu.isVisible())
            return;
        // Stopped before whileOpen runs, since whileOpen may process events itself and a further
        // timeout would then start it a second time.
        poll.stop();
        whileOpen();
        // If whileOpen leaves the menu open, this hide is what lets exec return; without it the
        // test would hang.
        if (menu.isVisible())
            menu.hide();
    });
    poll.start();
    menu.exec(QPoint(40, 40));
}

// A Qt message handler is a plain function pointer and can't capture anything, so the lines have
// to be collected in a global.
QStringList g_debugLines;

void captureDebug(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // Other message types are dropped, so an unrelated Qt warning can't change the number of lines
    // the test compares.
    if (type == QtDebugMsg)
        g_debugLines << message;
}

} // namespace

class TestCustomCurveMenu : public QObject
{
    Q_OBJECT

private slots:
    // A row is 44 high and the menu is 65 higher than its list. A new editable tab shows the
    // upload row and the empty row: 2 * 44 = 88, and 88 + 65 = 153.
    void openMenuSizesToItsVisibleRows_data()
    {
        QTest::addColumn<bool>("editable");
        QTest::addColumn<int>("curves");
        QTest::addColumn<int>("listHeight");
        QTest::addColumn<QSize>("menuSize");
        QTest::newRow("new tab") << true << 0 << 88 << QSize(300, 153);
        QTest::newRow("read-only, empty") << false << 0 << 44 << QSize(300, 109);
        // Ten rows would need 440, but the list stops at four rows: 4 * 44 = 176. The last case
        // reaches the same height without the limit, with the upload row plus three curves.
        QTest::newRow("read-only, ten curves") << false << 10 << 176 << QSize(300, 241);
        QTest::newRow("editable, one curve") << true << 1 << 88 << QSize(300, 153);
        QTest::newRow("editable, three curves") << true << 3 << 176 << QSize(300, 241);
    }

    void openMenuSizesToItsVisibleRows()
    {
        QFETCH(bool, editable);
        QFETCH(int, curves);
        QFETCH(int, listHeight);
        QFETCH(QSize, menuSize);
        CustomCurveMenu menu;
        menu.addNav(QStringLiteral("产品"));
        menu.setEditable(0, editable);
        for (int k = 0; k < curves; ++k)
            menu.addCurve(0, QString::number(k));
        // Start values that no data row expects, so the comparisons fail if the callback never
        // runs.
        int seenHeight = -1;
        QSize seenSize;
        execWith(menu, [&] {
            seenHeight = menu.listWidget(0)->height();
            seenSize = menu.size();
        });
        QCOMPARE(seenHeight, listHeight);
        QCOMPARE(seenSize, menuSize);
        // The two fixed rows are hidden, not removed. That keeps the count at curves + 2 in every
        // case and the offset in rowWidget valid.
        QCOMPARE(menu.listWidget(0)->item(0)->isHidden(), !editable);
        QCOMPARE(menu.listWidget(0)->item(1)->isHidden(), curves > 0);
        QCOMPARE(menu.listWidget(0)->count(), curves + 2);
    }

    // Both setters raise values that are too small: 0 rows becomes 1 and width 20 becomes 50. The
    // list is 12 narrower than the menu, hence 38, and its height is one row although the new tab
    // has two rows to show. All this holds without opening the menu.
    void sizeSettersHaveLowerBounds()
    {
        CustomCurveMenu menu;
        menu.addNav(QStringLiteral("产品"));
        menu.setMaxVisibleRows(0);
        menu.setMenuWidth(20);
        QCOMPARE(menu.maxVisibleRows(), 1);
        QCOMPARE(menu.menuWidth(), 50);
        QCOMPARE(menu.listWidget(0)->height(), 44);
        QCOMPARE(menu.listWidget(0)->width(), 38);
        QCOMPARE(menu.listWidget(0)->item(0)->sizeHint(), QSize(38, 44));
    }

    void rowClickEmitsSelectionThenItem_data()
    {
        QTest::addColumn<bool>("viaText");
        QTest::newRow("radio") << false;
        QTest::newRow("text") << true;
    }

    // Both ways of clicking a row must give the same result. The two handlers append to the same
    // lists, which shows the order across the signals; two separate spies would not.
    void rowClickEmitsSelectionThenItem()
    {
        QFETCH(bool, viaText);
        CustomCurveMenu menu;
        fill(menu, 3);
        QStringList order;
        QVariantList args;
        connect(&menu, &CustomCurveMenu::curveSelectionChanged, this, [&](int nav, int row, const QString &text) {
            order << QStringLiteral("selection");
            args << nav << row << text;
        });
        connect(&menu, &CustomCurveMenu::curveItemClicked, this,
                [&](int nav, int row, const QString &text, const QVariant &data) {
                    order << QStringLiteral("item");
                    args << nav << row << text << data;
                });
        if (viaText)
            QTest::mouseClick(labelOf(menu, 1, 2, "CustomCurveMenu_curveLabel"), Qt::LeftButton);
        else
            radioOf(menu, 1, 2)->click();
        QCOMPARE(order, (QStringList { QStringLiteral("selection"), QStringLiteral("item") }));
        // The first three values come from curveSelectionChanged, the other four from
        // curveItemClicked; the final 2 is the curve's user data.
        QCOMPARE(args, (QVariantList { 1, 2, QStringLiteral("1-2"), 1, 2, QStringLiteral("1-2"), 2 }));
        QCOMPARE(menu.currentCurveIndex(1), 2);
        QVERIFY(radioOf(menu, 1, 2)->isChecked());
        // On Qt 5's font scale 75 is bold and 50 is normal. The radio button and the text label
        // are separate widgets, so both have to change.
        QCOMPARE(radioOf(menu, 1, 2)->font().weight(), 75);
        QCOMPARE(labelOf(menu, 1, 2, "CustomCurveMenu_curveLabel")->font().weight(), 75);
    }

    // At most one curve is marked across all tabs after a user click, but silent selection may
    // leave one marked in each tab.
    void userClickClearsOtherTabsButSilentSelectionDoesNot()
    {
        CustomCurveMenu menu;
        fill(menu, 3);
        menu.setCurrentCurveIndex(0, 1, false);
        QSignalSpy items(&menu, &CustomCurveMenu::curveItemClicked);

        menu.setCurrentCurveIndex(1, 0, false);
        QCOMPARE(items.count(), 0);
        QCOMPARE(menu.currentCurveIndex(0), 1);
        QCOMPARE(menu.currentCurveIndex(1), 0);

        // Tab 0 moves from curve 1 to curve 2, and the mark set silently in tab 1 is dropped, so
        // its index becomes -1.
        radioOf(menu, 0, 2)->click();
        QCOMPARE(menu.currentCurveIndex(0), 2);
        QCOMPARE(menu.currentCurveIndex(1), -1);
        QVERIFY(!radioOf(menu, 1, 0)->isChecked());
        QVERIFY(!radioOf(menu, 0, 1)->isChecked());

        // Selecting with signals reports like a click; -1 clears the tab's mark.
        menu.setCurrentCurveIndex(1, 1, true);
        // One signal from the radio click above and one from this call. Argument 3 is the user
        // data, 1 for curve "1-1".
        QCOMPARE(items.count(), 2);
        QCOMPARE(items.last().at(3).toInt(), 1);
        menu.setCurrentCurveIndex(1, -1, true);
        // Clearing reports no clicked item even with signals requested, since there is no curve to
        // report.
        QCOMPARE(items.count(), 2);
        QVERIFY(!radioOf(menu, 1, 1)->isChecked());
        QCOMPARE(radioOf(menu, 1, 1)->font().weight(), 50);
    }

    // Each case starts with four curves and curve 2 selected. Removing row 0 shifts the selection
    // to 1, removing row 2 clears it, removing row 3 leaves it at 2, and row 4 doesn't exist, so
    // nothing changes.
    void removeCurveKeepsTheSelectedCurve_data()
    {
        QTest::addColumn<int>("removed");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("lastData"); // user data of the last row left
        QTest::newRow("row above the current one") << 0 << 1 << 3;
        QTest::newRow("the current row") << 2 << -1 << 3;
        QTest::newRow("row below the current one") << 3 << 2 << 2;
        QTest::newRow("row out of range") << 4 << 2 << 3;
    }

    void removeCurveKeepsTheSelectedCurve()
    {
        QFETCH(int, removed);
        QFETCH(int, current);
        QFETCH(int, lastData);
        CustomCurveMenu menu;
        fill(menu, 4);
        radioOf(menu, 0, 2)->click();
        menu.removeCurve(0, removed);
        QCOMPARE(menu.currentCurveIndex(0), current);
        const int left = removed < 4 ? 3 : 4;
        QCOMPARE(menu.curveTexts(0).size(), left);
        QCOMPARE(menu.listWidget(0)->count(), left + 2);
        if (current >= 0) {
            // The index alone could be right by accident; the text shows that it still points at
            // the curve that was clicked.
            QCOMPARE(menu.curveTexts(0).at(current), QStringLiteral("0-2"));
            QVERIFY(radioOf(menu, 0, current)->isChecked());
        }
        // The rows after the removed one report their new index and the data they were added with.
        QSignalSpy items(&menu, &CustomCurveMenu::curveItemClicked);
        // After row 0 is removed, the last row has index 2 but data 3, so a row that kept its old
        // index would be noticed. When row 3 is removed, this clicks the row already selected,
        // which must still emit the signal.
        radioOf(menu, 0, left - 1)->click();
        QCOMPARE(items.last().at(1).toInt(), left - 1);
        QCOMPARE(items.last().at(3).toInt(), lastData);
    }

    void clearCurvesShowsTheEmptyRow()
    {
        CustomCurveMenu menu;
        fill(menu, 3);
        radioOf(menu, 0, 1)->click();
        menu.clearCurves(0);
        QCOMPARE(menu.currentCurveIndex(0), -1);
        QVERIFY(menu.curveTexts(0).isEmpty());
        // Clearing removes just the curve rows; the upload row and the empty row stay, and the
        // empty row becomes visible.
        QCOMPARE(menu.listWidget(0)->count(), 2);
        QVERIFY(!menu.listWidget(0)->item(1)->isHidden());
        QListWidget *list = menu.listWidget(0);
        QCOMPARE(list->itemWidget(list->item(1))
                     ->findChild<QLabel *>(QStringLiteral("label_no_curve_content_tips_text"))
                     ->text(),
                 QStringLiteral("暂无数据"));
        QCOMPARE(list->itemWidget(list->item(0))
                     ->findChild<ClickableLabel *>(QStringLiteral("CustomCurveMenu_uploadLabel"))
                     ->text(),
                 QStringLiteral("上传曲线"));
        QCOMPARE(menu.curveTexts(1).size(), 3);
        menu.addCurve(0, QStringLiteral("new"));
        // The first curve added to an emptied tab hides the "no data" row again.
        QVERIFY(menu.listWidget(0)->item(1)->isHidden());
    }

    // The labels emit signals and change nothing themselves: the curve count is still 2 after the
    // delete click, so removing the curve is left to whoever receives the signal.
    void deleteAndUploadLabelsOnlyReport()
    {
        CustomCurveMenu menu;
        fill(menu, 2);
        QSignalSpy deletes(&menu, &CustomCurveMenu::curveDeleteClicked);
        QSignalSpy uploads(&menu, &CustomCurveMenu::uploadClicked);
        QTest::mouseClick(labelOf(menu, 1, 1, "CustomCurveMenu_curveLabelDel"), Qt::LeftButton);
        QCOMPARE(deletes.count(), 1);
        QCOMPARE(deletes.at(0), (QVariantList { 1, 1, QStringLiteral("1-1"), 1 }));
        QCOMPARE(menu.curveTexts(1).size(), 2);

        QWidget *upload = menu.listWidget(1)->itemWidget(menu.listWidget(1)->item(0));
        QTest::mouseClick(upload->findChild<ClickableLabel *>(QStringLiteral("CustomCurveMenu_uploadLabel")),
                          Qt::LeftButton);
        // The upload row's text and icon are separate labels, and each must emit uploadClicked
        // with the tab index.
        QTest::mouseClick(upload->findChild<ClickableLabel *>(QStringLiteral("CustomCurveMenu_uploadLabelIcon")),
                          Qt::LeftButton);
        QCOMPARE(uploads.count(), 2);
        QCOMPARE(uploads.at(1).at(0).toInt(), 1);

        menu.setEditable(1, false);
        // isHidden is used because this menu is never shown: isVisible would be false for every
        // label, including tab 0's, which must keep its delete label.
        QVERIFY(labelOf(menu, 1, 0, "CustomCurveMenu_curveLabelDel")->isHidden());
        QVERIFY(menu.listWidget(1)->item(0)->isHidden());
        QVERIFY(!labelOf(menu, 0, 0, "CustomCurveMenu_curveLabelDel")->isHidden());
    }

    void navButtonsSwitchTabs()
    {
        CustomCurveMenu menu;
        fill(menu, 1);
        QCOMPARE(menu.currentNavIndex(), 0);
        QCOMPARE(menu.navText(1), QStringLiteral("目标"));
        QCOMPARE(menu.navText(2), QString());
        QSignalSpy clicked(&menu, &CustomCurveMenu::navClicked);
        QSignalSpy changed(&menu, &CustomCurveMenu::navChanged);
        auto *first = menu.findChild<QPushButton *>(QStringLiteral("CustomCurveMenu_navBtn_0"));
        auto *second = menu.findChild<QPushButton *>(QStringLiteral("CustomCurveMenu_navBtn_1"));
        // Tab 0 is already current, so clicking its button emits neither signal.
        first->click();
        QCOMPARE(clicked.count(), 0);
        QCOMPARE(changed.count(), 0);

        second->click();
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(clicked.at(0), (QVariantList { 1, QStringLiteral("目标") }));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(menu.currentNavIndex(), 1);
        QCOMPARE(menu.findChild<QStackedWidget *>()->currentWidget(), menu.listWidget(1));
        QCOMPARE(second->font().weight(), 75);
        QCOMPARE(first->font().weight(), 50);
        QVERIFY(second->styleSheet().contains(QStringLiteral("#1f2329")));
        QVERIFY(first->styleSheet().contains(QStringLiteral("#8a8f99")));

        // An index without a tab is ignored and the current tab stays 1.
        menu.setCurrentNavIndex(5);
        QCOMPARE(menu.currentNavIndex(), 1);
    }

    // Closing by a press outside is expected to emit no aboutToHide, while hide() emits it once.
    void execReturnsHoweverTheMenuHides_data()
    {
        QTest::addColumn<bool>("outsidePress");
        QTest::addColumn<int>("aboutToHide");
        QTest::newRow("press outside") << true << 0;
        QTest::newRow("hide") << false << 1;
    }

    void execReturnsHoweverTheMenuHides()
    {
        QFETCH(bool, outsidePress);
        QFETCH(int, aboutToHide);
        QWidget elsewhere;
        // Kept well away from the point (40, 40) at which execWith opens the menu, so that the
        // press lands outside it.
        elsewhere.setGeometry(600, 600, 100, 100);
        elsewhere.show();
        CustomCurveMenu menu;
        fill(menu, 1);
        QSignalSpy hidden(&menu, &CustomCurveMenu::aboutToHide);
        execWith(menu, [&] {
            if (outsidePress) {
                // The event goes to the other widget, not to the menu, so the menu has to notice
                // presses delivered elsewhere.
                QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), elsewhere.mapToGlobal(QPoint(10, 10)),
                                  Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(&elsewhere, &press);
            } else {
                menu.hide();
            }
        });
        // Getting here already shows that exec returned; execWith hides the menu only if the
        // callback left it open.
        QVERIFY(!menu.isVisible());
        QCOMPARE(hidden.count(), aboutToHide);

        // A press inside the open menu keeps it open.
        execWith(menu, [&] {
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), menu.mapToGlobal(QPoint(5, 5)), Qt::LeftButton,
                              Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&menu, &press);
            // A failure here leaves only the lambda, so execWith still goes on to hide the menu
            // and exec can return.
            QVERIFY(menu.isVisible());
        });
    }

    void debugLineNamesThePageSizeOnlyForValidTabs()
    {
        CustomCurveMenu menu;
        fill(menu, 2);
        g_debugLines.clear();
        // The previous handler is put back before any comparison, because a failing QCOMPARE
        // returns at once and would leave the capturing one installed.
        const QtMessageHandler previous = qInstallMessageHandler(captureDebug);
        menu.setCurrentCurveIndex(7, 0, false);
        const QStringList invalid = g_debugLines;
        g_debugLines.clear();
        menu.setCurrentCurveIndex(1, 0, true);
        const QStringList valid = g_debugLines;
        qInstallMessageHandler(previous);

        QCOMPARE(invalid.size(), 1);
        QVERIFY(invalid.at(0).startsWith(QStringLiteral("setCurrentCurveIndex(")));
        // A valid tab with signals on logs four lines in order: the call, the page size, then one
        // line for each signal. Tab 7 logs the call alone.
        QCOMPARE(valid.size(), 4);
        QVERIFY(valid.at(1).startsWith(QStringLiteral("setCurrentCurveIndex NavPage size 2")));
        QVERIFY(valid.at(2).startsWith(QStringLiteral("setCurrentCurveIndex emitcurveSelectionChanged(")));
        QVERIFY(valid.at(3).startsWith(QStringLiteral("setCurrentCurveIndex curveItemClicked(")));
    }

    void colourPropertiesNotifyOnlyOnChange()
    {
        CustomCurveMenu menu;
        const QMetaObject *meta = menu.metaObject();
        // Starting at propertyOffset leaves out the properties inherited from the base classes.
        // The fixed count makes the test fail when one is added or removed.
        QCOMPARE(meta->propertyCount() - meta->propertyOffset(), 5);
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            // The "2" is the prefix that the SIGNAL() macro puts before a signature, which
            // QSignalSpy needs when given a string.
            QSignalSpy spy(&menu, QByteArray("2") + property.notifySignal().methodSignature());
            menu.setProperty(property.name(), menu.property(property.name()));
            QVERIFY2(spy.isEmpty(), property.name());
            menu.setProperty(property.name(), QColor(1, 2, 3));
            menu.setProperty(property.name(), QColor(1, 2, 3));
            QVERIFY2(spy.count() == 1, property.name());
        }
    }

    void look()
    {
        CustomCurveMenu menu;
        fill(menu, 3);
        // Selects a curve first so that the saved pictures show a marked row next to unmarked
        // ones.
        radioOf(menu, 0, 1)->click();
        execWith(menu, [&] { QVERIFY(ThemeSheets::saveInBothThemes(&menu, QStringLiteral("customcurvemenu"))); });
    }
};

// The moc include that follows is needed because the Q_OBJECT class is defined in a .cpp file.
HALVORIS_TEST_CLASS(TestCustomCurveMenu)
#include "tst_customcurvemenu.moc"
