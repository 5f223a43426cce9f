#include <benchmark/benchmark.h>

#include <QByteArray>

// Proves the wiring and gives a reference figure for the machine: building a small HID report.
static void BM_BuildReport(benchmark::State &state)
{
    for (auto _ : state) {
        QByteArray report(64, '\0');
        report[0] = 0x4B;
        benchmark::DoNotOptimize(report.data());
    }
}
BENCHMARK(BM_BuildReport);

BENCHMARK_MAIN();
