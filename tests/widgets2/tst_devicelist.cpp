/*
 * Tests a panel that lists device categories, and the row widgets it is built from. Each list item
 * carries a pointer to its DeviceListItem under Qt::UserRole, so the helpers go from panel to list
 * to item to row widget and read the labels there. A change of the list's current row drives the
 * rows' selected state and the panel's itemClicked signal, while counts go from the panel down to
 * a row. One test drives a row on its own, without a panel.
 */
#include "DeviceListItem.h"
#include "DeviceListWidget.h"
#include "MouseInput.h"
#include "TestRegistry.h"
#include "ThemeSheets.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

QListWidget *listOf(DeviceListWidget &panel)
{
    return panel.findChild<QListWidget *>(QStringLiteral("mydevice_listWidget"));
}

DeviceListItem *rowAt(DeviceListWidget &panel, int row)
{
    // The row must exist, as item() returns null outside the list. value() gives a null pointer if
    // the item holds no DeviceListItem.
    return listOf(panel)->item(row)->data(Qt::UserRole).value<DeviceListItem *>();
}

QString countText(DeviceListItem *row)
{
    return row->findChild<QLabel *>(QStringLiteral("label_mydevicelistitem_devicecount"))->text();
}

} // namespace

class TestDeviceList : public QObject
{
    Q_OBJECT

private slots:
    void fourCategoriesWithCounts()
    {
        DeviceListWidget panel;
        QCOMPARE(listOf(panel)->count(), 4);
        // The order matters: the position of a name is the row number that setItemDeviceCount and
        // itemClicked use.
        const QStringList names = { "蓝牙耳机", "有线耳机", "解码耳放", "声卡" };
        for (int row = 0; row < 4; ++row) {
            QCOMPARE(rowAt(panel, row)->deviceTypeName(), names.at(row));
            QCOMPARE(countText(rowAt(panel, row)), QStringLiteral("0 个设备"));
        }
        QVERIFY(!rowAt(panel, 0)
                     ->findChild<QLabel *>(QStringLiteral("label_mydevicelistitem_devicetype"))
                     ->pixmap(Qt::ReturnByValue)
                     .isNull());

        panel.setItemDeviceCount(2, 3);
        QCOMPARE(countText(rowAt(panel, 2)), QStringLiteral("3 个设备"));
        QCOMPARE(rowAt(panel, 2)->deviceCount(), 3);
        // A negative count is stored as 0. Rows 4 and -1 lie outside the four rows and are
        // ignored, so after these calls all the counts are 0.
        panel.setItemDeviceCount(2, -4);
        QCOMPARE(rowAt(panel, 2)->deviceCount(), 0);
        panel.setItemDeviceCount(4, 9);
        panel.setItemDeviceCount(-1, 9);
        for (int row = 0; row < 4; ++row)
            QCOMPARE(rowAt(panel, row)->deviceCount(), 0);
    }

    void currentRowChangesSelectAndReport()
    {
        DeviceListWidget panel;
        QSignalSpy clicked(&panel, &DeviceListWidget::itemClicked);
        // Row 0 reports twice in this test: once when it is selected and once when row 3 takes
        // over.
        QSignalSpy deselected(rowAt(panel, 0), &DeviceListItem::selectedChanged);
        listOf(panel)->setCurrentRow(0);
        QCOMPARE(clicked.size(), 1);
        QCOMPARE(clicked.at(0).at(0).toInt(), 0);
        QVERIFY(rowAt(panel, 0)->isSelected());
        // The row is already current, so the list signals no change and the panel reports nothing
        // new.
        listOf(panel)->setCurrentRow(0);
        QCOMPARE(clicked.size(), 1);

        listOf(panel)->setCurrentRow(3);
        QCOMPARE(clicked.size(), 2);
        QCOMPARE(clicked.at(1).at(0).toInt(), 3);
        QVERIFY(!rowAt(panel, 0)->isSelected());
        QVERIFY(rowAt(panel, 3)->isSelected());
        QCOMPARE(deselected.size(), 2);
    }

