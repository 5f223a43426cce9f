/*
 * Exercises a pop-up menu that keeps its rows in a list widget, with a radio button in each, and
 * can run modally through exec. Row tests call the menu directly, while exec tests set up their
 * steps on a timer first, because exec doesn't return until the menu has closed. A choice made by
 * index, by row or by radio is reported through itemClicked with the row's index and text.
 * aboutToHide is expected when the owner changes the open menu, and not after a choice or an
 * outside press.
 */
#include "CustomMenu.h"
#include "MouseInput.h"
#include "OffsetMenu.h"
#include "StyledListWidget.h"
#include "TestHelpers.h"
#include "TestRegistry.h"
#include "ThemeSheets.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <memory>

namespace {

// Menus delete themselves on close; the tests own them through a guarded pointer.
QPointer<CustomMenu> makeMenu(const QStringList &texts)
{
    auto *menu = new CustomMenu;
    // Each row's data is its text with a suffix, so "a" carries "a-data" and a mix-up between rows
    // shows.
    for (const QString &text : texts)
        menu->addItem(text, QVariant(text + QStringLiteral("-data")));
    return menu;
}

// Goes through the rows one by one, because callers compare by position and a plain search for
// radios isn't tied to row order.
QList<QRadioButton *> radios(CustomMenu *menu)
{
    auto *list = menu->findChild<QListWidget *>(QStringLiteral("CustomMenu_m_listWidget"));
    QList<QRadioButton *> result;
    for (int row = 0; row < list->count(); ++row)
        result << list->itemWidget(list->item(row))->findChild<QRadioButton *>();
    return result;
}

QList<bool> checkedRows(CustomMenu *menu)
{
    QList<bool> result;
    for (QRadioButton *radio : radios(menu))
        result << radio->isChecked();
    return result;
}

// Runs the given steps once the menu opened by exec is visible; hides it if it never shows.
void whenShown(CustomMenu *menu, std::function<void()> steps)
{
    // As a child of the menu, the timer can't outlive it and poll a deleted menu.
    auto *poll = new QTimer(menu);
    auto deadline = std::make_shared<QDeadlineTimer>(5000);
    QObject::connect(poll, &QTimer::timeout, menu, [menu, poll, steps, deadline] {
        if (menu->isVisible()) {
            // The timer is stopped before the steps run, because a step that spins an event loop
            // would otherwise let it start them again. Deleting it later, not at once, keeps this
            // running lambda alive.
            poll->deleteLater();
            poll->stop();
            steps();
        } else if (deadline->hasExpired()) {
            poll->stop();
            menu->hide();
        }
    });
    // Call this before exec: the timer fires only while an event loop runs, so the steps take
    // place inside exec.
    poll->start(1);
}

} // namespace

