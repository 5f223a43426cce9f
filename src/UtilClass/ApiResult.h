#pragma once

#include <QJsonObject>
#include <QString>

// A reply whose "data" is one object, read field by field by the caller.
struct ApiResult
{
    bool ok = false; // the envelope was complete and "data" gave an object
    QString msg;
    int code = -1; // -1 until a usable "code" has been read
    QJsonObject data;

    // The value under key when it is a JSON string, else defaultValue.
    QString getString(const QString &key, const QString &defaultValue = QString()) const;
};