    void goArrowKeepsTheCurrentRow()
    {
        DeviceListWidget panel;
        panel.resize(360, 420);
        panel.show();
        listOf(panel)->setCurrentRow(1);
        auto *go = rowAt(panel, 2)->findChild<QPushButton *>(QStringLiteral("pushbtn_mydevicelistitem_goto"));
        // The button handles the mouse press itself, so it does not reach the list and row 1 stays
        // current.
        QTest::mouseClick(go, Qt::LeftButton);
        QCOMPARE(listOf(panel)->currentRow(), 1);

        // A press on the row's name reaches the list, which makes it current.
        auto *name = rowAt(panel, 2)->findChild<QLabel *>(QStringLiteral("label_mydevicelistitem_devicename"));
        QTest::mouseClick(name, Qt::LeftButton);
        QCOMPARE(listOf(panel)->currentRow(), 2);
    }

    void rowsFollowTheViewportWidth()
    {
        DeviceListWidget panel;
        // Qt holds back the resize events of a hidden widget until it is shown. The panel is
        // therefore shown first, so that the row sizes are up to date straight after the resize.
        panel.show();
        panel.resize(420, 460);
        // The list's spacing (6) lies on both sides of a row, so a row is that much narrower than the viewport.
        const int width = listOf(panel)->viewport()->width() - 2 * listOf(panel)->spacing();
        QVERIFY(width > 0);
        for (int row = 0; row < 4; ++row)
            QCOMPARE(listOf(panel)->item(row)->sizeHint(), QSize(width, 76));
    }

    void rowSignals()
    {
        DeviceListItem row(QString(), QStringLiteral("x"), 2, QString());
        row.resize(300, 76);
        row.show();
        QSignalSpy count(&row, &DeviceListItem::deviceCountChanged);
        QSignalSpy selected(&row, &DeviceListItem::selectedChanged);
        QSignalSpy name(&row, &DeviceListItem::deviceTypeNameChanged);
        row.setDeviceCount(2);
        QCOMPARE(count.size(), 1);
        // The second call changes nothing, so a single selectedChanged is expected;
        // setDeviceTypeName with the name the row already has is likewise silent.
        row.setSelected(true);
        row.setSelected(true);
        QCOMPARE(selected.size(), 1);
        QCOMPARE(row.property("selected").toBool(), true);
        row.setDeviceTypeName(QStringLiteral("x"));
        QCOMPARE(name.size(), 0);

        QSignalSpy pressed(&row, &DeviceListItem::pressed);
        QSignalSpy released(&row, &DeviceListItem::released);
        QSignalSpy clicked(&row, &DeviceListItem::clicked);
        MouseInput::press(&row, QPoint(100, 30));
        // The row is 300 wide, so x = 400 is outside it: the release is reported, but it makes no
        // click. Only the second pair, pressed and released at x = 100, counts as one.
        MouseInput::release(&row, QPoint(400, 30));
        QCOMPARE(pressed.size(), 1);
        QCOMPARE(released.size(), 1);
        QCOMPARE(clicked.size(), 0);
        MouseInput::press(&row, QPoint(100, 30));
        MouseInput::release(&row, QPoint(100, 30));
        QCOMPARE(clicked.size(), 1);
        QCOMPARE(released.size(), 2);
    }

    void looks()
    {
        DeviceListWidget panel;
        panel.setItemDeviceCount(0, 1);
        panel.setObjectName(QStringLiteral("rwidget_devicelist")); // as on the home page
        panel.resize(360, 420);
        listOf(panel)->setCurrentRow(0);
        QVERIFY(ThemeSheets::saveOnPageInBothThemes(&panel, QStringLiteral("DeviceListWidget")));
        QVERIFY(rowAt(panel, 0)->isSelected());
    }
};

HALVORIS_TEST_CLASS(TestDeviceList)
#include "tst_devicelist.moc"
