#include "LinuxServiceControl.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <unistd.h>

namespace {

const QString GLOB_bluetoothService = QStringLiteral("bthserv");

ServiceResult refused(const char *what, const QString &name)
{
    qWarning().noquote() << "Services:" << what << name << "refused; this program does not change system services";
    return ServiceResult { ServiceStep::OpenManager, ServiceControl::ErrorAccessDenied };
}

} // namespace

LinuxServiceControl::LinuxServiceControl(const QString &procRoot, const QStringList &daemonPaths)
    : m_procRoot(procRoot)
    , m_daemonPaths(daemonPaths)
{
}

QStringList LinuxServiceControl::defaultDaemonPaths()
{
    return { QStringLiteral("/usr/libexec/bluetooth/bluetoothd"), QStringLiteral("/usr/lib/bluetooth/bluetoothd"),
             QStringLiteral("/usr/sbin/bluetoothd") };
}

bool LinuxServiceControl::daemonRunning() const
{
    const QDir proc(m_procRoot);
    for (const QString &pid : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool numeric = false;
        pid.toInt(&numeric);
        if (!numeric)
            continue;
        QFile comm(proc.filePath(pid + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly) && comm.readLine().trimmed() == "bluetoothd")
            return true;
    }
    return false;
}

bool LinuxServiceControl::isInstalled(const QString &name)
{
    if (name != GLOB_bluetoothService)
        return false;
    for (const QString &path : m_daemonPaths) {
        if (QFile::exists(path))
            return true;
    }
    return daemonRunning();
}

int LinuxServiceControl::queryState(const QString &name)
{
    if (!isInstalled(name))
        return -1;
    return daemonRunning() ? StateRunning : StateStopped;
}

ServiceResult LinuxServiceControl::start(const QString &name)
{
    return refused("starting", name);
}

ServiceResult LinuxServiceControl::stop(const QString &name)
{
    return refused("stopping", name);
}

ServiceResult LinuxServiceControl::createKernelDriver(const QString &name, const QString &)
{
    return refused("creating", name);
}

bool LinuxServiceControl::isElevated()
{
    return geteuid() == 0;
}

QString LinuxServiceControl::systemDriverFolder()
{
    return QString();
}

bool LinuxServiceControl::usbFilterDriverNeeded()
{
    return false;
}
