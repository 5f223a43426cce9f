#pragma once

#include <QString>

// The input page's gain arithmetic, apart from the widgets.
class InputGainMath
{
public:
    struct Pair
    {
        int left;
        int right;
    };

    // A typed gain: the text read as a number (not a number: 0), truncated toward zero; a value that is
    // not finite or beyond the int range gives the smallest int, so the dial goes to its minimum.
    static int gainFromText(const QString &text);

    // Moves a pair's gains to follow the stereo dial at value, whose shown value is min(left, right).
    // Raising lifts both sides alike. Lowering first narrows the sides' distance back towards offset
    // (R - L as last set by hand), then lowers both. The results are clamped into [minimum, maximum].
    static Pair followStereoGain(int left, int right, int value, int offset, int minimum, int maximum);
};
