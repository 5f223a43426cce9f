/*
 * Decodes the card's mixer bytes into records and copies these into a mixer configuration,
 * deriving the stereo values from the two sides.
 */
#include "MixerStatus.h"

MixerStatus::Record MixerStatus::record(const quint8 *data, int k)
{
    // Record 2 starts at byte 22. Nothing is checked here, so the caller must ensure the length
    // and a k of 0..6.
    const quint8 *r = data + k * RecordSize;
    Record record;
    record.link = r[0] != 0;
    // The cast restores the sign: byte 0xFB reads as -5, where the unsigned value would be 251.
    record.balanceLeft = qint8(r[1]);
    record.balanceRight = qint8(r[2]);
    record.volumeLeft = qint8(r[3]);
    record.volumeRight = qint8(r[4]);
    record.prLeft = r[5] != 0;
    record.prRight = r[6] != 0;
    record.soloLeft = r[7] != 0;
    record.soloRight = r[8] != 0;
    record.muteLeft = r[9] != 0;
    record.muteRight = r[10] != 0;
    return record;
}

bool MixerStatus::setMixerConfigByStatus(Quarnel::MixerConfig &mixer, const quint8 *data, int length,
                                         const std::array<Names, Positions> &names)
{
    // Checked before the first write, so a refused buffer leaves the mixer as it was. Bytes beyond
    // Length are ignored.
    if (!data || length < Length)
        return false;
    for (int k = 0; k < Positions; ++k) {
        const Record r = record(data, k);
        Quarnel::MixerItem &item = mixer.items[size_t(k)];
        item.leftName = names[size_t(k)].left;
        item.rightName = names[size_t(k)].right;
        item.pairName = names[size_t(k)].pair;
        item.linkStereoEnable = r.link;
        // Out of range values as the dials and faders show them, so that a scheme written from them loads.
        item.gainLeft = item.gainStereoLeft = Quarnel::ValueRanges::MixerBalance.bound(r.balanceLeft);
        item.gainRight = item.gainStereoRight = Quarnel::ValueRanges::MixerBalance.bound(r.balanceRight);
        item.volumeLeft = Quarnel::ValueRanges::MixerVolume.bound(r.volumeLeft);
        item.volumeRight = Quarnel::ValueRanges::MixerVolume.bound(r.volumeRight);
        // Taken from the bounded volumes, so it stays in range too: -10 and -4 give -10.
        item.volumeStereo = qMin(item.volumeLeft, item.volumeRight);
        item.prLeft = r.prLeft;
        item.prRight = r.prRight;
        // One side alone leaves the stereo flag off; solo and mute follow the same rule.
        item.prStereo = r.prLeft && r.prRight;
        item.soloLeft = r.soloLeft;
        item.soloRight = r.soloRight;
        item.soloStereo = r.soloLeft && r.soloRight;
        item.muteLeft = r.muteLeft;
        item.muteRight = r.muteRight;
        item.muteStereo = r.muteLeft && r.muteRight;
    }
    return true;
}
