#pragma once

#include <QVector>
#include <optional>

// The designer's own filter numbering; the EQ band types map onto it through {5, 0, 1, 6, 7}.
enum class BiquadType : int {
    LowPass = 0,
    HighPass = 1,
    BandPass = 2, // constant 0 dB peak gain
    Notch = 3,
    AllPass = 4,
    Peaking = 5,
    LowShelf = 6,
    HighShelf = 7,
};

// Coefficients divided by a0: b = (b0, b1, b2), a = (1, a1, a2).
struct BiquadDesign
{
    double b[3];
    double a[3];
};

// One section of the plot cascade; a0 is always 1.0.
struct BiquadSection
{
    double b0;
    double b1;
    double b2;
    double a0;
    double a1;
    double a2;
};

// How the five DSP words of a band came out.
enum class DspWordStatus {
    // Every coefficient fits Q2.30.
    Exact,
    // A coefficient lies outside -2.0 .. 2.0: its word is clamped, so the device would not get the band asked for.
    Saturated,
    // Unknown band type, Q <= 0, a sample rate <= 0, or a non-finite input or coefficient: no words.
    Rejected,
};

// Designs one biquad; nothing for a type outside 0..7, Q <= 0, a sample rate <= 0, non-finite inputs or a
// design whose coefficients are not finite.
std::optional<BiquadDesign> designBiquad(BiquadType type, double gainDb, double freqHz, double sampleRate, double q);

// Designs an EQ band (type 0 Peaking, 1 LowPass, 2 HighPass, 3 LowShelf, 4 HighShelf); nothing when the band
// cannot be designed.
std::optional<BiquadSection> bandToBiquadSection(int eqBandType, double freqHz, double gainDb, double q,
                                                 double sampleRate);

// The five signed Q2.30 words b0, b1, b2, -a1, -a2 of a design. A coefficient outside the Q2.30 range
// gives the nearest word (0x7FFFFFFF or 0x80000000) and reports Saturated.
DspWordStatus biquadToDspWordList(const BiquadDesign &design, int words[5]);

// The words a family-1 dongle takes for an EQ band; empty when the band is rejected. Pass status to
// learn whether the words are exact; a Saturated band must not be sent as if it were the one asked for.
QVector<int> calcBiquadDspWords(int eqBandType, double freqHz, double gainDb, double q, double sampleRate,
                                DspWordStatus *status = nullptr);
