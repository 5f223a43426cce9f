#pragma once

#include <QString>

// Versions and batteries of the TAVI earbuds.
struct EarbudVersionBattery
{
    int mainEarbud = 0;
    QString leftEarVersion;
    QString rightEarVersion;
    int leftEarbudbBattery = 0;
    int rightEarbudbBattery = 0;
};
