#include "CustomPlot.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>

namespace {

// An editor plot with a 1000-point response and ten band points, as the page redraws it while a point is dragged.
struct EditorPlot
{
    EditorPlot()
    {
        for (int i = 0; i < 5; ++i)
            plot.addGraph();
        plot.xAxis->setRange(20, 20000);
        plot.yAxis->setRange(-20, 20);
        plot.applyScatterStyle();
        for (int i = 0; i < 1000; ++i) {
            x.append(20 + i * 20.0);
            y.append(0);
        }
        for (int i = 0; i < 10; ++i)
            points.append({ 1000.0 + i * 1800.0, 0.0 });
        plot.resize(800, 400);
        plot.show();
        plot.replot();
    }

    CustomPlot plot;
    QVector<double> x, y;
    QVector<QPointF> points;
};

// One drag step without the response math: new points, new curve data, the gradient check and a redraw.
void BM_DragStep(benchmark::State &state)
{
    EditorPlot editor;
    int step = 0;
    for (auto _ : state) {
        const double gain = (step++ % 40) - 20;
        editor.points[3].setY(gain);
        editor.plot.setScatterPoints(editor.points);
        editor.plot.graph(0)->setData(editor.x, editor.y, true);
        editor.plot.updateResponseGradient();
        editor.plot.replot(QCustomPlot::rpImmediateRefresh);
    }
}
BENCHMARK(BM_DragStep)->Unit(benchmark::kMicrosecond);

// The mouse side alone: the moves of a drag only emit clamped coordinates.
void BM_DragMoveEvent(benchmark::State &state)
{
    EditorPlot editor;
    editor.plot.setScatterPoints(editor.points);
    const QPointF start(editor.plot.xAxis->coordToPixel(editor.points[3].x()),
                        editor.plot.yAxis->coordToPixel(editor.points[3].y()));
    QMouseEvent press(QEvent::MouseButtonPress, start, start, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&editor.plot, &press);
    int step = 0;
    for (auto _ : state) {
        const QPointF pos = start + QPointF(0, (step++ % 200) - 100);
        QMouseEvent move(QEvent::MouseMove, pos, pos, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&editor.plot, &move);
    }
}
BENCHMARK(BM_DragMoveEvent)->Unit(benchmark::kNanosecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
