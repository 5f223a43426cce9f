#pragma once

#include <QtGlobal>

#include <array>

// What the tool looks for: the products built on the chip, by the text their device path contains, and the
// two identities the chip answers to while its firmware is updated. The build also makes the udev rules from
// these texts.
namespace ChipModels {

struct ModelRow
{
    const char *match;
    const char *displayName;
    const char *fileStem;
};

extern const std::array<ModelRow, 5> ModelTable;
// The product in its firmware-update identity, and the chip's own one.
extern const char *const VendorProductMatch;
extern const char *const VendorChipMatch;

// The USB ids of a match text "vid_xxxx&pid_yyyy"; false when the text is not one.
bool idsOfMatch(const char *match, quint16 *vendorId, quint16 *productId);

} // namespace ChipModels
