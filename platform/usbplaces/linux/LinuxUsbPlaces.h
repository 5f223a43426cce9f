#pragma once

#include "UsbPlaces.h"

// Linux: from sysfs. The node's class entry (class/hidraw, then class/tty) leads into the device tree, and the
// nearest USB device above it names the place ("1-2.3"). A few file look-ups a call and no shared state, so that
// polling loops and worker threads may call it freely.
class LinuxUsbPlaces : public UsbPlaces
{
public:
    explicit LinuxUsbPlaces(const QString &sysRoot = QStringLiteral("/sys"));

    QString placeOf(const QString &node) const override;

private:
    QString m_root;
};
