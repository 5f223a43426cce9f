#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// One cloud account as the local store keeps it; userId "-1" means nobody.
struct UserInfo
{
    QString userId = QStringLiteral("-1");
    QString phoneNumber;
    QString username;
    QString password;
    QByteArray avatarData;
    QString avatarServerPath;
    QString loginToken;
    QDateTime tokenExpiry;
};
