#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>

// One cloud reference curve, the user data of every curve-menu row.
struct CurveInfo
{
    bool isTestCurve = false;
    bool isTarget = false;
    bool isMine = false;
    bool isSys = false;
    int id = 0;
    QString userId;
    QString nickname;
    QString fileUrl;
    QString fileName;
    QString fileType;
    QString category;
    int source = 0;
    QString hashVal;
    int fileSize = 0;
    QString uploadTime;
    QString createTime;
    QString updateTime;
};

Q_DECLARE_METATYPE(CurveInfo)

// Registers the meta-type under its name, so the rows' user data can be queued and compared by type.
void registerCurveInfoType();

// One record per object element of a curve array, flags false; fileUrl is storageBase followed by the
// element's "fileUrl".
QList<CurveInfo> curveInfosFromArray(const QJsonArray &array, const QString &storageBase);
CurveInfo curveInfoFromObject(const QJsonObject &object, const QString &storageBase);
