/*
 * Checks the row separators and extra row height drawn by CustomDelegate, the look properties of
 * StyledListWidget that feed it, and the hover mark set by RowHoverFilter. fill() installs the
 * delegate and shows the list, and lineAt() then renders the viewport and looks for the
 * separator's exact colour at one pixel. The delegate is tried on a StyledListWidget, whose
 * properties set the look, and on a plain QListWidget, where it falls back to its defaults.
 */
#include "CustomDelegate.h"
#include "RowHoverFilter.h"
#include "StyledListWidget.h"
#include "TestHelpers.h"
#include "TestRegistry.h"
#include "ThemeSheets.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

namespace {

// Pure red does not occur in the normal look of a list, so finding it means a separator.
const QColor GLOB_Line(255, 0, 0);

template<class List> void fill(List &list, int rows)
{
    // setItemDelegate() does not take ownership; the list as parent is what deletes the delegate.
    list.setItemDelegate(new CustomDelegate(&list));
    for (int i = 0; i < rows; ++i)
        list.addItem(QStringLiteral("row %1").arg(i));
    list.resize(200, 300);
    list.show();
}

CustomDelegate *delegateOf(QListWidget &list)
{
    // The cast is unchecked, so the list must have gone through fill() first.
    return static_cast<CustomDelegate *>(list.itemDelegate());
}

// Whether a line of the given colour crosses the bottom pixel row of a row at x.
bool lineAt(QListWidget &list, int row, int x, const QColor &color)
{
    const QImage image = TestHelpers::render(list.viewport());
    // visualItemRect() is in viewport coordinates, the same as the rendered image. bottom() is the
    // last pixel row inside the rectangle, which is where the separator lies.
    const QRect rect = list.visualItemRect(list.item(row));
    return image.pixelColor(x, rect.bottom()) == color;
}

int linesDrawn(QListWidget &list, int inset)
{
    int lines = 0;
    // The line starts at the inset, so 20 pixels further on is well inside it: x = 36 with the
    // default of 16.
    for (int row = 0; row < list.count(); ++row)
        lines += lineAt(list, row, inset + 20, GLOB_Line) ? 1 : 0;
    return lines;
}

} // namespace

