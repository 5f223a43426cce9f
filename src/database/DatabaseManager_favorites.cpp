/*
 * Stores favourite EQs as rows of favorite_eq and turns rows back into FavoriteEQData. A read
 * prepares and binds its query, then hands it to a helper that executes it and converts the first
 * row or the whole list. Writes go through execWrite, so a failure here counts in the class's
 * record of failed writes. The per-band lists travel as blobs: ListBlob packs them on the way in
 * and unpacks them on the way out, so both directions must agree on column and element type. A
 * caller can't tell a failed read from one that found nothing; only the log differs.
 */
#include "DatabaseManager.h"

#include "ListBlob.h"
#include "SqlHelpers.h"

#include <QDebug>
#include <QSqlQuery>

using SqlHelpers::logFailure;
using SqlHelpers::textOrNull;

namespace {

// The query must already stand on a row. Columns are fetched by name, so SELECT * works whatever
// order the table has them in. A NULL column becomes an empty string, 0 or false, so a partly
// filled row still gives a usable record.
FavoriteEQData readFavorite(const QSqlQuery &query)
{
    FavoriteEQData data;
    data.name = query.value(QStringLiteral("name")).toString();
    data.userId = query.value(QStringLiteral("user_id")).toString();
    data.description = query.value(QStringLiteral("description")).toString();
    data.author = query.value(QStringLiteral("author")).toString();
    data.avatarServerPath = query.value(QStringLiteral("avatar_server_path")).toString();
    data.eqId = query.value(QStringLiteral("eq_id")).toString();
    // The four band lists belong together by index: entry i of each describes the same band. Equal
    // lengths are enforced when a row is written, not here.
    data.filterTypes = ListBlob::toInts(query.value(QStringLiteral("filter_types")).toByteArray());
    data.frequencies = ListBlob::toDoubles(query.value(QStringLiteral("frequencies")).toByteArray());
    data.gains = ListBlob::toDoubles(query.value(QStringLiteral("gains")).toByteArray());
    data.qValues = ListBlob::toDoubles(query.value(QStringLiteral("q_values")).toByteArray());
    data.dacGain = query.value(QStringLiteral("dac_gain")).toDouble();
    data.eqData = query.value(QStringLiteral("eq_data")).toString();
    data.deviceName = query.value(QStringLiteral("device_name")).toString();
    data.applyCount = query.value(QStringLiteral("applyCount")).toInt();
    data.likeCount = query.value(QStringLiteral("likeCount")).toInt();
    data.favoriteCnt = query.value(QStringLiteral("favoriteCnt")).toInt();
    data.downloaded = query.value(QStringLiteral("downloaded")).toInt() != 0;
    data.liked = query.value(QStringLiteral("liked")).toInt() != 0;
    data.favorited = query.value(QStringLiteral("favorited")).toInt() != 0;
    return data;
}

// Expects a query that is prepared and bound but not yet executed. Further matches are ignored,
// and a caller recognises "not found" by the default record.
FavoriteEQData readFirstFavorite(QSqlQuery &query, const char *failure)
{
    if (!query.exec()) {
        logFailure(failure, query.lastError());
        return FavoriteEQData();
    }
    // A freshly executed query stands before its first row, so next() has to succeed before any
    // column is read.
    return query.next() ? readFavorite(query) : FavoriteEQData();
}

// Whole rows in one query rather than one query per listed name; rows without a name are left out.
QList<FavoriteEQData> readFavoriteList(QSqlQuery &query)
{
    QList<FavoriteEQData> list;
    if (!query.exec()) {
        logFailure("Failed to get favorite EQ data by device name:", query.lastError());
        return list;
    }
    while (query.next()) {
        FavoriteEQData data = readFavorite(query);
        if (!data.name.isEmpty())
            list.append(std::move(data));
    }
    return list;
}

} // namespace

FavoriteEQData DatabaseManager::getFavoriteEQData(const QString &name, const QString &userId)
{
    // A QSqlQuery built without a database runs on Qt's default connection, which therefore has to
    // be open before these methods are called.
    QSqlQuery query;
    query.prepare(QStringLiteral("SELECT * FROM favorite_eq WHERE name = :name AND user_id = :uid"));
    query.bindValue(QStringLiteral(":name"), name);
    query.bindValue(QStringLiteral(":uid"), userId);
    return readFirstFavorite(query, "Failed to get favorite EQ data:");
}

// Covers the favourites of all users for the device, so one name can appear several times when
// different users saved it.
QList<FavoriteEQData> DatabaseManager::getFavoriteEQDataByDeviceName(const QString &deviceName)
{
    if (deviceName.isEmpty())
        return {};
    QSqlQuery query;
    query.prepare(QStringLiteral("SELECT * FROM favorite_eq WHERE device_name = :device_name ORDER BY name"));
    query.bindValue(QStringLiteral(":device_name"), deviceName);
    return readFavoriteList(query);
}

