/*
 * Keeps two kinds of device records: frequency response curves in device_frequency_response and
 * upgrade records in upgrade_devices. A curve is split into two parallel blobs, frequencies and
 * levels, plus a point count, and is put together again on reading. Upgrade records are looked up
 * first and then inserted or updated, because their identity is the pair of device key and USB
 * place. Reads give an empty or default result both when nothing matches and when the statement
 * fails. Writes go through execWrite, which tracks failures for the whole class.
 */
#include "DatabaseManager.h"

#include "ListBlob.h"
#include "SqlHelpers.h"

#include <QDebug>
#include <QMutexLocker>
#include <QSqlQuery>

using SqlHelpers::logFailure;
using SqlHelpers::textOrNull;

namespace {

// NULL becomes an invalid QDateTime, which is how the records express "no time".
QDateTime readTime(const QSqlQuery &query, const QString &column)
{
    const QVariant value = query.value(column);
    return value.isNull() ? QDateTime() : value.toDateTime();
}

// The two time stamps are SQLite's CURRENT_TIMESTAMP, which is UTC without a zone mark; read as
// local time they would be off by the zone's offset.
QDateTime readStamp(const QSqlQuery &query, const QString &column)
{
    QDateTime time = readTime(query, column);
    // A value that is invalid or already carries a zone is returned as it is; only an unmarked
    // time, which Qt parses as local, needs the correction below.
    if (!time.isValid() || time.timeSpec() != Qt::LocalTime)
        return time;
    // setTimeSpec changes only the label and leaves the clock reading alone; toLocalTime then does
    // the real conversion. At UTC+2 a stored 10:00 is parsed as 10:00 local, relabelled 10:00 UTC
    // and returned as 12:00 local. Without the relabelling toLocalTime would change nothing.
    time.setTimeSpec(Qt::UTC);
    return time.toLocalTime();
}

UpgradeDeviceInfo readUpgradeDevice(const QSqlQuery &query)
{
    UpgradeDeviceInfo info;
    info.deviceId = query.value(QStringLiteral("device_id")).toInt();
    info.deviceUniqueId = query.value(QStringLiteral("device_unique_id")).toString();
    info.deviceName = query.value(QStringLiteral("device_name")).toString();
    info.deviceType = query.value(QStringLiteral("device_type")).toString();
    info.usbVid = query.value(QStringLiteral("usb_vid")).toString();
    info.usbPid = query.value(QStringLiteral("usb_pid")).toString();
    info.usbDeviceName = query.value(QStringLiteral("usb_device_name")).toString();
    info.bluetoothName = query.value(QStringLiteral("bluetooth_name")).toString();
    info.bluetoothAddress = query.value(QStringLiteral("bluetooth_address")).toString();
    // This time is bound from a QDateTime by insertOrUpdateUpgradeDevice, not set by
    // CURRENT_TIMESTAMP, so it must not get the UTC shift that readStamp applies.
    info.lastUpgradeTime = readTime(query, QStringLiteral("last_upgrade_time"));
    info.firmwareVersion = query.value(QStringLiteral("firmware_version")).toString();
    info.upgradeStatus = query.value(QStringLiteral("upgrade_status")).toString();
    info.upgradeLog = query.value(QStringLiteral("upgrade_log")).toString();
    info.createdAt = readStamp(query, QStringLiteral("created_at"));
    info.updatedAt = readStamp(query, QStringLiteral("updated_at"));
    info.usbPlace = query.value(QStringLiteral("usb_place")).toString();
    return info;
}

UpgradeDeviceInfo readFirstUpgradeDevice(QSqlQuery &query, const char *failure)
{
    if (!query.exec()) {
        logFailure(failure, query.lastError());
        return UpgradeDeviceInfo();
    }
    return query.next() ? readUpgradeDevice(query) : UpgradeDeviceInfo();
}

} // namespace

// Takes an executed query that hasn't been advanced and uses its first row only. Columns are read
// by position, so each SELECT passed here must list point_count, freq_data and spl_data in that
// order.
QVector<QPointF> DatabaseManager::readCurve(QSqlQuery &query) const
{
    QVector<QPointF> points;
    if (!query.next())
        return points;
    const QVector<double> freqs = ListBlob::toDoubles(query.value(1).toByteArray());
    const QVector<double> spls = ListBlob::toDoubles(query.value(2).toByteArray());
    // The smallest of the three sizes wins, so a row whose parts disagree can't cause a read past
    // the end of a list: a count of 100 with 100 frequencies and 98 levels gives 98 points. A NULL
    // count reads as 0 and gives an empty curve.
    const int count = qMin(query.value(0).toInt(), qMin(freqs.size(), spls.size()));
    if (count <= 0)
        return points;
    points.reserve(count);
    for (int i = 0; i < count; ++i)
        points.append(QPointF(freqs.at(i), spls.at(i)));
    return points;
}

