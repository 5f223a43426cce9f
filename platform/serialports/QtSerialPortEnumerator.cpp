#include "QtSerialPortEnumerator.h"

#include <QFile>
#include <QSerialPortInfo>

#ifdef Q_OS_LINUX
#include <climits>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

// A four-digit hex id file of a USB device; -1 when it is missing or unreadable. Polled: nothing allocated.
int readUsbId(const QByteArray &root, const char *device, const char *file)
{
    char path[PATH_MAX];
    if (std::snprintf(path, sizeof path, "%s/%s/%s", root.constData(), device, file) >= int(sizeof path))
        return -1;
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    char text[16];
    const ssize_t size = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (size <= 0)
        return -1;
    text[size] = '\0';
    char *end = nullptr;
    const long id = std::strtol(text, &end, 16);
    return end != text && id >= 0 && id <= 0xFFFF ? int(id) : -1;
}

} // namespace
#endif

QtSerialPortEnumerator::QtSerialPortEnumerator(const QString &usbDevicesRoot)
    : m_usbDevicesRoot(QFile::encodeName(usbDevicesRoot))
    , m_usbDevices(m_usbDevicesRoot)
{
}

QList<SerialPortRecord> QtSerialPortEnumerator::availablePorts() const
{
    QList<SerialPortRecord> ports;
    const QList<QSerialPortInfo> infos = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &info : infos) {
        SerialPortRecord record;
        record.portName = info.portName();
        record.systemLocation = info.systemLocation();
        if (info.hasVendorIdentifier())
            record.vendorId = info.vendorIdentifier();
        if (info.hasProductIdentifier())
            record.productId = info.productIdentifier();
        ports << record;
    }
    return ports;
}

QList<PortsClassDevice> QtSerialPortEnumerator::portsClassDevices() const
{
    return {};
}

bool QtSerialPortEnumerator::mayListUsbDevice(quint16 vendorId, quint16 productId) const
{
    const quint32 ids = quint32(vendorId) << 16 | productId;
    std::lock_guard<std::mutex> lock(m_usbMutex);
    // Listed before the ids are read, from that listing: a device that comes meanwhile changes the next one.
    if (m_usbDevices.changed() || ids != m_lastIds) {
        m_lastIds = ids;
        m_lastFound = readUsbDevice(vendorId, productId);
    }
    return m_lastFound;
}

bool QtSerialPortEnumerator::readUsbDevice(quint16 vendorId, quint16 productId) const
{
#ifdef Q_OS_LINUX
    // No USB bus in the kernel: no port has USB ids. Any other failure leaves it to the full listing.
    if (m_usbDevices.absent())
        return false;
    if (!m_usbDevices.readable())
        return true;
    for (const auto &entry : m_usbDevices.entries()) {
        // Interfaces ("1-2:1.0") carry no ids.
        const char *device = entry.second.c_str();
        if (std::strchr(device, ':'))
            continue;
        if (readUsbId(m_usbDevicesRoot, device, "idVendor") == vendorId
            && readUsbId(m_usbDevicesRoot, device, "idProduct") == productId)
            return true;
    }
    return false;
#else
    Q_UNUSED(vendorId)
    Q_UNUSED(productId)
    return true;
#endif
}
