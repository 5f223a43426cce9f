/*
 * Serves lists of game records over one POST route of a FakeCloud, from records the caller puts in
 * by device type. The route handler reads the request's JSON body, checks the caller where that is
 * needed, and cuts one page out of the stored list. The adding, removing and clearing methods
 * change the same map that the handler reads, so m_mutex guards it and the authoriser together.
 */
#include "FakeCloudGames.h"

#include "FakeCloud.h"

#include <QJsonArray>
#include <QMutexLocker>

const char *const FakeCloudGames::ROUTE = "v1/eqManage/getEqGameListByType";

// The handler captures this and may run once it is registered, so the default authoriser is set
// before the body installs the route.
FakeCloudGames::FakeCloudGames(FakeCloud &cloud, const QString &apiPrefix)
    : m_apiPrefix(apiPrefix)
    , m_accepts([](const QByteArray &authorization) { return !authorization.isEmpty(); })
    , m_routes(cloud)
{
    m_routes.on("POST", routePath(), [this](const FakeCloudRequest &request) {
        const QJsonObject body = request.json();
        const int deviceType = body.value(QStringLiteral("deviceType")).toInt();
        // A missing or non-numeric value reads as 0, and qMax lifts it to 1, so the page
        // arithmetic below starts from 1 in both values.
        const int page = qMax(1, body.value(QStringLiteral("page")).toInt());
        const int pageSize = qMax(1, body.value(QStringLiteral("pageSize")).toInt());
        QMutexLocker locker(&m_mutex);
        // The authoriser runs with m_mutex held, so it must not call methods here that lock it
        // again. The refusal keeps HTTP status 200 and carries 401 in the envelope.
        if (deviceType == 4 && !m_accepts(request.header("Authorization")))
            return FakeCloudResponse::envelope(kUnauthorised, QStringLiteral("未登录"));
        const QList<QJsonObject> all = m_records.value(deviceType);
        QJsonArray content;
        // With 25 records, page 3 of size 10 covers indexes 20 to 24. Page 4 would start at 30, so
        // its content is empty while total still says 25.
        for (int i = (page - 1) * pageSize; i < qMin(all.size(), page * pageSize); ++i)
            content.append(all.at(i));
        const QJsonObject pagination { { QStringLiteral("page"), page },
                                       { QStringLiteral("pageSize"), pageSize },
                                       { QStringLiteral("currentPage"), page },
                                       { QStringLiteral("total"), all.size() } };
        return FakeCloudResponse::ok(
            QJsonObject { { QStringLiteral("pagination"), pagination }, { QStringLiteral("content"), content } });
    });
}

QJsonObject FakeCloudGames::game(int id, const QString &nameZh, const QString &bands)
{
    // Counts whole triples: "1 100 0.7" splits into three pieces and gives 1. Leftover pieces are
    // dropped by the integer division, and doubled spaces add none.
    const int count = bands.split(QLatin1Char(' '), Qt::SkipEmptyParts).size() / 3;
    return QJsonObject { { QStringLiteral("id"), id },
                         { QStringLiteral("gameNameZh"), nameZh },
                         { QStringLiteral("gameNameZhHant"), nameZh + QStringLiteral("(繁)") },
                         { QStringLiteral("gameNameEn"), QStringLiteral("Game %1").arg(id) },
                         { QStringLiteral("gameNameJa"), QStringLiteral("ゲーム %1").arg(id) },
                         { QStringLiteral("gameDetailZh"), nameZh + QStringLiteral("的音效") },
                         { QStringLiteral("gameDetailZhHant"), nameZh + QStringLiteral("的音效(繁)") },
                         { QStringLiteral("gameDetailEn"), QStringLiteral("About game %1").arg(id) },
                         { QStringLiteral("gameDetailJa"), QStringLiteral("ゲーム %1 について").arg(id) },
                         { QStringLiteral("gameEqData"), bands },
                         { QStringLiteral("gameEqPointCount"), count },
                         { QStringLiteral("iirStr"), QString() },
                         { QStringLiteral("iirStrSource"), QString() },
                         { QStringLiteral("iirStrFormat"), QString() },
                         { QStringLiteral("gameImage"), QStringLiteral("img/game/%1.png").arg(id) } };
}

QString FakeCloudGames::addRecord(int deviceType, QJsonObject record)
{
    record.insert(QStringLiteral("deviceType"), deviceType);
    QMutexLocker locker(&m_mutex);
    m_records[deviceType].append(record);
    // Goes through a variant so that an id held as a number or as numeric text gives the same
    // string; a record without an id returns "0".
    return QString::number(record.value(QStringLiteral("id")).toVariant().toLongLong());
}

void FakeCloudGames::addGames(int deviceType, int n, int firstId, const QString &prefix)
{
    // addRecord locks for each record, so a request arriving meanwhile can see part of the batch.
    for (int i = 0; i < n; ++i)
        addRecord(deviceType, game(firstId + i, prefix + QString::number(firstId + i)));
}

// Removes the first match in ascending deviceType order; a second record with the same id stays.
// The id is compared in the form addRecord returns.
bool FakeCloudGames::removeRecord(const QString &id)
{
    QMutexLocker locker(&m_mutex);
    for (QList<QJsonObject> &list : m_records) {
        for (int i = 0; i < list.size(); ++i) {
            if (QString::number(list.at(i).value(QStringLiteral("id")).toVariant().toLongLong()) == id) {
                list.removeAt(i);
                return true;
            }
        }
    }
    return false;
}

void FakeCloudGames::clear(int deviceType)
{
    QMutexLocker locker(&m_mutex);
    m_records.remove(deviceType);
}

QList<QJsonObject> FakeCloudGames::records(int deviceType) const
{
    QMutexLocker locker(&m_mutex);
    return m_records.value(deviceType);
}

// The handler calls the new function on its next deviceType 4 request, so it must hold a callable;
// an empty std::function throws when called.
void FakeCloudGames::setAuthoriser(std::function<bool(const QByteArray &authorization)> accepts)
{
    QMutexLocker locker(&m_mutex);
    m_accepts = std::move(accepts);
}
