#pragma once

#include "SerialPortEnumerator.h"

#include <mutex>

// The system's port list as far as the bootloader goes: its port, with its USB ids, while it is present.
class SimBootloaderPortList : public SerialPortEnumerator
{
public:
    // An empty path takes the port off the list.
    void setPort(const QString &path);

    QList<SerialPortRecord> availablePorts() const override;
    QList<PortsClassDevice> portsClassDevices() const override { return {}; }

private:
    mutable std::mutex m_mutex;
    QString m_path;
};