QVector<QPointF> DatabaseManager::getFrequencyResponse(const QString &deviceName)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "SELECT point_count, freq_data, spl_data FROM device_frequency_response WHERE device_name = :name"));
    query.bindValue(QStringLiteral(":name"), deviceName);
    if (!query.exec()) {
        logFailure(QStringLiteral("Failed to get frequency response for %1:").arg(deviceName), query.lastError());
        return {};
    }
    return readCurve(query);
}

QVector<QPointF> DatabaseManager::getFrequencyResponseByCurveId(int curveId)
{
    // Ids below 1 mean "no curve id" and are stored as NULL by insertOrUpdateFrequencyResponse, so
    // there is nothing to look up.
    if (curveId <= 0)
        return {};
    QSqlQuery query;
    // LIMIT 1 settles for one row if several devices carry the id; without an ORDER BY, which one
    // is up to SQLite.
    query.prepare(QStringLiteral("SELECT point_count, freq_data, spl_data FROM device_frequency_response WHERE "
                                 "curve_id = :curve_id LIMIT 1"));
    query.bindValue(QStringLiteral(":curve_id"), curveId);
    if (!query.exec()) {
        logFailure(QStringLiteral("Failed to get frequency response by curve_id %1:").arg(curveId), query.lastError());
        return {};
    }
    return readCurve(query);
}

// Gives one entry per row without removing duplicates. A row with no curve id contributes 0, and
// SQLite sorts NULL first: NULL, 3 and 7 come back as 0, 3, 7. Passing such a 0 to
// getFrequencyResponseByCurveId yields an empty curve.
QVector<int> DatabaseManager::getFrequencyResponseCurveIdList()
{
    QSqlQuery query;
    QVector<int> ids;
    if (!query.exec(QStringLiteral("SELECT curve_id FROM device_frequency_response ORDER BY curve_id"))) {
        logFailure("Failed to get frequency response curve_id list:", query.lastError());
        return ids;
    }
    while (query.next())
        ids.append(query.value(0).toInt());
    return ids;
}

QStringList DatabaseManager::getFrequencyResponseDeviceList()
{
    QSqlQuery query;
    QStringList names;
    if (!query.exec(QStringLiteral("SELECT device_name FROM device_frequency_response ORDER BY device_name"))) {
        logFailure("Failed to get frequency response device list:", query.lastError());
        return names;
    }
    while (query.next())
        names.append(query.value(0).toString());
    return names;
}

bool DatabaseManager::insertOrUpdateFrequencyResponse(const QString &deviceName, const QVector<QPointF> &points,
                                                      int curveId)
{
    // Held until the method returns. QMutex isn't recursive, so code called from here, execWrite
    // included, must not lock m_mutex again or the thread would block itself.
    QMutexLocker locker(&m_mutex);
    if (deviceName.isEmpty()) {
        qWarning() << "insertOrUpdateFrequencyResponse: deviceName is empty";
        return false;
    }
    QVector<double> freqs;
    QVector<double> spls;
    freqs.reserve(points.size());
    spls.reserve(points.size());
    // x goes to the frequencies and y to the levels, both in the order of the points; readCurve
    // pairs them again by index, so the two lists must stay equally long.
    for (const QPointF &point : points) {
        freqs.append(point.x());
        spls.append(point.y());
    }
    QSqlQuery query;
    // An upsert keyed on device_name, which needs a unique index on that column. An existing row
    // keeps its created_at and gets a new updated_at; INSERT OR REPLACE would lose the creation
    // time. Placeholders such as :curve_id occur in both the insert and the update part, and one
    // bind serves both.
    query.prepare(QStringLiteral(
        "INSERT INTO device_frequency_response (device_name, curve_id, point_count, freq_data, spl_data, created_at, "
        "updated_at) VALUES (:name, :curve_id, :count, :freqs, :spls, CURRENT_TIMESTAMP, CURRENT_TIMESTAMP) ON "
        "CONFLICT(device_name) DO UPDATE SET curve_id = :curve_id, point_count = :count, freq_data = :freqs, "
        "spl_data  = :spls, updated_at = CURRENT_TIMESTAMP"));
    query.bindValue(QStringLiteral(":name"), deviceName);
    // Ids of 0 or less become a typed NULL: -5 is stored as NULL, 7 as 7.
    query.bindValue(QStringLiteral(":curve_id"), curveId < 1 ? QVariant(QVariant::Int) : QVariant(curveId));
    query.bindValue(QStringLiteral(":count"), points.size());
    query.bindValue(QStringLiteral(":freqs"), ListBlob::fromDoubles(freqs));
    query.bindValue(QStringLiteral(":spls"), ListBlob::fromDoubles(spls));
    if (!execWrite(query)) {
        logFailure(QStringLiteral("Failed to insert/update frequency response for %1:").arg(deviceName),
                   query.lastError());
        return false;
    }
    return true;
}

