#pragma once

#include <QtGlobal>

#include <map>
#include <memory>
#include <mutex>
#include <vector>

class SimUsbDevice;
struct usb_bus;
struct usb_device;

// The simulated USB buses behind this rig's libusb-0.1 functions. Tests plug and pull devices from any
// thread and call reset() between cases.
//
// Like libusb-0.1, the product sees a snapshot: the usb_bus/usb_device list (usb_get_busses, and the
// usb_busses variable) changes only when usb_find_busses and usb_find_devices run. A bus appears once a
// device has been plugged into it and stays until reset(); devices keep plug order on their bus. A node of
// a device that went away stays in the list, and cannot be opened, until the next usb_find_devices frees it.
class SimUsbBus
{
public:
    static SimUsbBus &instance();

    // Plugs the device into the given bus under a new device number. Does nothing when already plugged.
    void plug(const std::shared_ptr<SimUsbDevice> &device, int busNumber = 1);
    // Pulls the device out: later calls on its handles fail. Does nothing for a device not plugged in.
    void unplug(const std::shared_ptr<SimUsbDevice> &device);
    // Pulls every device out and frees the listed buses and devices (usb_busses becomes null).
    void reset();

    // For the libusb-0.1 functions: rescans, each returning the number of changes.
    int findBusses();
    int findDevices();
    // Opens the device behind a listed node; null when the node is unknown or its device has gone.
    std::shared_ptr<SimUsbDevice> open(const struct usb_device *node, quint64 &handle);

private:
    struct Plugged
    {
        std::shared_ptr<SimUsbDevice> device;
        int busNumber;
        int deviceNumber;
    };
    struct Listed
    {
        std::unique_ptr<struct usb_device> node;
        std::shared_ptr<SimUsbDevice> device;
        int deviceNumber;
    };

    SimUsbBus() = default;
    ~SimUsbBus();
    void relink();

    mutable std::mutex m_mutex;
    std::vector<Plugged> m_plugged;
    std::map<int, int> m_nextDeviceNumber;
    std::map<int, std::unique_ptr<usb_bus>> m_busses;
    std::map<int, std::vector<Listed>> m_listed;
};
