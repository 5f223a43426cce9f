#pragma once

// Band type as the pages, the band arrays and the cloud records number it. Parsing may yield -1 (no valid
// type); wherever a band is drawn, written or compared that counts as peaking.
enum EqBandType : int {
    EqBandInvalid = -1,
    EqBandPeaking = 0,
    EqBandLowPass = 1,
    EqBandHighPass = 2,
    EqBandLowShelf = 3,
    EqBandHighShelf = 4,
};

// A type outside 0..4 is treated as peaking.
inline int effectiveBandType(int type)
{
    return type >= EqBandPeaking && type <= EqBandHighShelf ? type : int(EqBandPeaking);
}
