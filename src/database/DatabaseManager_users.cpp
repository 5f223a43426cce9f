/*
 * Stores user accounts in user_info and the id of the logged-in one in row 1 of current_user.
 * Saving looks the phone number up first and then updates the row found or inserts a new one, with
 * both statements sharing bindUserFields. Lookups turn a row into a UserInfo through readUser and
 * return a default-built one when there is no row or the query fails. The text "-1" stands for no
 * user throughout, alongside the empty string. Deleting the logged-in user also clears the current
 * login.
 */
#include "DatabaseManager.h"

#include "SqlHelpers.h"

#include <QDebug>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

using SqlHelpers::logFailure;
using SqlHelpers::textOrNull;

namespace {

// Key of the reversible encoding that older versions used for the password column.
constexpr char kLegacyPasswordKey = 0x5A;

// The query must already stand on a row, so callers call next() first. Columns are fetched by
// name, which keeps this independent of the column order that SELECT * delivers.
UserInfo readUser(const QSqlQuery &query)
{
    UserInfo user;
    user.userId = query.value(QStringLiteral("user_id")).toString();
    user.phoneNumber = query.value(QStringLiteral("phone_number")).toString();
    user.username = query.value(QStringLiteral("username")).toString();
    user.password = DatabaseManager::decodePassword(query.value(QStringLiteral("password")).toString());
    user.avatarData = query.value(QStringLiteral("avatar_data")).toByteArray();
    user.avatarServerPath = query.value(QStringLiteral("avatar_server_path")).toString();
    user.loginToken = query.value(QStringLiteral("login_token")).toString();
    const QVariant expiry = query.value(QStringLiteral("token_expiry"));
    // A NULL expiry becomes an invalid QDateTime, which isUserTokenValid treats as no valid login.
    user.tokenExpiry = expiry.isNull() ? QDateTime() : expiry.toDateTime();
    return user;
}

// The fields that the insert and the update write alike. The password is never stored: a login is
// resumed from the token, and a recoverable password in the file would be a secret kept in the clear.
void bindUserFields(QSqlQuery &query, const UserInfo &user)
{
    query.bindValue(QStringLiteral(":username"), textOrNull(user.username));
    query.bindValue(QStringLiteral(":password"), QVariant(QVariant::String));
    // A QVariant built from a type alone is null and is written as SQL NULL, so an empty avatar is
    // stored as NULL and not as a zero-length blob.
    query.bindValue(QStringLiteral(":avatar"),
                    user.avatarData.isEmpty() ? QVariant(QVariant::ByteArray) : QVariant(user.avatarData));
    query.bindValue(QStringLiteral(":avatar_path"), textOrNull(user.avatarServerPath));
    query.bindValue(QStringLiteral(":token"), textOrNull(user.loginToken));
    query.bindValue(QStringLiteral(":expiry"),
                    user.tokenExpiry.isValid() ? QVariant(user.tokenExpiry) : QVariant(QVariant::DateTime));
}

} // namespace

// Undoes Base64 and then XORs each byte with the key; XOR is its own inverse, so 0x3B becomes
// 0x61, the letter a. Rows written by bindUserFields hold NULL here, arrive as empty text and
// return at once.
QString DatabaseManager::decodePassword(const QString &stored)
{
    if (stored.isEmpty())
        return QString();
    QByteArray bytes = QByteArray::fromBase64(stored.toLatin1());
    for (char &byte : bytes)
        byte = char(byte ^ kLegacyPasswordKey);
    return QString::fromUtf8(bytes);
}

UserInfo DatabaseManager::getUserInfoByPhone(const QString &phone)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("SELECT * FROM user_info WHERE phone_number = :phone"));
    query.bindValue(QStringLiteral(":phone"), phone);
    if (!query.exec()) {
        logFailure("Failed to get user info:", query.lastError());
        return UserInfo();
    }
    return query.next() ? readUser(query) : UserInfo();
}

UserInfo DatabaseManager::getUserInfoById(const QString &userId)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("SELECT * FROM user_info WHERE user_id = :uid"));
    query.bindValue(QStringLiteral(":uid"), userId);
    if (!query.exec()) {
        logFailure("Failed to get user info by ID:", query.lastError());
        return UserInfo();
    }
    return query.next() ? readUser(query) : UserInfo();
}

// Returns "-1" both when no row matches and when the query fails; saveUserInfo takes either as a
// reason to insert.
QString DatabaseManager::getUserIdByPhone(const QString &phone)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("SELECT user_id FROM user_info WHERE phone_number = :phone"));
    query.bindValue(QStringLiteral(":phone"), phone);
    if (!query.exec() || !query.next())
        return QStringLiteral("-1");
    return query.value(0).toString();
}

