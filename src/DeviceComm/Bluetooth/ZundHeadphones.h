#pragma once

#include "ButtonAssignment.h"
#include "ZundOlvaHeadphones.h"

#include <array>

// The ZUND earphones (8 EQ bands): the shared commands plus battery, game mode and button settings.
class ZundHeadphones : public ZundOlvaHeadphones
{
    Q_OBJECT

public:
    explicit ZundHeadphones(QObject *parent = nullptr);

    // Left ear status, left ear battery, right ear status, right ear battery, case battery level.
    int getBattery(std::array<quint8, 5> *battery);
    int getCustomizeButtonSettings(ButtonAssignments *buttons);
    int setCustomizeButtonSettings(const ButtonAssignments &buttons);
    int setGameMode(unsigned mode);
    int getGameMode(int *mode);
};
