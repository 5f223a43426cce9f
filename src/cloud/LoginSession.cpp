/*
 * Keeps the login globals and the stored user row in step through login, restart and logout.
 * enter() sets the flag and token first, fetches the member record with that token, then fills the
 * global user, saves it and makes it the store's current user. restore() goes the other way, from
 * the stored user to the globals, if the store accepts the token. The drop methods clear the
 * globals in growing steps, and logout() builds on them after deleting the stored row.
 */
#include "LoginSession.h"

#include "DatabaseManager.h"
#include "Globals.h"
#include "HttpMgr.h"
#include "SecretMask.h"

#include <QDebug>
#include <QJsonDocument>
#include <QStringList>

namespace {

constexpr int kFetchTimeoutMs = 10000;

} // namespace

QDateTime LoginSession::getTokenExpiry(const QString &token)
{
    // Empty parts are kept so that "a..c" still counts as three; its empty payload then fails at
    // the JSON step.
    const QStringList parts = token.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    if (parts.size() != 3) {
        qDebug() << "Invalid JWT token format";
        return QDateTime();
    }
    QString payload = parts.at(1);
    // Turns the URL alphabet of Base64 into the standard one, then pads to a multiple of four: 22
    // characters get "==", 23 get "=". A remainder of 1 cannot come from whole bytes.
    payload.replace(QLatin1Char('-'), QLatin1Char('+')).replace(QLatin1Char('_'), QLatin1Char('/'));
    switch (payload.size() % 4) {
    case 2:
        payload += QLatin1String("==");
        break;
    case 3:
        payload += QLatin1Char('=');
        break;
    case 1:
        qDebug() << "Invalid Base64Url string";
        return QDateTime();
    default:
        break;
    }
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromBase64(payload.toLatin1()));
    if (document.isNull()) {
        qDebug() << "Failed to parse JSON payload";
        return QDateTime();
    }
    // A payload without "exp" reads as 0 and gives the start of 1970, a valid date long past, not
    // an invalid one.
    const qint64 exp = document.object().value(QStringLiteral("exp")).toVariant().toLongLong();
    const QDateTime expiry = QDateTime::fromSecsSinceEpoch(exp, Qt::LocalTime);
    qDebug() << "Token expires at:" << expiry.toString(Qt::ISODate);
    return expiry;
}

bool LoginSession::enter(const QJsonObject &data, QString *failure)
{
    // Set before the fetch, so code running while it waits already sees a logged-in state with the
    // earlier user record.
    GLOB_IsLogged = true;
    GLOB_UserName.clear();
    GLOB_LoginAuthorization = data.value(QStringLiteral("Authorization")).toString();

    const auto http = Singleton<HttpMgr>::getInstance();
    const MemberInfoResponse member = http->parseMemberInfoResponse(http->syncHttpGetReqWithAuth(
        GLOB_ApiBaseUrl + QStringLiteral("v1/members/info"), GLOB_LoginAuthorization, kFetchTimeoutMs));
    if (member.code != 0) {
        if (failure)
            *failure = member.msg;
        return false;
    }

    UserInfo &user = GLOB_CurrUserInfo;
    user.userId = member.data.id;
    user.loginToken = GLOB_LoginAuthorization;
    user.username = member.data.name;
    user.avatarServerPath = GLOB_FileBaseUrl + member.data.avatar;
    // The result is not checked: a missing avatar does not stop the login.
    user.avatarData = http->syncHttpGetFile(user.avatarServerPath, kFetchTimeoutMs);
    user.tokenExpiry = getTokenExpiry(user.loginToken);

    DatabaseManager *store = DatabaseManager::instance();
    const bool saved = store->saveUserInfo(user);
    qDebug().noquote() << (saved ? "update user info succ [" : "update user info fail [") << maskSecret(user.loginToken)
                       << "] expiry " << user.tokenExpiry.toString(Qt::ISODate);
    // The row is found by the phone number, which this method does not set; it must be in the
    // global user before the call. A failed save is only logged.
    store->setCurrentUser(store->getUserInfoByPhone(user.phoneNumber).userId);
    return true;
}

bool LoginSession::restore()
{
    DatabaseManager *store = DatabaseManager::instance();
    const UserInfo user = store->getCurrentUser();
    GLOB_IsLogged = store->isUserTokenValid(user.userId);
    if (GLOB_IsLogged) {
        GLOB_UserName = user.username;
        GLOB_LoginAuthorization = user.loginToken;
        if (!GLOB_LoginAuthorization.isEmpty())
            GLOB_CurrUserAvatar = user.avatarData;
        GLOB_CurrUserInfo = user;
    } else {
        qDebug().noquote() << "Token timeout. [" << maskSecret(GLOB_LoginAuthorization) << "]";
    }
    qDebug().noquote() << "UserName " << GLOB_UserName << " IsLogged " << GLOB_IsLogged << " Authorization "
                       << maskSecret(GLOB_LoginAuthorization);
    return GLOB_IsLogged;
}

void LoginSession::dropLoginFlags()
{
    GLOB_IsLogged = false;
    GLOB_UserName.clear();
    GLOB_LoginAuthorization.clear();
}

void LoginSession::dropHalfLogin()
{
    dropLoginFlags();
    // Wipes the phone number too, so it has to be set again before the next enter().
    GLOB_CurrUserInfo = UserInfo();
}

void LoginSession::logout()
{
    DatabaseManager *store = DatabaseManager::instance();
    store->deleteUserInfo(store->getCurrentUser().userId);
    dropHalfLogin();
    // The avatar has a global of its own that dropHalfLogin() leaves alone.
    GLOB_CurrUserAvatar.clear();
}
