#include "UsbHidCommBase.h"

#include "HidInterface.h"

#include <QElapsedTimer>
#include <QMutexLocker>
#include <easylogging++.h>
#include <hidapi.h>

UsbHidCommBase::UsbHidCommBase(QObject *parent)
    : QThread(parent)
{
}

UsbHidCommBase::~UsbHidCommBase()
{
    UsbHidCommBase::closeHidDevice();
}

int UsbHidCommBase::openHidDevice(quint16 vendorId, quint16 productId, quint16 interfaceNumber)
{
    return open(vendorId, productId, interfaceNumber,
                [&] { return HidInterface::open(vendorId, productId, interfaceNumber); });
}

int UsbHidCommBase::openHidPath(const QByteArray &path, quint16 vendorId, quint16 productId, quint16 interfaceNumber)
{
    return open(vendorId, productId, interfaceNumber,
                [&] { return HidInterface::openPath(path, vendorId, productId, interfaceNumber); });
}

int UsbHidCommBase::openHidUnit(const QByteArray &path, quint16 vendorId, quint16 productId, quint16 interfaceNumber)
{
    return path.isEmpty() ? openHidDevice(vendorId, productId, interfaceNumber)
                          : openHidPath(path, vendorId, productId, interfaceNumber);
}

int UsbHidCommBase::open(quint16 vendorId, quint16 productId, quint16 interfaceNumber,
                         const std::function<hid_device *()> &opener)
{
    releaseHandle();
    // A failed open must not keep the previous device's identity.
    m_manufacturer.clear();
    m_product.clear();
    m_serialNumber.clear();
    m_releaseNumber = 0;
    m_vendorId = vendorId;
    m_productId = productId;
    m_interfaceNumber = interfaceNumber;

    // Opened into a local handle and published under both mutexes: a re-open after a device restart can
    // happen while the status checker exchanges on this object from its thread.
    hid_device *handle = opener();
    if (!handle) {
        LOG(ERROR) << "openHidDevice failed: "
                   << QString::asprintf("%04x:%04x interface %d", vendorId, productId, interfaceNumber).toStdString();
        return -2;
    }

    bool hasSerial = false;
    const QString manufacturer = HidInterface::readString(handle, hid_get_manufacturer_string, nullptr);
    const QString product = HidInterface::readString(handle, hid_get_product_string, nullptr);
    const QString serialNumber = HidInterface::readString(handle, hid_get_serial_number_string, &hasSerial);
    const hid_device_info *info = hid_get_device_info(handle);
    const int releaseNumber = info ? info->release_number : 0;
    hid_set_nonblocking(handle, 1);
    {
        QMutexLocker state(&m_stateMutex);
        QMutexLocker io(&m_ioMutex);
        m_handle = handle;
        m_manufacturer = manufacturer;
        m_product = product;
        m_serialNumber = serialNumber;
        m_releaseNumber = releaseNumber;
    }

    // Callers treat any non-zero result as a failed open, yet such a device works without its serial.
    if (!hasSerial)
        LOG(WARNING) << "openHidDevice: no serial number string: " << HidInterface::errorText(handle).toStdString();
    return 0;
}

int UsbHidCommBase::interruptTransfer(const unsigned char *report, int reportLength, unsigned char *reply,
                                      int replyCapacity, int *replyLength, int timeoutMs)
{
    QMutexLocker locker(&m_ioMutex);
    if (!m_handle)
        return -3;

    timeoutMs = m_timeoutCap.apply(timeoutMs);

    // What came after an earlier exchange gave up belongs to that one, also before a write that waits for
    // nothing: left queued, it would meet the next exchange that waits.
    HidInterface::drainInput(m_handle, reply, replyCapacity);

    QElapsedTimer timer;
    timer.start();
    if (hid_write(m_handle, report, size_t(reportLength)) < 0) {
        LOG(ERROR) << "hid_write failed:" << HidInterface::errorText(m_handle).toStdString();
        return -1;
    }
    if (!m_expectReply)
        return 0;

    // The first read may wait the whole time-out, even after a slow write; a read that comes back empty, or
    // with a report that answers another request, is repeated only for what is left of the time-out counted
    // from before the write.
    int received = hid_read_timeout(m_handle, reply, size_t(replyCapacity), timeoutMs);
    for (;;) {
        if (received < 0) {
            LOG(ERROR) << "hid_read_timeout failed:" << HidInterface::errorText(m_handle).toStdString();
            return -1;
        }
        if (received > 0 && !(m_answersOther && m_answersOther(report, reply, received)))
            break;
        if (received > 0)
            LOG(WARNING) << "skipped a report that answers another request";
        const int remaining = timeoutMs - int(timer.elapsed());
        if (remaining <= 0) {
            received = 0;
            break;
        }
        received = hid_read_timeout(m_handle, reply, size_t(replyCapacity), remaining);
    }
    if (received == 0)
        return -7;

    int result = 0;
    if (m_replyCallback) {
        result = m_replyCallback(reply, &received);
        if (replyLength)
            *replyLength = received;
    }
    if (received <= 0)
        return -7;
    return result < 0 ? result : 0;
}

int UsbHidCommBase::closeHidDevice()
{
    releaseHandle();
    return 0;
}

bool UsbHidCommBase::isOpen() const
{
    QMutexLocker locker(&m_ioMutex);
    return m_handle != nullptr;
}

void UsbHidCommBase::releaseHandle()
{
    QMutexLocker state(&m_stateMutex);
    QMutexLocker io(&m_ioMutex);
    HidInterface::close(m_handle);
}
