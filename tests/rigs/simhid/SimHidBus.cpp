/*
 * Keeps the ordered list of plugged devices and tells each device when it joins or leaves. Both
 * ways of plugging in end in plugUnder, while enumeration and opening read the list through
 * entries and find. One mutex guards the list and the path counter, and it is held while a
 * device's own lock is taken, so code holding a device's lock must not call the bus.
 */
#include "SimHidBus.h"

#include "SimHidDevice.h"

#include <algorithm>

SimHidBus &SimHidBus::instance()
{
    static SimHidBus bus;
    return bus;
}

QString SimHidBus::plug(const std::shared_ptr<SimHidDevice> &device, Place place)
{
    return plugUnder(device, nullptr, place);
}

QString SimHidBus::plugAt(const std::shared_ptr<SimHidDevice> &device, const QString &path)
{
    const std::string node = path.toStdString();
    return plugUnder(device, &node, Place::Last);
}

QString SimHidBus::plugUnder(const std::shared_ptr<SimHidDevice> &device, const std::string *path, Place place)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const Entry &entry : m_entries) {
        if (entry.device == device)
            return QString::fromStdString(entry.path);
    }
    // Only a generated path advances the counter: after reset() the first is /dev/hidraw0, the
    // next /dev/hidraw1, and a plugAt between them uses up no number.
    const Entry entry { path ? *path : "/dev/hidraw" + std::to_string(m_nextNumber++), device };
    m_entries.insert(place == Place::First ? m_entries.begin() : m_entries.end(), entry);
    device->setPlugged(true);
    return QString::fromStdString(entry.path);
}

// Devices change state under the bus lock so that a plug and an unplug racing each other stay consistent.
void SimHidBus::unplug(const std::shared_ptr<SimHidDevice> &device)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found
        = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry &entry) { return entry.device == device; });
    if (found == m_entries.end())
        return;
    m_entries.erase(found);
    device->setPlugged(false);
}

void SimHidBus::reset()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const Entry &entry : m_entries)
        entry.device->setPlugged(false);
    m_entries.clear();
    m_nextNumber = 0;
}

std::vector<SimHidBus::Entry> SimHidBus::entries() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Returns a copy whose shared pointers keep the devices alive even if they are unplugged while
    // the caller walks it.
    return m_entries;
}

std::shared_ptr<SimHidDevice> SimHidBus::find(const std::string &path) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const Entry &entry : m_entries) {
        if (entry.path == path)
            return entry.device;
    }
    return nullptr;
}
