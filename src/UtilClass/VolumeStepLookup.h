#pragma once

#include "VolumeStep.h"

#include <QHash>
#include <QVector>

// Converts between the DAC/amplifier's volume byte and the volume control's step for a table kind
// (0: table B, 1: table A). The first lookup fills GLOB_VolumeStepTables and this object's indexes.
// GUI thread only.
class VolumeStepLookup
{
public:
    // The step of the record whose decibels equal -byte/2, else of the nearest one (the earlier on a
    // tie); -1 for an unknown kind.
    int stepForVolumeByte(int kind, int volumeByte);

    // The byte for the step clamped to 0..60; -1 for an unknown kind.
    int volumeByteForStep(int kind, int step);

private:
    struct Index
    {
        bool ready = false;
        QVector<VolumeStep> table;
        QVector<int> byStep; // step -> record position
        QHash<int, int> byByte; // attenuation byte (-2 x dB) -> record position
    };

    const Index *prepare(int kind);

    Index m_indexes[2];
};
