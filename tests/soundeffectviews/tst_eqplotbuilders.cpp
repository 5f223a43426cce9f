/*
 * Builds real plots with the plot builders, feeds them through the update functions and reads back
 * what QCustomPlot then holds: ranges, tickers, graph data, pens, items and rendered pixels.
 * Several tests start from editorPlot(), which has been through one replot and so can answer
 * questions about pixels and ticks; the others build their plot in place. A unique_ptr in the test
 * owns each plot. The curve gradient is state shared beyond a single plot: it lives in globals, so
 * the test that changes it ends by putting the old colours back.
 */
#include "ConstantTables.h"
#include "CustomPlot.h"
#include "EqPlotBuilders.h"
#include "TestHelpers.h"
#include "TestRegistry.h"

#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

// The explicit replot makes QCustomPlot lay out the axis rect and generate the ticks. Callers that
// turn coordinates into pixels rely on that having happened.
std::unique_ptr<CustomPlot> editorPlot()
{
    std::unique_ptr<CustomPlot> plot(createSoundEffectEqPlot(GLOB_FreqAxisTicks, GLOB_FreqAxisLabels));
    plot->resize(600, 300);
    plot->replot();
    return plot;
}

// The data container keeps its points sorted by key, so the result ascends whatever order the
// points were given in.
QVector<double> graphKeys(const QCPGraph *graph)
{
    QVector<double> keys;
    for (auto it = graph->data()->constBegin(); it != graph->data()->constEnd(); ++it)
        keys << it->key;
    return keys;
}

double graphValueAt(const QCPGraph *graph, double key)
{
    // With false, findBegin() gives the first point whose key is not below the one asked for, so
    // an in-between key yields the next higher point: with points at 100 and 1000, asking for 500
    // gives the value at 1000. Past the last point the result is NaN, which fails the comparisons
    // made with it.
    auto it = graph->data()->findBegin(key, false);
    return it == graph->data()->constEnd() ? std::nan("") : it->value;
}

} // namespace

class TestEqPlotBuilders : public QObject
{
    Q_OBJECT

private slots:
    void editorPlotHasSixGraphsAndEveryFrequencyLabel()
    {
        auto plot = editorPlot();
        QCOMPARE(plot->graphCount(), 6);
        // Without a parent, the unique_ptr is the only owner.
        QVERIFY(!plot->parent());
        QCOMPARE(plot->xAxis->scaleType(), QCPAxis::stLogarithmic);
        // A logarithmic axis cannot include zero, so the lower bound has to stay positive.
        QCOMPARE(plot->xAxis->range(), QCPRange(17, 24000));
        QCOMPARE(plot->graph(2)->pen().style(), Qt::CustomDashLine);
        QVERIFY(plot->hasMouseTracking());
        // The cast gives null if the axis carries a ticker of another kind, so it is checked
        // before use.
        auto ticker = plot->xAxis->ticker().dynamicCast<QCPAxisTickerText>();
        QVERIFY(ticker);
        QCOMPARE(ticker->ticks().size(), 19);
        QCOMPARE(ticker->ticks().value(1000), QStringLiteral("1K"));
    }

