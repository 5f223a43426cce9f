#pragma once

#include "UpgradeDeviceInfo.h"

#include <QList>
#include <QString>

struct UsbDeviceInfo;

// The upgrade-device records of the register-protocol earphones, one for each unit: a product key (two units of one
// model share it) at the USB place it was pressed at. A press writes one as it prepares an earphone's upgrade; while
// the earphone waits in the serial bootloader, which does not say which it is, the records made at a port's place name
// that port alone, also after a restart of the program. A record stays pending until its earphone is seen running
// again at its place, its press ends without a run, or its own run succeeds; what another unit does, of the same model
// or not, never replaces or ends it. GUI thread.
namespace UpgradeRecords {

// One unit's record: the product's key and the place it was pressed at (empty where that could not be told, and in
// records of older stores).
struct Unit
{
    QString productKey;
    QString place;
    bool isEmpty() const { return productKey.isEmpty(); }
    bool operator==(const Unit &other) const { return productKey == other.productKey && place == other.place; }
};

// The product (its key, its record and version), plugged in at the place, is about to be upgraded.
void writePending(const QString &productKey, const UsbDeviceInfo &product, const QString &deviceVersion,
                  const QString &place);
// The unit's record names no waiting earphone any more.
void end(const Unit &unit);
// A product runs at the place (empty when it cannot be told): its own pending record made there ends, and so does
// a pending record of its waiting model that has no place (older stores kept one under another product's key). A
// unit of the same model running elsewhere ends nothing.
void productRunning(const QString &productKey, const QString &waitingModel, const QString &place);
// The pending records of register-protocol earphones, newest first; logged as the page reads them, else quietly.
QList<UpgradeDeviceInfo> pending(bool logged = true);

} // namespace UpgradeRecords
