#pragma once

#include <QString>

// The user's cloud profile.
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
