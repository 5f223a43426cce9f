/*
 * Builds the plots that show an equaliser and refills them when bands or colours change. The three
 * builders share the private helpers above them, which set up a logarithmic frequency axis and a
 * linear gain axis, and differ in graphs, grids and interaction. Graph 0 holds the response and
 * graph 1 the band points, so the fill functions first check that the graph they write exists.
 * Band labels are plot items kept in index order, which lets a drag move them without rebuilding.
 * Except for a drag that asks for no replot, the fill functions request a redraw once they have
 * changed something.
 */
#include "EqPlotBuilders.h"

#include "ConstantTables.h"
#include "CustomPlot.h"
#include "EqResponse.h"
#include "FrequencyTicker.h"

#include <QSharedPointer>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kGridPenWidth = 1.0;
constexpr double kZeroLinePenWidth = 2.0;

// Shared by the axes that show a label; the preview plot hides its axes and goes without it.
QFont axisLabelFont()
{
    QFont font(QStringLiteral("Consolas"), 14);
    font.setWeight(1);
    return font;
}

// A plot whose response pen starts in the colours current now, with its graphs added.
CustomPlot *newPlot(int graphs)
{
    auto *plot = new CustomPlot;
    plot->setGradientColor0(GLOB_PlotGradientColor0);
    plot->setGradientColor1(GLOB_PlotGradientColor1);
    for (int i = 0; i < graphs; ++i)
        plot->addGraph();
    // Comes after the colours are set and the graphs are added, since it works on both.
    plot->applyCurvePens();
    // Equal frequency ratios now take equal widths: 20 to 200 Hz is as wide as 200 to 2000 Hz.
    // Ranges given to this axis must therefore stay above zero.
    plot->xAxis->setScaleType(QCPAxis::stLogarithmic);
    plot->setBackground(Qt::transparent);
    // QCustomPlot paints opaquely by default; a transparent plot must let its page show through.
    plot->setAttribute(Qt::WA_OpaquePaintEvent, false);
    return plot;
}

// Sets the two main axes only; a plot that uses the secondary ones sets their ranges itself. xMin
// must be above zero because newPlot has made the frequency axis logarithmic.
void setAxes(CustomPlot *plot, double xMin, double xMax, double yMin, double yMax, bool labelFont)
{
    for (QCPAxis *axis : { plot->xAxis, plot->yAxis }) {
        // Axis lines run straight along pixels, so smoothing would only blur them.
        axis->setAntialiased(false);
        if (labelFont)
            axis->setLabelFont(axisLabelFont());
    }
    plot->xAxis->setRange(xMin, xMax);
    plot->yAxis->setRange(yMin, yMax);
}

// The labels may be fewer than the ticks: value(i) gives an empty text past the end, and that tick
// keeps its line without a label. The axis shares ownership of the ticker, while the ticker holds
// a plain pointer back to the axis, so it must not be handed to something that outlives the plot.
void setFrequencyTicks(CustomPlot *plot, const QVector<double> &ticks, const QStringList &labels)
{
    // Where the plot is narrow, the sparse labels are the ones that stay.
    const QSet<QString> preferred(GLOB_FreqAxisSparseLabels.cbegin(), GLOB_FreqAxisSparseLabels.cend());
    QSharedPointer<FrequencyTicker> ticker(new FrequencyTicker(plot->xAxis, preferred));
    ticker->setTickCount(ticks.size());
    for (int i = 0; i < ticks.size(); ++i)
        ticker->addTick(ticks.at(i), labels.value(i));
    plot->xAxis->setTicker(ticker);
}

void setGainTickLengths(CustomPlot *plot)
{
    // The first argument is the length inside the axis rect and the second the length outside, so
    // these ticks point away from the curve.
    plot->yAxis->setTickLength(0, 6);
    plot->yAxis->setSubTickLength(0, 3);
}

QPen dottedPen(const QColor &color, double width)
{
    return QPen(color, width, Qt::DotLine);
}

} // namespace

CustomPlot *createSoundEffectEqPlot(const QVector<double> &ticks, const QStringList &labels)
{
    CustomPlot *plot = newPlot(6);
    plot->setInteractions(QCP::iSelectPlottables);
    // The range reaches a little beyond the 20 to 20000 Hz grid of updateEqResponseCurve, so the
    // ends of the response stay clear of the plot's edges.
    setAxes(plot, 17, 24000, -24, 20, true);
    plot->xAxis->setLabelColor(plot->xyLabelColor());
    plot->yAxis->setLabelColor(plot->xyLabelColor());
    plot->graph(2)->setAntialiased(false);
    plot->graph(3)->setAntialiased(false);
    plot->applyScatterStyle();
    setFrequencyTicks(plot, ticks, labels);
    setGainTickLengths(plot);

    const QPen grid = dottedPen(plot->xyLabelColor(), kGridPenWidth);
    for (QCPAxis *axis : { plot->xAxis, plot->yAxis }) {
        axis->grid()->setPen(grid);
        axis->grid()->setSubGridPen(Qt::NoPen);
        axis->grid()->setSubGridVisible(true);
    }
    // A logarithmic axis never reaches zero, so only the gain axis gets a zero line, a wider
    // dotted one at 0 dB.
    plot->xAxis->grid()->setZeroLinePen(Qt::NoPen);
    plot->yAxis->grid()->setZeroLinePen(dottedPen(plot->xyAxisZeroLinePen(), kZeroLinePenWidth));
    // The hover ring needs move events without a pressed button.
    plot->setMouseTracking(true);
    return plot;
}

