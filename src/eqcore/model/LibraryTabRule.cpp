/*
 * Keeps the remembered tab where it can and otherwise picks one from the connected device's
 * family, vendor and product ids. A remembered Official is decided anew on each call, and My gives
 * way to Excellent for vendor 0x3302.
 */
#include "LibraryTabRule.h"

#include "DeviceFamily.h"

#include <algorithm>
#include <iterator>

namespace {

// DSP dongles whose presets live in the excellent list only.
bool isExcellentOnlyDongle(const LibraryTabRule::Device &device)
{
    static const quint16 products[] = { 0xC20C, 0xC222, 0xC226, 0xC22A, 0xC235, 0xC23C };
    return device.vendorId == 0x3302
        && std::find(std::begin(products), std::end(products), device.productId) != std::end(products);
}

int officialTab(const LibraryTabRule::Device &device)
{
    // Settled before the other rules, so a DSP dongle outside the product list gets Official.
    if (device.hasRecord && device.family == DeviceFamily::DspDongle)
        return isExcellentOnlyDongle(device) ? LibraryTabRule::Excellent : LibraryTabRule::Official;
    if (device.hasRecord && device.vendorId == 0x31B2 && device.productId == 0x0111 && device.interfaceNumber == 2)
        return LibraryTabRule::Official;
    // The family alone decides here, without a record; one outside this range, or none, falls
    // through to Excellent.
    if (device.family >= DeviceFamily::Tavi && device.family <= DeviceFamily::SoundCard)
        return LibraryTabRule::Official;
    return LibraryTabRule::Excellent;
}

} // namespace

int LibraryTabRule::tabToOpen(int remembered, const Device &device)
{
    switch (remembered) {
    case Official:
        return officialTab(device);
    case Excellent:
    case Game:
    case Favourites:
        return remembered;
    case My:
        return device.hasRecord && device.vendorId == 0x3302 ? Excellent : My;
    default:
        return Excellent;
    }
}
