#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Looks for the device a run restarted among the nodes of what it comes back as (a dongle's loader on the HID bus,
// an earphone's bootloader port). Only a node that came after the restart where the device was plugged in (its USB
// place), once its own running node has gone, can be it: a node listed before is another device's, also when it goes
// and comes back meanwhile, and so is one at another place. Where the device's place cannot be told, any node that
// came once it left may be it. One thread at a time.
class RestartedDeviceSearch
{
public:
    // The device as it ran: its HID node and ids. Without a node, its going cannot be seen and is taken as given.
    struct RunningNode
    {
        QByteArray path;
        quint16 vendorId = 0;
        quint16 productId = 0;
    };

    RestartedDeviceSearch() = default;
    RestartedDeviceSearch(QStringList before, const RunningNode &running);

    // Of the nodes listed now, those that may be the device; none while its running node is still there.
    QStringList candidates(const QStringList &listed);
    // Where the device was plugged in; empty when that cannot be told.
    const QString &place() const { return m_place; }

    // The HID nodes of the ids on the bus now, in the system's order.
    static QList<QByteArray> hidNodes(quint16 vendorId, quint16 productId);

private:
    bool runningNodeGone();

    QStringList m_before;
    RunningNode m_running;
    QString m_place;
    bool m_left = false;
};
