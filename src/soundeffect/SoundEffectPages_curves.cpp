// The sound-effect area's share of the reference curves: the two pickers of the editor column, their menus'
// rows and the plot's graphs 2 and 3. What a choice, an upload or a deletion does is the cloud area's.
#include "SoundEffectPages.h"

#include "AppShell.h"
#include "CloudPort.h"
#include "CustomCurveMenu.h"
#include "CustomPlot.h"
#include "EqEditorColumn.h"
#include "TextIconDisplayPushButton.h"

namespace {

// Key of the dynamic property that keeps the curve id on the picker button; setCurvePicker writes
// it and curvePickerId reads it, so both must use this one name.
const char *const kCurveIdProperty = "USE_CURVE_ID";

} // namespace

// Forwards the menus' signals to the cloud area with the side added: 0 for the source menu, 1 for
// the desc menu. Call it once, after the column's menus exist; a second call would connect the
// lambdas again and deliver each click twice.
void SoundEffectPages::connectCurveMenus()
{
    const CustomCurveMenu *menus[] = { m_column->m_curvemenu_source, m_column->m_curvemenu_desc };
    for (int side = 0; side < 2; ++side) {
        connect(menus[side], &CustomCurveMenu::curveItemClicked, this,
                [this, side](int nav, int row, const QString &text, const QVariant &data) {
                    // side is captured by value, as the loop variable is gone by the time a click
                    // arrives. cloud() is likewise asked for at the click, not while connecting.
                    m_shell.cloud().onCurveItemClicked(side, nav, row, text, data);
                });
        connect(menus[side], &CustomCurveMenu::uploadClicked, this,
                [this, side](int nav) { m_shell.cloud().onCurveUploadClicked(side, nav); });
        connect(menus[side], &CustomCurveMenu::curveDeleteClicked, this,
                [this, side](int nav, int row, const QString &text, const QVariant &data) {
                    m_shell.cloud().onCurveDeleteClicked(side, nav, row, text, data);
                });
    }
}

// Side 0 is the source menu and every other value the desc menu, so a wrong side is not rejected
// here. The callers below check the result for null.
static CustomCurveMenu *curveMenu(const EqEditorColumn *column, int side)
{
    return side == 0 ? column->m_curvemenu_source : column->m_curvemenu_desc;
}

static TextIconDisplayPushButton *curvePickerButton(const EqEditorColumn *column, int side)
{
    return side == 0 ? column->m_tibtn_source_curve : column->m_tibtn_desc_curve;
}

void SoundEffectPages::addCurveRow(int side, int tab, const QString &text, const QVariant &userData)
{
    if (CustomCurveMenu *menu = curveMenu(m_column, side))
        menu->addCurve(tab, text, userData);
}

void SoundEffectPages::clearCurveRows(int side, int tab)
{
    if (CustomCurveMenu *menu = curveMenu(m_column, side))
        menu->clearCurves(tab);
}

void SoundEffectPages::removeCurveRow(int side, int tab, int row)
{
    if (CustomCurveMenu *menu = curveMenu(m_column, side))
        menu->removeCurve(tab, row);
}

// An empty list can mean an empty tab or a missing menu; the caller cannot tell which.
QStringList SoundEffectPages::curveRowTexts(int side, int tab) const
{
    const CustomCurveMenu *menu = curveMenu(m_column, side);
    return menu ? menu->curveTexts(tab) : QStringList();
}

QVariant SoundEffectPages::curveRowData(int side, int tab, int row) const
{
    const CustomCurveMenu *menu = curveMenu(m_column, side);
    return menu ? menu->curveUserData(tab, row) : QVariant();
}

// emitSignals is handed on to the menu, so the caller chooses between a silent selection and one
// that is announced.
void SoundEffectPages::selectCurveRow(int side, int tab, int row, bool emitSignals)
{
    if (CustomCurveMenu *menu = curveMenu(m_column, side))
        menu->setCurrentCurveIndex(tab, row, emitSignals);
}

// Caption and id are set together, so the id read back later belongs to the curve named on the
// button. The menu's selected row is not touched.
void SoundEffectPages::setCurvePicker(int side, const QString &caption, int curveId)
{
    TextIconDisplayPushButton *button = curvePickerButton(m_column, side);
    if (!button)
        return;
    button->setText(caption);
    button->setProperty(kCurveIdProperty, curveId);
}

// A missing button gives 0 as well, the same answer as a button with no choice yet.
int SoundEffectPages::curvePickerId(int side) const
{
    const TextIconDisplayPushButton *button = curvePickerButton(m_column, side);
    // Unset before the first choice, which reads as 0.
    return button ? button->property(kCurveIdProperty).toInt() : 0;
}

// Side 0 draws on graph 2 and side 1 on graph 3, hence the demand for at least four graphs before
// anything is touched. An empty list of points clears that side's curve.
void SoundEffectPages::setCurveGraph(int side, const QVector<QPointF> &points)
{
    CustomPlot *plot = m_column->m_customplot_eq;
    if (!plot || plot->graphCount() < 4)
        return;
    QVector<double> xs;
    QVector<double> ys;
    xs.reserve(points.size());
    ys.reserve(points.size());
    for (const QPointF &point : points) {
        xs.append(point.x());
        ys.append(point.y());
    }
    // setData replaces the graph's earlier points and sorts by x itself, so the points may come in
    // any order. With rpRefreshHint the plot's own hint decides whether it repaints at once or
    // queued.
    plot->graph(2 + side)->setData(xs, ys);
    plot->replot(QCustomPlot::rpRefreshHint);
}
