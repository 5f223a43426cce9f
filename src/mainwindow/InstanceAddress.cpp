/*
 * Names a local socket in the instance folder by its plain path where that fits a socket address,
 * else by a path through an open descriptor of the folder.
 */
#include "InstanceAddress.h"

#include "InstanceFolder.h"

#include <QFile>
#include <sys/un.h>
#include <unistd.h>

namespace {

bool fitsSocketAddress(const QString &path)
{
    // Counts encoded bytes, not characters, and leaves one for the closing zero: of 108 bytes, 107
    // can be used.
    return QFile::encodeName(path).size() < int(sizeof(sockaddr_un::sun_path));
}

} // namespace

InstanceAddress::InstanceAddress(const QString &folder, const QString &socketName, QObject *parent)
    : QObject(parent)
    , m_folder(InstanceFolder::open(folder))
{
    if (m_folder < 0)
        return;
    const QString direct = folder + QLatin1Char('/') + socketName;
    // The kernel resolves the descriptor's entry to the folder itself, for binding as for connecting.
    const QString viaDescriptor = QStringLiteral("/proc/self/fd/%1/").arg(m_folder) + socketName;
    if (fitsSocketAddress(direct))
        m_serverName = direct;
    else if (fitsSocketAddress(viaDescriptor))
        m_serverName = viaDescriptor;
}

InstanceAddress::~InstanceAddress()
{
    if (m_folder >= 0)
        ::close(m_folder);
}
