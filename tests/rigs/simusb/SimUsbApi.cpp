// The libusb-0.1 functions over SimUsbBus, with libusb-0.1's return values: negative errno values on
// failure, the byte count of a control transfer on success.

#include "SimUsbBus.h"
#include "SimUsbDevice.h"

#include <usb.h>

#include <cerrno>
#include <cstring>
#include <string>

struct usb_dev_handle
{
    std::shared_ptr<SimUsbDevice> device;
    quint64 handle = 0;
    quint32 claimed = 0; // one bit per interface number
};

namespace {

// usb_strerror text; per thread so that its pointer stays valid for the caller.
std::string &lastError()
{
    thread_local std::string text = "No error";
    return text;
}

int fail(int error, const char *what)
{
    lastError() = std::string(what) + ": " + std::strerror(-error);
    return error;
}

} // namespace

extern "C" {

void usb_init(void) { }

int usb_find_busses(void)
{
    return SimUsbBus::instance().findBusses();
}

int usb_find_devices(void)
{
    return SimUsbBus::instance().findDevices();
}

struct usb_bus *usb_get_busses(void)
{
    return usb_busses;
}

usb_dev_handle *usb_open(struct usb_device *dev)
{
    quint64 handle = 0;
    std::shared_ptr<SimUsbDevice> device = SimUsbBus::instance().open(dev, handle);
    if (!device) {
        fail(-ENODEV, "failed to open device");
        return nullptr;
    }
    return new usb_dev_handle { std::move(device), handle, 0 };
}

int usb_close(usb_dev_handle *dev)
{
    if (!dev)
        return fail(-EINVAL, "could not close device");
    dev->device->hostClose(dev->handle);
    delete dev;
    return 0;
}

int usb_control_msg(usb_dev_handle *dev, int requesttype, int request, int value, int index, char *bytes, int size,
                    int timeout)
{
    if (!dev)
        return fail(-EINVAL, "error sending control message");
    const int result = dev->device->hostControl(dev->handle, requesttype, request, value, index, bytes, size, timeout);
    return result < 0 ? fail(result, "error sending control message") : result;
}

int usb_claim_interface(usb_dev_handle *dev, int interface)
{
    if (!dev || interface < 0 || interface >= 32)
        return fail(-EINVAL, "could not claim interface");
    if (!dev->device->hostAlive(dev->handle))
        return fail(-ENODEV, "could not claim interface");
    dev->claimed |= 1u << interface;
    return 0;
}

// Releasing an interface that this handle never claimed fails, as the kernel refuses it.
int usb_release_interface(usb_dev_handle *dev, int interface)
{
    if (!dev || interface < 0 || interface >= 32 || !(dev->claimed & (1u << interface)))
        return fail(-EINVAL, "could not release intf");
    dev->claimed &= ~(1u << interface);
    if (!dev->device->hostAlive(dev->handle))
        return fail(-ENODEV, "could not release intf");
    return 0;
}

char *usb_strerror(void)
{
    return lastError().data();
}

} // extern "C"
