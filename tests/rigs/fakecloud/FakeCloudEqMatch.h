#pragma once

#include "FakeCloudRoutes.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QMutex>
#include <QPair>
#include <QString>

// The cloud's preset matching and automatic EQ below apiPrefix:
// POST v1/eqManage/getEqInfoByEqStr answers by the body's "eqStr" with {eqGroup, content}, code 1 when it
// knows no preset; POST v1/eqManage/autoEq answers the filters set for the (selectId, targetId) pair with the
// request's ranges echoed (or left out on demand), code 1 for an unknown pair. Faults go through
// FakeCloud::setFault.
class FakeCloudEqMatch
{
public:
    static const char *const MATCH_ROUTE;
    static const char *const AUTO_EQ_ROUTE;

    FakeCloudEqMatch(FakeCloud &cloud, const QString &apiPrefix);

    void setMatch(const QString &eqStr, const QString &eqGroup, const QJsonObject &record);
    // A filter as the service writes it.
    static QJsonObject filter(const QString &type, int fc, double gain, double q);
    // maxFilters < 0 announces as many filters as are given.
    void setAutoEq(int selectId, int targetId, const QJsonArray &filters, int maxFilters = -1);
    // Leaves "gain_range", "eq_range" and "q_range" out of the automatic EQ's answers.
    void setRangesOmitted(bool omitted);

    QString matchPath() const { return m_apiPrefix + QLatin1String(MATCH_ROUTE); }
    QString autoEqPath() const { return m_apiPrefix + QLatin1String(AUTO_EQ_ROUTE); }

private:
    QJsonObject autoEqAnswer(const QJsonObject &request, bool &known) const;

    QString m_apiPrefix;
    mutable QMutex m_mutex;
    QMap<QString, QJsonObject> m_matches; // eqStr -> {eqGroup, content}
    QMap<QPair<int, int>, QPair<QJsonArray, int>> m_autoEq;
    bool m_rangesOmitted = false;
    FakeCloudRoutes m_routes; // last: its handlers use the members above
};
