#pragma once

#include <array>

// One button action of the TAVI and ZUND models: which earbud takes which tap gesture.
struct ButtonAssignment
{
    int controlEar = 0; // 0 off, 1 right, 2 left, 3 any
    int gesture = 0; // 0 off, 1 single, 2 double, 3 triple tap
};

// Previous track, play/pause, next track, volume up, volume down, voice assistant.
using ButtonAssignments = std::array<ButtonAssignment, 6>;
