#pragma once

#include "NullPortLog.h"

#include <QString>

// Operations of the firmware area that other areas call. The defaults stand in until the
// area is built: they do nothing and log once.
class FirmwarePort
{
public:
    virtual ~FirmwarePort() = default;

    // Asks the cloud for the device's latest firmware and shows the result on the firmware page.
    virtual void checkDeviceFirmwareVersion(const QString &deviceName)
    {
        Q_UNUSED(deviceName)
        null("checkDeviceFirmwareVersion");
    }
    // True when the earphones' serial bootloader answers (false while an upgrade runs).
    virtual bool isBootloaderPresent()
    {
        null("isBootloaderPresent");
        return false;
    }
    // Stops the bootloader probe timer (shutdown).
    virtual void stopBootloaderProbe() { null("stopBootloaderProbe"); }

protected:
    static void null(const char *op) { logNullPortCall("FirmwarePort", op); }
};
