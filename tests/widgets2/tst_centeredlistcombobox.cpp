#include "CenterAlignDelegate.h"
#include "CenteredListComboBox.h"
#include "TestHelpers.h"
#include "TestRegistry.h"

#include <QAbstractItemView>
#include <QListView>
#include <QTest>

class TestCenteredListComboBox : public QObject
{
    Q_OBJECT

private slots:
    // No pop-up exists until the list first opens; then it is a list view drawing centred items, kept for the
    // next opening, and a row chosen in it becomes current.
    void popupIsMadeWhenFirstOpened()
    {
        CenteredListComboBox combo;
        combo.addItems({ QStringLiteral("PK"), QStringLiteral("LS"), QStringLiteral("HS") });
        combo.setCurrentIndex(1);
        combo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&combo));
        QVERIFY(!combo.findChild<QAbstractItemView *>());
        QCOMPARE(combo.currentText(), QStringLiteral("LS"));

        combo.showPopup();
        auto *list = qobject_cast<QListView *>(combo.view());
        QVERIFY(list);
        QVERIFY(dynamic_cast<CenterAlignDelegate *>(list->itemDelegate()));
        QCOMPARE(list->currentIndex().row(), 1);
        combo.hidePopup();
        combo.showPopup();
        QCOMPARE(combo.view(), list);

        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
        QVERIFY(TestHelpers::waitUntil([&combo] { return combo.currentIndex() == 2; }));
    }
};

HALVORIS_TEST_CLASS(TestCenteredListComboBox)
#include "tst_centeredlistcombobox.moc"
