#include "LevelMeter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGridLayout>
#include <QTimer>
#include <QWidget>

#include <ctime>
#include <memory>
#include <vector>

namespace {

constexpr int GLOB_MeterCount = 40;
constexpr int GLOB_FeedIntervalMs = 100; // each meter gets a status report at 10 Hz

// A console page's worth of meters: vertical, -60..0 dB, peak hold, mostly without scale.
struct Console
{
    explicit Console(bool ownSheets)
    {
        window.setStyleSheet(QStringLiteral("QWidget#console { background: #1b1c1f; }"));
        window.setObjectName(QStringLiteral("console"));
        auto *grid = new QGridLayout(&window);
        for (int i = 0; i < GLOB_MeterCount; ++i) {
            auto *meter = new LevelMeter(Qt::Vertical);
            meter->setObjectName(QStringLiteral("levelmeter_bench_value%1").arg(i));
            meter->setRange(-60, 0);
            meter->setScaleVisible(i % 8 == 0);
            meter->setTickLabelsVisible(i % 16 == 0);
            meter->setPeakHoldEnabled(true);
            meter->setBorderColor(Qt::transparent);
            if (ownSheets)
                meter->setStyleSheet(QStringLiteral("border-radius: 3px; border: 1px solid; border-color: #3a3d42; "
                                                    "background-color: rgba(0, 0, 0, 0.6);"));
            meter->setFixedSize(meter->sizeHint());
            grid->addWidget(meter, i / 20, i % 20);
            meters.push_back(meter);
        }
        window.adjustSize();
        window.show();
        QApplication::processEvents();
    }

    QWidget window;
    std::vector<LevelMeter *> meters;
};

double processCpuSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// One iteration is one second of wall time with the console fed as the status handler feeds it;
// the counter is the CPU the process spent in that second.
// Arguments: music (1) or silence (0); each meter with its own style sheet (1) or none (0).
void BM_FortyMeters(benchmark::State &state)
{
    const bool music = state.range(0) != 0;
    Console console(state.range(1) != 0);
    unsigned seed = 12345;
    auto feed = [&] {
        for (LevelMeter *meter : console.meters) {
            seed = seed * 1103515245u + 12345u;
            // Music moves between about -40 and 0 dB with the odd clip; silence sits at the floor.
            const double level = music ? -40.0 + double((seed >> 8) % 4300) / 100.0 : -60.0;
            meter->setLevel(level);
        }
    };
    QTimer feeder;
    feeder.setInterval(GLOB_FeedIntervalMs);
    QObject::connect(&feeder, &QTimer::timeout, feed);
    feeder.start();

    double cpuTotal = 0.0;
    double wallTotal = 0.0;
    for (auto _ : state) {
        QEventLoop loop;
        QTimer::singleShot(1000, &loop, &QEventLoop::quit);
        QElapsedTimer wall;
        wall.start();
        const double cpuStart = processCpuSeconds();
        loop.exec();
        const double cpu = processCpuSeconds() - cpuStart;
        const double seconds = wall.nsecsElapsed() * 1e-9;
        state.SetIterationTime(seconds);
        cpuTotal += cpu;
        wallTotal += seconds;
    }
    state.counters["cpu_ms_per_wall_s"] = wallTotal > 0 ? 1000.0 * cpuTotal / wallTotal : 0.0;
}

} // namespace

BENCHMARK(BM_FortyMeters)
    ->ArgNames({ "music", "sheets" })
    ->Args({ 1, 1 })
    ->Args({ 1, 0 })
    ->Args({ 0, 1 })
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
