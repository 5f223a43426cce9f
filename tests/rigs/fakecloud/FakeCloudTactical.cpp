/*
 * Adds two POST routes that write into the FakeCloudGames it is given, so the records live there
 * and only the insert position and id counter live here. A handler answers an unauthorised call
 * before it touches any state. The setters take the same mutex as the insert handler, because a
 * test calls them from its own thread while the server answers on another.
 */
#include "FakeCloudTactical.h"

#include "FakeCloud.h"
#include "FakeCloudGames.h"

#include <QJsonObject>
#include <QMutexLocker>

const char *const FakeCloudTactical::INSERT_ROUTE = "v1/eqManage/insertTacticalAwareness";
const char *const FakeCloudTactical::DELETE_ROUTE = "v1/eqManage/deleteTacticalAwarenessById/";

namespace {

constexpr int kTactical = 4;

} // namespace

FakeCloudTactical::FakeCloudTactical(FakeCloud &cloud, FakeCloudGames &games, const QString &apiPrefix)
    : m_games(games)
    , m_apiPrefix(apiPrefix)
    , m_routes(cloud)
{
    m_routes.on("POST", insertPath(), [this](const FakeCloudRequest &request) {
        if (request.header("Authorization").isEmpty())
            return FakeCloudResponse::envelope(FakeCloudGames::kUnauthorised, QStringLiteral("未登录"));
        const QJsonObject body = request.json();
        QMutexLocker locker(&m_mutex);
        // Counts up after use: with the default, the first save gets id 1000 and the second 1001.
        QJsonObject record = FakeCloudGames::game(m_nextId++, body.value(QStringLiteral("eqName")).toString(),
                                                  body.value(QStringLiteral("eqData")).toString());
        QList<QJsonObject> records = m_games.records(kTactical);
        record.insert(QStringLiteral("deviceType"), kTactical);
        // An index past the end is cut to the size: 5 in a list of two inserts at 2.
        records.insert(m_insertIndex < 0 ? records.size() : qMin(m_insertIndex, records.size()), record);
        // Refilled from the copy taken above to bring in the new order, as addRecord takes no
        // position.
        m_games.clear(kTactical);
        for (const QJsonObject &kept : qAsConst(records))
            m_games.addRecord(kTactical, kept);
        return FakeCloudResponse::ok(QJsonObject());
    });
    m_routes.on("POST", deletePrefix() + QLatin1Char('*'), [this](const FakeCloudRequest &request) {
        if (request.header("Authorization").isEmpty())
            return FakeCloudResponse::envelope(FakeCloudGames::kUnauthorised, QStringLiteral("未登录"));
        // What the "*" stood for.
        const QString id = request.path.mid(deletePrefix().size());
        if (!m_games.removeRecord(id))
            return FakeCloudResponse::envelope(1, QStringLiteral("记录不存在"));
        return FakeCloudResponse::ok();
    });
}

void FakeCloudTactical::setInsertIndex(int index)
{
    QMutexLocker locker(&m_mutex);
    m_insertIndex = index;
}

void FakeCloudTactical::setNextId(int id)
{
    QMutexLocker locker(&m_mutex);
    m_nextId = id;
}
