/*
 * Looks up values in a parsed request by scanning its lists from the front, so the first of
 * several equal names wins.
 */
#include "FakeCloudRequest.h"

#include <QJsonDocument>

QString FakeCloudRequest::queryValue(const QString &name) const
{
    for (const auto &item : query) {
        if (item.first == name)
            return item.second;
    }
    return QString();
}

QByteArray FakeCloudRequest::header(const QByteArray &name) const
{
    for (const auto &item : headers) {
        if (item.first.compare(name, Qt::CaseInsensitive) == 0)
            return item.second;
    }
    return QByteArray();
}

FakeCloudRequest::Part FakeCloudRequest::part(const QString &name) const
{
    for (const Part &candidate : parts) {
        if (candidate.name == name)
            return candidate;
    }
    return Part();
}

// Invalid JSON or an array gives an empty object, whose fields then read as 0 or empty text in the
// handlers.
QJsonObject FakeCloudRequest::json() const
{
    return QJsonDocument::fromJson(body).object();
}