bool DatabaseManager::insertUserInfo(const UserInfo &user)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "INSERT INTO user_info (user_id, phone_number, username, password, avatar_data, avatar_server_path, "
        "login_token, token_expiry) VALUES (:uid, :phone, :username, :password, :avatar, :avatar_path, :token, "
        ":expiry)"));
    // A user without a real id gets a fresh UUID. The argument is const, so the caller's copy
    // keeps its old id and the new one has to be read back, for example with getUserIdByPhone.
    const bool needsId = user.userId.isEmpty() || user.userId == QLatin1String("-1");
    query.bindValue(QStringLiteral(":uid"), needsId ? QUuid::createUuid().toString(QUuid::WithoutBraces) : user.userId);
    query.bindValue(QStringLiteral(":phone"), user.phoneNumber.isNull() ? QStringLiteral("") : user.phoneNumber);
    bindUserFields(query, user);
    return execWrite(query);
}

// Overwrites all six columns, so the caller must pass a complete record: an empty username or
// token replaces the stored one with NULL. The phone number and the id are not changed. True means
// the statement ran, even if no row had this id.
bool DatabaseManager::updateUserInfo(const QString &userId, const UserInfo &user)
{
    QSqlQuery query;
    query.prepare(QStringLiteral(
        "UPDATE user_info SET username = :username, password = :password, avatar_data = :avatar, avatar_server_path = "
        ":avatar_path, login_token = :token, token_expiry = :expiry WHERE user_id = :uid"));
    query.bindValue(QStringLiteral(":uid"), userId);
    bindUserFields(query, user);
    if (!execWrite(query)) {
        logFailure("Failed to update user info:", query.lastError());
        return false;
    }
    return true;
}

bool DatabaseManager::saveUserInfo(const UserInfo &user)
{
    if (user.phoneNumber.isEmpty()) {
        qWarning() << "Phone number cannot be empty";
        return false;
    }
    const QString existing = getUserIdByPhone(user.phoneNumber);
    // The id found by phone number decides which row is updated; user.userId is ignored on this
    // path.
    if (!existing.isEmpty() && existing != QLatin1String("-1"))
        return updateUserInfo(existing, user);
    return insertUserInfo(user);
}

bool DatabaseManager::deleteUserInfo(const QString &userId)
{
    // Read before the delete, so the comparison further down uses the login as it stood
    // beforehand. The inner scope destroys the SELECT before the write starts, as an unfinished
    // statement can hold a read lock in SQLite. If this read fails, current stays empty and the
    // login is left alone.
    QString current;
    {
        QSqlQuery query;
        if (query.exec(QStringLiteral("SELECT user_id FROM current_user WHERE id = 1")) && query.next())
            current = query.value(0).toString();
    }
    QSqlQuery query;
    query.prepare(QStringLiteral("DELETE FROM user_info WHERE user_id = :uid"));
    query.bindValue(QStringLiteral(":uid"), userId);
    if (!execWrite(query)) {
        logFailure("Failed to delete user info:", query.lastError());
        return false;
    }
    if (!current.isEmpty() && current == userId)
        setCurrentUser(QStringLiteral("-1"));
    return true;
}

UserInfo DatabaseManager::getCurrentUser()
{
    QString userId;
    {
        QSqlQuery query;
        if (!query.exec(QStringLiteral("SELECT user_id FROM current_user WHERE id = 1")) || !query.next())
            return UserInfo();
        userId = query.value(0).toString();
    }
    // A NULL user_id, which setCurrentUser writes for nobody, reads as empty text and ends here
    // without a lookup.
    if (userId.isEmpty())
        return UserInfo();
    return getUserInfoById(userId);
}

bool DatabaseManager::setCurrentUser(const QString &userId)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("UPDATE current_user SET user_id = :uid WHERE id = 1"));
    // Both spellings of no user are stored as NULL, so "-1" never reaches the table through this
    // method.
    const bool nobody = userId.isEmpty() || userId == QLatin1String("-1");
    query.bindValue(QStringLiteral(":uid"), nobody ? QVariant(QVariant::String) : QVariant(userId));
    if (!execWrite(query)) {
        logFailure("Failed to set current user:", query.lastError());
        return false;
    }
    return true;
}

bool DatabaseManager::isUserTokenValid(const QString &userId)
{
    const UserInfo user = getUserInfoById(userId);
    if (user.userId.isEmpty() || user.userId == QLatin1String("-1") || !user.tokenExpiry.isValid())
        return false;
    // The comparison is strict: at the exact moment of expiry the token no longer counts. The time
    // comes from the local machine's clock.
    return QDateTime::currentDateTime() < user.tokenExpiry;
}
