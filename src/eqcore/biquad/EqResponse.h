#pragma once

#include "BiquadFilter.h"
#include "BiquadPower.h"

#include <QVector>
#include <complex>

// Sections of the last EQ whose response was computed (GUI thread only).
extern QVector<BiquadSection> GLOB_EqBiquadSections;

// count frequencies evenly spaced on a logarithmic scale from start to end; {start} for count 1.
QVector<double> generateLogFrequencies(double start, double end, int count);

// Response in dB of the cascade of the bands at every grid frequency. A type outside 0..4 is drawn as
// peaking; a band the designer rejects (Q <= 0, non-finite values) adds 0 dB and is logged once per call.
// No bands give 0 dB everywhere.
QVector<double> computeEqResponse(QVector<int> types, QVector<double> grid, QVector<double> freqs,
                                  QVector<double> gains, QVector<double> qs, double sampleRate);

// One section's complex response at w radians per sample.
std::complex<double> biquadResponseAt(const BiquadSection &section, double w);

// Magnitude in dB of the cascade at each frequency.
QVector<double> cascadeMagnitudeDb(const QVector<BiquadSection> &sections, int sampleRate,
                                   const QVector<double> &freqs);

// The polynomial variables of each frequency at a sample rate; the last two grids are remembered, so a
// redraw over the same grid computes no trigonometry. GUI thread only; valid until the next call.
const BiquadPowerGrid &biquadPowerGrid(const QVector<double> &freqs, double sampleRate);

// dB of the cascade at each point of the grid into out (one entry per grid frequency); 0 dB where a
// denominator vanishes. GUI thread only.
void cascadeDbAtPoints(const BiquadPowerTerms *terms, int count, const BiquadPowerGrid &grid, double *out);

// The curve (xs, ys) at freq, linear in log frequency between points; the end values outside; 0 for no
// points.
double interpolateCurveAt(const QVector<double> &xs, const QVector<double> &ys, double freq);
