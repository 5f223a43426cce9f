/*
 * Copies one preset object of a cloud reply into a CloudEQRecord. Each field is read by its own
 * key through the JsonRead helpers, so no line depends on another and their order is free. A new
 * field needs a member in the struct and a line here.
 */
#include "CloudEQRecord.h"

#include "JsonRead.h"

CloudEQRecord parseCloudEQRecord(const QJsonObject &o)
{
    using namespace JsonRead;
    // The record starts from the struct's defaults, so its counts are 0 until they are read.
    CloudEQRecord r;
    r.id = id(o, QStringLiteral("id"));
    r.userId = text(o, QStringLiteral("userId"));
    r.deviceName = text(o, QStringLiteral("deviceName"));
    r.eqName = text(o, QStringLiteral("eqName"));
    r.eqNameZhHant = text(o, QStringLiteral("eqNameZhHant"));
    r.eqNameEn = text(o, QStringLiteral("eqNameEn"));
    r.eqNameJa = text(o, QStringLiteral("eqNameJa"));
    r.eqData = text(o, QStringLiteral("eqData"));
    r.eqPointNum = integer(o, QStringLiteral("eqPointNum"));
    r.eqDetail = text(o, QStringLiteral("eqDetail"));
    r.eqDetailZhHant = text(o, QStringLiteral("eqDetailZhHant"));
    r.eqDetailEn = text(o, QStringLiteral("eqDetailEn"));
    r.eqDetailJa = text(o, QStringLiteral("eqDetailJa"));
    r.downloadCnt = integer(o, QStringLiteral("downloadCnt"));
    r.likeCnt = integer(o, QStringLiteral("likeCnt"));
    r.unlikeCnt = integer(o, QStringLiteral("unlikeCnt"));
    r.status = text(o, QStringLiteral("status"));
    // The times stay text; nothing here parses them into dates.
    r.createTime = text(o, QStringLiteral("createTime"));
    r.updateTime = text(o, QStringLiteral("updateTime"));
    r.notes = text(o, QStringLiteral("notes"));
    const QJsonValue member = o.value(QStringLiteral("member"));
    // An absent, null or non-object member leaves the default MemberInfo in place.
    if (member.isObject())
        r.member = parseMemberInfo(member.toObject());
    // These two are kept as text, not turned into bool, so code that tests them has to compare
    // strings.
    r.downloaded = text(o, QStringLiteral("downloaded"));
    r.liked = text(o, QStringLiteral("liked"));
    r.deviceType = text(o, QStringLiteral("deviceType"));
    r.gameNameZh = text(o, QStringLiteral("gameNameZh"));
    r.gameNameZhHant = text(o, QStringLiteral("gameNameZhHant"));
    r.gameNameEn = text(o, QStringLiteral("gameNameEn"));
    r.gameNameJa = text(o, QStringLiteral("gameNameJa"));
    r.gameDetailZh = text(o, QStringLiteral("gameDetailZh"));
    r.gameDetailZhHant = text(o, QStringLiteral("gameDetailZhHant"));
    r.gameDetailEn = text(o, QStringLiteral("gameDetailEn"));
    r.gameDetailJa = text(o, QStringLiteral("gameDetailJa"));
    r.gameEqData = text(o, QStringLiteral("gameEqData"));
    r.gameImage = text(o, QStringLiteral("gameImage"));
    return r;
}
