#pragma once

#include <QPixmap>
#include <QString>
#include <QStringList>

// Operations of the firmware area that other areas call; the owner implements every one.
class FirmwarePort
{
public:
    virtual ~FirmwarePort() = default;

    // Asks the cloud for the device's latest firmware; the answer is shown on the firmware page when it comes,
    // while the product current at the call is still current.
    virtual void checkDeviceFirmwareVersion(const QString &deviceName) = 0;
    // The ports of the earphones' serial bootloaders that can be opened now, in the system's order (none while an
    // upgrade runs).
    virtual QStringList bootloaderPorts() = 0;
    // The sound-card page's firmware button: hands the file to the USB audio driver's download.
    virtual void startSoundCardFirmwareDownload(const QString &firmwarePath) = 0;
    // Devices have started waiting in the serial bootloader at these ports: the page names what waits with its line at
    // once, or once a run under way has said its end.
    virtual void waitingDeviceArrived(const QStringList &ports) = 0;

    // The picture and name of the product now current; both empty when none is. The page names it while nothing
    // else is named.
    virtual void showDeviceProduct(const QPixmap &picture, const QString &name) = 0;
    // The current version read from the product now current.
    virtual void showDeviceVersion(const QString &version) = 0;
    // Another product is current: the versions, the state line and the offer of the one before go.
    virtual void clearDeviceVersions() = 0;
    // The device waiting in the dongles' loader or in the serial bootloader has gone: an offer and a page naming
    // it go over to what waits now, else to the current product, at once.
    virtual void waitingDeviceLeft() = 0;
    // A product has left the bus (a restart the monitor waited out, or its pause, is no leaving; one that the first
    // scan after the pause does not find again left during it): what its runs ended with goes.
    virtual void productLeft(const QString &deviceId) = 0;
    // The device pages have a product open again after a restart, current or not: a restart a run started is over.
    virtual void productBack(const QString &deviceId) = 0;
    // Asked as a product nobody chose is about to be shown: the next one after the shown product left (its id), or one
    // that came with none shown (empty). A run said on the page keeps its device named. True when the window stays on
    // the firmware page, on screen as a run, or a press for a waiting device, is under way there, or as the leaving
    // product's own run, over or failing, left its device waiting in the loader or bootloader it restarted it into.
    virtual bool keepsPageForNextProduct(const QString &leavingId) = 0;
    // Devices have come to wait in the dongles' loader (overTheAir, at these HID nodes) or in the serial bootloader (at
    // these ports): whether the window may go to the firmware page for them. Not when each of them is what a run the
    // user walked away from left behind: waiting when they left its page, or the restarted product's own device.
    virtual bool mayShowPageForWaitingDevice(bool overTheAir, const QStringList &nodes) = 0;
};
