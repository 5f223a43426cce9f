#pragma once

#include "UpgradeDeviceInfo.h"

#include <QList>
#include <QString>

struct UsbDeviceInfo;

// The upgrade-device records of the register-protocol earphones. A press writes one as it prepares an earphone's
// upgrade, with the USB place the earphone is plugged in at; while the earphone waits in the serial bootloader, which
// does not say which it is, the record names the port at that place alone, also after a restart of the program. A
// record stays pending until its earphone is seen running again at its place, its press ends without a run, or its
// own run succeeds. GUI thread.
namespace UpgradeRecords {

// The product (its key, its record and version), plugged in at the place, is about to be upgraded.
void writePending(const QString &productKey, const UsbDeviceInfo &product, const QString &deviceVersion,
                  const QString &place);
// The product's record names no waiting earphone any more.
void end(const QString &productKey);
// A product runs at the place (empty when it cannot be told): its own pending record made there ends, and so does
// a pending record of its waiting model that has no place (older stores kept one under another product's key). A
// unit of the same model running elsewhere ends nothing.
void productRunning(const QString &productKey, const QString &waitingModel, const QString &place);
// The pending records of register-protocol earphones, newest first.
QList<UpgradeDeviceInfo> pending();

} // namespace UpgradeRecords
