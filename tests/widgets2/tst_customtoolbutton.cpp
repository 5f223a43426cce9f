/*
 * Checks a drop-down selector from the outside: its caption button, its QMenu and the
 * StyledListWidget in the menu are found as child objects, and its signals are recorded and
 * compared. Each test builds its own selector, so no state passes between them. Opening the menu
 * blocks the press that caused it, so a test of the open menu first hands its steps to whenOpen
 * and then presses the caption. A timer runs the steps inside the menu's event loop, and the
 * results are checked once the menu has closed and the press has returned.
 */
#include "CustomToolButton.h"
#include "MouseInput.h"
#include "StyledListWidget.h"
#include "TestRegistry.h"
#include "ThemeSheets.h"

#include <QDeadlineTimer>
#include <QMenu>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <memory>

namespace {

// Caption while no row is current, that is at index -1: on a new selector, after
// setCurrentIndex(-1) and after clear().
const QString GLOB_Placeholder = QStringLiteral("选择选项");

QToolButton *caption(CustomToolButton &selector)
{
    return selector.findChild<QToolButton *>(QStringLiteral("CustomToolButton_toolButton"));
}

// findChild searches all descendants by object name and gives null when nothing matches, so this
// name must stay the same as the selector's.
QMenu *dropDown(CustomToolButton &selector)
{
    return selector.findChild<QMenu *>(QStringLiteral("CustomToolButton_menu"));
}

// Runs the steps once the drop-down is open (QMenu::exec blocks the press); closes it on a time-out.
void whenOpen(QMenu *menu, std::function<void()> steps)
{
    // Owned by the menu, so a poll that is still running goes away with it.
    auto *poll = new QTimer(menu);
    auto deadline = std::make_shared<QDeadlineTimer>(5000);
    QObject::connect(poll, &QTimer::timeout, menu, [menu, poll, steps, deadline] {
        if (menu->isVisible()) {
            // Stopped before the steps, which may close the menu or process further events:
            // another tick must not run them twice. deleteLater is needed because this code runs
            // inside the timer's own signal.
            poll->stop();
            poll->deleteLater();
            steps();
        } else if (deadline->hasExpired()) {
            poll->stop();
        }
    });
    // Has to be started before the press, as the ticks are delivered by the event loop that the
    // open menu runs.
    poll->start(1);
}

} // namespace

class TestCustomToolButton : public QObject
{
    Q_OBJECT

private slots:
    void firstRowBecomesCurrentOnce()
    {
        CustomToolButton selector;
        QCOMPARE(caption(selector)->text(), GLOB_Placeholder);
        QCOMPARE(selector.currentIndex(), -1);
        QVERIFY(selector.currentText().isEmpty());
        QCOMPARE(selector.size(), QSize(124, 36));

        QStringList order;
        connect(&selector, &CustomToolButton::currentIndexChanged, this,
                [&](int i) { order << QStringLiteral("index %1").arg(i); });
        connect(&selector, &CustomToolButton::activated, this,
                [&](int i) { order << QStringLiteral("activated %1").arg(i); });
        connect(&selector, &CustomToolButton::currentTextChanged, this,
                [&](const QString &t) { order << QStringLiteral("text ") + t; });
        selector.addItems({ QStringLiteral("M1"), QStringLiteral("M2"), QStringLiteral("M3") });
        // The first row of an empty selector becomes current by itself, and the three signals come
        // in a fixed order: index, activated, text.
        QCOMPARE(order, (QStringList { "index 0", "activated 0", "text M1" }));
        QCOMPARE(caption(selector)->text(), QStringLiteral("M1"));

        order.clear();
        // A row is already current, so adding another reports nothing.
        selector.addItems({ QStringLiteral("M4") });
        QVERIFY(order.isEmpty());
        QCOMPARE(selector.itemTexts(), (QStringList { "M1", "M2", "M3", "M4" }));

        // None of these may change anything: 0 is already current, 4 is one past the last of the
        // four rows, and -2 lies below -1, the lowest accepted index.
        selector.setCurrentIndex(0);
        selector.setCurrentIndex(4);
        selector.setCurrentIndex(-2);
        QVERIFY(order.isEmpty());
        selector.setCurrentIndex(2);
        QCOMPARE(order, (QStringList { "index 2", "activated 2", "text M3" }));
        QCOMPARE(selector.currentText(), QStringLiteral("M3"));

        order.clear();
        // -1 is a real request, not an error: it takes the current row away and, unlike clear(),
        // still emits activated.
        selector.setCurrentIndex(-1);
        QCOMPARE(order, (QStringList { "index -1", "activated -1", "text " }));
        QCOMPARE(caption(selector)->text(), GLOB_Placeholder);
    }

    void clearResetsWithoutActivated()
    {
        CustomToolButton selector;
        selector.addItems({ QStringLiteral("a"), QStringLiteral("b") });
        // The spies start after addItems, so the signals for the first row's selection are not
        // counted.
        QSignalSpy index(&selector, &CustomToolButton::currentIndexChanged);
        QSignalSpy text(&selector, &CustomToolButton::currentTextChanged);
        QSignalSpy activated(&selector, &CustomToolButton::activated);
        selector.clear();
        QCOMPARE(index.size(), 1);
        QCOMPARE(index.at(0).at(0).toInt(), -1);
        QCOMPARE(text.size(), 1);
        QVERIFY(text.at(0).at(0).toString().isEmpty());
        QCOMPARE(activated.size(), 0);
        QCOMPARE(caption(selector)->text(), GLOB_Placeholder);
        QVERIFY(selector.itemTexts().isEmpty());

        // An emptied selector behaves like a new one: the next row added becomes current, which
        // gives the single activated.
        selector.addItems({ QStringLiteral("c") });
        QCOMPARE(selector.currentIndex(), 0);
        QCOMPARE(activated.size(), 1);
    }