CustomPlot *createTypecEqPlot()
{
    CustomPlot *plot = newPlot(1);
    setAxes(plot, 20, 20000, -24, 20, true);
    plot->xAxis2->setAntialiased(false);
    // Graphs added without naming axes belong to xAxis and yAxis, so the ranges of the secondary
    // axes do not change how the curve is drawn.
    plot->xAxis2->setRange(10, 40000);
    plot->yAxis2->setAntialiased(false);
    plot->yAxis2->setRange(-15, 15);
    setFrequencyTicks(plot, GLOB_FreqAxisTicks, GLOB_FreqAxisSparseLabels);
    setGainTickLengths(plot);

    const QPen grid = dottedPen(plot->xyLabelColor(), kGridPenWidth);
    const QPen zero = dottedPen(plot->xyAxisZeroLinePen(), kZeroLinePenWidth);
    const struct
    {
        QCPAxis *axis;
        bool frequency;
    } axes[] = { { plot->xAxis, true }, { plot->yAxis, false }, { plot->xAxis2, true }, { plot->yAxis2, false } };
    // Frequency axes draw grid lines but no zero line, gain axes the reverse. What remains is the
    // vertical frequency lines and one horizontal line at 0 dB.
    for (const auto &entry : axes) {
        QCPGrid *g = entry.axis->grid();
        g->setPen(entry.frequency ? grid : QPen(Qt::NoPen));
        g->setSubGridPen(Qt::NoPen);
        g->setSubGridVisible(false);
        g->setZeroLinePen(entry.frequency ? QPen(Qt::NoPen) : zero);
    }
    plot->xAxis2->setVisible(false);
    plot->xAxis2->setTickLabels(false);
    plot->xAxis2->setSubTicks(false);
    plot->xAxis2->setTicks(false);
    plot->yAxis2->setVisible(false);
    plot->yAxis2->setTickLabels(false);
    plot->setMouseTracking(false);
    plot->setInteractions(QCP::Interactions());
    return plot;
}

CustomPlot *createEqPreviewPlot(double yMin, double yMax)
{
    CustomPlot *plot = newPlot(1);
    // The bounds may come in either order: 12 and -12 give the same -12 to 12 as -12 and 12.
    setAxes(plot, 20, 20000, std::min(yMin, yMax), std::max(yMin, yMax), false);
    plot->setMouseTracking(true);
    plot->xAxis->setLabel(QStringLiteral("Hz"));
    plot->yAxis->setLabel(QStringLiteral("Gain"));
    plot->xAxis->setVisible(false);
    plot->xAxis->setTickLabels(false);
    plot->yAxis->setVisible(false);
    plot->xAxis2->setVisible(false);
    plot->xAxis2->setTickLabels(false);
    plot->yAxis2->setVisible(false);
    plot->yAxis2->setTickLabels(false);
    return plot;
}

void fitPreviewRange(CustomPlot *plot, double yMin, double yMax)
{
    if (!plot || plot->graphCount() < 1)
        return;
    double low = std::min(yMin, yMax);
    double high = std::max(yMin, yMax);
    bool found = false;
    // found turns false for a graph without data, and the requested range then stays as it is.
    const QCPRange values = plot->graph(0)->data()->valueRange(found);
    // A whole dB beyond the curve keeps its lowest and highest points off the card's edge.
    if (found && values.lower < low)
        low = std::floor(values.lower) - 1.0;
    // With a requested top of 12, a peak at 14.3 gives 15 + 1 = 16, while a peak at 11.9 leaves
    // 12. The lower bound mirrors this: -12.5 below a bottom of -12 gives -13 - 1 = -14.
    if (found && values.upper > high)
        high = std::ceil(values.upper) + 1.0;
    plot->yAxis->setRange(low, high);
    plot->replotUnlessResizePending();
}

