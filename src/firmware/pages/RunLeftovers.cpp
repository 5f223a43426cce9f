/*
 * Keeps a list of device visits, each a kind, node and USB place, that are not to count as news.
 * walkAway fills the list from what waits now, look drops the visits that have ended, and anyNews
 * checks newly come nodes against what remains. Beside the list, m_awaited and m_ownCame follow
 * the restarted product, so that one device at its place is taken as its own. Both are updated
 * through noteRestart, whether or not the user walked away.
 */
#include "RunLeftovers.h"

#include "WaitingDevices.h"

#include <QtDebug>

#include <algorithm>

namespace {

constexpr FirmwareTarget::Kind WaitingKinds[] = { FirmwareTarget::SerialBootloader, FirmwareTarget::OtaLoader };

// Two places that can both be told and differ: another socket. A place that cannot be told tells nothing.
bool otherPlace(const QString &one, const QString &other)
{
    // "A" against "B" is another place, but "A" against an empty text is not, so a visit is not
    // dropped merely because its place cannot be read for a moment.
    return !one.isEmpty() && !other.isEmpty() && one != other;
}

} // namespace

RunLeftovers::RunLeftovers(WaitingDevices &waiting)
    : m_waiting(waiting)
{
}

QString RunLeftovers::placeOf(FirmwareTarget::Kind kind, const QString &node) const
{
    return m_waiting.placeOf(FirmwareTarget::waiting(kind, node));
}

void RunLeftovers::walkAway(const Restart &restart)
{
    m_walkedAway = true;
    m_left.clear();
    noteRestart(restart);
    for (const FirmwareTarget::Kind kind : WaitingKinds) {
        for (const QString &node : m_waiting.listed(kind))
            keep(kind, node);
    }
}

void RunLeftovers::comeBack()
{
    m_walkedAway = false;
    m_left.clear();
}

void RunLeftovers::look(const Restart &restart)
{
    for (const FirmwareTarget::Kind kind : WaitingKinds) {
        // Kinds with no visit kept are skipped, which spares asking the bus for them.
        if (std::none_of(m_left.cbegin(), m_left.cend(), [kind](const Visit &visit) { return visit.kind == kind; }))
            continue;
        const QStringList listed = m_waiting.listed(kind);
        m_left.erase(std::remove_if(m_left.begin(), m_left.end(),
                                    [&](const Visit &visit) {
                                        return visit.kind == kind
                                            && (!listed.contains(visit.node)
                                                || otherPlace(visit.place, placeOf(kind, visit.node)));
                                    }),
                     m_left.end());
    }
    // Comes after the clearing above, so the run's device is added by what the bus shows now.
    noteRestart(restart);
}

void RunLeftovers::noteRestart(const Restart &restart)
{
    // Another restart, or none awaited: its device has not come yet.
    const QString awaited = restart.place.isEmpty() ? QString() : restart.product;
    // A changed product starts a new search; the same product in a later call keeps m_ownCame, so
    // its device is not taken twice.
    if (awaited != m_awaited) {
        m_awaited = awaited;
        m_ownCame = false;
    }
    const FirmwareTarget &found = restart.wroteAt;
    if (m_awaited.isEmpty() || m_ownCame || found.node.isEmpty())
        return;
    // Found by the run: its own, while it stays where the product is plugged in.
    m_ownCame = true;
    // When the found device has already gone or moved, nothing is kept, yet m_ownCame stays set:
    // the next device to come there is news.
    if (m_waiting.listed(found.kind).contains(found.node)
        && !otherPlace(placeOf(found.kind, found.node), restart.place))
        keep(found.kind, found.node);
}

void RunLeftovers::keep(FirmwareTarget::Kind kind, const QString &node)
{
    if (!isLeftBehind(kind, node))
        m_left.append({ kind, node, placeOf(kind, node) });
}

bool RunLeftovers::isLeftBehind(FirmwareTarget::Kind kind, const QString &node) const
{
    const QString place = placeOf(kind, node);
    return std::any_of(m_left.cbegin(), m_left.cend(), [&](const Visit &visit) {
        return visit.kind == kind && visit.node == node && !otherPlace(visit.place, place);
    });
}

bool RunLeftovers::anyNews(FirmwareTarget::Kind kind, const QStringList &nodes, const Restart &restart)
{
    look(restart);
    bool news = false;
    for (const QString &node : nodes) {
        if (isLeftBehind(kind, node))
            continue;
        // The places can be compared directly: m_awaited is empty whenever restart.place is, so
        // two unknown places cannot match here.
        if (!m_awaited.isEmpty() && !m_ownCame && kind == restart.wroteAt.kind
            && placeOf(kind, node) == restart.place) {
            qInfo().noquote() << "the device of" << m_awaited << "came late at" << node;
            m_ownCame = true;
            // Kept as a visit, so a later call with the same node passes over it too.
            keep(kind, node);
            continue;
        }
        news = true;
    }
    return news;
}
