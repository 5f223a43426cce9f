#pragma once

#include "FakeCloudRoutes.h"

#include <QMutex>
#include <QString>

class FakeCloudGames;

// The cloud's tactical-reserve writes: POST <api>v1/eqManage/insertTacticalAwareness stores the body's
// "eqName" and "eqData" as a deviceType-4 record of the game lists (which answer the reserve list), and
// POST <api>v1/eqManage/deleteTacticalAwarenessById/<id> removes the record of that id. Both need an
// "Authorization" header; a missing one gets 401, an unknown id code 1. Delays and failures go through
// FakeCloud::setFault on insertPath() and deletePrefix() + "*".
class FakeCloudTactical
{
public:
    static const char *const INSERT_ROUTE;
    static const char *const DELETE_ROUTE;

    FakeCloudTactical(FakeCloud &cloud, FakeCloudGames &games, const QString &apiPrefix);

    // Where the next saved records go in the list: at this index (clamped), or at the end for -1.
    void setInsertIndex(int index);
    // The id the next saved record gets; each save counts up from it.
    void setNextId(int id);

    QString insertPath() const { return m_apiPrefix + QLatin1String(INSERT_ROUTE); }
    QString deletePrefix() const { return m_apiPrefix + QLatin1String(DELETE_ROUTE); }

private:
    FakeCloudGames &m_games;
    QString m_apiPrefix;
    mutable QMutex m_mutex;
    int m_insertIndex = -1;
    int m_nextId = 1000;
    FakeCloudRoutes m_routes; // last: its handlers use the members above
};
