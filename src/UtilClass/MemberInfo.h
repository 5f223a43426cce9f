#pragma once

#include <QJsonObject>
#include <QString>

// The user's cloud profile, also the author record of a preset.
struct MemberInfo
{
    QString id;
    QString avatar;
    QString phone;
    QString mail;
    QString status;
    QString createTime;
    QString updateTime;
    QString name;
    QString password;
    QString openid;
    QString language;
    QString type;
    QString isOff;
};

// Reads the thirteen keys as JSON strings; a key of another type (a numeric "id") reads as empty.
MemberInfo parseMemberInfo(const QJsonObject &object);
