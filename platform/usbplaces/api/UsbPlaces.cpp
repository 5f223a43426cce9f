/*
 * An atomic pointer selects the process-wide lookup; while it is null, a Linux one built on first
 * need serves.
 */
#include "UsbPlaces.h"

#include "LinuxUsbPlaces.h"

#include <atomic>

namespace {
std::atomic<const UsbPlaces *> GLOB_installedUsbPlaces { nullptr };
}

const UsbPlaces &UsbPlaces::current()
{
    if (const UsbPlaces *places = GLOB_installedUsbPlaces.load())
        return *places;
    static const LinuxUsbPlaces system;
    return system;
}

void UsbPlaces::install(const UsbPlaces *places)
{
    // Only the address is kept, so the object must outlive references current() gave out.
    GLOB_installedUsbPlaces.store(places);
}
