/*
 * Keeps two views of a simulated USB bus: what is plugged now, and the libusb-0.1 lists that
 * callers walk. plug() and unplug() change only the first; findBusses() and then findDevices()
 * bring the second up to date, and relink() threads its nodes together. A caller may therefore
 * hold a node whose device has gone, so open() compares it with what is plugged. The nodes are
 * owned here, and one mutex guards both views.
 */
#include "SimUsbBus.h"

#include "SimUsbDevice.h"

#include <usb.h>

#include <algorithm>
#include <cstdio>

// usb.h also declares a function named usb_device.
using UsbDeviceNode = struct usb_device;

// libusb-0.1 publishes its bus list in this variable as well as through usb_get_busses.
struct usb_bus *usb_busses = nullptr;

SimUsbBus &SimUsbBus::instance()
{
    static SimUsbBus bus;
    return bus;
}

SimUsbBus::~SimUsbBus()
{
    // The nodes are freed with the members, so the global must not go on pointing at them.
    usb_busses = nullptr;
}

void SimUsbBus::plug(const std::shared_ptr<SimUsbDevice> &device, int busNumber)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Plugging a device twice keeps its first bus and number, even when the second call names
    // another bus.
    for (const Plugged &plugged : m_plugged) {
        if (plugged.device == device)
            return;
    }
    // Number 1 is the root hub's on a real bus.
    int &next = m_nextDeviceNumber.emplace(busNumber, 2).first->second;
    // Numbers count up per bus and are not used again before reset(): a device plugged, removed
    // and put back on an empty bus is 2, then 3. This tells its old node from its new one.
    m_plugged.push_back({ device, busNumber, next++ });
    device->setPlugged(true);
}

void SimUsbBus::unplug(const std::shared_ptr<SimUsbDevice> &device)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = std::find_if(m_plugged.begin(), m_plugged.end(),
                                    [&](const Plugged &plugged) { return plugged.device == device; });
    if (found == m_plugged.end())
        return;
    m_plugged.erase(found);
    device->setPlugged(false);
}

void SimUsbBus::reset()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const Plugged &plugged : m_plugged)
        plugged.device->setPlugged(false);
    m_plugged.clear();
    m_nextDeviceNumber.clear();
    // Frees the published nodes, so no usb_device or usb_bus pointer taken earlier may be used
    // after a reset.
    m_listed.clear();
    m_busses.clear();
    usb_busses = nullptr;
}

// Returns how many buses are new. A bus stays listed after its last device leaves, and only
// reset() drops it.
int SimUsbBus::findBusses()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    int changes = 0;
    for (const Plugged &plugged : m_plugged) {
        std::unique_ptr<usb_bus> &bus = m_busses[plugged.busNumber];
        if (bus)
            continue;
        bus.reset(new usb_bus());
        std::snprintf(bus->dirname, sizeof bus->dirname, "%03d", plugged.busNumber);
        bus->location = uint32_t(plugged.busNumber);
        ++changes;
    }
    relink();
    return changes;
}

// Returns nodes removed plus nodes added, so a device put back since the last call counts 2. Only
// buses that findBusses() has made are visited; a device on another bus stays out until that has
// run.
int SimUsbBus::findDevices()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    int changes = 0;
    for (auto &[busNumber, bus] : m_busses) {
        std::vector<Listed> &listed = m_listed[busNumber];
        // Device and number must both match: after a replug the device is present again, but under
        // a new number, and the old node has to go.
        const auto gone = std::remove_if(listed.begin(), listed.end(), [&](const Listed &entry) {
            return std::none_of(m_plugged.begin(), m_plugged.end(), [&](const Plugged &plugged) {
                return plugged.device == entry.device && plugged.deviceNumber == entry.deviceNumber;
            });
        });
        changes += int(listed.end() - gone);
        // Frees the nodes while neighbours may still link to them, so relink() must run before the
        // lock is released.
        listed.erase(gone, listed.end());

        for (const Plugged &plugged : m_plugged) {
            // The number is enough here, as stale entries are already gone and numbers are unique
            // within a bus.
            if (plugged.busNumber != busNumber || std::any_of(listed.begin(), listed.end(), [&](const Listed &entry) {
                    return entry.deviceNumber == plugged.deviceNumber;
                }))
                continue;
            // On the heap, so its address stays the same when the vector grows; callers hold that
            // address and open() searches by it.
            std::unique_ptr<struct usb_device> node(new UsbDeviceNode());
            std::snprintf(node->filename, sizeof node->filename, "%03d", plugged.deviceNumber);
            node->bus = bus.get();
            node->descriptor.bLength = USB_DT_DEVICE_SIZE;
            node->descriptor.bDescriptorType = USB_DT_DEVICE;
            node->descriptor.bcdUSB = 0x0200;
            node->descriptor.bMaxPacketSize0 = 64;
            node->descriptor.idVendor = plugged.device->vendorId();
            node->descriptor.idProduct = plugged.device->productId();
            node->descriptor.bcdDevice = plugged.device->releaseNumber();
            node->devnum = uint8_t(plugged.deviceNumber);
            listed.push_back({ std::move(node), plugged.device, plugged.deviceNumber });
            ++changes;
        }
    }
    relink();
    return changes;
}

// Compares node by address and never reads through it, so an unknown pointer gives null and leaves
// handle as it was. For a listed node, handle becomes 0 when the device is gone or hostOpen()
// gives 0.
std::shared_ptr<SimUsbDevice> SimUsbBus::open(const struct usb_device *node, quint64 &handle)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const auto &bus : m_listed) {
        for (const Listed &entry : bus.second) {
            if (entry.node.get() != node)
                continue;
            // A node left from before an unplug names a device file that no longer exists.
            const bool present = std::any_of(m_plugged.begin(), m_plugged.end(), [&](const Plugged &plugged) {
                return plugged.device == entry.device && plugged.deviceNumber == entry.deviceNumber;
            });
            handle = present ? entry.device->hostOpen() : 0;
            return handle ? entry.device : nullptr;
        }
    }
    return nullptr;
}

// Rebuilds the next/prev links of the published lists, buses in number order.
void SimUsbBus::relink()
{
    // Null marks the first bus, which becomes the head of the list. With buses 1 and 3, usb_busses
    // points at 1, whose next is 3.
    usb_bus *previousBus = nullptr;
    usb_busses = nullptr;
    for (auto &[busNumber, bus] : m_busses) {
        bus->prev = previousBus;
        bus->next = nullptr;
        if (previousBus)
            previousBus->next = bus.get();
        else
            usb_busses = bus.get();
        previousBus = bus.get();

        struct usb_device *previous = nullptr;
        bus->devices = nullptr;
        for (Listed &entry : m_listed[busNumber]) {
            entry.node->prev = previous;
            entry.node->next = nullptr;
            if (previous)
                previous->next = entry.node.get();
            else
                bus->devices = entry.node.get();
            previous = entry.node.get();
        }
    }
}
