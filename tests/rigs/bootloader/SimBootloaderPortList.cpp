/*
 * Keeps an ordered list of port paths that tests edit and pollers read as port records, with one
 * mutex guarding the paths.
 */
#include "SimBootloaderPortList.h"

void SimBootloaderPortList::setPresent(const QString &path, bool present, Place place)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Removing first keeps a path from being listed twice and lets a repeated call move it to the
    // other end.
    m_paths.removeAll(path);
    if (!present)
        return;
    if (place == Place::First)
        m_paths.prepend(path);
    else
        m_paths.append(path);
}

QList<SerialPortRecord> SimBootloaderPortList::availablePorts() const
{
    ++m_listings;
    std::lock_guard<std::mutex> lock(m_mutex);
    QList<SerialPortRecord> ports;
    for (const QString &path : m_paths) {
        SerialPortRecord record;
        record.portName = path;
        record.systemLocation = path;
        record.vendorId = 0x8888;
        record.productId = 0xCDC0;
        ports << record;
    }
    return ports;
}
