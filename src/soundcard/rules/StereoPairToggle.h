#pragma once

#include <functional>

// Switches both sides of a linked pair to one state. The target is the inverse of the stereo
// flag, sent to L and then to R; each side counts as switched only when its own command succeeded,
// and the stereo face only when both did. Flags that disagree (after a read-in or an applied
// configuration) are thereby brought into one state instead of each side flipping on its own.
class StereoPairToggle
{
public:
    struct Outcome
    {
        int target = 0;
        bool leftSwitched = false;
        bool rightSwitched = false;
        bool stereoSwitched() const { return leftSwitched && rightSwitched; }
    };

    // send(face, value) sends one side's command (face 0 L, 1 R) and returns the card's result,
    // 0 for success. Nothing is sent to R when L failed.
    static Outcome run(int stereoFlag, const std::function<int(int face, int value)> &send);
};