    // everyLabel is expected in both directions: at 560 and 760 at least one label must be
    // missing, at 2400 none may be. Dropping labels with room to spare therefore fails as well.
    void frequencyLabelsNeverRunIntoEachOther_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("everyLabel");
        QTest::newRow("narrow") << 560 << false;
        QTest::newRow("editor on the smaller screen") << 760 << false;
        QTest::newRow("wide") << 2400 << true;
    }

    // Where the plot is too narrow for all nineteen labels, labels make way, the sparse ten last.
    void frequencyLabelsNeverRunIntoEachOther()
    {
        QFETCH(int, width);
        QFETCH(bool, everyLabel);
        auto plot = editorPlot();
        plot->resize(width, 300);
        plot->show();
        // A hidden widget gets its resize event only once it is shown or grabbed. The plot must be
        // on screen before the replot, or the ticks would not be those of the row's width.
        QVERIFY(TestHelpers::waitExposed(plot.get()));
        plot->replot();
        const QVector<double> ticks = plot->xAxis->tickVector();
        const QVector<QString> labels = plot->xAxis->tickVectorLabels();
        const QFontMetrics metrics(plot->xAxis->tickLabelFont());
        // Far left of any pixel, so the first label has no neighbour to run into.
        double lastRight = -1e9;
        QStringList shown;
        for (int i = 0; i < ticks.size(); ++i) {
            // A tick that lost its label still has an entry with empty text. It takes no room and
            // must not move lastRight.
            if (labels.at(i).isEmpty())
                continue;
            const double centre = plot->xAxis->coordToPixel(ticks.at(i));
            // A label is centred on its tick. One 20 px wide at pixel 300 covers 290 to 310; a 24
            // px label at 325 starts at 313 and passes, at 320 it would start at 308 and fail.
            const double half = metrics.horizontalAdvance(labels.at(i)) / 2.0;
            QVERIFY2(centre - half >= lastRight,
                     qPrintable(labels.at(i) + QStringLiteral(" runs into its left neighbour")));
            lastRight = centre + half;
            shown << labels.at(i);
        }
        // Holds at every width, the narrowest too. Empty entries in the sparse list stand for
        // ticks it leaves unlabelled and demand nothing.
        for (const QString &sparse : GLOB_FreqAxisSparseLabels)
            QVERIFY2(sparse.isEmpty() || shown.contains(sparse), qPrintable(sparse));
        QCOMPARE(shown.size() == GLOB_FreqAxisLabels.size(), everyLabel);
    }

    void typecPlotLabelsTenOfNineteenTicks()
    {
        std::unique_ptr<CustomPlot> plot(createTypecEqPlot());
        QCOMPARE(plot->graphCount(), 1);
        auto ticker = plot->xAxis->ticker().dynamicCast<QCPAxisTickerText>();
        QVERIFY(ticker);
        QCOMPARE(ticker->ticks().size(), 19);
        int labelled = 0;
        // All nineteen ticks stay in the ticker, nine of them with an empty text, so counting the
        // entries alone would not tell how many are labelled.
        for (const QString &label : ticker->ticks())
            labelled += label.isEmpty() ? 0 : 1;
        QCOMPARE(labelled, 10);
        QVERIFY(!plot->xAxis2->visible() && !plot->yAxis2->visible());
        QVERIFY(!plot->hasMouseTracking());
    }

    void previewPlotShowsOnlyTheCurveAtAnySize()
    {
        // The bounds go in with the larger one first, and the axis must still run upwards from -30
        // to 6.
        std::unique_ptr<CustomPlot> plot(createEqPreviewPlot(6, -30));
        QCOMPARE(plot->yAxis->range(), QCPRange(-30, 6));
        QCOMPARE(plot->xAxis->label(), QStringLiteral("Hz"));
        for (QCPAxis *axis : plot->axisRect()->axes())
            QVERIFY(!axis->visible());
        // Without a curve nothing at all is drawn: no axis, tick, label or grid pixel.
        plot->graph(0)->data()->clear();
        for (const QSize size : { QSize(80, 40), QSize(300, 120), QSize(900, 500) }) {
            plot->resize(size);
            plot->replot();
            const QImage image = plot->toPixmap(size.width(), size.height()).toImage();
            // Any pixel serves as the reference, so the test needs no knowledge of the background
            // colour. Both loops stop at the first pixel that differs.
            const QRgb first = image.pixel(0, 0);
            bool uniform = true;
            for (int y = 0; y < image.height() && uniform; ++y)
                for (int x = 0; x < image.width() && uniform; ++x)
                    uniform = image.pixel(x, y) == first;
            QVERIFY2(uniform, qPrintable(QStringLiteral("%1x%2").arg(size.width()).arg(size.height())));
        }
    }

    void responseCurveTreatsMissingTypesAsPeaking()
    {
        std::unique_ptr<CustomPlot> plot(createEqPreviewPlot(-24, 20));
        // The type vector is empty while the other vectors describe one band, which must then
        // count as peaking: such a filter reaches its full gain, here 6, at its centre frequency.
        updateEqResponseCurve(plot.get(), {}, { 1000 }, { 6 }, { 1 }, 96000);
        QCOMPARE(plot->graph(0)->dataCount(), 1000);
        // The curve is sampled, and graphValueAt() may return the sample just above 1000; the
        // tolerance covers that small step.
        QVERIFY(std::fabs(graphValueAt(plot->graph(0), 1000) - 6.0) < 0.01);
    }

    // A plot filled before its first resize is replotted by that resize, not before, and then draws what it
    // was given exactly as one filled after it.
    void plotFilledBeforeItsFirstResizeDrawsTheSame_data()
    {
        QTest::addColumn<int>("fill");
        QTest::newRow("response curve") << 0;
        QTest::newRow("curve points") << 1;
        QTest::newRow("band points") << 2;
    }

    void plotFilledBeforeItsFirstResizeDrawsTheSame()
    {
        QFETCH(int, fill);
        QVector<QCPItemText *> labels;
        const auto fillPlot = [fill, &labels](CustomPlot *plot) {
            if (fill == 0)
                updateEqResponseCurve(plot, { 0, 0 }, { 100, 4000 }, { 6, -4 }, { 1, 2 }, 48000);
            else if (fill == 1)
                updateCurvePoints(plot, { 20, 1000, 20000 }, { -6, 3, 6 });
            else
                updateScatterPoints(plot, { 100, 1000, 8000 }, { 3, -3, 6 }, labels);
        };
        std::unique_ptr<CustomPlot> early(createSoundEffectEqPlot(GLOB_FreqAxisTicks, GLOB_FreqAxisLabels));
        std::unique_ptr<CustomPlot> late(createSoundEffectEqPlot(GLOB_FreqAxisTicks, GLOB_FreqAxisLabels));
        // Both plots are still hidden, so this resize stays pending until something shows or grabs
        // them.
        for (CustomPlot *plot : { early.get(), late.get() })
            plot->resize(600, 300);
        QSignalSpy replots(early.get(), &QCustomPlot::afterReplot);
        fillPlot(early.get());
        // Has to be checked before early is grabbed, since the grab delivers the pending resize
        // and with it the replot.
        QCOMPARE(replots.count(), 0);
        // Grabbing delivers the pending resize, which makes late the plot that is filled after its
        // first resize. The image itself is not needed.
        late->grab();
        fillPlot(late.get());
        const QImage drawn = early->grab().toImage();
        QVERIFY(replots.count() > 0);
        QCOMPARE(drawn, late->grab().toImage());
    }

    void curvePointsIgnoreMismatchedOrEmptyVectors()
    {
        auto plot = editorPlot();
        updateCurvePoints(plot.get(), { 20, 1000, 20000 }, { 1, 2, 3 });
        QCOMPARE(graphKeys(plot->graph(0)), QVector<double>({ 20, 1000, 20000 }));
        // Three calls that must leave the graph alone: two keys with one value, no points at all,
        // and a null plot, which must simply return. The keys of the first call are still there
        // afterwards.
        updateCurvePoints(plot.get(), { 20, 1000 }, { 1 });
        updateCurvePoints(plot.get(), {}, {});
        updateCurvePoints(nullptr, { 1 }, { 1 });
        QCOMPARE(graphKeys(plot->graph(0)), QVector<double>({ 20, 1000, 20000 }));
    }

    void scatterPointsGetNumberedLabels()
    {
        auto plot = editorPlot();
        QVector<QCPItemText *> labels;
        updateScatterPoints(plot.get(), { 31, 62, 125, 250, 500 }, { 0, 1, 2, 3, 4 }, labels);
        QCOMPARE(labels.size(), 5);
        for (int i = 0; i < 5; ++i) {
            // The text counts from 1 and the index property from 0: the first label reads "1" and
            // carries index 0.
            QCOMPARE(labels.at(i)->text(), QString::number(i + 1));
            QCOMPARE(labels.at(i)->property("index").toInt(), i);
        }
        QCOMPARE(plot->scatterPoints().size(), 5);

        // The vector goes in with the five old labels and must come out with three new ones.
        updateScatterPoints(plot.get(), { 100, 200, 300 }, { 0, 0, 0 }, labels);
        QCOMPARE(labels.size(), 3);
        int onPlot = 0;
        // Counts on the plot itself, because old labels dropped from the vector alone would still
        // be drawn. The cast passes over items of other kinds.
        for (int i = 0; i < plot->itemCount(); ++i)
            onPlot += qobject_cast<QCPItemText *>(plot->item(i)) ? 1 : 0;
        QCOMPARE(onPlot, 3);
        QCOMPARE(plot->textItems(), labels);
        QCOMPARE(plot->graph(1)->dataCount(), 3);
    }

    void movedPointsCarryLabelsAndHoverRing()
    {
        auto plot = editorPlot();
        QVector<QCPItemText *> labels;
        updateScatterPoints(plot.get(), { 100, 1000 }, { 0, 0 }, labels);
        plot->replot();

        // Hover over point 1.
        const QPointF at(plot->xAxis->coordToPixel(1000), plot->yAxis->coordToPixel(0));
        QMouseEvent move(QEvent::MouseMove, at, plot->mapToGlobal(at.toPoint()), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        // sendEvent() delivers at once, so the hover state can be read on the next line without
        // running the event loop.
        QApplication::sendEvent(plot.get(), &move);
        QCOMPARE(plot->hoverIndex(), 1);
        const double ringBefore = plot->hoverMarker()->topLeft->coords().y();

        QSignalSpy replots(plot.get(), &QCustomPlot::afterReplot);
        // An empty list moves nothing and so causes no replot, even though one is asked for.
        moveScatterPoints(plot.get(), {}, true);
        QCOMPARE(replots.count(), 0);

        moveScatterPoints(plot.get(), { { 100, 0 }, { 1000, 6 } }, true);
        QCOMPARE(replots.count(), 1);
        QCOMPARE(plot->hoverIndex(), 1);
        QCOMPARE(labels.at(1)->position->coords(), QPointF(1000, 6));
        // The coordinates grow upwards with the axis. The point rose from 0 to 6, so the ring must
        // have risen by more than 5 to count as having followed it.
        QVERIFY(plot->hoverMarker()->topLeft->coords().y() > ringBefore + 5);
        QCOMPARE(graphValueAt(plot->graph(1), 1000), 6.0);

        // One position for two points: only the first moves, and with false the replot count stays
        // at 1.
        moveScatterPoints(plot.get(), { { 200, 1 } }, false);
        QCOMPARE(replots.count(), 1);
        QCOMPARE(labels.at(1)->position->coords(), QPointF(1000, 6)); // beyond the points: stays
    }

    void curveGradientReachesLaterPlotsQuietly()
    {
        // Copied before the change, as setPlotCurveGradient() writes the globals as well as the
        // plot.
        const QColor old0 = GLOB_PlotGradientColor0, old1 = GLOB_PlotGradientColor1;
        auto plot = editorPlot();
        QSignalSpy changed(plot.get(), &CustomPlot::gradientColor0Changed);
        setPlotCurveGradient(plot.get(), Qt::red, Qt::blue);
        // The plot takes the new colours without announcing them; a signal here would look like a
        // change made on the plot itself.
        QCOMPARE(changed.count(), 0);
        QCOMPARE(plot->gradientColor0(), QColor(Qt::red));
        QCOMPARE(GLOB_PlotGradientColor1, QColor(Qt::blue));
        // gradient() is null for a plain brush, so this also proves that the curve's pen was
        // rebuilt with a gradient.
        const QGradient *gradient = plot->graph(0)->pen().brush().gradient();
        QVERIFY(gradient);
        QCOMPARE(gradient->stops().first().second, QColor(Qt::red));

        // Built after the change and never given colours, so it can only have them from the
        // globals.
        std::unique_ptr<CustomPlot> later(createEqPreviewPlot(-24, 20));
        QCOMPARE(later->gradientColor1(), QColor(Qt::blue));
        // Comes before the restore, so whatever a call without a plot leaves in the globals is
        // overwritten by the next line.
        setPlotCurveGradient(nullptr, Qt::red, Qt::blue);
        setPlotCurveGradient(plot.get(), old0, old1);
    }
};

HALVORIS_TEST_CLASS(TestEqPlotBuilders)
#include "tst_eqplotbuilders.moc"
