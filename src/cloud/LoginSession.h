#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

// The process-wide login state (GLOB_IsLogged, the token, the user record and avatar) and the stored
// login that lets the next start resume it. GUI thread only; the member and avatar fetches wait in
// nested event loops.
class LoginSession
{
public:
    // The expiry in the token's payload ("exp", seconds since the epoch, local time); invalid when the
    // token is not three dot-separated parts or its payload does not decode. Nothing is verified.
    static QDateTime getTokenExpiry(const QString &token);

    // Enters the logged-in state from the "data" of an accepted login: token, member record, avatar,
    // stored row and current user. The phone number is the one the login was sent with. False, with
    // the member reply's message, when the member fetch failed; the caller drops the half login.
    static bool enter(const QJsonObject &data, QString *failure);

    // Reads the stored login back; the new value of GLOB_IsLogged.
    static bool restore();

    // A refused login: flag, token and user name cleared.
    static void dropLoginFlags();
    // A login whose member fetch failed: the flags and the user record cleared.
    static void dropHalfLogin();
    // Removes the stored login and clears every login global.
    static void logout();
};
