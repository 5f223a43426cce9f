#include "SimBootloaderPortList.h"

void SimBootloaderPortList::setPort(const QString &path)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_path = path;
}

QList<SerialPortRecord> SimBootloaderPortList::availablePorts() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_path.isEmpty())
        return {};
    SerialPortRecord record;
    record.portName = m_path;
    record.systemLocation = m_path;
    record.vendorId = 0x8888;
    record.productId = 0xCDC0;
    return { record };
}
