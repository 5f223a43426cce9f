#include "InstanceFolder.h"

#include <QDir>
#include <QFile>
#include <QtGlobal>
#include <algorithm>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Places tried in turn. Only the user (or root) can put anything below the home, so a few are plenty.
constexpr int kPlaces = 4;

QString passwordDatabaseHome()
{
    const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(std::size_t(std::max(suggested, 16384L)));
    passwd entry {};
    passwd *found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir
        || found->pw_dir[0] != '/')
        return QString();
    return QFile::decodeName(found->pw_dir);
}

// A folder of this uid's that only it may enter.
bool isOwnFolder(const struct stat &status)
{
    return S_ISDIR(status.st_mode) && status.st_uid == ::getuid() && (status.st_mode & 0777) == 0700;
}

// The same, and not a link.
bool isOwnFolder(const QByteArray &path)
{
    struct stat status = {};
    return ::lstat(path.constData(), &status) == 0 && isOwnFolder(status);
}

// The place's folder, made when nothing is there yet: true when it is the user's own.
bool takeFolder(const QString &place)
{
    const QByteArray path = QFile::encodeName(place);
    // A umask may take more than the group's and others' rights: the owner needs all three.
    if (::mkdir(path.constData(), 0700) == 0)
        ::chmod(path.constData(), 0700);
    return isOwnFolder(path);
}

} // namespace

const char *const InstanceFolder::HomeVariable = "HALVORIS_INSTANCE_HOME";

QString InstanceFolder::userHome()
{
    const QString configured = qEnvironmentVariable(HomeVariable);
    if (!configured.isEmpty())
        return configured;
    const QString home = passwordDatabaseHome();
    return home.isEmpty() ? QDir::homePath() : home;
}

QString InstanceFolder::find(const QString &home)
{
    const QString cache = home + QStringLiteral("/.cache");
    // Made as the freedesktop base folders are made, for the user alone.
    ::mkdir(QFile::encodeName(cache).constData(), 0700);
    for (int index = 0; index < kPlaces; ++index) {
        const QString place = cache + QStringLiteral("/HalvorisSoftware-instance")
            + (index == 0 ? QString() : QStringLiteral("-%1").arg(index + 1));
        if (takeFolder(place))
            return place;
    }
    return QString();
}

bool InstanceFolder::isOwnSocket(const QString &path)
{
    struct stat status = {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISSOCK(status.st_mode)
        && status.st_uid == ::getuid();
}

int InstanceFolder::open(const QString &path)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat status = {};
    if (descriptor >= 0 && ::fstat(descriptor, &status) == 0 && isOwnFolder(status))
        return descriptor;
    if (descriptor >= 0)
        ::close(descriptor);
    return -1;
}
