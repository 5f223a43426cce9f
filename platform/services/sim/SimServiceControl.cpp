/*
 * Keeps services in a table that start, stop and createKernelDriver change under one mutex. Each
 * of these three logs the call first, then looks for a scripted failure, and only then checks the
 * table, so failed calls are logged too and leave the services as they were.
 */
#include "SimServiceControl.h"

#include <QMutexLocker>
#include <algorithm>

SimServiceControl::SimServiceControl()
{
    ServiceControl::install(this);
}

SimServiceControl::~SimServiceControl()
{
    // From here on ServiceControl::current() falls back to its built-in implementation.
    ServiceControl::install(nullptr);
}

void SimServiceControl::addService(const QString &name, int state)
{
    QMutexLocker lock(&m_mutex);
    // Creates the service if it is missing; an existing one keeps its image path.
    m_services[name].state = state;
}

void SimServiceControl::removeService(const QString &name)
{
    QMutexLocker lock(&m_mutex);
    m_services.remove(name);
}

void SimServiceControl::failCalls(const QString &kind, ServiceStep step, unsigned long error)
{
    QMutexLocker lock(&m_mutex);
    // The entry stays for all later calls of that kind; a second script for the same kind replaces
    // it.
    m_failures.insert(kind, ServiceResult { step, error });
}

bool SimServiceControl::exists(const QString &name) const
{
    QMutexLocker lock(&m_mutex);
    return m_services.contains(name);
}

QString SimServiceControl::imagePath(const QString &name) const
{
    QMutexLocker lock(&m_mutex);
    return m_services.value(name).imagePath;
}

QStringList SimServiceControl::calls() const
{
    QMutexLocker lock(&m_mutex);
    return m_calls;
}

int SimServiceControl::callCount(const QString &prefix) const
{
    QMutexLocker lock(&m_mutex);
    // After start "a", stop "a" and start "b", the prefix "start" gives 2.
    return int(std::count_if(m_calls.cbegin(), m_calls.cend(), [&](const QString &c) { return c.startsWith(prefix); }));
}

// Takes no lock itself: callers already hold m_mutex, which is not recursive. Without a script
// *result stays untouched, so callers can later return it as their success value.
bool SimServiceControl::scriptedFailure(const QString &kind, ServiceResult *result) const
{
    if (!m_failures.contains(kind))
        return false;
    *result = m_failures.value(kind);
    return true;
}

bool SimServiceControl::isInstalled(const QString &name)
{
    QMutexLocker lock(&m_mutex);
    m_calls << QStringLiteral("installed %1").arg(name);
    return m_services.contains(name);
}

int SimServiceControl::queryState(const QString &name)
{
    QMutexLocker lock(&m_mutex);
    m_calls << QStringLiteral("query %1").arg(name);
    // A forced failure and an unknown service look the same to the caller.
    if (m_queryFails || !m_services.contains(name))
        return -1;
    return m_services.value(name).state;
}

ServiceResult SimServiceControl::start(const QString &name)
{
    QMutexLocker lock(&m_mutex);
    m_calls << QStringLiteral("start %1").arg(name);
    ServiceResult result;
    if (scriptedFailure(QStringLiteral("start"), &result))
        return result;
    if (!m_services.contains(name))
        return ServiceResult { ServiceStep::OpenService, ErrorServiceMissing };
    Service &service = m_services[name];
    // Any other state, paused or pending included, goes straight to running.
    if (service.state == StateRunning)
        return ServiceResult { ServiceStep::Call, ErrorAlreadyRunning };
    service.state = StateRunning;
    return result;
}

ServiceResult SimServiceControl::stop(const QString &name)
{
    QMutexLocker lock(&m_mutex);
    m_calls << QStringLiteral("stop %1").arg(name);
    ServiceResult result;
    if (scriptedFailure(QStringLiteral("stop"), &result))
        return result;
    if (!m_services.contains(name))
        return ServiceResult { ServiceStep::OpenService, ErrorServiceMissing };
    Service &service = m_services[name];
    // A paused or pending service also counts as not active and keeps its state.
    if (service.state != StateRunning)
        return ServiceResult { ServiceStep::Call, ErrorNotActive };
    service.state = StateStopped;
    return result;
}

ServiceResult SimServiceControl::createKernelDriver(const QString &name, const QString &imagePath)
{
    QMutexLocker lock(&m_mutex);
    m_calls << QStringLiteral("create %1 %2").arg(name, imagePath);
    ServiceResult result;
    if (scriptedFailure(QStringLiteral("create"), &result))
        return result;
    if (m_services.contains(name))
        return ServiceResult { ServiceStep::Call, ErrorServiceExists };
    // A new driver service starts out stopped; running it takes a separate start call.
    m_services.insert(name, Service { StateStopped, imagePath });
    return result;
}
