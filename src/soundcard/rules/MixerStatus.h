#pragma once

#include "Quarnel/Config.h"

#include <QtGlobal>
#include <array>

// The card's mixer data: seven 11-byte records, one per mixer position (IN 1+2, IN 3+4, Playback 1+2,
// 3+4, 5+6, 7+8, OTG). Balances and volumes are signed bytes, flags are on when not 0.
class MixerStatus
{
public:
    static constexpr int RecordSize = 11;
    static constexpr int Positions = 7;
    static constexpr int Length = RecordSize * Positions;

    struct Record
    {
        bool link = false;
        int balanceLeft = 0;
        int balanceRight = 0;
        int volumeLeft = 0;
        int volumeRight = 0;
        bool prLeft = false, prRight = false;
        bool soloLeft = false, soloRight = false;
        bool muteLeft = false, muteRight = false;
    };

    struct Names
    {
        QString left, right, pair;
    };

    // Record k of a buffer that holds at least Length bytes.
    static Record record(const quint8 *data, int k);

    // Fills the mixer from the data, with the names given per position; nothing when length is below
    // Length. Stereo flags take both sides on, the stereo volume the smaller side.
    static bool setMixerConfigByStatus(Quarnel::MixerConfig &mixer, const quint8 *data, int length,
                                       const std::array<Names, Positions> &names);
};