// types is taken by value because it is resized here to match freqs. Missing entries become 0 and
// surplus ones are cut off.
void updateEqResponseCurve(CustomPlot *plot, QVector<int> types, const QVector<double> &freqs,
                           const QVector<double> &gains, const QVector<double> &qs, double sampleRate)
{
    if (!plot || plot->graphCount() < 1)
        return;
    plot->graph(0)->data()->clear();
    types.resize(freqs.size());
    // Cards redraw one after another on the same grid: build it once.
    static const QVector<double> grid = generateLogFrequencies(20, 20000, 1000);
    const QVector<double> response = computeEqResponse(types, grid, freqs, gains, qs, sampleRate);
    // The last argument promises that the keys already ascend, so the container skips its sort. A
    // grid in another order would break the drawing.
    plot->graph(0)->setData(grid, response, true);
    plot->updateResponseGradient();
    plot->replotUnlessResizePending();
}

// Unsuitable input leaves the previous curve standing instead of clearing it. The points may come
// unsorted, since setData sorts them by key here.
void updateCurvePoints(CustomPlot *plot, const QVector<double> &xs, const QVector<double> &ys)
{
    if (!plot || plot->graphCount() < 1 || xs.isEmpty() || xs.size() != ys.size())
        return;
    plot->graph(0)->data()->clear();
    plot->graph(0)->setData(xs, ys);
    plot->updateResponseGradient();
    plot->replotUnlessResizePending();
}

// Surplus values are ignored: five xs with four ys give four points. Two empty lists are valid and
// remove all points and labels.
void updateScatterPoints(CustomPlot *plot, const QVector<double> &xs, const QVector<double> &ys,
                         QVector<QCPItemText *> &labels)
{
    if (!plot || plot->graphCount() < 2)
        return;
    const int n = std::min(xs.size(), ys.size());
    plot->graph(1)->setData(xs.mid(0, n), ys.mid(0, n));
    // The plot owns its items and removeItem deletes them. hasItem compares pointers only, so a
    // label the plot no longer holds is skipped without being read.
    for (QCPItemText *label : qAsConst(labels)) {
        if (plot->hasItem(label))
            plot->removeItem(label);
    }
    labels.clear();

    QColor color = plot->scatterTextColor();
    QColor selected = plot->scatterTextSelectedColor();
    // QColor accepts an alpha from 0 to 1 only, so a value outside is brought to the nearer end.
    color.setAlphaF(qBound(0.0, plot->scatterTextAlpha(), 1.0));
    selected.setAlphaF(qBound(0.0, plot->scatterTextAlpha(), 1.0));
    QVector<QPointF> points(n);
    labels.reserve(n);
    for (int i = 0; i < n; ++i) {
        auto *label = new QCPItemText(plot);
        // The property counts from 0 and the visible text from 1: the label reading "3" has index
        // 2.
        label->setProperty("index", i);
        label->position->setCoords(xs.at(i), ys.at(i));
        label->setText(QString::number(i + 1));
        label->setFont(plot->scatterTextFont());
        label->setPositionAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        label->setColor(color);
        label->setSelectedColor(selected);
        labels.append(label);
        points[i] = QPointF(xs.at(i), ys.at(i));
    }
    plot->setScatterPoints(points);
    // moveScatterPoints finds the labels through textItems(), so points and labels must be handed
    // over in the same index order.
    plot->setTextItems(labels);
    plot->replotUnlessResizePending();
}

// points must be in the index order of the labels. With replot false nothing is redrawn here, and
// the caller has to do so after its last change.
void moveScatterPoints(CustomPlot *plot, const QVector<QPointF> &points, bool replot)
{
    if (!plot || points.isEmpty())
        return;
    plot->moveScatterPointsTo(points);
    if (plot->graphCount() >= 2) {
        // Reuse the graph's container: a drag moves the points every step.
        QSharedPointer<QCPGraphDataContainer> data = plot->graph(1)->data();
        QVector<QCPGraphData> moved(points.size());
        for (int i = 0; i < points.size(); ++i)
            moved[i] = QCPGraphData(points.at(i).x(), points.at(i).y());
        // false makes the container sort by frequency. When band 1 is dragged past band 2 their
        // order in the graph swaps, but the labels below still follow the index in points.
        data->set(moved, false);
    }
    const QVector<QCPItemText *> &labels = plot->textItems();
    const int n = std::min(points.size(), labels.size());
    for (int i = 0; i < n; ++i) {
        if (labels.at(i))
            labels.at(i)->position->setCoords(points.at(i));
    }
    if (replot)
        plot->replot(QCustomPlot::rpRefreshHint);
}

void setPlotCurveGradient(CustomPlot *plot, const QColor &color0, const QColor &color1)
{
    if (!plot)
        return;
    plot->setCurveGradientQuietly(color0, color1);
    // update alone would only show the picture drawn before; the new colours need the replot that
    // follows.
    plot->update();
    plot->replot(QCustomPlot::rpRefreshHint);
}
