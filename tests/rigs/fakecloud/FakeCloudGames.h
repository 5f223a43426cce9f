#pragma once

#include "FakeCloudRoutes.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>

#include <functional>

// The cloud's game-EQ list service: records per deviceType (1 Phone, 2 PC, 3 Switch, 4 the caller's
// tactical-awareness reserves), answered page by page by POST <api>v1/eqManage/getEqGameListByType with
// the pagination and its total. deviceType 4 needs an "Authorization" header the authoriser accepts
// (any non-empty one unless a test sets it) and answers 401 in the envelope without it. Delays, failures,
// time-outs and malformed bodies go through FakeCloud::setFault on routePath().
class FakeCloudGames
{
public:
    static const char *const ROUTE;
    static constexpr int kUnauthorised = 401;

    FakeCloudGames(FakeCloud &cloud, const QString &apiPrefix);

    // A game record with every field the list carries; bands as "gain freq q" triples.
    static QJsonObject game(int id, const QString &nameZh, const QString &bands = QStringLiteral("1 100 0.7"));

    // Appends a record (its "deviceType" is set) and returns its id as text.
    QString addRecord(int deviceType, QJsonObject record);
    // n games named "<prefix><i>" with ids firstId, firstId + 1, ...
    void addGames(int deviceType, int n, int firstId = 1, const QString &prefix = QStringLiteral("游戏"));
    bool removeRecord(const QString &id);
    void clear(int deviceType);
    QList<QJsonObject> records(int deviceType) const;
    void setAuthoriser(std::function<bool(const QByteArray &authorization)> accepts);

    QString routePath() const { return m_apiPrefix + QLatin1String(ROUTE); }

private:
    QString m_apiPrefix;
    mutable QMutex m_mutex;
    QMap<int, QList<QJsonObject>> m_records;
    std::function<bool(const QByteArray &)> m_accepts;
    FakeCloudRoutes m_routes; // last: its handlers use the members above
};
