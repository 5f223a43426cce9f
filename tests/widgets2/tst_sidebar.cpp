/*
 * Checks SideBar and its NavItem entries from outside: a test builds a bar, drives it by calls or
 * simulated clicks, then reads back indices, layout order, signal arguments or rendered pixels.
 * The helpers translate between the bar's index space and its widgets: column() reads the layout
 * from top to bottom, entryAt() finds the widget for an index, and indices() flattens what a
 * signal spy recorded. Most tests first call useThree(), which swaps the default entries for three
 * short ones, so the account entry sits at index 3. Each test makes its own widgets, so no state
 * passes between tests and their order does not matter.
 */
#include "ClickableLabel.h"
#include "NavIconSet.h"
#include "NavItem.h"
#include "SideBar.h"
#include "TestHelpers.h"
#include "TestRegistry.h"
#include "ThemeSheets.h"

#include <QFrame>
#include <QPropertyAnimation>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

// The pixmap has one flat colour, so a single pixel read later tells whether the icon covers that
// spot.
QIcon solidIcon(const QColor &color, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(color);
    return QIcon(pixmap);
}

// Matches by caption, so the captions of visible entries have to be unique. isHidden() is true
// only for explicitly hidden widgets, which lets this work before the bar has been shown. Returns
// null when the index belongs to a hidden entry.
NavItem *entryAt(SideBar &bar, int index)
{
    for (NavItem *item : bar.findChildren<NavItem *>()) {
        if (!item->isHidden() && item->text() == bar.itemText(index))
            return item;
    }
    return nullptr;
}

// Captions in layout order, "|" for a separator line.
QStringList column(SideBar &bar)
{
    QStringList result;
    // The layout is reached through the parent of some entry. This relies on at least one NavItem
    // existing, which holds even after clearItems() because the account entry stays.
    QLayout *layout = bar.findChild<NavItem *>()->parentWidget()->layout();
    for (int i = 0; i < layout->count(); ++i) {
        // Spacers and nested layouts have no widget and are left out of the result.
        QWidget *widget = layout->itemAt(i)->widget();
        if (auto *item = qobject_cast<NavItem *>(widget))
            result << item->text();
        else if (widget)
            result << QStringLiteral("|");
    }
    return result;
}

// Takes the first argument of each emission, in order, so both the values and the number of
// reports can be compared in one step.
QList<int> indices(const QSignalSpy &spy)
{
    QList<int> result;
    for (const QList<QVariant> &args : spy)
        result << args.at(0).toInt();
    return result;
}

// A side bar holding only "A", "B", "C" and the account entry.
void useThree(SideBar &bar)
{
    // Clearing leaves the account entry alone at index 0; the three additions go above it and push
    // it to index 3.
    bar.clearItems();
    for (const char *caption : { "A", "B", "C" })
        bar.addItem(QIcon(), QIcon(), QIcon(), QString::fromLatin1(caption));
}

} // namespace

class TestSideBar : public QObject
{
    Q_OBJECT

private slots:
    void defaultEntriesWithLineAboveSettings()
    {
        SideBar bar;
        QCOMPARE(bar.objectName(), QStringLiteral("sidebar_class"));
        QCOMPARE(bar.width(), 240);
        QCOMPARE(bar.itemCount(), 13);
        QCOMPARE(bar.itemText(0), QStringLiteral("首页"));
        QCOMPARE(bar.itemText(11), QStringLiteral("Audio Out"));
        QCOMPARE(bar.itemText(12), QStringLiteral("个人"));
        // One past the last index and -1 are valid questions: they yield an empty text and a null
        // pixmap.
        QVERIFY(bar.itemText(13).isEmpty());
        QVERIFY(bar.itemPixmap(-1).isNull());
        QCOMPARE(bar.currentIndex(), 0);
        const QStringList layout = column(bar);
        // The line has to sit directly above the settings entry. A missing line would give -1 + 1
        // = 0 here, so the count on the next line is needed as well.
        QCOMPARE(layout.indexOf(QStringLiteral("|")) + 1, layout.indexOf(QStringLiteral("设置")));
        QCOMPARE(layout.count(QStringLiteral("|")), 1);
        QCOMPARE(layout.last(), QStringLiteral("个人"));
        QVERIFY(!bar.itemPixmap(0).isNull()); // the drawn icon resources are there
    }

