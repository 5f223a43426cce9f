#pragma once

// One band of a game EQ preset, in the order the text carries it.
struct GameEqPoint
{
    double gain = 0.0; // dB
    double frequency = 0.0; // Hz
    double q = 0.0;
};