QList<FavoriteEQData> DatabaseManager::getUserFavoriteEQData(const QString &deviceName, const QString &userId)
{
    // Both keys are required: a missing user gives an empty list, not the favourites of everyone.
    if (deviceName.isEmpty() || userId.isEmpty())
        return {};
    QSqlQuery query;
    query.prepare(
        QStringLiteral("SELECT * FROM favorite_eq WHERE device_name = :device_name AND user_id = :uid ORDER BY name"));
    query.bindValue(QStringLiteral(":device_name"), deviceName);
    query.bindValue(QStringLiteral(":uid"), userId);
    return readFavoriteList(query);
}

// Compares the whole eq_data text exactly, whichever user or device the row belongs to. The
// statement has no ORDER BY, so with several matches SQLite decides which one comes first.
FavoriteEQData DatabaseManager::getFavoriteEQDataByEqData(const QString &eqData)
{
    if (eqData.isEmpty())
        return FavoriteEQData();
    QSqlQuery query;
    query.prepare(QStringLiteral("SELECT * FROM favorite_eq WHERE eq_data = :eq_data"));
    query.bindValue(QStringLiteral(":eq_data"), eqData);
    return readFirstFavorite(query, "Failed to get favorite EQ data by eq_data:");
}

// Expects a complete record. On a key conflict REPLACE removes the old row and inserts this one,
// so nothing of the old row is merged in: a record passed with likeCount 0 leaves 0 even if 12 was
// stored.
bool DatabaseManager::insertOrUpdateFavoriteEQData(const FavoriteEQData &data)
{
    const int bands = data.filterTypes.size();
    // Checked before the database is touched, so a rejected record leaves the stored row as it
    // was. Ten filter types with nine gains are refused; four empty lists pass as an EQ with no
    // bands.
    if (data.frequencies.size() != bands || data.gains.size() != bands || data.qValues.size() != bands) {
        qWarning() << "Favorite EQ data arrays size mismatch";
        return false;
    }
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "INSERT OR REPLACE INTO favorite_eq (name, user_id, description, author, avatar_server_path, eq_id,"
        "filter_types, frequencies, gains, q_values, dac_gain, eq_data, device_name, applyCount, likeCount, "
        "favoriteCnt, downloaded, liked, favorited) VALUES (:name, :uid, :desc, :author, :avatar_server_path, :eq_id, "
        ":types, :freqs, :gains, :qvals, :dac_gain, :eq_data, :device_name, :applyCount, :likeCount, :favoriteCnt, "
        ":downloaded, :liked, :favorited)"));
    // A null QString would be bound as SQL NULL, and NULL never compares equal with =. Storing
    // empty text keeps columns such as name and user_id reachable by the lookups and the delete.
    const auto text = [](const QString &value) { return value.isNull() ? QStringLiteral("") : value; };
    query.bindValue(QStringLiteral(":name"), text(data.name));
    query.bindValue(QStringLiteral(":uid"), text(data.userId));
    query.bindValue(QStringLiteral(":desc"), text(data.description));
    query.bindValue(QStringLiteral(":author"), text(data.author));
    query.bindValue(QStringLiteral(":avatar_server_path"), text(data.avatarServerPath));
    query.bindValue(QStringLiteral(":eq_id"), text(data.eqId));
    query.bindValue(QStringLiteral(":types"), ListBlob::fromInts(data.filterTypes));
    query.bindValue(QStringLiteral(":freqs"), ListBlob::fromDoubles(data.frequencies));
    query.bindValue(QStringLiteral(":gains"), ListBlob::fromDoubles(data.gains));
    query.bindValue(QStringLiteral(":qvals"), ListBlob::fromDoubles(data.qValues));
    query.bindValue(QStringLiteral(":dac_gain"), data.dacGain);
    // A NULL stored in these two columns reads back as an empty string through readFavorite.
    query.bindValue(QStringLiteral(":eq_data"), textOrNull(data.eqData));
    query.bindValue(QStringLiteral(":device_name"), textOrNull(data.deviceName));
    query.bindValue(QStringLiteral(":applyCount"), data.applyCount);
    query.bindValue(QStringLiteral(":likeCount"), data.likeCount);
    query.bindValue(QStringLiteral(":favoriteCnt"), data.favoriteCnt);
    // Flags are stored as 1 or 0; readFavorite takes any non-zero number as true.
    query.bindValue(QStringLiteral(":downloaded"), data.downloaded ? 1 : 0);
    query.bindValue(QStringLiteral(":liked"), data.liked ? 1 : 0);
    query.bindValue(QStringLiteral(":favorited"), data.favorited ? 1 : 0);
    if (!execWrite(query)) {
        logFailure("Failed to insert/update favorite EQ data:", query.lastError());
        return false;
    }
    return true;
}

// All three keys must match, so the same name saved for another device or by another user stays.
// Only a failed statement gives false: deleting a favourite that isn't there returns true.
bool DatabaseManager::deleteFavoriteEQData(const QString &deviceName, const QString &name, const QString &userId)
{
    QSqlQuery query;
    query.prepare(
        QStringLiteral("DELETE FROM favorite_eq WHERE device_name = :device_name AND name = :name AND user_id = :uid"));
    query.bindValue(QStringLiteral(":device_name"), deviceName);
    query.bindValue(QStringLiteral(":name"), name);
    query.bindValue(QStringLiteral(":uid"), userId);
    if (!execWrite(query)) {
        logFailure("Failed to delete favorite EQ data:", query.lastError());
        return false;
    }
    return true;
}
