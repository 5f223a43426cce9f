/*
 * Designs second-order filters from type, gain, frequency, sample rate and Q, and turns the result
 * into fixed-point words. Both band functions translate the EQ type through one table and share
 * designBiquad; one returns floating-point coefficients, the other hands the design to
 * biquadToDspWordList. Refused input travels up as an empty optional and ends as an empty word
 * list with status Rejected. No state is kept between calls.
 */
#include "BiquadFilter.h"

#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>

namespace {

constexpr double GLOB_Pi = 3.141592653589793;

// EQ band type -> designer type.
constexpr BiquadType GLOB_BandToBiquadType[]
    = { BiquadType::Peaking, BiquadType::LowPass, BiquadType::HighPass, BiquadType::LowShelf, BiquadType::HighShelf };

std::optional<BiquadType> biquadTypeOfBand(int eqBandType)
{
    if (eqBandType < 0 || eqBandType >= int(std::size(GLOB_BandToBiquadType)))
        return std::nullopt;
    return GLOB_BandToBiquadType[eqBandType];
}

// Bilinear shelf with 1/q in place of sqrt(2). The cut form swaps numerator and denominator of the boost
// form, so a boost and the equal cut are exact inverses.
void shelf(bool high, double gainDb, double freqHz, double sampleRate, double q, double b[3], double a[3])
{
    // Tangent prewarping puts the corner at freqHz after the bilinear transform; at a quarter of
    // the sample rate k is 1.
    const double k = std::tan(GLOB_Pi * freqHz / sampleRate);
    const double k2 = k * k;
    // The absolute gain keeps v at 1 or more, since the sign only decides the swap below; 20 dB
    // and -20 dB both give 10.
    const double v = std::pow(10.0, std::fabs(gainDb) / 20.0);
    const double s = std::sqrt(v);
    // At 0 Hz the low shelf's shaped terms sum to 4 v k2 and the flat ones to 4 k2, so their ratio
    // is v; at Nyquist both alternating sums are 4, which leaves the top untouched. The high shelf
    // mirrors this.
    const double flat[3] = { 1.0 + k / q + k2, 2.0 * (k2 - 1.0), 1.0 - k / q + k2 };
    double shaped[3];
    if (high) {
        shaped[0] = v + s * k / q + k2;
        shaped[1] = 2.0 * (k2 - v);
        shaped[2] = v - s * k / q + k2;
    } else {
        shaped[0] = 1.0 + s * k / q + v * k2;
        shaped[1] = 2.0 * (v * k2 - 1.0);
        shaped[2] = 1.0 - s * k / q + v * k2;
    }
    // At 0 dB v is 1 and both sets are equal, so either choice passes the signal unchanged.
    const bool boost = gainDb > 0.0;
    for (int i = 0; i < 3; ++i) {
        b[i] = boost ? shaped[i] : flat[i];
        a[i] = boost ? flat[i] : shaped[i];
    }
}

// Nearest Q2.30 word of a coefficient (halves away from zero), clamped to the 32-bit range.
bool toQ230(double c, int &word)
{
    const double v = std::round(c * 1073741824.0);
    // The limits differ because the word is signed: 2.0 scales to 2147483648, one past the
    // maximum, while -2.0 fits exactly. The clamped word is written even when false is returned.
    if (v >= 2147483648.0) {
        word = std::numeric_limits<std::int32_t>::max();
        return false;
    }
    if (v < -2147483648.0) {
        word = std::numeric_limits<std::int32_t>::min();
        return false;
    }
    word = static_cast<int>(v);
    return true;
}

} // namespace

