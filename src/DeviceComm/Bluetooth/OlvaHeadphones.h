#pragma once

#include "ZundOlvaHeadphones.h"

#include <array>

// The OLVA earphones (12 EQ bands): the shared commands plus battery, noise control and dual-device mode.
class OlvaHeadphones : public ZundOlvaHeadphones
{
    Q_OBJECT

public:
    explicit OlvaHeadphones(QObject *parent = nullptr);

    // Charging status, case battery level.
    int getBattery(std::array<quint8, 2> *battery);
    int getDenoiseTranspareency(int *mode);
    int setDenoiseTranspareency(unsigned mode);
    int getDualDeviceMode(bool *on);
    int setDualDeviceMode(bool on);
};
