/*
 * Stores and ends the upgrade records of earphones through DatabaseManager. A record is written as
 * pending and later marked as ended rather than deleted. Both ways of ending one, by unit or by a
 * product seen running, go through the pending list and hand the matching records to endRecord,
 * which writes them back. The list is read from the store on each call, so nothing is cached here.
 */
#include "UpgradeRecords.h"

#include "DatabaseManager.h"
#include "FirmwareModelTables.h"
#include "Monitor/UsbDeviceInfo.h"

#include <QDateTime>
#include <QtDebug>

namespace UpgradeRecords {

namespace {

// These texts are stored in the rows: with another word here, rows already written as pending
// would no longer be found.
const char *const PENDING = "pending";
const char *const ENDED = "ended";

// Rows written before the status column held anything count as pending, as its default says.
bool isPending(const UpgradeDeviceInfo &record)
{
    return record.upgradeStatus.isEmpty() || record.upgradeStatus == QLatin1String(PENDING);
}

// Works on a copy of the whole record, so the row is written back with its other fields, such as
// createdAt, as they were read.
void endRecord(UpgradeDeviceInfo record)
{
    if (!isPending(record))
        return;
    record.upgradeStatus = QLatin1String(ENDED);
    record.updatedAt = QDateTime::currentDateTime();
    DatabaseManager::instance()->insertOrUpdateUpgradeDevice(record);
    qInfo() << "upgrade record of" << record.deviceUniqueId << "at" << record.usbPlace << "ended";
}

// The log tells the waiting display's reads; others read quietly.
QList<UpgradeDeviceInfo> pendingEarphones(bool logged)
{
    const QList<UpgradeDeviceInfo> records = DatabaseManager::instance()->getAllUpgradeDevices();
    if (logged)
        qInfo() << "waitUpgradeDevieList deviceList.size() " << records.size();
    QList<UpgradeDeviceInfo> earphones;
    for (const UpgradeDeviceInfo &record : records) {
        if (logged)
            qInfo() << "waitUpgradeDevieList deviceList.usbDeviceName " << record.usbDeviceName << record.usbVid
                    << record.upgradeStatus << record.usbPlace;
        // The vendor id is compared as text, in the form writePending stores it: lower-case
        // hexadecimal without a prefix. The match is case-sensitive, so "31B2" would not be found.
        if (record.usbVid.contains(QLatin1String("31b2")) && isPending(record))
            earphones << record;
    }
    return earphones;
}

} // namespace

void writePending(const QString &productKey, const UsbDeviceInfo &product, const QString &deviceVersion,
                  const QString &place)
{
    // Taken once, so the three times of a new record are equal.
    const QDateTime now = QDateTime::currentDateTime();
    UpgradeDeviceInfo record;
    // The product's own key and place: a record under another product's would name the wrong earphone, and one under
    // its key alone would be overwritten by another unit's press.
    record.deviceUniqueId = productKey;
    record.deviceName = product.modelName;
    record.deviceType = QStringLiteral("usb");
    record.usbVid = QString::number(product.vendorId, 16);
    record.usbPid = QString::number(product.productId, 16);
    // This holds the cloud's model name, not the USB one; productRunning later derives the waiting
    // model from it.
    record.usbDeviceName = FirmwareModelTables::cloudModelName(product.modelName);
    record.firmwareVersion = deviceVersion;
    record.upgradeStatus = QLatin1String(PENDING);
    record.lastUpgradeTime = now;
    record.createdAt = now;
    record.updatedAt = now;
    record.usbPlace = place;
    DatabaseManager::instance()->insertOrUpdateUpgradeDevice(record);
    qInfo() << " beforeUpgradeDeviceInfo.deviceUniqueId " << record.deviceUniqueId;
}

void end(const Unit &unit)
{
    if (unit.isEmpty())
        return;
    for (const UpgradeDeviceInfo &record : pendingEarphones(false)) {
        // Both parts must match. A unit with an empty place therefore ends only a record of its
        // key that has no place either.
        if (record.deviceUniqueId == unit.productKey && record.usbPlace == unit.place)
            endRecord(record);
    }
}

void productRunning(const QString &productKey, const QString &waitingModel, const QString &place)
{
    for (const UpgradeDeviceInfo &record : pendingEarphones(false)) {
        // An empty place must not match a record that has none, as two unknown places say nothing
        // about being the same one.
        const bool ownHere = !place.isEmpty() && record.deviceUniqueId == productKey && record.usbPlace == place;
        // A record without a place can only be matched by model. An empty waiting model is ruled
        // out first, or it would match records whose model maps to nothing.
        const bool unplacedOfModel = record.usbPlace.isEmpty() && !waitingModel.isEmpty()
            && FirmwareModelTables::waitingModelFor(record.usbDeviceName) == waitingModel;
        if (ownHere || unplacedOfModel)
            endRecord(record);
    }
}

QList<UpgradeDeviceInfo> pending(bool logged)
{
    return pendingEarphones(logged);
}

} // namespace UpgradeRecords
