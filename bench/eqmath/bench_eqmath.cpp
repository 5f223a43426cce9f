/*
 * Times the equaliser's arithmetic: the response of twelve bands by two different functions, the
 * resampling of a long curve, the parsing of a measurement text and the coefficients of one
 * filter. Inputs are computed by formula before each timed loop, so every run works on the same
 * numbers. Results go through DoNotOptimize, which keeps the compiler from dropping the work.
 */
#include "BiquadFilter.h"
#include "EqCurveUtils.h"
#include "EqResponse.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QPointF>
#include <QVector>

#include <cmath>

namespace {

// Logarithmic 20 Hz .. 20 kHz grid, as the plot uses.
QVector<QPointF> logCurve(int points)
{
    // Point i lies at 20 * 1000^(i / (points - 1)): with 1,000 points the first is 20 Hz and the
    // last 20,000 Hz. At least two points are needed, as one would divide zero by zero. The level
    // is 0 throughout.
    QVector<QPointF> curve(points);
    for (int i = 0; i < points; ++i)
        curve[i] = QPointF(20.0 * std::pow(1000.0, double(i) / (points - 1)), 0.0);
    return curve;
}

QVector<EQFilterBand> twelveBands()
{
    QVector<EQFilterBand> bands;
    const char *const types[] = { "LowShelf", "Peaking", "Peaking", "Peaking", "Peaking", "Peaking",
                                  "Peaking",  "Peaking", "Peaking", "Peaking", "Peaking", "HighShelf" };
    // Frequencies grow from 30 Hz to about 19,280 Hz, below half of the 44,100 Hz rate. Gains
    // cycle through -2.5, -1.5, -0.5, 0.5 and 1.5, so no band has zero gain, and Q rises from 0.7
    // to 2.9.
    for (int i = 0; i < 12; ++i)
        bands.append({ 30.0 * std::pow(1.8, i), (i % 5) - 2.5, 0.7 + 0.2 * i, QString::fromLatin1(types[i]), true });
    return bands;
}

void BM_TwelveBandResponse(benchmark::State &state)
{
    const QVector<QPointF> curve = logCurve(int(state.range(0)));
    const QVector<EQFilterBand> bands = twelveBands();
    for (auto _ : state) {
        CurveResult result = applyEQBandsToCurve(curve, bands, -1.0, 44100.0);
        benchmark::DoNotOptimize(result.second.data());
    }
}
BENCHMARK(BM_TwelveBandResponse)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The editor's redraw: twelve bands on the 1,000-point grid, the same bands as above.
void BM_ComputeEqResponse(benchmark::State &state)
{
    const QVector<double> grid = generateLogFrequencies(20, 20000, int(state.range(0)));
    QVector<int> types;
    QVector<double> freqs, gains, qs;
    for (const EQFilterBand &band : twelveBands()) {
        // computeEqResponse takes number codes and parallel lists instead of band structures. The
        // twelve bands become 3, ten times 0, then 4, and index i must mean the same band in all
        // four lists.
        types << (band.filterType == QLatin1String("LowShelf")        ? 3
                      : band.filterType == QLatin1String("HighShelf") ? 4
                                                                      : 0);
        freqs << band.freq;
        gains << band.gain;
        qs << band.q;
    }
    for (auto _ : state) {
        QVector<double> result = computeEqResponse(types, grid, freqs, gains, qs, 44100.0);
        benchmark::DoNotOptimize(result.data());
    }
}
BENCHMARK(BM_ComputeEqResponse)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_ResampleCurve(benchmark::State &state)
{
    const int m = int(state.range(0));
    QVector<double> freqs(m), levels(m);
    for (int i = 0; i < m; ++i) {
        // An even grid from 2 to 24,000 Hz, about 0.24 Hz apart for 100,000 points; m must be at
        // least 2.
        freqs[i] = 2.0 + 23998.0 * i / (m - 1);
        // A slow wave plus a small sawtooth keeps the levels uneven, between 74 and 86.6.
        levels[i] = 80.0 + 6.0 * std::sin(i * 0.013) + (i % 7) * 0.1;
    }
    for (auto _ : state) {
        CurveResult result = resampleCurve(freqs, levels, 600);
        benchmark::DoNotOptimize(result.first.data());
    }
}
BENCHMARK(BM_ResampleCurve)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_ParseMeasurementText(benchmark::State &state)
{
    const int lines = int(state.range(0));
    // Two heading lines come before the numbers, so the parser meets text as well. The first data
    // line is "2.000 80.000 -180.00".
    QByteArray text("* Measurement data\nFreq(Hz) SPL(dB) Phase(degrees)\n");
    for (int i = 0; i < lines; ++i)
        text += QByteArray::number(2.0 + 0.24 * i, 'f', 3) + ' ' + QByteArray::number(80.0 + (i % 97) * 0.05, 'f', 3)
            + ' ' + QByteArray::number((i % 360) - 180.0, 'f', 2) + '\n';
    // Declared outside the loop, so each later pass receives the vectors as the previous one left
    // them.
    QVector<double> freqs, levels;
    for (auto _ : state) {
        benchmark::DoNotOptimize(parseFrequencyResponseText(text, freqs, levels));
    }
}
BENCHMARK(BM_ParseMeasurementText)->Arg(100000)->Unit(benchmark::kMillisecond);

// One small call with constant arguments; the allocation of the returned vector is part of the
// time. No unit is set, so the figure is in nanoseconds.
void BM_DspWords(benchmark::State &state)
{
    for (auto _ : state) {
        QVector<int> words = calcBiquadDspWords(0, 1000.0, 6.0, 1.0, 96000.0);
        benchmark::DoNotOptimize(words.data());
    }
}
BENCHMARK(BM_DspWords);

} // namespace

// The library's own main() is enough here: these functions work on plain values and no application
// object is created.
BENCHMARK_MAIN();
