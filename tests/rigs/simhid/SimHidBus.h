#pragma once

#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class SimHidDevice;

// The simulated HID bus behind this rig's hidapi functions: which devices are plugged in, in plug order,
// and under which path. Tests plug and pull devices from any thread and call reset() between cases.
class SimHidBus
{
public:
    struct Entry
    {
        std::string path;
        std::shared_ptr<SimHidDevice> device;
    };

    static SimHidBus &instance();

    // Where a new device is enumerated: after the others, or before them (the system's order is not the order of
    // arrival).
    enum class Place { Last, First };

    // Plugs the device in and returns its path (a new one on every plug, as the kernel gives).
    // A device that is already plugged in keeps its path.
    QString plug(const std::shared_ptr<SimHidDevice> &device, Place place = Place::Last);
    // Plugs the device in under a path of the test's choice, as a device back from a restart may come at the node it
    // had; the path must be free.
    QString plugAt(const std::shared_ptr<SimHidDevice> &device, const QString &path);
    // Pulls the device out: blocked readers wake with -1. Does nothing for a device not plugged in.
    void unplug(const std::shared_ptr<SimHidDevice> &device);
    // Pulls every device out and starts path numbering again.
    void reset();

    std::vector<Entry> entries() const;
    std::shared_ptr<SimHidDevice> find(const std::string &path) const;

    // Bus enumerations (hid_enumerate calls) so far, so that tests can wait for scans.
    int enumerationCount() const { return m_enumerations; }
    void countEnumeration() { ++m_enumerations; }

private:
    SimHidBus() = default;
    QString plugUnder(const std::shared_ptr<SimHidDevice> &device, const std::string *path, Place place);

    mutable std::mutex m_mutex;
    std::vector<Entry> m_entries;
    int m_nextNumber = 0;
    std::atomic<int> m_enumerations { 0 };
};
