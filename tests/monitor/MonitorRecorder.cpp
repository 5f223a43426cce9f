/*
 * Gathers the monitor's signals into one list in the order they were recorded, for tests to count
 * and inspect. The handlers connected by attach() all end in record(), which may run in several
 * threads, so it and the queries take the same mutex and the queries return copies. The ids seen
 * online are kept apart from the events, because the destructor needs them to clear the registry.
 */
#include "MonitorRecorder.h"

#include "Monitor/DeviceManager.h"
#include "Monitor/DeviceMonitorThread.h"

#include <QThread>

#include <mutex>

// Without a context object the lambdas run in the emitting thread.
void MonitorRecorder::attach(DeviceMonitorThread *monitor)
{
    // Each handler captures this, and nothing cuts the connection when the recorder goes, so the
    // handles are kept for the destructor.
    m_connections << QObject::connect(monitor, &DeviceMonitorThread::usbDeviceOnline,
                                      [this](const DeviceInfo &info) { record(Online, info.deviceId, info); });
    m_connections << QObject::connect(monitor, &DeviceMonitorThread::usbDeviceOffline,
                                      [this](const DeviceInfo &info) { record(Offline, info.deviceId, info); });
    m_connections << QObject::connect(
        monitor, &DeviceMonitorThread::deviceReconnectedAfterReboot,
        [this](const QString &id, const DeviceInfo &info) { record(Reconnected, id, info); });
    m_connections << QObject::connect(
        monitor, &DeviceMonitorThread::deviceStatusChanged, [this](const QString &id, DeviceStatus status) {
            // The leading :: picks the global DeviceStatus value; the bare names are the
            // recorder's own kinds. A status other than online is recorded as StatusOffline.
            record(status == ::StatusOnline ? StatusOnline : StatusOffline, id, DeviceInfo());
        });
    m_connections << QObject::connect(monitor, &DeviceMonitorThread::usbDeviceLeftDuringPause,
                                      [this](const QString &id) { record(LeftDuringPause, id, DeviceInfo()); });
}

// Leaves the process-wide registry as it found it for the next test.
MonitorRecorder::~MonitorRecorder()
{
    for (const QMetaObject::Connection &connection : qAsConst(m_connections))
        QObject::disconnect(connection);
    // An id may have left the registry already; removeDevice() then just returns false.
    for (const QString &id : qAsConst(m_seenOnline))
        DeviceManager::instance()->removeDevice(id);
}

// Called in the emitting thread, so currentThread() names the emitter. A device that comes online
// twice gives two events but one entry among the ids to remove.
void MonitorRecorder::record(Kind kind, const QString &id, const DeviceInfo &info)
{
    std::lock_guard<std::mutex> locker(m_mutex);
    m_events.append({ kind, id, info, QThread::currentThread() });
    if (kind == Online && !m_seenOnline.contains(id))
        m_seenOnline.append(id);
}

// The copy is made under the lock, so a caller can walk it while scans go on recording.
QList<MonitorRecorder::Event> MonitorRecorder::events() const
{
    std::lock_guard<std::mutex> locker(m_mutex);
    return m_events;
}

int MonitorRecorder::count(Kind kind) const
{
    std::lock_guard<std::mutex> locker(m_mutex);
    return int(std::count_if(m_events.cbegin(), m_events.cend(), [kind](const Event &e) { return e.kind == kind; }));
}

int MonitorRecorder::count(Kind kind, const QString &id) const
{
    std::lock_guard<std::mutex> locker(m_mutex);
    return int(std::count_if(m_events.cbegin(), m_events.cend(),
                             [&](const Event &e) { return e.kind == kind && e.id == id; }));
}

QStringList MonitorRecorder::ids(Kind kind) const
{
    QStringList found;
    {
        std::lock_guard<std::mutex> locker(m_mutex);
        for (const Event &event : m_events) {
            if (event.kind == kind)
                found << event.id;
        }
    }
    // The list is local, so it is sorted after the lock is released. Sorting makes comparisons
    // independent of the order in which devices were reported.
    found.sort();
    return found;
}

MonitorRecorder::Event MonitorRecorder::last(Kind kind, const QString &id) const
{
    std::lock_guard<std::mutex> locker(m_mutex);
    // Walks from the newest event back, so the first match is the latest.
    for (auto it = m_events.crbegin(); it != m_events.crend(); ++it) {
        if (it->kind == kind && it->id == id)
            return *it;
    }
    // The kind is the one asked for even here; the empty id and null thread tell that nothing
    // matched.
    return { kind, QString(), DeviceInfo(), nullptr };
}

void MonitorRecorder::clear()
{
    std::lock_guard<std::mutex> locker(m_mutex);
    // The ids seen online stay, or devices announced before the clear would be left in the
    // registry.
    m_events.clear();
}