    // A programmatic selection emits itemSelected twice with the same index, whereas a click emits
    // it once. Code connected to the signal has to cope with the repeat.
    void setCurrentIndexReportsTwice()
    {
        SideBar bar;
        QSignalSpy selected(&bar, &SideBar::itemSelected);
        bar.setCurrentIndex(3);
        QCOMPARE(indices(selected), (QList<int> { 3, 3 }));
        QCOMPARE(bar.currentIndex(), 3);
        // With 13 entries the valid range is 0 to 12. 13 and -1 are ignored: no signal, and the
        // selection stays at 3.
        bar.setCurrentIndex(13);
        bar.setCurrentIndex(-1);
        QCOMPARE(selected.size(), 2);
        QCOMPARE(bar.currentIndex(), 3);
    }

    void clicksSelectAndReportEveryTime()
    {
        SideBar bar;
        useThree(bar);
        bar.show();
        QSignalSpy selected(&bar, &SideBar::itemSelected);
        QTest::mouseClick(entryAt(bar, 1), Qt::LeftButton);
        // Clicking the entry that is already selected still reports, so the signal means
        // "clicked", not "changed".
        QTest::mouseClick(entryAt(bar, 1), Qt::LeftButton);
        QCOMPARE(indices(selected), (QList<int> { 1, 1 }));
        QCOMPARE(bar.currentIndex(), 1);

        selected.clear();
        QTest::mouseClick(entryAt(bar, 3), Qt::LeftButton);
        QCOMPARE(indices(selected), (QList<int> { 3 }));
        QCOMPARE(bar.currentIndex(), 3);
        // The account entry shares one exclusive selection with the entries above it, so choosing
        // it must deselect those.
        for (int i = 0; i < 3; ++i)
            QVERIFY(!entryAt(bar, i)->isSelected());
    }

    void hidingTheSelectedEntryMovesTheSelection()
    {
        SideBar bar;
        useThree(bar);
        bar.setCurrentIndex(0);
        QSignalSpy selected(&bar, &SideBar::itemSelected);
        bar.setItemVisible(0, false);
        // The selection moves on through the same double report as setCurrentIndex(). Hidden
        // entries keep their index: "B" is still 1 although it is now the first one visible.
        QCOMPARE(indices(selected), (QList<int> { 1, 1 }));
        QCOMPARE(bar.currentIndex(), 1);
        QCOMPARE(column(bar), (QStringList { "B", "C", "个人" }));

        // No other visible entry: nothing happens and the hidden entry stays selected.
        bar.setItemVisible(2, false);
        // Hiding "C" was only preparation. The spy is emptied so that the next check covers just
        // the hiding of the selected "B".
        selected.clear();
        bar.setItemVisible(1, false);
        QCOMPARE(selected.size(), 0);
        QCOMPARE(bar.currentIndex(), 1);
        QCOMPARE(column(bar), (QStringList { "个人" }));

        bar.setItemVisible(3, false); // the account entry cannot be hidden
        bar.setItemVisible(1, true);
        QCOMPARE(column(bar), (QStringList { "B", "个人" }));
    }

    void clearingKeepsTheAccountEntry()
    {
        SideBar bar;
        QSignalSpy selected(&bar, &SideBar::itemSelected);
        bar.clearItems();
        // The selected entry is removed here, yet no signal is sent; currentIndex() simply becomes
        // -1.
        QCOMPARE(selected.size(), 0);
        QCOMPARE(bar.itemCount(), 1);
        QCOMPARE(bar.currentIndex(), -1);

        // Alone in the bar, the account entry is index 0. Adding "A" above it shifts it to 1, and
        // clearing brings it back to 0. The selection has to stay with the entry through both
        // shifts.
        bar.setCurrentIndex(0);
        bar.addItem(QIcon(), QIcon(), QIcon(), QStringLiteral("A"));
        bar.clearItems();
        QCOMPARE(bar.currentIndex(), 0);
    }

