#pragma once

#include <QString>
#include <QStringList>

// The firmware area's model tables and version rules; widget-free.
namespace FirmwareModelTables {

// Names that identify a register-protocol earphone waiting in the serial bootloader, in the order
// they are tried against a recorded USB device name.
const QStringList &waitingModelNames();
// The first waiting-model name contained in the recorded name; empty when none is.
QString waitingModelFor(const QString &usbDeviceName);

// The model of a dongle waiting in its over-the-air loader, by the ids stored in the loader's flash.
// Empty for another vendor id or a product id outside the table.
QString loaderModelName(quint16 vendorId, quint16 productId);
// As the page names it: a DSP-dongle product id outside the table is shown as "KYRAL PRO".
QString loaderModelNameForPage(quint16 vendorId, quint16 productId);

// The name the cloud knows a display model name by ("TNML S" is sold as "DRAVOM").
QString cloudModelName(const QString &displayModelName);

// The release-note key for the interface language (0 zh, 1 en, 2 jp, 3 zh_hk).
QString releaseNotesKey(int languageIndex);

// How the device's version stands to the newest one.
enum class VersionOrder { Older, NotOlder, Unknown };

// The device's version against the newest one, by family: 0 compares the dotted texts with their dots
// removed; 1 as floating-point numbers, or as family 0 does when a text is no such number (a dotted
// "1.0.9" is none); 2 the version byte (decimal text) with the newest as an integer. No newest version
// (empty) means nothing newer is offered. Unknown when the newest reads as no version under the rule,
// and for the other families.
VersionOrder compareDeviceVersion(int family, const QString &deviceVersion, const QString &newestVersion);

} // namespace FirmwareModelTables