    void lookups()
    {
        CustomToolButton selector;
        selector.addItems({ QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Beta") });
        // The search is case-sensitive and returns the first of equal rows: 1 here, though row 2
        // also reads Beta.
        QCOMPARE(selector.findText(QStringLiteral("Beta")), 1);
        QCOMPARE(selector.findText(QStringLiteral("beta")), -1);
        QCOMPARE(selector.itemText(0), QStringLiteral("Alpha"));
        // Row numbers outside 0 to 2 give an empty text.
        QVERIFY(selector.itemText(3).isEmpty());
        QVERIFY(selector.itemText(-1).isEmpty());
    }

    void listHeightFollowsRows_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("plusHeight");
        QTest::addColumn<int>("height");
        // The heights fit 34 per row plus 10, held between 82 and 445: 2 rows give 78, raised to
        // 82; 12 give 418; 13 give 452, cut to 445. An extra height of 16 makes rows of 50, so 3
        // give 160 and 9 give 460, again cut to 445.
        QTest::newRow("empty") << 0 << 0 << 82;
        QTest::newRow("2 rows") << 2 << 0 << 82;
        QTest::newRow("3 rows") << 3 << 0 << 112;
        QTest::newRow("12 rows") << 12 << 0 << 418;
        QTest::newRow("13 rows") << 13 << 0 << 445;
        QTest::newRow("30 rows") << 30 << 0 << 445;
        // Rows taller by the list's extra height still all show.
        QTest::newRow("3 rows of 50") << 3 << 16 << 160;
        QTest::newRow("9 rows of 50") << 9 << 16 << 445;
    }

    void listHeightFollowsRows()
    {
        QFETCH(int, rows);
        QFETCH(int, plusHeight);
        QFETCH(int, height);
        CustomToolButton selector;
        for (int i = 0; i < rows; ++i)
            selector.addItems({ QString::number(i) });
        // Set after the rows exist, so the list must also refit its height when the extra height
        // changes.
        selector.findChild<StyledListWidget *>()->setItemPlusHeight(plusHeight);
        QCOMPARE(selector.findChild<StyledListWidget *>()->height(), height);
    }

    void anyButtonOpensBelowAndARowChoiceCloses_data()
    {
        QTest::addColumn<int>("button");
        QTest::newRow("left") << int(Qt::LeftButton);
        QTest::newRow("right") << int(Qt::RightButton);
    }

    void anyButtonOpensBelowAndARowChoiceCloses()
    {
        QFETCH(int, button);
        QWidget window;
        window.setGeometry(50, 50, 300, 200);
        auto *selector = new CustomToolButton(&window);
        selector->move(10, 10);
        selector->addItems({ QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") });
        // Rows without extra height, as the sheets give this list.
        selector->findChild<StyledListWidget *>()->setItemPlusHeight(0);
        window.show();
        QSignalSpy activated(selector, &CustomToolButton::activated);

        QMenu *menu = dropDown(*selector);
        // Filled in while the menu is open, since it has closed again by the time the press
        // returns.
        QPoint openedAt;
        QSize openedSize;
        whenOpen(menu, [&] {
            openedAt = menu->pos();
            openedSize = menu->size();
            auto *list = menu->findChild<StyledListWidget *>();
            // The choice is made on the radio button inside the row's widget; it sets the index
            // and closes the menu, which lets the blocked press return.
            list->itemWidget(list->item(1))->findChild<QRadioButton *>()->click();
        });
        MouseInput::press(caption(*selector), QPoint(5, 5), Qt::MouseButton(button));
        QCOMPARE(openedAt, caption(*selector)->mapToGlobal(QPoint(0, 34 + 8)));
        QCOMPARE(openedSize, QSize(160, 112)); // the whole list shows
        QVERIFY(!menu->isVisible());
        QCOMPARE(selector->currentIndex(), 1);
        QCOMPARE(activated.size(), 1);
    }

    void choosingTheCurrentRowOnlyCloses()
    {
        CustomToolButton selector;
        selector.addItems({ QStringLiteral("a"), QStringLiteral("b") });
        selector.show();
        QSignalSpy activated(&selector, &CustomToolButton::activated);
        QMenu *menu = dropDown(selector);
        auto *list = menu->findChild<StyledListWidget *>();
        QRadioButton *first = list->itemWidget(list->item(0))->findChild<QRadioButton *>();
        // Row 0 became current in addItems, so its radio button is already checked; clicking it
        // must close the menu but emit no activated.
        whenOpen(menu, [&] { first->click(); });
        MouseInput::press(caption(selector), QPoint(5, 5));
        QVERIFY(!menu->isVisible());
        QCOMPARE(activated.size(), 0);
        QVERIFY(first->isChecked());

        // closeMenu() has to end the open menu from within the menu's own event loop, without a
        // choice being made.
        whenOpen(menu, [&] { selector.closeMenu(); });
        MouseInput::press(caption(selector), QPoint(5, 5));
        QVERIFY(!menu->isVisible());
    }

    void looks()
    {
        CustomToolButton selector;
        selector.addItems({ QStringLiteral("HA-1 Pro"), QStringLiteral("HA-2") });
        QVERIFY(ThemeSheets::saveOnPageInBothThemes(&selector, QStringLiteral("CustomToolButton")));
        QCOMPARE(caption(selector)->text(), QStringLiteral("HA-1 Pro"));
    }
};

HALVORIS_TEST_CLASS(TestCustomToolButton)
#include "tst_customtoolbutton.moc"
