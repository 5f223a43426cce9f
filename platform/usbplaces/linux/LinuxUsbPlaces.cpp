#include "LinuxUsbPlaces.h"

#include <QFileInfo>
#include <QVector>

#include <algorithm>

namespace {

const char *const GLOB_NodeClasses[] = { "/class/hidraw/", "/class/tty/" };

// Digits only, at least one.
bool isNumber(const QStringRef &text)
{
    return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
}

// Whether the last folder of a device path is a USB device: named <bus>-<port>[.<port>...] (not an interface
// "1-2:1.0" nor a root hub "usb1") below its bus's root hub, as an I2C client ("1-0038") named alike is not.
bool isUsbDevice(const QString &path, const QString &folder)
{
    const int dash = folder.indexOf(QLatin1Char('-'));
    if (dash < 0 || !isNumber(folder.leftRef(dash)))
        return false;
    const QVector<QStringRef> ports = folder.midRef(dash + 1).split(QLatin1Char('.'));
    return std::all_of(ports.cbegin(), ports.cend(), isNumber)
        && path.contains(QLatin1String("/usb") + folder.leftRef(dash) + QLatin1Char('/'));
}

// The node's own name: that of the node a symlink (such as /dev/serial/by-id/...) leads to; empty for a link that
// leads nowhere.
QString nodeName(const QString &node)
{
    const QFileInfo info(node);
    return info.isSymLink() ? QFileInfo(info.canonicalFilePath()).fileName() : info.fileName();
}

} // namespace

LinuxUsbPlaces::LinuxUsbPlaces(const QString &sysRoot)
    : m_root(sysRoot)
{
}

QString LinuxUsbPlaces::placeOf(const QString &node) const
{
    const QString name = nodeName(node);
    if (name.isEmpty())
        return QString();
    // The walk stays inside the device tree, so that folders above it (a test's own) never count.
    const QString devices = QFileInfo(m_root + QStringLiteral("/devices")).canonicalFilePath();
    if (devices.isEmpty())
        return QString();
    for (const char *nodeClass : GLOB_NodeClasses) {
        QString path = QFileInfo(m_root + QLatin1String(nodeClass) + name).canonicalFilePath();
        if (path.isEmpty())
            continue;
        if (!path.startsWith(devices + QLatin1Char('/')))
            return QString();
        for (; path.size() > devices.size(); path.truncate(path.lastIndexOf(QLatin1Char('/')))) {
            const QString folder = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
            if (isUsbDevice(path, folder))
                return folder;
        }
        return QString();
    }
    return QString();
}
