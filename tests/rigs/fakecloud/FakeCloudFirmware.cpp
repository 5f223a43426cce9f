/*
 * Answers version queries from a table of records by exact device name and hands firmware files to
 * the cloud to serve. The table is shared with the server thread under m_mutex; files bypass it,
 * so publishing one announces nothing until its record is passed to setVersion().
 */
#include "FakeCloudFirmware.h"

#include "FakeCloud.h"

#include <QCryptographicHash>
#include <QMutexLocker>

const char *const FakeCloudFirmware::VERSION_ROUTE = "v1/version/getOTAListByDeviceName";

FakeCloudFirmware::FakeCloudFirmware(FakeCloud &cloud, const QString &apiPrefix)
    : m_cloud(cloud)
    , m_apiPrefix(apiPrefix)
    , m_routes(cloud)
{
    m_routes.on("POST", versionPath(), [this](const FakeCloudRequest &request) {
        const QString name = request.json().value(QStringLiteral("deviceName")).toString();
        QMutexLocker locker(&m_mutex);
        return FakeCloudResponse::ok(m_versions.value(name));
    });
}

void FakeCloudFirmware::setVersion(const QString &deviceName, const QJsonObject &record)
{
    QMutexLocker locker(&m_mutex);
    m_versions.insert(deviceName, record);
}

void FakeCloudFirmware::removeVersion(const QString &deviceName)
{
    QMutexLocker locker(&m_mutex);
    m_versions.remove(deviceName);
}

QJsonObject FakeCloudFirmware::publishFile(const QString &filePrefix, const QString &path, const QByteArray &bytes,
                                           const QString &version)
{
    m_cloud.serveFile(filePrefix + path, bytes);
    // The url leaves filePrefix out, so the client has to put its storage base in front of it.
    return QJsonObject {
        { QStringLiteral("version"), version },
        { QStringLiteral("url"), path },
        { QStringLiteral("fileKey"),
          QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex()) },
    };
}