// Removes every row that carries the id, and returns true even if there was none. Rows without a
// curve id hold NULL, which equals no number, so passing 0 doesn't delete them.
bool DatabaseManager::deleteFrequencyResponseByCurveId(int curveId)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("DELETE FROM device_frequency_response WHERE curve_id = :curveid"));
    query.bindValue(QStringLiteral(":curveid"), curveId);
    if (!execWrite(query)) {
        logFailure(QStringLiteral("Failed to delete frequency response for %1:").arg(curveId), query.lastError());
        return false;
    }
    return true;
}

QList<UpgradeDeviceInfo> DatabaseManager::getAllUpgradeDevices()
{
    QList<UpgradeDeviceInfo> list;
    QSqlQuery query;
    // Records made within the same second fall back to the order of their ids, newest first.
    if (!query.exec(QStringLiteral("SELECT * FROM upgrade_devices ORDER BY created_at DESC, device_id DESC"))) {
        logFailure("Failed to get all upgrade devices:", query.lastError());
        return list;
    }
    while (query.next()) {
        UpgradeDeviceInfo info = readUpgradeDevice(query);
        // A missing or unreadable device_id converts to 0; such rows are left out because a record
        // is addressed by a positive id.
        if (info.deviceId > 0)
            list.append(std::move(info));
    }
    return list;
}

UpgradeDeviceInfo DatabaseManager::getUpgradeDeviceById(int id)
{
    if (id <= 0)
        return UpgradeDeviceInfo();
    QSqlQuery query;
    query.prepare(QStringLiteral("SELECT * FROM upgrade_devices WHERE device_id = :device_id"));
    query.bindValue(QStringLiteral(":device_id"), id);
    return readFirstUpgradeDevice(query, "Failed to get upgrade device by ID:");
}

// The key alone may match several rows, one for each USB place the device was recorded at. The
// first row SQLite delivers is returned, so callers that care about the place can't rely on this
// lookup.
UpgradeDeviceInfo DatabaseManager::getUpgradeDeviceByUniqueId(const QString &uniqueId)
{
    if (uniqueId.isEmpty())
        return UpgradeDeviceInfo();
    QSqlQuery query;
    query.prepare(QStringLiteral("SELECT * FROM upgrade_devices WHERE device_unique_id = :unique_id"));
    query.bindValue(QStringLiteral(":unique_id"), uniqueId);
    return readFirstUpgradeDevice(query, "Failed to get upgrade device by unique ID:");
}

