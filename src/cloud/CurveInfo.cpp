/*
 * Turns the cloud's JSON curve entries into CurveInfo records. The array is read column by column,
 * one list per field, and the records are then assembled by position, with storageBase put in
 * front of each file path. The single-object form wraps its object in an array and takes the same
 * route. The flags keep their false defaults for the callers to set.
 */
#include "CurveInfo.h"

#include "CloudJsonConvert.h"

void registerCurveInfoType()
{
    qRegisterMetaType<CurveInfo>("CurveInfo");
}

QList<CurveInfo> curveInfosFromArray(const QJsonArray &array, const QString &storageBase)
{
    const auto text = [&array](const char *key) { return jsonArrayFieldList<QString>(array, QLatin1String(key)); };
    const auto number = [&array](const char *key) { return jsonArrayFieldList<int>(array, QLatin1String(key)); };
    const QList<int> ids = number("id");
    const QList<QString> userIds = text("userId");
    const QList<QString> nicknames = text("nickname");
    const QList<QString> fileUrls = text("fileUrl");
    const QList<QString> fileNames = text("fileName");
    const QList<QString> fileTypes = text("fileType");
    const QList<QString> categories = text("category");
    const QList<int> sources = number("source");
    const QList<QString> hashes = text("hashVal");
    const QList<int> sizes = number("fileSize");
    const QList<QString> uploadTimes = text("uploadTime");
    const QList<QString> createTimes = text("createTime");
    const QList<QString> updateTimes = text("updateTime");
    QList<CurveInfo> curves;
    curves.reserve(ids.size());
    // The id list sets the count, and position i must mean the same element in every list, so a
    // new field has to be read from the same array in the same way.
    for (int i = 0; i < ids.size(); ++i) {
        CurveInfo curve;
        curve.id = ids[i];
        curve.userId = userIds[i];
        curve.nickname = nicknames[i];
        curve.fileUrl = storageBase + fileUrls[i];
        curve.fileName = fileNames[i];
        curve.fileType = fileTypes[i];
        curve.category = categories[i];
        curve.source = sources[i];
        curve.hashVal = hashes[i];
        curve.fileSize = sizes[i];
        curve.uploadTime = uploadTimes[i];
        curve.createTime = createTimes[i];
        curve.updateTime = updateTimes[i];
        curves.append(curve);
    }
    return curves;
}

CurveInfo curveInfoFromObject(const QJsonObject &object, const QString &storageBase)
{
    // value(0) yields a default record with id 0 when the list comes back empty, instead of
    // reading past its end.
    return curveInfosFromArray(QJsonArray { object }, storageBase).value(0);
}
