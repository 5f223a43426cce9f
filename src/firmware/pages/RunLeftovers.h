#pragma once

#include "FirmwareTarget.h"

#include <QList>
#include <QString>
#include <QStringList>

class WaitingDevices;

// What a run that the user walked away from leaves on the bus, which never takes the window back to the firmware page:
// the devices waiting for their image (loaders, bootloader ports) when the user left the page, each at the USB place
// it was at then, and the device of the product that the run restarted, the first of its kind to come where that
// product is plugged in (the one the run found, or one coming late). Each is let go once a look finds it gone or at
// another place, so a device whose visit begins after the user walked away is news. Widget-free; GUI thread.
class RunLeftovers
{
public:
    // The product that the latest run restarted, while it is awaited back.
    struct Restart
    {
        QString product; // empty when none is awaited
        QString place; // where it is plugged in; empty when that cannot be told
        FirmwareTarget wroteAt; // where the run writes its device; no node before the run has found it
    };

    explicit RunLeftovers(WaitingDevices &waiting);

    // The user has left the page of a press or run: what waits now stays behind.
    void walkAway(const Restart &restart);
    // The user is back on the page: nothing is held back any more.
    void comeBack();
    bool walkedAway() const { return m_walkedAway; }
    // Looks at the bus: what has gone is let go, and the restarted product's device that the run found is its own.
    void look(const Restart &restart);
    // Devices of the kind have come at these nodes: true when one of them is news. Noted whether the user walked away
    // or not: the first to come where the restarted product is plugged in is its own device, late.
    bool anyNews(FirmwareTarget::Kind kind, const QStringList &nodes, const Restart &restart);

private:
    struct Visit
    {
        FirmwareTarget::Kind kind;
        QString node;
        QString place;
    };

    QString placeOf(FirmwareTarget::Kind kind, const QString &node) const;
    void keep(FirmwareTarget::Kind kind, const QString &node);
    bool isLeftBehind(FirmwareTarget::Kind kind, const QString &node) const;
    void noteRestart(const Restart &restart);

    WaitingDevices &m_waiting;
    QList<Visit> m_left;
    bool m_walkedAway = false;
    QString m_awaited; // the restarted product whose device is looked for
    bool m_ownCame = false; // its device has come since its restart
};
