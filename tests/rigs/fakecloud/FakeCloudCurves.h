#pragma once

#include "FakeCloudRoutes.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>

struct FakeCloudRequest;

// The cloud's reference curves: the maker's and the members' curve files in object storage, listed grouped
// by category ("test_curve" product curves, "target" curves) and origin ("sys" the maker's, "my" those the
// caller's token uploaded), fetched by model name, uploaded and deleted; and the earphone models each dongle
// supports. Faults go through FakeCloud::setFault.
class FakeCloudCurves
{
public:
    struct Curve
    {
        int id = 0; // given on adding when 0
        QString nickname;
        QString category = QStringLiteral("test_curve");
        QString owner; // the uploader's token; empty for the maker's curves
        QString deviceName; // the product a maker's product curve is listed for; empty: every product
        QString fileUrl; // path below the storage base; given on adding when empty
    };

    FakeCloudCurves(FakeCloud &cloud, const QString &apiPrefix = QStringLiteral("/api/"),
                    const QString &filePrefix = QStringLiteral("/files/"));

    // Stores the file and lists the curve; its id.
    int addCurve(Curve curve, const QByteArray &file);
    QList<Curve> curves() const;
    // The models "getSupportDeviceListByDeviceName" answers for a dongle, as the service spells them.
    void setSupportedModels(const QString &deviceName, const QStringList &models);
    QString api(const char *path) const { return m_apiPrefix + QLatin1String(path); }

private:
    QJsonObject grouped(const FakeCloudRequest &request) const;
    // Whether a maker's product curve is listed for the named device; under the lock.
    bool listedFor(const Curve &curve, const QString &device) const;
    static QJsonObject curveJson(const Curve &curve);

    FakeCloud &m_cloud;
    QString m_apiPrefix;
    QString m_filePrefix;
    mutable QMutex m_mutex;
    QList<Curve> m_curves;
    QMap<QString, QStringList> m_supported;
    int m_nextId = 100;
    FakeCloudRoutes m_routes; // last: its handlers use the members above
};
