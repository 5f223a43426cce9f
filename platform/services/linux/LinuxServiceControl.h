#pragma once

#include "ServiceControl.h"

#include <QByteArray>
#include <QStringList>

#include <atomic>

// Linux: the Bluetooth support service "bthserv" stands for the BlueZ daemon, read from the installed
// program and the running processes; other services are not known. Starting, stopping and creating
// services are refused (the program never restarts system services here). libusb reaches devices
// through usbfs, so no filter driver is needed.
class LinuxServiceControl : public ServiceControl
{
public:
    explicit LinuxServiceControl(const QString &procRoot = QStringLiteral("/proc"),
                                 const QStringList &daemonPaths = defaultDaemonPaths());

    bool isInstalled(const QString &name) override;
    int queryState(const QString &name) override;
    ServiceResult start(const QString &name) override;
    ServiceResult stop(const QString &name) override;
    ServiceResult createKernelDriver(const QString &name, const QString &imagePath) override;
    bool isElevated() override;
    QString systemDriverFolder() override;
    bool usbFilterDriverNeeded() override;

    static QStringList defaultDaemonPaths();

private:
    bool daemonRunning() const;
    bool daemonInstalled() const;

    QByteArray m_procRoot;
    QStringList m_daemonPaths;
    mutable std::atomic<int> m_lastDaemonPid { 0 };
    mutable std::atomic<int> m_pidAtFruitlessWalk { 0 };
    mutable std::atomic<qint64> m_fullWalkMs { 0 };
};
