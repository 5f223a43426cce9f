#pragma once

#include "UpgradeDeviceInfo.h"

#include <QList>
#include <QString>

struct UsbDeviceInfo;

// The upgrade-device records of the register-protocol earphones. A press writes one as it prepares an earphone's
// upgrade; it names the earphone while it waits in the serial bootloader, which does not say which it is, also after
// a restart of the program. A record stays pending until its product is seen running again or its press ends without
// a run; a successful run clears them all. GUI thread.
namespace UpgradeRecords {

// The product (its key, its record and version) is about to be upgraded.
void writePending(const QString &productKey, const UsbDeviceInfo &product, const QString &deviceVersion);
// The product's record names no waiting earphone any more.
void end(const QString &productKey);
// The pending records of register-protocol earphones, newest first.
QList<UpgradeDeviceInfo> pending();
void clear();

} // namespace UpgradeRecords