    void addingInsertsAboveTheAccountEntry()
    {
        SideBar bar;
        useThree(bar);
        // A position beyond the end is limited to the place just above the account entry, here 3,
        // and the index really used is returned. Without a position the entry goes to that same
        // place.
        QCOMPARE(bar.addItem(QIcon(), QIcon(), QIcon(), QStringLiteral("D"), 99), 3);
        QCOMPARE(bar.addItem(QIcon(), QIcon(), QIcon(), QStringLiteral("E")), 4);
        QCOMPARE(bar.addItem(QIcon(), QIcon(), QIcon(), QStringLiteral("F"), 1), 1);
        QCOMPARE(column(bar), (QStringList { "A", "F", "B", "C", "D", "E", "个人" }));
        // Replaces the account entry instead of adding a second one, so the count stays at 7: six
        // entries above and this one at index 6.
        QCOMPARE(bar.setBottomItem(QIcon(), QIcon(), QIcon(), QStringLiteral("Me")), 6);
        QCOMPARE(column(bar).last(), QStringLiteral("Me"));
        QCOMPARE(bar.itemCount(), 7);
    }

    // The line is decided by caption at the moment the layout is rebuilt. addItem() and
    // setItemVisible() rebuild it, setItemText() does not, so a renamed entry gets its line only
    // later. Each entry with a settings caption gets a line of its own.
    void settingsLineFollowsRelayoutOnly()
    {
        SideBar bar;
        useThree(bar);
        bar.addItem(QIcon(), QIcon(), QIcon(), QStringLiteral("Settings"));
        QCOMPARE(column(bar), (QStringList { "A", "B", "C", "|", "Settings", "个人" }));
        bar.setItemText(0, QStringLiteral("設定"));
        QCOMPARE(bar.itemText(0), QStringLiteral("設定"));
        QCOMPARE(column(bar), (QStringList { "設定", "B", "C", "|", "Settings", "个人" }));
        bar.setItemVisible(1, true); // any relayout
        QCOMPARE(column(bar), (QStringList { "|", "設定", "B", "C", "|", "Settings", "个人" }));
    }

    void logoClicksCollapseAndExpand()
    {
        SideBar bar;
        bar.show();
        auto *logo = bar.findChild<ClickableLabel *>(QStringLiteral("CkableLabel_logo"));
        QFrame *line = bar.findChild<QFrame *>(QStringLiteral("QFrame_sidebar"));
        QTest::mouseClick(logo, Qt::LeftButton);
        QVERIFY(TestHelpers::waitUntil([&] { return bar.minimumWidth() == 120; }));
        QCOMPARE(line->maximumWidth(), 66);
        for (NavItem *item : bar.findChildren<NavItem *>())
            QVERIFY(!item->isExpanded());

        // Two quick clicks: the second animation starts where the first got to and ends expanded.
        QTest::mouseClick(logo, Qt::LeftButton);
        QTest::mouseClick(logo, Qt::LeftButton);
        // Starting collapsed, the three clicks mean expand, collapse, expand, so the bar has to
        // end at 240.
        QTest::mouseClick(logo, Qt::LeftButton);
        QVERIFY(TestHelpers::waitUntil([&] {
            for (QPropertyAnimation *animation : bar.findChildren<QPropertyAnimation *>()) {
                // Width alone is not enough to wait for: the separator line is checked next, so
                // the animations must all have stopped.
                if (animation->state() != QAbstractAnimation::Stopped)
                    return false;
            }
            return bar.minimumWidth() == 240;
        }));
        QCOMPARE(line->minimumWidth(), 180);
        for (NavItem *item : bar.findChildren<NavItem *>())
            QVERIFY(item->isExpanded());
    }

