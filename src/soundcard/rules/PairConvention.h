#pragma once

#include <utility>

// The two channels a stored pair wants: its L and R flags while the S flag agrees with (L AND R);
// otherwise the S flag for both, as the S face is what the user last set.
struct PairConvention
{
    static std::pair<bool, bool> wanted(bool left, bool right, bool stereo)
    {
        if (stereo == (left && right))
            return { left, right };
        return { stereo, stereo };
    }
};
