/*
 * Toggles a linked pair; any non-zero stereo flag gives target 0, and a failed left command leaves
 * rightSwitched false.
 */
#include "StereoPairToggle.h"

StereoPairToggle::Outcome StereoPairToggle::run(int stereoFlag, const std::function<int(int, int)> &send)
{
    Outcome outcome;
    outcome.target = stereoFlag == 0 ? 1 : 0;
    outcome.leftSwitched = send(0, outcome.target) == 0;
    if (outcome.leftSwitched)
        outcome.rightSwitched = send(1, outcome.target) == 0;
    return outcome;
}
