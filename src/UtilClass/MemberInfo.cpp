/*
 * Copies the member fields out of a JSON object, each as text, so a missing key or a number leaves
 * that field empty instead of failing. An empty object is valid input, which
 * parseMemberInfoResponse relies on when a reply has no data.
 */
#include "MemberInfo.h"

#include "JsonRead.h"

MemberInfo parseMemberInfo(const QJsonObject &object)
{
    using JsonRead::text;
    MemberInfo m;
    m.id = text(object, QStringLiteral("id"));
    m.avatar = text(object, QStringLiteral("avatar"));
    m.phone = text(object, QStringLiteral("phone"));
    m.mail = text(object, QStringLiteral("mail"));
    m.status = text(object, QStringLiteral("status"));
    m.createTime = text(object, QStringLiteral("createTime"));
    m.updateTime = text(object, QStringLiteral("updateTime"));
    m.name = text(object, QStringLiteral("name"));
    m.password = text(object, QStringLiteral("password"));
    m.openid = text(object, QStringLiteral("openid"));
    m.language = text(object, QStringLiteral("language"));
    m.type = text(object, QStringLiteral("type"));
    m.isOff = text(object, QStringLiteral("isOff"));
    return m;
}
