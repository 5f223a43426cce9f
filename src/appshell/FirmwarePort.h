#pragma once

#include "NullPortLog.h"

#include <QPixmap>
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
    // The sound-card page's firmware button: hands the file to the USB audio driver's download.
    virtual void startSoundCardFirmwareDownload(const QString &firmwarePath)
    {
        Q_UNUSED(firmwarePath) null("startSoundCardFirmwareDownload");
    }
    // Stops the bootloader probe timer (shutdown).
    virtual void stopBootloaderProbe() { null("stopBootloaderProbe"); }
    // Shows a text in the firmware page's state label ("label_upgrade_state_multi").
    virtual void setUpgradeStateText(const QString &text)
    {
        Q_UNUSED(text)
        null("setUpgradeStateText");
    }

    // The firmware page's product picture and name of the product now shown.
    virtual void showDeviceProduct(const QPixmap &picture, const QString &name)
    {
        Q_UNUSED(picture) Q_UNUSED(name) null("showDeviceProduct");
    }
    // The firmware page's current-version label.
    virtual void showDeviceVersion(const QString &version) { Q_UNUSED(version) null("showDeviceVersion"); }

protected:
    static void null(const char *op) { logNullPortCall("FirmwarePort", op); }
};
