#pragma once

#include <QtGlobal>

// One position of the DAC/amplifier volume control.
struct VolumeStep
{
    int step; // 0..60
    double db; // 0 or negative
    quint8 value; // the device's attenuation byte, -2 x db (half-decibel units)
};
