#pragma once

#include <array>

// One entry of the BRIN button settings; entries 0 to 5 carry the actions of ButtonAssignment.
struct BrinButtonSetting
{
    int kind = 0; // record kind, 1 or 2
    int value = 0;
    int controlEar = 0;
    int gesture = 0;
};

using BrinButtonSettings = std::array<BrinButtonSetting, 7>;
