/*
 * Converts between decibels and linear gains for the mixer and the meters. dbToLinearFixed is the
 * shared core: mixerRatioToGains feeds it whole decibels from a table, and gainProductToDb scales
 * a level by its result before linearToDb turns that into a meter reading. mixChannelGains applies
 * Q25 gains with integer arithmetic alone.
 */
#include "SoundCardGainMath.h"

#include <cmath>
#include <cstdint>

namespace {

// round(35 * log10(i / 100)) for ratio positions 1..100, except position 5.
const int GLOB_MixerRatioDb[101] = {
    0,   -70, -59, -53, -49, -45, -43, -40, -38, -37, -35, -34, -32, -31, -30, -29, -28, -27, -26, -25, -24,
    -24, -23, -22, -22, -21, -20, -20, -19, -19, -18, -18, -17, -17, -16, -16, -16, -15, -15, -14, -14, -14,
    -13, -13, -12, -12, -12, -11, -11, -11, -11, -10, -10, -10, -9,  -9,  -9,  -9,  -8,  -8,  -8,  -8,  -7,
    -7,  -7,  -7,  -6,  -6,  -6,  -6,  -5,  -5,  -5,  -5,  -5,  -4,  -4,  -4,  -4,  -4,  -3,  -3,  -3,  -3,
    -3,  -2,  -2,  -2,  -2,  -2,  -2,  -1,  -1,  -1,  -1,  -1,  -1,  0,   0,   0,   0,
};

// 10^d on -1 < d < 1 in Q28, highest degree first.
const std::int32_t GLOB_PowTenPoly[14] = { 2407,     13778,     64588,     308051,    1346110,   5261991,   18277531,
                                           55564576, 144789513, 314406484, 546179875, 711608713, 618095479, 268435456 };

constexpr std::int64_t GLOB_Q28One = std::int64_t(1) << 28;

// The device's arithmetic keeps 32-bit words: results are cut to their low 32 bits.
std::int32_t cut32(std::int64_t v)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
}

std::int32_t mulQ28(std::int32_t a, std::int32_t b)
{
    // Two Q28 factors give 56 fraction bits, so the product is formed in 64 bits and 28 are
    // dropped: 2^27 times 2^27 becomes 2^26, a half squared.
    return cut32((std::int64_t(a) * b) >> 28);
}

} // namespace

bool mixerRatioToGains(int channel, int ratio, QVector<int> &leftGains, QVector<int> &rightGains)
{
    if (channel < 0 || channel >= leftGains.size() || channel >= rightGains.size() || ratio < 0 || ratio > 100)
        return false;
    // The silent end is tested before the lookup because table entry 0 reads as 0 dB, which is
    // full gain. Ratio 50 reads entry 50 for both sides, -11 dB each.
    leftGains[channel] = ratio == 100 ? 0 : int(dbToLinearFixed(GLOB_MixerRatioDb[100 - ratio] * 256, 8, 25));
    rightGains[channel] = ratio == 0 ? 0 : int(dbToLinearFixed(GLOB_MixerRatioDb[ratio] * 256, 8, 25));
    return true;
}

bool mixChannelGains(int channel, int levelA, int levelB, const QVector<int> &table1, const QVector<int> &table2,
                     const QVector<int> &table3, const QVector<int> &table4, int &out1, int &out2)
{
    for (const QVector<int> *table : { &table1, &table2, &table3, &table4 }) {
        if (channel < 0 || channel >= table->size())
            return false;
    }
    // Both products are summed in 64 bits before the shift, so rounding happens once; level 1000
    // with gain 16777216 (0.5) contributes 500.
    out1 = cut32((std::int64_t(levelA) * table1.at(channel) + std::int64_t(levelB) * table2.at(channel)) >> 25);
    out2 = cut32((std::int64_t(levelA) * table3.at(channel) + std::int64_t(levelB) * table4.at(channel)) >> 25);
    return true;
}

quint32 dbToLinearFixed(int db, int fractionBits, int qFormat)
{
    if (db == 0)
        return quint32(1) << qFormat;

    // dB/20 in Q28; multiplications stand in for left shifts, which are undefined for negative values.
    const std::int32_t scaled = cut32(std::int64_t(db) * (std::int64_t(1) << (23 - fractionBits)));
    // Dividing before multiplying keeps the value in 32 bits; -160 dB would be -8.0, the lowest
    // Q28 value.
    const std::int32_t y = cut32(std::int64_t(scaled / 10) * 16);

    std::int32_t k;
    std::int32_t d;
    std::int32_t s = std::int32_t(GLOB_Q28One);
    if (y >= 0) {
        k = y >> 28;
        d = cut32(std::int64_t(y) - std::int64_t(k) * GLOB_Q28One);
        for (int i = 0; i < k; ++i)
            s = cut32(std::int64_t(s) * 10);
    } else {
        // Splits off whole decades so that the polynomial sees only the fraction. For -30 dB, y is
        // -1.5, k is 1, d is -0.5 and s becomes 0.1.
        k = cut32(-std::int64_t(y)) >> 28;
        d = cut32(std::int64_t(y) + std::int64_t(k) * GLOB_Q28One);
        for (int i = 0; i < k; ++i)
            s /= 10;
    }

    std::int32_t p = 0;
    // Horner's scheme; the last coefficient, 2^28, is the constant 1.0.
    for (std::int32_t c : GLOB_PowTenPoly)
        p = cut32(std::int64_t(mulQ28(p, d)) + c);
    if (k > 0)
        p = mulQ28(p, s);

    const quint32 bits = quint32(p);
    return qFormat > 28 ? bits << (qFormat - 28) : bits >> (28 - qFormat);
}

float linearToDb(quint32 level)
{
    constexpr quint32 overRange = 0x7FFFFF00u;
    if (level == 0)
        return -60.0f;
    if (level >= overRange)
        return 3.0f;
    // Half of full scale gives -6.02 and shows as about -6.52.
    const float db = 20.0f * std::log10(float(level) / float(overRange));
    const float shown = float(double(db) - 0.5);
    return shown < -60.0f ? -60.0f : shown;
}

float gainProductToDb(int level, int gainDb)
{
    // Q29 holds factors below 8 in 32 unsigned bits, enough for +17 dB at about 7.08.
    const quint32 factor = dbToLinearFixed(gainDb * 256, 8, 29);
    // A loud level boosted beyond 32 bits reads as over-range instead of wrapping round to a quiet one.
    const std::uint64_t product = (std::uint64_t(quint32(level)) * factor) >> 29;
    return linearToDb(product > 0xFFFFFFFFu ? 0xFFFFFFFFu : quint32(product));
}
