/*
 * Answers two EQ lookups from tables that tests fill beforehand: a preset by its EQ string, and a
 * filter list by a pair of curve ids. Nothing is calculated; the filters go back as they were set,
 * along with values copied from the request. The setters and the handlers may run in different
 * threads and share the tables under m_mutex, which autoEqAnswer() takes for itself.
 */
#include "FakeCloudEqMatch.h"

#include "FakeCloud.h"

#include <QMutexLocker>

const char *const FakeCloudEqMatch::MATCH_ROUTE = "v1/eqManage/getEqInfoByEqStr";
const char *const FakeCloudEqMatch::AUTO_EQ_ROUTE = "v1/eqManage/autoEq";

FakeCloudEqMatch::FakeCloudEqMatch(FakeCloud &cloud, const QString &apiPrefix)
    : m_apiPrefix(apiPrefix)
    , m_routes(cloud)
{
    m_routes.on("POST", matchPath(), [this](const FakeCloudRequest &request) {
        const QString eqStr = request.json().value(QStringLiteral("eqStr")).toString();
        QMutexLocker locker(&m_mutex);
        // The string is compared as a whole, so a difference in spacing or number format already
        // means no match.
        if (!m_matches.contains(eqStr))
            return FakeCloudResponse::envelope(1, QStringLiteral("no preset holds this EQ"));
        return FakeCloudResponse::ok(m_matches.value(eqStr));
    });
    m_routes.on("POST", autoEqPath(), [this](const FakeCloudRequest &request) {
        bool known = false;
        const QJsonObject answer = autoEqAnswer(request.json(), known);
        return known ? FakeCloudResponse::ok(answer) : FakeCloudResponse::envelope(1, QStringLiteral("no such curve"));
    });
}

void FakeCloudEqMatch::setMatch(const QString &eqStr, const QString &eqGroup, const QJsonObject &record)
{
    QMutexLocker locker(&m_mutex);
    m_matches.insert(eqStr,
                     QJsonObject { { QStringLiteral("eqGroup"), eqGroup }, { QStringLiteral("content"), record } });
}

QJsonObject FakeCloudEqMatch::filter(const QString &type, int fc, double gain, double q)
{
    return { { QStringLiteral("type"), type },
             { QStringLiteral("fc"), fc },
             { QStringLiteral("gain"), gain },
             { QStringLiteral("q"), q } };
}

void FakeCloudEqMatch::setAutoEq(int selectId, int targetId, const QJsonArray &filters, int maxFilters)
{
    QMutexLocker locker(&m_mutex);
    // With ten filters, -1 announces 10, while 5 announces 5 and still sends all ten.
    m_autoEq.insert({ selectId, targetId }, { filters, maxFilters < 0 ? filters.size() : maxFilters });
}

void FakeCloudEqMatch::setRangesOmitted(bool omitted)
{
    QMutexLocker locker(&m_mutex);
    m_rangesOmitted = omitted;
}

QJsonObject FakeCloudEqMatch::autoEqAnswer(const QJsonObject &request, bool &known) const
{
    // The order counts: (1, 2) and (2, 1) are separate entries. A missing id reads as 0.
    const QPair<int, int> pair { request.value(QStringLiteral("selectId")).toInt(),
                                 request.value(QStringLiteral("targetId")).toInt() };
    QMutexLocker locker(&m_mutex);
    known = m_autoEq.contains(pair);
    if (!known)
        return {};
    const QPair<QJsonArray, int> entry = m_autoEq.value(pair);
    QJsonObject answer { { QStringLiteral("preamp"), -2.5 },
                         { QStringLiteral("max_filters"), entry.second },
                         { QStringLiteral("fs"), request.value(QStringLiteral("fs")) },
                         { QStringLiteral("filters"), entry.first },
                         { QStringLiteral("params"),
                           QJsonObject { { QStringLiteral("tilt"), 0.0 },
                                         { QStringLiteral("min_mean_error"), true } } } };
    if (!m_rangesOmitted) {
        // A range the request lacks is missing from the answer too, since inserting an undefined
        // value adds no key.
        for (const char *key : { "gain_range", "eq_range", "q_range" })
            answer.insert(QLatin1String(key), request.value(QLatin1String(key)));
    }
    return answer;
}