class TestCustomMenu : public QObject
{
    Q_OBJECT

private slots:
    void sizeFollowsRowsAndWidth_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("plusHeight");
        QTest::addColumn<QSize>("list");
        QTest::addColumn<QSize>("menu");
        // Three rows of 34 make the list 102 high, and the menu adds 24 each way: 132 + 24 = 156
        // and 102 + 24 = 126.
        QTest::newRow("3 rows") << 3 << 132 << 0 << QSize(132, 102) << QSize(156, 126);
        // Twenty rows would need 680, so the list stops at 385 and the menu at 385 + 24 = 409.
        QTest::newRow("20 rows scroll") << 20 << 132 << 0 << QSize(132, 385) << QSize(156, 409);
        // A width of 30 is raised to 64, which gives a menu of 64 + 24 = 88.
        QTest::newRow("narrow width") << 1 << 30 << 0 << QSize(64, 34) << QSize(88, 58);
        // Rows taller by the list's extra height still all show.
        QTest::newRow("3 rows of 50") << 3 << 132 << 16 << QSize(132, 150) << QSize(156, 174);
        // Ten plain rows would take 340 and fit. With 8 more each they need 420, so the limit of
        // 385 has to be checked against the taller rows.
        QTest::newRow("10 rows of 42 scroll") << 10 << 132 << 8 << QSize(132, 385) << QSize(156, 409);
    }

    void sizeFollowsRowsAndWidth()
    {
        QFETCH(int, rows);
        QFETCH(int, width);
        QFETCH(int, plusHeight);
        QFETCH(QSize, list);
        QFETCH(QSize, menu);
        QPointer<CustomMenu> m = makeMenu({});
        m->setMenuWidth(width);
        for (int i = 0; i < rows; ++i)
            m->addItem(QString::number(i));
        auto *listWidget = m->findChild<StyledListWidget *>(QStringLiteral("CustomMenu_m_listWidget"));
        // As a sheet sets it when the menu is polished, after the rows exist.
        listWidget->setItemPlusHeight(plusHeight);
        // The menu isn't shown here, so the list's size limits are compared, not a laid-out size.
        QCOMPARE(QSize(listWidget->minimumWidth(), listWidget->maximumHeight()), list);
        QCOMPARE(m->size(), menu);
        delete m;
    }

    void zeroWidthGivesTheNarrowestMenu()
    {
        QPointer<CustomMenu> m = makeMenu({ QStringLiteral("a") });
        m->setMenuWidth(0);
        // Zero counts as a width below the floor, not as "no limit": the list gets 64 and the menu
        // 88.
        QCOMPARE(m->width(), 88);
        auto *listWidget = m->findChild<StyledListWidget *>();
        QCOMPARE(listWidget->minimumWidth(), 64);
        QCOMPARE(m->count(), 1);
        delete m;
    }

    void rowsAndLookups()
    {
        QPointer<CustomMenu> m = makeMenu({ QStringLiteral("a"), QStringLiteral("b") });
        m->setItems({ QStringLiteral("c") }); // appends
        m->addItems({ QStringLiteral("d") });
        QCOMPARE(m->count(), 4);
        QCOMPARE(m->itemText(2), QStringLiteral("c"));
        QCOMPARE(m->itemData(0), QVariant(QStringLiteral("a-data")));
        // Row c came from a plain list of texts, so it has no data.
        QVERIFY(!m->itemData(2).isValid());
        // Lookups just past either end, at the count and at -1, give an empty result.
        QVERIFY(m->itemText(4).isEmpty());
        QVERIFY(!m->itemData(-1).isValid());
        QVERIFY(m->findChild<QRadioButton *>(QStringLiteral("CustomMenu_radio_c")));
        // A row is made current first, so that clear has an index to reset.
        m->setCurrentIndex(1);
        m->clear();
        QCOMPARE(m->count(), 0);
        QCOMPARE(m->currentIndex(), -1);
        // With no rows, only the 24 pixels around the list remain.
        QCOMPARE(m->height(), 24);
        delete m;
    }

    void setCurrentIndexEmitsForEveryValidRow()
    {
        QPointer<CustomMenu> m = makeMenu({ QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") });
        QSignalSpy clicked(m.data(), &CustomMenu::itemClicked);
        m->setCurrentIndex(1);
        // Choosing the row that is already current must emit again, so the owner hears of a
        // repeated choice too.
        m->setCurrentIndex(1);
        QCOMPARE(clicked.size(), 2);
        QCOMPARE(clicked.at(1).at(0).toInt(), 1);
        QCOMPARE(clicked.at(1).at(1).toString(), QStringLiteral("b"));
        QCOMPARE(clicked.at(1).at(2), QVariant(QStringLiteral("b-data")));
        QCOMPARE(checkedRows(m), (QList<bool> { false, true, false }));

        m->setCurrentIndex(3); // count: ignored
        // Of the negative indexes only -1 means "no row"; -2 is ignored and row 1 stays current.
        m->setCurrentIndex(-2);
        QCOMPARE(m->currentIndex(), 1);
        // Clearing the choice is silent: the count stays at 2 while the radios are all unchecked.
        m->setCurrentIndex(-1);
        QCOMPARE(clicked.size(), 2);
        QCOMPARE(m->currentIndex(), -1);
        QCOMPARE(checkedRows(m), (QList<bool> { false, false, false }));
        delete m;
    }

    void removingRowsKeepsTheCurrentRowAndRadioMapping()
    {
        QPointer<CustomMenu> m
            = makeMenu({ QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d") });
        m->setCurrentIndex(2);
        // Row c is current at 2. With the row before it gone it sits at 1, and the current index
        // must move along with it.
        m->removeItem(0);
        QCOMPARE(m->currentIndex(), 1);
        QCOMPARE(checkedRows(m), (QList<bool> { false, true, false }));
        m->removeItem(7);
        QCOMPARE(m->count(), 3);
        // Removing the current row leaves none current; d, which moves up into its place, must not
        // inherit the choice.
        m->removeItem(1);
        QCOMPARE(m->currentIndex(), -1);
        QCOMPARE(checkedRows(m), (QList<bool> { false, false }));

        // The radio of the last row reports that row's new index and its own text.
        QSignalSpy clicked(m.data(), &CustomMenu::itemClicked);
        // Row d was added at 3 and is now at 1, so a radio that kept its first index would report
        // the wrong row.
        radios(m).last()->click();
        QCOMPARE(clicked.size(), 1);
        QCOMPARE(clicked.at(0).at(0).toInt(), 1);
        QCOMPARE(clicked.at(0).at(1).toString(), QStringLiteral("d"));
        QCOMPARE(checkedRows(m), (QList<bool> { false, true }));
        delete m;
    }

    void radioVisibilityAppliesToPresentAndNewRows()
    {
        QPointer<CustomMenu> m = makeMenu({ QStringLiteral("a") });
        m->show();
        m->setRadioButtonsVisible(false);
        m->addItem(QStringLiteral("b"));
        // isHidden tells whether the radio itself was hidden, whatever its parents do, so it suits
        // rows that may not be on screen.
        for (QRadioButton *radio : radios(m))
            QVERIFY(radio->isHidden());
        // The row added to the open menu shows its text as well.
        const QList<QLabel *> labels = m->findChildren<QLabel *>(QStringLiteral("CustomMenu_label"));
        QCOMPARE(labels.size(), 2);
        // Polls, because a row added to an open menu may become visible only after events have
        // been handled.
        for (QLabel *label : labels)
            QTRY_VERIFY(label->isVisible());
        m->setRadioButtonsVisible(true);
        for (QRadioButton *radio : radios(m))
            QVERIFY(!radio->isHidden());
        delete m;
    }

    void execOpensAtThePositionAndReportsTheChosenRow()
    {
        QPointer<CustomMenu> m = makeMenu({ QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") });
        QSignalSpy clicked(m.data(), &CustomMenu::itemClicked);
        QSignalSpy aboutToHide(m.data(), &CustomMenu::aboutToHide);
        // Closed before the owner hears of the choice: a question it opens then gets the next click.
        QList<bool> shownWhenReported;
        connect(m.data(), &CustomMenu::itemClicked, this, [&] { shownWhenReported << m->isVisible(); });
        QPoint shownAt;
        // The themes give the menu's list no extra row height.
        m->findChild<StyledListWidget *>()->setItemPlusHeight(0);
        whenShown(m, [&] {
            shownAt = m->geometry().topLeft();
            auto *list = m->findChild<QListWidget *>();
            // Sent to the viewport, as visualItemRect gives its result in viewport coordinates.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                              list->visualItemRect(list->item(2)).center() + QPoint(-30, 0));
        });
        m->exec(QPoint(140, 90));
        QCOMPARE(shownAt, QPoint(140, 90));
        QVERIFY(!m->isVisible());
        QCOMPARE(clicked.size(), 1);
        QCOMPARE(clicked.at(0).at(0).toInt(), 2);
        QCOMPARE(clicked.at(0).at(1).toString(), QStringLiteral("c"));
        QCOMPARE(shownWhenReported, QList<bool> { false });
        QCOMPARE(m->currentIndex(), 2);
        QCOMPARE(aboutToHide.size(), 0);
        delete m;
    }

    void outsidePressClosesAndIsConsumed()
    {
        QPushButton opener(QStringLiteral("open"));
        // Far from the menu, which opens at (10, 10), so a press on this button falls outside it.
        opener.setGeometry(600, 600, 80, 30);
        opener.show();
        QSignalSpy pressed(&opener, &QPushButton::pressed);
        QPointer<CustomMenu> m = makeMenu({ QStringLiteral("a") });
        QSignalSpy aboutToHide(m.data(), &CustomMenu::aboutToHide);
        whenShown(m, [&] { MouseInput::press(&opener, QPoint(10, 10)); });
        m->exec(QPoint(10, 10));
        QVERIFY(!m->isVisible());
        // The press was sent straight to the button, so a count of zero means that the menu took
        // it first.
        QCOMPARE(pressed.size(), 0);
        QCOMPARE(aboutToHide.size(), 0);

        // Closed: presses reach the control again.
        MouseInput::press(&opener, QPoint(10, 10));
        QCOMPARE(pressed.size(), 1);
        delete m;
    }

    void pressInsideDoesNotClose()
    {
        QPointer<CustomMenu> m = makeMenu({ QStringLiteral("a") });
        m->move(50, 50);
        m->show();
        MouseInput::press(m, QPoint(3, 3));
        QVERIFY(m->isVisible());
        delete m;
    }

    void hiddenByTheOwnerAnnouncesIt()
    {
        QPointer<CustomMenu> m = makeMenu({ QStringLiteral("a") });
        QSignalSpy aboutToHide(m.data(), &CustomMenu::aboutToHide);
        // Changing the items hides the open menu, which lets exec return. The new row is still
        // appended, hence the count of 2 below.
        whenShown(m, [&] { m->setItems({ QStringLiteral("b") }); });
        m->exec(QPoint(0, 0));
        QCOMPARE(aboutToHide.size(), 1);
        QCOMPARE(m->count(), 2);
        delete m;
    }

    void closingDuringExecDeletesSafely()
    {
        QPointer<CustomMenu> m = makeMenu({ QStringLiteral("a") });
        // A receiver that closes the menu on a choice: delete-on-close takes it.
        connect(m.data(), &CustomMenu::itemClicked, m.data(), [&] { m->close(); });
        // The radio's click emits itemClicked, so the close happens while exec is still running.
        // The menu must not be destroyed until exec is done with it.
        whenShown(m, [&] { radios(m).first()->click(); });
        m->exec(QPoint(0, 0));
        // The guarded pointer turns null once the menu has deleted itself, so this test has no
        // delete of its own.
        QVERIFY(TestHelpers::waitUntil([&] { return m.isNull(); }));
    }

    void paintsTheRoundedBody()
    {
        QPointer<CustomMenu> m = makeMenu({ QStringLiteral("a"), QStringLiteral("b") });
        m->setMenuBackgroundColor(QColor(250, 250, 250));
        m->setBorderColor(QColor(0, 0, 255));
        m->show();
        const QImage image = TestHelpers::render(m);
        QCOMPARE(image.pixelColor(0, 0).alpha(), 0); // outside the rounded corner
        // Half the height keeps clear of the rounded corners: x = 1 lies on the border and x = 6
        // past it, in the body.
        QCOMPARE(image.pixelColor(1, m->height() / 2), QColor(0, 0, 255));
        QCOMPARE(image.pixelColor(6, m->height() / 2), QColor(250, 250, 250));
        QVERIFY(ThemeSheets::saveInBothThemes(m, QStringLiteral("CustomMenu")));
        delete m;
    }

    void offsetMenuShiftsFromWhereAPlainMenuLands()
    {
        OffsetMenu shifted;
        OffsetMenu plain;
        // Both menus get the same action and position, so a shift that the platform gives to shown
        // menus is in both and cancels out in the difference. Comparing with a fixed (120, 106)
        // would break wherever there is such a shift.
        for (OffsetMenu *menu : { &shifted, &plain }) {
            menu->addAction(QStringLiteral("x"));
            menu->move(100, 100);
        }
        shifted.setOffset(QPoint(20, 6));
        shifted.show();
        plain.show();
        QCOMPARE(shifted.pos() - plain.pos(), QPoint(20, 6));
    }
};

HALVORIS_TEST_CLASS(TestCustomMenu)
#include "tst_custommenu.moc"