// The row is chosen by deviceUniqueId and usbPlace alone; the deviceId, createdAt and updatedAt in
// info are ignored. An update overwrites the remaining columns with what info holds, so pass a
// complete record rather than just the changed fields.
bool DatabaseManager::insertOrUpdateUpgradeDevice(const UpgradeDeviceInfo &info)
{
    if (info.deviceUniqueId.isEmpty()) {
        qWarning() << "Device unique ID cannot be empty";
        return false;
    }
    QSqlQuery query;
    // One row per device and USB place: two units of one product share its key. A place not stored (rows of older
    // stores) is the empty place. Looked up here rather than through getUpgradeDeviceByUniqueId, so that a failing
    // store is reported once and never taken for "not stored yet".
    query.prepare(QStringLiteral("SELECT device_id FROM upgrade_devices WHERE device_unique_id = :unique_id AND "
                                 "IFNULL(usb_place, '') = :usb_place"));
    query.bindValue(QStringLiteral(":unique_id"), info.deviceUniqueId);
    // A null place has to become empty text here: bound as NULL, the comparison would never be
    // true, and each save of a device without a place would add another row.
    query.bindValue(QStringLiteral(":usb_place"), info.usbPlace.isNull() ? QStringLiteral("") : info.usbPlace);
    if (!query.exec()) {
        logFailure("Failed to insert/update upgrade device:", query.lastError());
        return false;
    }
    const bool insert = !query.next();
    // Read while the query still stands on the row, since finish() on the next line discards the
    // result. The -1 is a placeholder that the insert path never uses.
    const int rowId = insert ? -1 : query.value(0).toInt();
    query.finish();
    if (insert) {
        query.prepare(QStringLiteral(
            "INSERT INTO upgrade_devices (device_unique_id, device_name, device_type, usb_vid, usb_pid, "
            "usb_device_name, bluetooth_name, bluetooth_address, last_upgrade_time, firmware_version, upgrade_status, "
            "upgrade_log, usb_place) VALUES (:unique_id, :name, :type, :usb_vid, :usb_pid, :usb_name, :bt_name, "
            ":bt_addr, :last_time, :fw_version, :status, :log, :usb_place)"));
    } else {
        query.prepare(QStringLiteral(
            "UPDATE upgrade_devices SET device_name = :name, device_type = :type, usb_vid = :usb_vid, usb_pid = "
            ":usb_pid, usb_device_name = :usb_name, bluetooth_name = :bt_name, bluetooth_address = :bt_addr, "
            "last_upgrade_time = :last_time, firmware_version = :fw_version, upgrade_status = :status, upgrade_log = "
            ":log, usb_place = :usb_place, updated_at = CURRENT_TIMESTAMP WHERE device_id = :device_id AND "
            "device_unique_id = :unique_id"));
        // Only the UPDATE has this placeholder. The binding must follow prepare(), which drops
        // earlier bindings; for the same reason the key and the place are bound again below
        // although the lookup had them.
        query.bindValue(QStringLiteral(":device_id"), rowId);
    }
    query.bindValue(QStringLiteral(":unique_id"), info.deviceUniqueId);
    query.bindValue(QStringLiteral(":type"), info.deviceType.isNull() ? QStringLiteral("") : info.deviceType);
    query.bindValue(QStringLiteral(":name"), textOrNull(info.deviceName));
    query.bindValue(QStringLiteral(":usb_vid"), textOrNull(info.usbVid));
    query.bindValue(QStringLiteral(":usb_pid"), textOrNull(info.usbPid));
    query.bindValue(QStringLiteral(":usb_name"), textOrNull(info.usbDeviceName));
    query.bindValue(QStringLiteral(":bt_name"), textOrNull(info.bluetoothName));
    query.bindValue(QStringLiteral(":bt_addr"), textOrNull(info.bluetoothAddress));
    query.bindValue(QStringLiteral(":fw_version"), textOrNull(info.firmwareVersion));
    query.bindValue(QStringLiteral(":log"), textOrNull(info.upgradeLog));
    // Whether an empty place ends up as NULL or as empty text makes no difference to the next
    // lookup, because IFNULL treats both alike.
    query.bindValue(QStringLiteral(":usb_place"), textOrNull(info.usbPlace));
    // An invalid time is stored as NULL, which readTime turns back into an invalid one.
    query.bindValue(QStringLiteral(":last_time"),
                    info.lastUpgradeTime.isValid() ? QVariant(info.lastUpgradeTime) : QVariant(QVariant::DateTime));
    // Applies to updates as well: saving a record with an empty status sets the stored status to
    // "pending", whatever it was before.
    query.bindValue(QStringLiteral(":status"),
                    info.upgradeStatus.isEmpty() ? QStringLiteral("pending") : info.upgradeStatus);
    if (!execWrite(query)) {
        logFailure("Failed to insert/update upgrade device:", query.lastError());
        return false;
    }
    qInfo().noquote() << QStringLiteral("Upgrade device %1 successfully: %2")
                             .arg(insert ? QStringLiteral("inserted") : QStringLiteral("updated"), info.deviceUniqueId);
    return true;
}

// Empties the table for all devices and places. The statement needs no parameters, so it is passed
// to execWrite directly instead of being prepared first. Clearing a table that is already empty
// also returns true.
bool DatabaseManager::clearUpgradeDevices()
{
    QSqlQuery query;
    if (!execWrite(query, QStringLiteral("DELETE FROM upgrade_devices"))) {
        logFailure("Failed to clear upgrade devices:", query.lastError());
        return false;
    }
    qInfo() << "All upgrade devices cleared successfully";
    return true;
}