class TestStyledList : public QObject
{
    Q_OBJECT

private slots:
    void separatorsUnderAllButLastAndHidden_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QList<int>>("hidden");
        QTest::addColumn<int>("lines");
        QTest::newRow("one row") << 1 << QList<int>() << 0;
        QTest::newRow("four rows") << 4 << QList<int>() << 3;
        // Four rows normally have lines under 0, 1 and 2. Hiding the one under row 1 leaves two,
        // while hiding row 3 takes nothing away because the last row has none.
        QTest::newRow("four rows, one hidden") << 4 << QList<int> { 1 } << 2;
        QTest::newRow("hidden last row changes nothing") << 4 << QList<int> { 3 } << 3;
        QTest::newRow("rows not present") << 3 << QList<int> { 7 } << 2;
    }

    void separatorsUnderAllButLastAndHidden()
    {
        QFETCH(int, rows);
        QFETCH(QList<int>, hidden);
        QFETCH(int, lines);
        StyledListWidget list;
        list.setItemLineColor(GLOB_Line);
        fill(list, rows);
        for (int row : hidden)
            delegateOf(list)->setSeparatorHidden(row, true);
        QCOMPARE(linesDrawn(list, list.itemPlusHeight()), lines);

        delegateOf(list)->clearHiddenSeparatorRows();
        // Clearing must bring back the lines under all rows but the last, including for row
        // numbers the list never had.
        QCOMPARE(linesDrawn(list, list.itemPlusHeight()), rows - 1);
    }

    // "Last" is judged by the model, not by what is visible: with row 2 hidden, row 1 still gets
    // its line although nothing shows below it.
    void lastModelRowHiddenByTheViewStillLeavesALine()
    {
        StyledListWidget list;
        list.setItemLineColor(GLOB_Line);
        fill(list, 3);
        list.item(2)->setHidden(true);
        QVERIFY(lineAt(list, 1, 40, GLOB_Line));
        delegateOf(list)->setSeparatorHidden(1, true);
        QVERIFY(!lineAt(list, 1, 40, GLOB_Line));
        delegateOf(list)->setSeparatorHidden(1, false);
        QVERIFY(lineAt(list, 1, 40, GLOB_Line));
    }

    void plainListGetsTheDefaultLook()
    {
        QListWidget list;
        fill(list, 2);
        QListWidget natural;
        natural.addItem(QStringLiteral("row 0"));
        natural.show();
        // The second list keeps Qt's own delegate and gives the natural row height for the current
        // font and style, so the test holds on other systems.
        QCOMPARE(list.visualItemRect(list.item(0)).height(), natural.visualItemRect(natural.item(0)).height() + 16);
        const QColor grey(235, 235, 235);
        // The line runs from x = 16 to width - 17 inclusive, an inset of 16 on both sides. The
        // pixels just outside must not be grey.
        QVERIFY(lineAt(list, 0, 16, grey));
        QVERIFY(lineAt(list, 0, list.viewport()->width() - 17, grey));
        QVERIFY(!lineAt(list, 0, 15, grey));
        QVERIFY(!lineAt(list, 0, list.viewport()->width() - 16, grey));
    }

    void zeroPlusHeightKeepsNaturalRowsAndFullLines()
    {
        StyledListWidget list;
        QCOMPARE(list.itemPlusHeight(), 16);
        list.setItemLineColor(GLOB_Line);
        list.setItemPlusHeight(0);
        fill(list, 2);
        QListWidget natural;
        natural.addItem(QStringLiteral("row 0"));
        natural.show();
        QCOMPARE(list.visualItemRect(list.item(0)).height(), natural.visualItemRect(natural.item(0)).height());
        // The inset follows the extra height, so with 0 the line begins at the very first pixel.
        QVERIFY(lineAt(list, 0, 0, GLOB_Line));
    }

    void lookPropertiesNotifyOnRealChangeOnly()
    {
        StyledListWidget list;
        QCOMPARE(list.itemLineColor(), QColor(235, 235, 235, 255));
        QSignalSpy color(&list, &StyledListWidget::itemLineColorChanged);
        QSignalSpy height(&list, &StyledListWidget::itemPlusHeightChanged);
        list.setItemLineColor(QColor(235, 235, 235, 255));
        list.setItemPlusHeight(16);
        QCOMPARE(color.size() + height.size(), 0);
        // setProperty() returns true only for a declared property that accepts the value, so this
        // also proves both can be set by name.
        QVERIFY(list.setProperty("itemPlusHeight", 8));
        QVERIFY(list.setProperty("itemLineColor", QColor(Qt::white)));
        QCOMPARE(height.size(), 1);
        QCOMPARE(height.at(0).at(0).toInt(), 8);
        QCOMPARE(color.size(), 1);
    }

    void looks()
    {
        StyledListWidget list;
        fill(list, 4);
        list.resize(200, 220);
        QVERIFY(ThemeSheets::saveOnPageInBothThemes(&list, QStringLiteral("StyledListWidget")));
    }

    void rowHoverMarksTheLabelAndPassesEventsOn()
    {
        QWidget row;
        auto *label = new QLabel(&row);
        auto *filter = new RowHoverFilter(&row, label);
        row.installEventFilter(filter);

        QEvent enter(QEvent::Enter);
        // The filter must return false, or the row would never receive its own enter and leave
        // events. It is called directly, so no real mouse is needed.
        QVERIFY(!filter->eventFilter(&row, &enter));
        QCOMPARE(label->property("rowHover").toBool(), true);
        QEvent leave(QEvent::Leave);
        QVERIFY(!filter->eventFilter(&row, &leave));
        QCOMPARE(label->property("rowHover").toBool(), false);

        // Without a label there is nothing to mark, and both calls must still work.
        RowHoverFilter empty(nullptr, nullptr);
        empty.setRowHover(true);
        QVERIFY(!empty.eventFilter(&row, &enter));
    }
};

HALVORIS_TEST_CLASS(TestStyledList)
#include "tst_styledlist.moc"
