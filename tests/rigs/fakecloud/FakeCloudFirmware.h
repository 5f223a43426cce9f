#pragma once

#include "FakeCloudRoutes.h"

#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QMutex>
#include <QString>

// The cloud's firmware versions and files: one version record per model name, answered by
// POST <api>v1/version/getOTAListByDeviceName, and the files GET below the file-storage base.
// A model without a record gets code 0 and an empty record. Faults go through FakeCloud::setFault.
class FakeCloudFirmware
{
public:
    static const char *const VERSION_ROUTE;

    // Installs the version route below apiPrefix (as "/api/") on the server.
    FakeCloudFirmware(FakeCloud &cloud, const QString &apiPrefix);

    // The record's "version", "url", "fileKey", "remarkZh", ... as the service sends them.
    void setVersion(const QString &deviceName, const QJsonObject &record);
    void removeVersion(const QString &deviceName);
    // Serves the bytes at filePrefix + path and returns a record for them: version, url = path and
    // fileKey = the bytes' MD5 in lower case (the service's own spelling).
    QJsonObject publishFile(const QString &filePrefix, const QString &path, const QByteArray &bytes,
                            const QString &version);
    QString versionPath() const { return m_apiPrefix + QLatin1String(VERSION_ROUTE); }

private:
    FakeCloud &m_cloud;
    QString m_apiPrefix;
    mutable QMutex m_mutex;
    QMap<QString, QJsonObject> m_versions;
    FakeCloudRoutes m_routes; // last: its handlers use the members above
};
