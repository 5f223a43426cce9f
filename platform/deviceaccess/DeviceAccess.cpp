/*
 * Explains failed device opens: it tries the node again itself and, if the system refuses for lack
 * of permission, logs which udev rule file grants access. Callers pass the node path, which
 * usbNodePath() builds for usbfs devices.
 */
#include "DeviceAccess.h"

#include <QDebug>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace DeviceAccess {

QString ruleFileName()
{
    return QStringLiteral(HALVORIS_UDEV_RULES_FILE);
}

// Bus directory 001 and device file 004 give /dev/bus/usb/001/004.
QString usbNodePath(const char *busDirName, const char *deviceFileName)
{
    return QStringLiteral("/dev/bus/usb/%1/%2")
        .arg(QString::fromLocal8Bit(busDirName), QString::fromLocal8Bit(deviceFileName));
}

bool reportIfDenied(const QString &nodePath, quint16 vendorId, quint16 productId)
{
    // Asked of the node itself rather than of errno: the library that failed may have changed errno since.
    const int fd = ::open(QFile::encodeName(nodePath).constData(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    // The node opens now, so permission is not what stands in the way and nothing is logged.
    if (fd >= 0) {
        ::close(fd);
        return false;
    }
    // Other errors, such as a node that has vanished or is busy, are not something the rule file
    // could cure.
    if (errno != EACCES && errno != EPERM)
        return false;
    reportDenied(nodePath, vendorId, productId);
    return true;
}

// The ids are padded to four hex digits, so vendor 0x5ac prints as 05ac.
void reportDenied(const QString &nodePath, quint16 vendorId, quint16 productId)
{
    qWarning().noquote() << QStringLiteral("No permission to open %1 (device %2:%3): the udev rule file %4 gives "
                                           "the logged-in user access; install it and reload the udev rules "
                                           "(README, Install)")
                                .arg(nodePath)
                                .arg(vendorId, 4, 16, QLatin1Char('0'))
                                .arg(productId, 4, 16, QLatin1Char('0'))
                                .arg(ruleFileName());
}

} // namespace DeviceAccess
