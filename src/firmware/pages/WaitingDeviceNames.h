#pragma once

#include <QPixmap>
#include <QString>

class AppShell;
class WaitingDevices;
class Wendmoor2Ota;
struct FirmwareTarget;

// How a device waiting for its image is named, the same for the firmware page and its upgrade button.
namespace WaitingDeviceNames {

struct Named
{
    QString model; // the name the cloud knows it by
    QPixmap picture;
    // False for an earphone in the serial bootloader that cannot be told: it has no model.
    bool identified = true;
    // As the page shows it: "HALVORIS-" before the model, except for the Steadfast Edition.
    QString displayName() const;
};

// The earphone waiting in the serial bootloader, by the model it is taken for: TELRUNE, when only guessed, has no
// picture; an empty model names an earphone that cannot be told.
Named inSerialBootloader(AppShell &shell, const QString &model, bool guessed);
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
