#pragma once

#include <QString>

// Where a device node is plugged in: the USB port path of the USB device it belongs to, such as "1-2.3" (bus 1,
// port 2 of the root hub, port 3 of the hub there). A device keeps its place when it comes back as another device
// (its loader, its bootloader) in the same socket; two devices plugged in at once never share one. A HID node and a
// serial port of the same USB device have the same place.
class UsbPlaces
{
public:
    virtual ~UsbPlaces() = default;

    // The place of a HID node (hidapi's path, such as /dev/hidraw3) or of a serial port (its system location, such
    // as /dev/ttyACM0); empty when it cannot be told (no such node, not a USB device, nothing readable). Cheap and
    // safe from any thread, for polling loops and worker threads.
    virtual QString placeOf(const QString &node) const = 0;

    // The implementation in use: an installed one (tests, the demo), else the one of this system.
    static const UsbPlaces &current();
    // Null goes back to the system's.
    static void install(const UsbPlaces *places);
};
