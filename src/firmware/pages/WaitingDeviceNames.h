#pragma once

#include <QPixmap>
#include <QString>

class AppShell;
class WaitingDevices;
class Wendmoor2Ota;
struct FirmwareTarget;

// How a device waiting for its image is named, the same for the firmware page and its upgrade button.
namespace WaitingDeviceNames {

// Whether an earphone in the serial bootloader, which does not say which it is, can be told, and where it cannot, what
// can help.
enum class Untold {
    No, // it can: its model is known
    UnplugOthers, // it could be told in a socket on record, but so could another earphone waiting untold
    PlugBack, // an upgrade that failed is on record in a free socket other than its own, which would tell it
    FirmwareDamaged, // no socket on record can tell it
};

struct Named
{
    QString model; // the name the cloud knows it by; empty for an earphone that cannot be told
    QPixmap picture;
    Untold untold = Untold::No;
    bool identified() const { return untold == Untold::No; }
    // As the page shows it: "HALVORIS-" before the model, except for the Steadfast Edition.
    QString displayName() const;
    // For an earphone that cannot be told: what the user can do, as the page and a press say it.
    QString whatToDo() const;
};

// The earphone waiting in the serial bootloader: by its model, or why it cannot be told.
Named inSerialBootloader(AppShell &shell, const QString &model, Untold untold);
// The waiting device as the page and the button name it: by the model it is known as.
Named knownAs(AppShell &shell, WaitingDevices &waiting, const FirmwareTarget &device);
// A model with its picture (none without a model).
Named ofModel(AppShell &shell, const QString &model);
enum class LoaderIds {
    Read,
    Absent, // none there (the device pages hear of its going)
    NoAnswer, // one there that does not answer the handshake
    IdsUnread, // it answered the handshake but not the read of its id record
    NoRecord, // its chip has no id record
};
// The vendor and product id kept in the flash of the dongle waiting in its loader.
LoaderIds readLoaderIds(Wendmoor2Ota &ota, quint16 *vendorId, quint16 *productId);
// A loader there that did not answer the handshake or the read of its ids.
inline bool unanswered(LoaderIds read)
{
    return read == LoaderIds::NoAnswer || read == LoaderIds::IdsUnread;
}

} // namespace WaitingDeviceNames