    void logoPathNotifiesOnChangeOnly()
    {
        SideBar bar;
        QSignalSpy logo(&bar, &SideBar::logoIconPathChanged);
        const QString path = QStringLiteral(":/icons/halvoris_res_icon/ic_设置_4x.png");
        bar.setLogoIconPath(path);
        bar.setLogoIconPath(path);
        QCOMPARE(logo.size(), 1);
        // The picture is scaled to 68 by 68 whatever its own size; a path that cannot be loaded
        // clears the label instead of keeping the old picture.
        QCOMPARE(bar.findChild<ClickableLabel *>()->pixmap(Qt::ReturnByValue).size(), QSize(68, 68));
        bar.setLogoIconPath(QStringLiteral(":/none.png"));
        QVERIFY(bar.findChild<ClickableLabel *>()->pixmap(Qt::ReturnByValue).isNull());
    }

    void iconsAreFittedToTheBox()
    {
        NavItem small(QIcon(), QIcon(), QIcon(), QStringLiteral("x"), false);
        NavItem large(QIcon(), QIcon(), QIcon(), QStringLiteral("y"), true);
        const QIcon big = solidIcon(Qt::red, 100);
        small.setIcons(big, big, QIcon());
        large.setIcons(big, big, QIcon());
        QCOMPARE(small.pixmap().size(), QSize(100, 100)); // the raw icon
        for (NavItem *item : { &small, &large }) {
            item->resize(200, 66);
            item->show();
        }
        const QImage a = TestHelpers::render(&small);
        // The box is centred vertically: (66 - 28) / 2 = 19 for the small entry and (66 - 36) / 2
        // = 15 for the large one. The pairs of pixels test just inside and just outside its edge.
        QCOMPARE(a.pixelColor(20, 19), QColor(Qt::red)); // box 28 at (20, 19)
        QVERIFY(a.pixelColor(20 + 28, 19) != QColor(Qt::red));
        const QImage b = TestHelpers::render(&large);
        QCOMPARE(b.pixelColor(20 + 35, 15), QColor(Qt::red)); // box 36 at (20, 15)
        QVERIFY(b.pixelColor(20 + 36, 15) != QColor(Qt::red));

        NavIconSet set { big, QIcon(), solidIcon(Qt::blue, 8) };
        // The selected icon is the third of the set. Blue against the red first icon shows which
        // one was returned.
        QCOMPARE(set.selectedIcon().pixmap(8).toImage().pixelColor(0, 0), QColor(Qt::blue));
    }

    void paintsSelectionBackgroundAndBorder()
    {
        SideBar bar;
        useThree(bar);
        bar.setSidebarBackgroundColor(QColor(240, 240, 240));
        bar.setBorderColor(QColor(0, 0, 255));
        bar.setBorderWidth(2);
        bar.resize(240, 700);
        bar.show();
        bar.setCurrentIndex(1);
        const QImage image = TestHelpers::render(&bar);
        QCOMPARE(image.pixelColor(5, 5), QColor(240, 240, 240));
        QCOMPARE(image.pixelColor(239, 5), QColor(0, 0, 255));
        // A border of 2 covers x = 238 and 239 on the right edge, so 237 is the first pixel that
        // must show the background.
        QCOMPARE(image.pixelColor(237, 5), QColor(240, 240, 240));

        // The selected entry: its white pill to the right of the gradient square.
        NavItem *entry = entryAt(bar, 1);
        const QImage item = TestHelpers::render(entry);
        QCOMPARE(item.pixelColor(entry->width() - 30, 33), QColor(255, 255, 255));
        QVERIFY(item.pixelColor(12, 33) != QColor(255, 255, 255));
    }

    void looks()
    {
        SideBar bar;
        bar.setCurrentIndex(2);
        bar.resize(240, 1100);
        // The check is that both sheets were saved; how they look is for a person to judge.
        QVERIFY(ThemeSheets::saveOnPageInBothThemes(&bar, QStringLiteral("SideBar")));
    }
};

HALVORIS_TEST_CLASS(TestSideBar)
#include "tst_sidebar.moc"
