#pragma once

#include <QVector>
#include <QtGlobal>

// Fixed-point gain arithmetic of the sound-card console. Linear levels are unsigned 32-bit with full
// scale about 2^31; mixer gain factors are Q25 (1.0 = 33554432).

// Writes the left and right Q25 gains of a channel for a left/right ratio of 0 (fully left) to 100
// (fully right). False, and nothing written, when the channel is outside a vector or the ratio outside 0..100.
bool mixerRatioToGains(int channel, int ratio, QVector<int> &leftGains, QVector<int> &rightGains);

// out1 = (A * table1[ch] + B * table2[ch]) >> 25, out2 likewise with tables 3 and 4. False, and nothing
// written, when the channel is outside a table.
bool mixChannelGains(int channel, int levelA, int levelB, const QVector<int> &table1, const QVector<int> &table2,
                     const QVector<int> &table3, const QVector<int> &table4, int &out1, int &out2);

// 10^(dB/20) in Q(qFormat) for a dB value with fractionBits fraction bits; valid for -160 < dB < 18,
// fractionBits 0..23 and qFormat 0..31, with a result that fits 32 bits. Exact only at 0 dB.
quint32 dbToLinearFixed(int db, int fractionBits, int qFormat);

// Meter dB of a linear level: -60 for silence and below, 3.0 marks over-range.
float linearToDb(quint32 level);

// Meter dB of a raw level (taken unsigned) after a gain of whole dB (up to +17, the headphone maximum);
// a product beyond 32 bits reads as over-range.
float gainProductToDb(int level, int gainDb);
