#pragma once

#include <QVector>

// |H(e^jw)|^2 of a biquad as polynomials in phi = sin^2(w/2) (low side) or psi = cos^2(w/2) (high side):
// |b0 + b1 z^-1 + b2 z^-2|^2 = (b0 + b1 + b2)^2 - 4 (b0 b1 + b1 b2 + 4 b0 b2) phi + 16 b0 b2 phi^2, and the
// same with -b1 in psi. Leading with the exact square keeps low and high bands accurate where the value is
// small (a shelf near 0 Hz, a low-pass near Nyquist), and a cascade costs a few multiply-adds per point.
struct BiquadPowerTerms
{
    double low[3]; // numerator in phi
    double high[3]; // numerator in psi
    double lowDen[3];
    double highDen[3];

    static BiquadPowerTerms of(double b0, double b1, double b2, double a0, double a1, double a2)
    {
        BiquadPowerTerms t;
        polynomial(b0, b1, b2, t.low, t.high);
        polynomial(a0, a1, a2, t.lowDen, t.highDen);
        return t;
    }

private:
    static void polynomial(double c0, double c1, double c2, double low[3], double high[3])
    {
        const double sumLow = c0 + c1 + c2;
        const double sumHigh = c0 - c1 + c2;
        low[0] = sumLow * sumLow;
        low[1] = -4.0 * (c0 * c1 + c1 * c2 + 4.0 * c0 * c2);
        low[2] = 16.0 * c0 * c2;
        high[0] = sumHigh * sumHigh;
        high[1] = -4.0 * (-c0 * c1 - c1 * c2 + 4.0 * c0 * c2);
        high[2] = low[2];
    }
};

// The points of a frequency grid as the polynomials take them: each point's variable, phi where it is at most
// 0.5 (low side) and psi otherwise (high side). The low-side points come first, then the high side, each run
// padded with zeros to whole groups of Lanes so the evaluation runs without branches.
struct BiquadPowerGrid
{
    static constexpr int Lanes = 4;

    QVector<double> u;
    int lowCount = 0; // padded length of the low run; the high run fills the rest
    QVector<int> pointOf; // grid index of each entry, -1 for padding

    static BiquadPowerGrid of(const QVector<double> &freqs, double sampleRate);
};
