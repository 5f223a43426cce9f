/*
 * Simulates one USB device whose state sits behind m_mutex. A plug-in generation doubles as the
 * handle, so a handle works only while the device is plugged in and the generation still matches.
 * hostControl checks the handle, takes a pending fault or else calls the virtual handler, then
 * records the exchange and wakes waitForRequests. The handler runs without m_mutex held, so it may
 * call accessors such as requests().
 */
#include "SimUsbDevice.h"

#include <cerrno>

SimUsbDevice::SimUsbDevice(quint16 vendorId, quint16 productId, quint16 releaseNumber)
    : m_vendorId(vendorId)
    , m_productId(productId)
    , m_releaseNumber(releaseNumber)
{
}

SimUsbDevice::~SimUsbDevice() = default;

bool SimUsbDevice::isPlugged() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_plugged;
}

int SimUsbDevice::openHandleCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_openHandles;
}

void SimUsbDevice::failNextRequests(int count, int error)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_failures = count;
    m_failureError = error;
}

QList<SimUsbDevice::ControlRequest> SimUsbDevice::requests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

int SimUsbDevice::requestCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests.size();
}

void SimUsbDevice::clearRequests()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_requests.clear();
}

bool SimUsbDevice::waitForRequests(int count, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_requests.size() >= count; });
}

void SimUsbDevice::setPlugged(bool plugged)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_plugged = plugged;
    // Counts up on plug and unplug alike, so earlier handles stop matching: plug gives 1, unplug
    // 2, the next plug 3. It also keeps a live handle from being 0, which hostOpen returns for
    // failure.
    ++m_generation;
    m_openHandles = 0;
}

quint64 SimUsbDevice::hostOpen()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_openAttempts;
    if (!m_plugged)
        return 0;
    if (m_refusedOpens != 0) {
        if (m_refusedOpens > 0)
            --m_refusedOpens;
        return 0;
    }
    ++m_openHandles;
    return m_generation;
}

void SimUsbDevice::refuseNextOpens(int count)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_refusedOpens = count;
}

int SimUsbDevice::openAttempts() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_openAttempts;
}

void SimUsbDevice::hostClose(quint64 handle)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A handle from an earlier plug-in is not counted down, because setPlugged has already zeroed
    // the count.
    if (m_plugged && handle == m_generation)
        --m_openHandles;
}

bool SimUsbDevice::hostAlive(quint64 handle) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_plugged && handle == m_generation;
}

int SimUsbDevice::hostControl(quint64 handle, int requestType, int request, int value, int index, char *bytes, int size,
                              int timeout)
{
    std::lock_guard<std::mutex> handlerLock(m_handlerMutex);
    int result = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // These early returns leave no record and use up no pending fault.
        if (!m_plugged || handle != m_generation)
            return -ENODEV;
        if (size < 0 || (size > 0 && !bytes))
            return -EINVAL;
        if (m_failures != 0) {
            if (m_failures > 0)
                --m_failures;
            result = m_failureError;
        }
    }
    const bool toHost = (requestType & 0x80) != 0;
    // Copied before the handler runs, since the handler gets the writable buffer and could change
    // what was sent.
    const QByteArray sent = toHost ? QByteArray() : QByteArray(bytes, size);
    // Capped at size: a handler that returns 9 for a 7-byte request is reported as 7, while a
    // negative errno passes through.
    if (result == 0)
        result = qMin(handleControlRequest(requestType, request, value, index, bytes, size, timeout), size);
    const QByteArray data = toHost ? QByteArray(bytes, qMax(result, 0)) : sent;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_requests.append({ requestType, request, value, index, size, timeout, data, result });
    }
    m_changed.notify_all();
    return result;
}

int SimUsbDevice::handleControlRequest(int requestType, int, int, int, char *, int size, int)
{
    return (requestType & 0x80) ? 0 : size;
}
