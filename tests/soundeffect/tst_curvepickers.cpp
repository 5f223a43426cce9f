/*
 * Checks the curve pickers of the sound effect page from both ends: rows, picker ids and graph
 * points go in through the page's own methods, while menu signals are emitted by hand. A recording
 * cloud port turns each callback into one line of text, so a single list comparison shows which
 * calls came, with what arguments and in what order.
 */
#include "CustomCurveMenu.h"
#include "CustomPlot.h"
#include "EqEditorColumn.h"
#include "SoundEffectRig.h"
#include "TestRegistry.h"
#include "TextIconDisplayPushButton.h"

#include <QTest>

namespace {

// Records what the curve menus hand to the cloud area.
class CurveCloud : public FakeCloudPort
{
public:
    void onCurveItemClicked(int side, int navIndex, int row, const QString &text, const QVariant &data) override
    {
        calls << QStringLiteral("pick %1 %2 %3 %4 %5").arg(side).arg(navIndex).arg(row).arg(text, data.toString());
    }
    void onCurveUploadClicked(int side, int navIndex) override
    {
        calls << QStringLiteral("upload %1 %2").arg(side).arg(navIndex);
    }
    void onCurveDeleteClicked(int side, int navIndex, int row, const QString &text, const QVariant &) override
    {
        calls << QStringLiteral("delete %1 %2 %3 %4").arg(side).arg(navIndex).arg(row).arg(text);
    }
    QStringList calls;
};

} // namespace

class TestCurvePickers : public QObject
{
    Q_OBJECT

private slots:
    void pickersMenusAndGraphs()
    {
        SoundEffectRig rig(false);
        CurveCloud cloud;
        rig.shell.cloudPort = &cloud;
        std::unique_ptr<QWidget> page(rig.pages->createSoundEffectPage());
        SoundEffectPages &pages = *rig.pages;
        EqEditorColumn *column = pages.editorColumn();

        pages.addCurveRow(1, 2, QStringLiteral("Mine"), QStringLiteral("m"));
        pages.addCurveRow(1, 2, QStringLiteral("Also"), QStringLiteral("a"));
        QCOMPARE(pages.curveRowTexts(1, 2), (QStringList { QStringLiteral("Mine"), QStringLiteral("Also") }));
        QCOMPARE(pages.curveRowData(1, 2, 1).toString(), QStringLiteral("a"));
        QVERIFY(!pages.curveRowData(1, 2, 2).isValid());
        pages.selectCurveRow(1, 2, 1, true);
        // Rows are numbered from 0 and close up on removal: with row 0 gone, "Also" moves from row
        // 1 to row 0, so the delete below names row 0 while the pick named row 1.
        pages.removeCurveRow(1, 2, 0);
        // The signals carry no side. It follows from the menu that emits: the desc menu reports
        // side 1, the source menu side 0.
        emit column->m_curvemenu_desc->curveDeleteClicked(2, 0, QStringLiteral("Also"), QStringLiteral("a"));
        emit column->m_curvemenu_source->uploadClicked(1);
        QCOMPARE(cloud.calls, (QStringList { QStringLiteral("pick 1 2 1 Also a"), QStringLiteral("delete 1 2 0 Also"),
                                             QStringLiteral("upload 0 1") }));
        pages.clearCurveRows(1, 2);
        QVERIFY(pages.curveRowTexts(1, 2).isEmpty());

        // Unset ids read 0; the target picker keeps its own.
        QCOMPARE(pages.curvePickerId(1), 0);
        pages.setCurvePicker(1, QStringLiteral("Harman"), 7);
        QCOMPARE(column->m_tibtn_desc_curve->property("USE_CURVE_ID").toInt(), 7);
        QCOMPARE(pages.curvePickerId(1), 7);
        QCOMPARE(pages.curvePickerId(0), 0);

        // The x values are out of order, yet all three points must reach graph 2, with graph 3
        // left empty.
        pages.setCurveGraph(0, { { 100, 1 }, { 50, 2 }, { 1000, 0 } });
        QCOMPARE(column->m_customplot_eq->graph(2)->dataCount(), 3);
        QCOMPARE(column->m_customplot_eq->graph(3)->dataCount(), 0);
    }
};

HALVORIS_TEST_CLASS(TestCurvePickers)

#include "tst_curvepickers.moc"
