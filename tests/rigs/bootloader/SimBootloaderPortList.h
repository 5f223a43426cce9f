#pragma once

#include "SerialPortEnumerator.h"

#include <QStringList>

#include <atomic>
#include <mutex>

// The system's port list as far as the bootloaders go: each bootloader's port, with its USB ids, while it is present,
// in the order they came (or first, for one that the system lists before the others).
class SimBootloaderPortList : public SerialPortEnumerator
{
public:
    enum class Place { Last, First };

    void setPresent(const QString &path, bool present, Place place = Place::Last);

    QList<SerialPortRecord> availablePorts() const override;
    QList<PortsClassDevice> portsClassDevices() const override { return {}; }
    // How often the ports were listed, so that a test can let a poller look before it changes the list.
    int listings() const { return m_listings; }

private:
    mutable std::mutex m_mutex;
    QStringList m_paths;
    mutable std::atomic<int> m_listings { 0 };
};
