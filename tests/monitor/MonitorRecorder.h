#pragma once

#include "Monitor/DeviceInfo.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <mutex>

class DeviceMonitorThread;
class QThread;

// Records the monitor's USB signals from whichever thread emits them (scans run on pool threads).
class MonitorRecorder
{
public:
    enum Kind { Online, Offline, Reconnected, StatusOnline, StatusOffline, LeftDuringPause };

    struct Event
    {
        Kind kind;
        QString id;
        DeviceInfo info;
        QThread *thread;
    };

    // Declare the recorder before the monitor, so that the monitor (and its scans) ends first.
    MonitorRecorder() = default;
    ~MonitorRecorder();
    void attach(DeviceMonitorThread *monitor);

    QList<Event> events() const;
    int count(Kind kind) const;
    int count(Kind kind, const QString &id) const;
    // The ids of the events of the kind, sorted, one for each event.
    QStringList ids(Kind kind) const;
    // The last event of the kind for the id; a default event when there is none.
    Event last(Kind kind, const QString &id) const;
    void clear();

private:
    void record(Kind kind, const QString &id, const DeviceInfo &info);

    mutable std::mutex m_mutex;
    QList<Event> m_events;
    QStringList m_seenOnline;
    QList<QMetaObject::Connection> m_connections;
};
