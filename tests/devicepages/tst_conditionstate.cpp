/*
 * Checks how three yes/no conditions select one row of the state table, and what the lookup
 * returns when the table has no fitting row. The eight data rows are the 2 x 2 x 2 combinations,
 * so a changed value or text for one combination shows up under its own row name.
 */
#include "ConditionState.h"
#include "TestRegistry.h"

#include <QTest>

class TestConditionState : public QObject
{
    Q_OBJECT

private slots:
    void everyCombinationHasItsMode_data()
    {
        QTest::addColumn<bool>("off");
        QTest::addColumn<bool>("allowOutside");
        QTest::addColumn<bool>("blockOutside");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("description");
        QTest::newRow("none") << false << false << false << 0 << QStringLiteral("无任何条件满足");
        QTest::newRow("off") << true << false << false << 0 << QStringLiteral("条件1满足");
        QTest::newRow("allow") << false << true << false << 1 << QStringLiteral("条件2满足");
        QTest::newRow("block") << false << false << true << 2 << QStringLiteral("条件3满足");
        // The value is not a sum of the single conditions. With "off" set, adding "allow" or
        // "block" alone still gives 0, while "allow" and "block" together give 4 and all three
        // give 3.
        QTest::newRow("off+allow") << true << true << false << 0 << QStringLiteral("条件1和2满足");
        QTest::newRow("off+block") << true << false << true << 0 << QStringLiteral("条件1和3满足");
        QTest::newRow("allow+block") << false << true << true << 4 << QStringLiteral("条件2和3满足");
        QTest::newRow("all") << true << true << true << 3 << QStringLiteral("所有条件满足");
    }

    void everyCombinationHasItsMode()
    {
        QFETCH(bool, off);
        QFETCH(bool, allowOutside);
        QFETCH(bool, blockOutside);
        QFETCH(int, value);
        QFETCH(QString, description);
        const ConditionState row = findConditionState(ConditionStateTable(), off, allowOutside, blockOutside);
        QCOMPARE(row.value, value);
        QCOMPARE(row.description, description);
    }

    void tableKeepsItsOrder()
    {
        const QList<ConditionState> table = ConditionStateTable();
        // Eight rows, one for each combination of three flags; the first and last are pinned by
        // their text.
        QCOMPARE(table.size(), 8);
        QCOMPARE(table.first().description, QStringLiteral("无任何条件满足"));
        QCOMPARE(table.last().description, QStringLiteral("所有条件满足"));
    }

    void noMatchGivesTheNoConditionRow()
    {
        // An empty table cannot match, so the answer has to be the fallback row: value 0 and no
        // condition set, even though all three were asked for.
        const ConditionState row = findConditionState({}, true, true, true);
        QCOMPARE(row.value, 0);
        QCOMPARE(row.description, QStringLiteral("无任何条件满足"));
        QVERIFY(!row.condition1 && !row.condition2 && !row.condition3);
    }
};

HALVORIS_TEST_CLASS(TestConditionState)
#include "tst_conditionstate.moc"