std::optional<BiquadDesign> designBiquad(BiquadType type, double gainDb, double freqHz, double sampleRate, double q)
{
    // The finite checks are needed beside the comparisons because a NaN makes q <= 0.0 false and
    // would slip through.
    if (!std::isfinite(gainDb) || !std::isfinite(freqHz) || !std::isfinite(sampleRate) || !std::isfinite(q) || q <= 0.0
        || sampleRate <= 0.0)
        return std::nullopt;

    const double w0 = 2.0 * GLOB_Pi * freqHz / sampleRate;
    const double cs = std::cos(w0);
    const double sn = std::sin(w0);
    const double alpha = sn / (2.0 * q);

    double b[3];
    // Shared denominator; Peaking replaces the first and last terms and keeps the middle one,
    // while the shelves overwrite all three.
    double a[3] = { 1.0 + alpha, -2.0 * cs, 1.0 - alpha };
    switch (type) {
    case BiquadType::LowPass:
        b[0] = (1.0 - cs) / 2.0;
        b[1] = 1.0 - cs;
        b[2] = (1.0 - cs) / 2.0;
        break;
    case BiquadType::HighPass:
        b[0] = (1.0 + cs) / 2.0;
        b[1] = -(1.0 + cs);
        b[2] = (1.0 + cs) / 2.0;
        break;
    case BiquadType::BandPass:
        b[0] = alpha;
        b[1] = 0.0;
        b[2] = -alpha;
        break;
    case BiquadType::Notch:
        b[0] = 1.0;
        b[1] = -2.0 * cs;
        b[2] = 1.0;
        break;
    case BiquadType::AllPass:
        // The numerator is the denominator reversed, which gives magnitude 1 at every frequency
        // and changes only the phase.
        b[0] = 1.0 - alpha;
        b[1] = -2.0 * cs;
        b[2] = 1.0 + alpha;
        break;
    case BiquadType::Peaking: {
        // Dividing by 40 makes A the square root of the linear gain, because the centre gain is A
        // squared: 20 dB gives A = 3.162 and a gain of 10. Negating the gain swaps numerator and
        // denominator, so equal boost and cut cancel.
        const double A = std::pow(10.0, gainDb / 40.0);
        b[0] = 1.0 + alpha * A;
        b[1] = -2.0 * cs;
        b[2] = 1.0 - alpha * A;
        a[0] = 1.0 + alpha / A;
        a[2] = 1.0 - alpha / A;
        break;
    }
    case BiquadType::LowShelf:
    case BiquadType::HighShelf:
        shelf(type == BiquadType::HighShelf, gainDb, freqHz, sampleRate, q, b, a);
        break;
    default:
        return std::nullopt;
    }

    BiquadDesign design;
    const double a0 = a[0];
    for (int i = 0; i < 3; ++i) {
        design.b[i] = b[i] / a0;
        design.a[i] = a[i] / a0;
        // Catches a zero a0 or an overflow, whose division yields an infinity or NaN.
        if (!std::isfinite(design.b[i]) || !std::isfinite(design.a[i]))
            return std::nullopt;
    }
    design.a[0] = 1.0;
    return design;
}

std::optional<BiquadSection> bandToBiquadSection(int eqBandType, double freqHz, double gainDb, double q,
                                                 double sampleRate)
{
    const std::optional<BiquadType> type = biquadTypeOfBand(eqBandType);
    if (!type)
        return std::nullopt;
    const std::optional<BiquadDesign> d = designBiquad(*type, gainDb, freqHz, sampleRate, q);
    if (!d)
        return std::nullopt;
    return BiquadSection { d->b[0], d->b[1], d->b[2], 1.0, d->a[1], d->a[2] };
}

DspWordStatus biquadToDspWordList(const BiquadDesign &design, int words[5])
{
    // The feedback terms are negated so the difference equation becomes a sum of five products.
    // The sign also moves the range limit: an a1 of -2.0 becomes 2.0 and saturates.
    const double coefficients[5] = { design.b[0], design.b[1], design.b[2], -design.a[1], -design.a[2] };
    bool exact = true;
    // The conversion stands left of && so that the remaining words are still written after one
    // saturates.
    for (int i = 0; i < 5; ++i)
        exact = toQ230(coefficients[i], words[i]) && exact;
    return exact ? DspWordStatus::Exact : DspWordStatus::Saturated;
}

QVector<int> calcBiquadDspWords(int eqBandType, double freqHz, double gainDb, double q, double sampleRate,
                                DspWordStatus *status)
{
    const std::optional<BiquadType> type = biquadTypeOfBand(eqBandType);
    const std::optional<BiquadDesign> design
        = type ? designBiquad(*type, gainDb, freqHz, sampleRate, q) : std::optional<BiquadDesign>();
    if (!design) {
        if (status)
            *status = DspWordStatus::Rejected;
        return {};
    }
    QVector<int> words(5);
    const DspWordStatus result = biquadToDspWordList(*design, words.data());
    if (status)
        *status = result;
    return words;
}
