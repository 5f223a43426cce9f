#pragma once

#include <cmath>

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

// Where a point lies for the polynomials: the variable of the nearer end of the band.
struct BiquadPowerPoint
{
    double u; // phi or psi, at most 0.5
    bool high;

    static BiquadPowerPoint at(double w)
    {
        const double s = std::sin(0.5 * w);
        const double phi = s * s;
        if (phi <= 0.5)
            return { phi, false };
        const double c = std::cos(0.5 * w);
        return { c * c, true };
    }
};

// Product of the sections' |H|^2 at a point; 1 where a denominator vanishes, so such a point shows 0 dB
// instead of an infinity.
inline double cascadePowerGain(const BiquadPowerTerms *terms, int count, const BiquadPowerPoint &point)
{
    const double u = point.u;
    double num = 1.0;
    double den = 1.0;
    if (point.high) {
        for (int k = 0; k < count; ++k) {
            const BiquadPowerTerms &t = terms[k];
            num *= t.high[0] + u * (t.high[1] + u * t.high[2]);
            den *= t.highDen[0] + u * (t.highDen[1] + u * t.highDen[2]);
        }
    } else {
        for (int k = 0; k < count; ++k) {
            const BiquadPowerTerms &t = terms[k];
            num *= t.low[0] + u * (t.low[1] + u * t.low[2]);
            den *= t.lowDen[0] + u * (t.lowDen[1] + u * t.lowDen[2]);
        }
    }
    return den > 0.0 ? num / den : 1.0;
}
