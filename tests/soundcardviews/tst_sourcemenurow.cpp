/*
 * Tests menu rows built as checkable QWidgetActions with a label, a radio button and an optional
 * dividing line. Selection and hover reach the label as the dynamic properties rowSelected and
 * rowHover, so the slots can read them without looking at pixels. The slots move from a single
 * row, to two rows in one button group, to a menu that is shown and clicked.
 */
#include "SourceMenuRow.h"
#include "TestHelpers.h"
#include "TestRegistry.h"
#include "ThemeSheets.h"

#include <QButtonGroup>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QWidgetAction>

namespace {

// The label is found by its object name anywhere below the row widget, so create() has to keep
// that name. Callers use the result directly.
QLabel *labelOf(QWidgetAction *action)
{
    return action->defaultWidget()->findChild<QLabel *>(QStringLiteral("monitorSubLabel"));
}

} // namespace

class TestSourceMenuRow : public QObject
{
    Q_OBJECT

private slots:
    void build_data()
    {
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("withLine");
        QTest::newRow("selected with line") << true << true;
        QTest::newRow("plain") << false << false;
    }

    void build()
    {
        QFETCH(bool, selected);
        QFETCH(bool, withLine);
        QMenu menu;
        // Starts as null so that the later check proves create() filled it in.
        QRadioButton *radio = nullptr;
        QWidgetAction *action = SourceMenuRow::create(&menu, QStringLiteral("USB 1/2"), selected, withLine, &radio);
        // As the parent, the menu deletes its actions when it goes out of scope, and the slot
        // needs no cleanup.
        QCOMPARE(action->parent(), &menu);
        QVERIFY(action->isCheckable());
        QCOMPARE(action->isChecked(), selected);

        QWidget *row = action->defaultWidget();
        QCOMPARE(row->objectName(), QStringLiteral("monitorSubRow"));
        // Equal minimum and maximum sizes pin the row to 170 by 41.
        QCOMPARE(row->minimumSize(), QSize(170, 41));
        QCOMPARE(row->maximumSize(), QSize(170, 41));
        QVERIFY(row->testAttribute(Qt::WA_Hover));
        QCOMPARE(row->cursor().shape(), Qt::PointingHandCursor);

        QLabel *label = labelOf(action);
        QCOMPARE(label->text(), QStringLiteral("USB 1/2"));
        QCOMPARE(label->property("rowSelected").toBool(), selected);
        QCOMPARE(label->property("rowHover").toBool(), false);
        // The label lets mouse events through to the row beneath. If it kept them, a click on the
        // text would not reach the row.
        QVERIFY(label->testAttribute(Qt::WA_TransparentForMouseEvents));
        QVERIFY(radio);
        QCOMPARE(radio->objectName(), QStringLiteral("monitorSubRadio"));
        QCOMPARE(radio->isChecked(), selected);
        QCOMPARE(radio->property("hideMenuText").toString(), QStringLiteral("USB 1/2"));
        QVERIFY(radio->testAttribute(Qt::WA_TransparentForMouseEvents));
        QCOMPARE(row->findChild<QFrame *>(QStringLiteral("monitorSubLine")) != nullptr, withLine);
        // The radio pointer is optional, and passing null must still give a row.
        QVERIFY(SourceMenuRow::create(&menu, QStringLiteral("x"), false, false, nullptr));
    }

    void groupMovesBothLooks()
    {
        QMenu menu;
        QButtonGroup group;
        QRadioButton *first = nullptr;
        QRadioButton *second = nullptr;
        QWidgetAction *a = SourceMenuRow::create(&menu, QStringLiteral("A"), true, true, &first);
        QWidgetAction *b = SourceMenuRow::create(&menu, QStringLiteral("B"), false, false, &second);
        group.addButton(first);
        group.addButton(second);
        // A QButtonGroup is exclusive by default, so checking the second radio unchecks the first.
        // The test touches neither label, so both have to follow their radio's change.
        second->setChecked(true);
        QCOMPARE(labelOf(a)->property("rowSelected").toBool(), false);
        QCOMPARE(labelOf(b)->property("rowSelected").toBool(), true);
    }

    void hoverAndClick()
    {
        QMenu menu;
        QWidgetAction *a = SourceMenuRow::create(&menu, QStringLiteral("A"), false, true, nullptr);
        QWidgetAction *b = SourceMenuRow::create(&menu, QStringLiteral("B"), false, false, nullptr);
        // Being the parent does not list an action in the menu; addAction does that.
        menu.addAction(a);
        menu.addAction(b);
        QSignalSpy triggered(&menu, &QMenu::triggered);
        // popup() returns at once, whereas exec() would block the test until the menu closed.
        menu.popup(QPoint(100, 100));
        // The mouse events further down go to the menu's native window, which must be on screen by
        // then.
        QVERIFY(TestHelpers::waitExposed(&menu));
        QVERIFY(ThemeSheets::saveInBothThemes(&menu, QStringLiteral("SourceMenuRows"), {},
                                              QStringLiteral("normal-quarnel")));

        // sendEvent delivers before it returns and does not delete the event, so an event on the
        // stack is fine and the property can be read straight away.
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(b->defaultWidget(), &enter);
        QCOMPARE(labelOf(b)->property("rowHover").toBool(), true);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(b->defaultWidget(), &leave);
        QCOMPARE(labelOf(b)->property("rowHover").toBool(), false);

        // Through the window, as a person's click, so the label's transparency is what counts.
        QLabel *label = labelOf(b);
        // The centre of the label is translated into menu coordinates, because the events are sent
        // to the menu's window.
        const QPoint onLabel = label->mapTo(&menu, label->rect().center());
        QTest::mouseMove(menu.windowHandle(), onLabel);
        QTest::mouseClick(menu.windowHandle(), Qt::LeftButton, Qt::NoModifier, onLabel);
        QVERIFY(TestHelpers::waitUntil([&] { return triggered.count() == 1; }));
        // The first argument of the single emission is the triggered action, which must be the row
        // under the pointer.
        QCOMPARE(triggered.at(0).at(0).value<QAction *>(), b);
    }
};

HALVORIS_TEST_CLASS(TestSourceMenuRow)
#include "tst_sourcemenurow.moc"
