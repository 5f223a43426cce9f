#include "LinuxServiceControl.h"

#include <QDebug>
#include <QFile>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

const QString GLOB_bluetoothService = QStringLiteral("bthserv");

ServiceResult refused(const char *what, const QString &name)
{
    qWarning().noquote() << "Services:" << what << name << "refused; this program does not change system services";
    return ServiceResult { ServiceStep::OpenManager, ServiceControl::ErrorAccessDenied };
}

bool allDigits(const char *text)
{
    if (*text == '\0')
        return false;
    for (; *text != '\0'; ++text) {
        if (*text < '0' || *text > '9')
            return false;
    }
    return true;
}

// Polled every few seconds over every process: plain system calls and a stack buffer, nothing allocated.
bool commIsDaemon(const QByteArray &procRoot, const char *pid)
{
    char path[PATH_MAX];
    if (std::snprintf(path, sizeof path, "%s/%s/comm", procRoot.constData(), pid) >= int(sizeof path))
        return false;
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char text[32];
    ssize_t size = ::read(fd, text, sizeof text);
    ::close(fd);
    while (size > 0 && (text[size - 1] == '\n' || text[size - 1] == ' '))
        --size;
    static const char daemon[] = "bluetoothd";
    return size == ssize_t(sizeof daemon - 1) && std::memcmp(text, daemon, size_t(size)) == 0;
}

// The process the system created last, from the loadavg file's fifth field; 0 when it cannot be read.
int lastCreatedPid(const QByteArray &procRoot)
{
    char path[PATH_MAX];
    if (std::snprintf(path, sizeof path, "%s/loadavg", procRoot.constData()) >= int(sizeof path))
        return 0;
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    char text[128];
    const ssize_t size = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (size <= 0)
        return 0;
    text[size] = '\0';
    const char *last = std::strrchr(text, ' ');
    return last ? std::atoi(last + 1) : 0;
}

qint64 steadyMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// A process that turns into the daemon by exec alone creates no new process; such a change is caught by
// the next full walk, at most this long after the last one. A walk reads the name of every process, hundreds
// of system calls on a desktop, so it stays rare.
constexpr qint64 GLOB_DaemonWalkMaxAgeMs = 60000;

} // namespace

LinuxServiceControl::LinuxServiceControl(const QString &procRoot, const QStringList &daemonPaths)
    : m_procRoot(QFile::encodeName(procRoot))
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
    // The daemon found last time is usually still there: one file instead of every process.
    const int lastPid = m_lastDaemonPid.load();
    if (lastPid > 0) {
        char pid[16];
        std::snprintf(pid, sizeof pid, "%d", lastPid);
        if (commIsDaemon(m_procRoot, pid))
            return true;
    }
    // Without the daemon, reading every process's name at each poll would be most of what an idle program
    // does. After a walk that found none, only the processes created since are read, while the process
    // numbers have not wrapped round; a full walk now and then still catches a process that became the
    // daemon by exec alone.
    const int lastCreated = lastCreatedPid(m_procRoot);
    const int checkedUpTo = m_pidAtFruitlessWalk.load();
    const bool onlyNewer
        = checkedUpTo > 0 && lastCreated >= checkedUpTo && steadyMs() - m_fullWalkMs.load() < GLOB_DaemonWalkMaxAgeMs;
    if (onlyNewer && lastCreated == checkedUpTo)
        return false;
    DIR *proc = ::opendir(m_procRoot.constData());
    if (!proc)
        return false;
    bool found = false;
    while (const dirent *entry = ::readdir(proc)) {
        if (!allDigits(entry->d_name))
            continue;
        const int pid = std::atoi(entry->d_name);
        if (onlyNewer && pid <= checkedUpTo)
            continue;
        if (commIsDaemon(m_procRoot, entry->d_name)) {
            m_lastDaemonPid = pid;
            found = true;
            break;
        }
    }
    ::closedir(proc);
    m_pidAtFruitlessWalk = found ? 0 : lastCreated;
    if (!onlyNewer)
        m_fullWalkMs = steadyMs();
    return found;
}

bool LinuxServiceControl::daemonInstalled() const
{
    for (const QString &path : m_daemonPaths) {
        if (QFile::exists(path))
            return true;
    }
    return false;
}

bool LinuxServiceControl::isInstalled(const QString &name)
{
    if (name != GLOB_bluetoothService)
        return false;
    return daemonInstalled() || daemonRunning();
}

int LinuxServiceControl::queryState(const QString &name)
{
    if (name != GLOB_bluetoothService)
        return -1;
    // One look at the processes answers both whether it is installed and whether it runs.
    if (daemonRunning())
        return StateRunning;
    return daemonInstalled() ? StateStopped : -1;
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
