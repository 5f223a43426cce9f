#pragma once

#include "ServiceControl.h"

#include <QHash>
#include <QMutex>
#include <QStringList>

// A scriptable in-memory service manager. Services exist with a state; starting and stopping change
// it at once. Failures can be scripted per call kind; every call is recorded ("start bthserv", ...).
class SimServiceControl : public ServiceControl
{
public:
    // Installs itself as the current implementation for its life.
    SimServiceControl();
    ~SimServiceControl() override;

    void addService(const QString &name, int state);
    void removeService(const QString &name);
    // The next calls of that kind ("start", "stop", "create") fail at the given step.
    void failCalls(const QString &kind, ServiceStep step, unsigned long error);
    void setElevated(bool elevated) { m_elevated = elevated; }
    void setDriverFolder(const QString &folder) { m_driverFolder = folder; }
    void setFilterDriverNeeded(bool needed) { m_filterNeeded = needed; }
    void setQueryFails(bool fails) { m_queryFails = fails; }

    bool exists(const QString &name) const;
    QString imagePath(const QString &name) const;
    QStringList calls() const;
    int callCount(const QString &prefix) const;

    bool isInstalled(const QString &name) override;
    int queryState(const QString &name) override;
    ServiceResult start(const QString &name) override;
    ServiceResult stop(const QString &name) override;
    ServiceResult createKernelDriver(const QString &name, const QString &imagePath) override;
    bool isElevated() override { return m_elevated; }
    QString systemDriverFolder() override { return m_driverFolder; }
    bool usbFilterDriverNeeded() override { return m_filterNeeded; }

private:
    struct Service
    {
        int state = StateStopped;
        QString imagePath;
    };

    bool scriptedFailure(const QString &kind, ServiceResult *result) const;

    mutable QMutex m_mutex;
    QHash<QString, Service> m_services;
    QHash<QString, ServiceResult> m_failures;
    QStringList m_calls;
    bool m_elevated = true;
    bool m_filterNeeded = true;
    bool m_queryFails = false;
    QString m_driverFolder;
};
