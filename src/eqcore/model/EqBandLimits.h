#pragma once

#include <cmath>

// The values a band may take before it is drawn or reaches any device. Outside them a curve is undefined or
// a device word cannot hold the value, and converting it to that word would overflow.
namespace EqBandLimits {

// Half the 44.1 kHz at which every band is drawn.
constexpr double MaxFrequency = 22050.0;
// Q x 1000 travels in an unsigned 16-bit word (register dongles), the narrowest Q word of all.
constexpr double MaxQ = 65.535;
// The DSP dongles' signed 8.8 gain word, the narrowest gain word of all.
constexpr double MinGain = -128.0;
constexpr double MaxGain = 127.99;

inline bool holds(double freq, double gain, double q)
{
    return std::isfinite(freq) && std::isfinite(gain) && std::isfinite(q) && freq > 0.0 && freq <= MaxFrequency
        && q > 0.0 && q <= MaxQ && gain >= MinGain && gain <= MaxGain;
}

} // namespace EqBandLimits
