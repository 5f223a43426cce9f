#pragma once

#include "ListLoad.h"
#include "SoundEffectItem.h"

// A card's preset as its control found it when pressed: the place it stood, the preset itself, the list and product
// its page was built for and the device current then. After a wait the action finds the preset by what it is, never
// by that place.
struct PressedPreset
{
    int pageKey = -1;
    int index = -1;
    int group = -1;
    SoundEffectItem item;
    ListProduct product;
    QString device;

    bool isValid() const { return pageKey >= 0; }
    // Whether a record holds this preset: its id and its bands.
    bool heldBy(const SoundEffectItem &record) const
    {
        return record.eqId == item.eqId && record.eqPointNum == item.eqPointNum
            && record.filterTypes == item.filterTypes && record.freqs == item.freqs && record.gains == item.gains
            && record.qs == item.qs && record.preamp == item.preamp;
    }
};
