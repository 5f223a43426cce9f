// The hidapi functions over SimHidBus, with the behaviour of hidapi's hidraw back end.

#include "HidNodeListing.h"
#include "SimHidBus.h"
#include "SimHidDevice.h"

#include <hidapi.h>

#include <cstdlib>
#include <cstring>
#include <cwchar>

// One open handle, made by hid_open_path and deleted by hid_close. The shared pointer keeps the
// device object alive after an unplug, so calls on a dead handle still reach it and fail with -1.
// info points into the strings below, so those must not change once the handle is filled in.
struct hid_device_
{
    std::shared_ptr<SimHidDevice> device;
    // Key of this handle's own input queue in the device; hostOpen numbers from 1, as 0 means the
    // open failed.
    quint64 reader = 0;
    bool nonblocking = false;
    // Empty stands for success. hid_error returns a pointer into this text, so a later call on the
    // handle can invalidate it.
    std::wstring error;
    // Storage behind info's pointers.
    std::string path;
    std::wstring manufacturer;
    std::wstring product;
    std::wstring serialNumber;
    hid_device_info info {};
};

namespace {

// hid_error(NULL) text; per thread so that its pointer stays valid for the caller.
std::wstring &globalError()
{
    // A failed open on one thread cannot be read through hid_error(NULL) on another.
    thread_local std::wstring text;
    return text;
}

// The result may point into text, so the argument must be a string that outlives the call, not a
// temporary.
const wchar_t *errorText(const std::wstring &text)
{
    return text.empty() ? L"Success" : text.c_str();
}

// Allocates with malloc because hid_free_enumeration releases the strings with free. The extra
// element holds the terminator, so an empty text gives an empty string rather than a null pointer.
wchar_t *copyWide(const QString &text)
{
    const std::wstring wide = text.toStdWString();
    auto *copy = static_cast<wchar_t *>(std::malloc((wide.size() + 1) * sizeof(wchar_t)));
    std::wmemcpy(copy, wide.c_str(), wide.size() + 1);
    return copy;
}

int copyString(hid_device *dev, const std::wstring &text, wchar_t *string, size_t maxlen)
{
    if (!dev)
        return -1;
    if (!string || maxlen == 0) {
        dev->error = L"Zero buffer/length";
        return -1;
    }
    // wcsncpy adds no terminator when the text fills the buffer, so the last element is
    // overwritten: "Dongle" with maxlen 4 becomes "Don". A cut string still counts as success.
    std::wcsncpy(string, text.c_str(), maxlen);
    string[maxlen - 1] = L'\0';
    dev->error.clear();
    return 0;
}

} // namespace

extern "C" {

int HID_API_EXPORT HID_API_CALL hid_init(void)
{
    globalError().clear();
    return 0;
}

int HID_API_EXPORT HID_API_CALL hid_exit(void)
{
    // Only the calling thread's error text is reset; open handles and plugged devices stay as they
    // are.
    globalError().clear();
    return 0;
}

// An id of 0 matches any device. The caller owns the returned list and gives it back to
// hid_free_enumeration; with no match the result is null and the thread's error text says so.
struct hid_device_info HID_API_EXPORT *HID_API_CALL hid_enumerate(unsigned short vendor_id, unsigned short product_id)
{
    hid_device_info *first = nullptr;
    // tail points at the link to fill next, first the list head and then the last node's next, so
    // the list keeps bus order without a special case for the first node.
    hid_device_info **tail = &first;
    SimHidBus::instance().countEnumeration();
    // entries() returns a copy, so the bus lock is not held in the loop, and a device plugged in
    // or pulled out meanwhile does not disturb this scan.
    for (const SimHidBus::Entry &entry : SimHidBus::instance().entries()) {
        const SimHidDevice::Identity &id = entry.device->identity();
        if ((vendor_id != 0 && vendor_id != id.vendorId) || (product_id != 0 && product_id != id.productId))
            continue;
        auto *info = new hid_device_info {};
        info->path = strdup(entry.path.c_str());
        info->vendor_id = id.vendorId;
        info->product_id = id.productId;
        info->serial_number = copyWide(id.hasSerialNumber ? id.serialNumber : QString());
        info->release_number = id.releaseNumber;
        info->manufacturer_string = copyWide(id.manufacturer);
        info->product_string = copyWide(id.product);
        info->interface_number = id.interfaceNumber;
        info->bus_type = HID_API_BUS_USB;
        *tail = info;
        tail = &info->next;
    }
    if (first)
        globalError().clear();
    else
        globalError() = L"No HID devices found in the system.";
    return first;
}

// Each release matches its allocation: free for the strings, delete for the node. The result of
// hid_get_device_info must not come here, since its strings belong to the handle. A null list is
// accepted.
void HID_API_EXPORT HID_API_CALL hid_free_enumeration(struct hid_device_info *devs)
{
    while (devs) {
        hid_device_info *next = devs->next;
        std::free(devs->path);
        std::free(devs->serial_number);
        std::free(devs->manufacturer_string);
        std::free(devs->product_string);
        delete devs;
        devs = next;
    }
}

HID_API_EXPORT hid_device *HID_API_CALL hid_open_path(const char *path)
{
    const std::shared_ptr<SimHidDevice> device = path ? SimHidBus::instance().find(path) : nullptr;
    // The device may be pulled out between find and hostOpen; hostOpen then returns 0 and the open
    // fails like one for an unknown path.
    const quint64 reader = device ? device->hostOpen() : 0;
    if (reader == 0) {
        globalError() = L"Failed to open a device with path";
        return nullptr;
    }
    auto *dev = new hid_device_;
    const SimHidDevice::Identity &id = device->identity();
    dev->device = device;
    dev->reader = reader;
    dev->path = path;
    dev->manufacturer = id.manufacturer.toStdWString();
    dev->product = id.product.toStdWString();
    dev->serialNumber = id.serialNumber.toStdWString();
    dev->info.path = dev->path.data();
    dev->info.vendor_id = id.vendorId;
    dev->info.product_id = id.productId;
    dev->info.serial_number = dev->serialNumber.data();
    dev->info.release_number = id.releaseNumber;
    dev->info.manufacturer_string = dev->manufacturer.data();
    dev->info.product_string = dev->product.data();
    dev->info.interface_number = id.interfaceNumber;
    dev->info.bus_type = HID_API_BUS_USB;
    globalError().clear();
    return dev;
}

// Unlike in hid_enumerate, an id of 0 is no wildcard here. A null serial_number takes the first
// device with matching ids, in bus order.
HID_API_EXPORT hid_device *HID_API_CALL hid_open(unsigned short vendor_id, unsigned short product_id,
                                                 const wchar_t *serial_number)
{
    for (const SimHidBus::Entry &entry : SimHidBus::instance().entries()) {
        const SimHidDevice::Identity &id = entry.device->identity();
        if (id.vendorId != vendor_id || id.productId != product_id)
            continue;
        const std::wstring serial = id.hasSerialNumber ? id.serialNumber.toStdWString() : std::wstring();
        // The first match settles the result: if opening it fails, later devices are not tried and
        // the error text of hid_open_path stands.
        if (!serial_number || serial == serial_number)
            return hid_open_path(entry.path.c_str());
    }
    globalError() = L"No HID devices with requested VID/PID/SerialNumber found in the system.";
    return nullptr;
}

int HID_API_EXPORT HID_API_CALL hid_write(hid_device *dev, const unsigned char *data, size_t length)
{
    if (!dev)
        return -1;
    dev->error.clear();
    return dev->device->hostWrite(data, length, dev->error);
}

int HID_API_EXPORT HID_API_CALL hid_read_timeout(hid_device *dev, unsigned char *data, size_t length, int milliseconds)
{
    if (!dev)
        return -1;
    // Cleared first because hostRead sets the text only on failure. A time-out returns 0 and so
    // leaves no error.
    dev->error.clear();
    return dev->device->hostRead(dev->reader, data, length, milliseconds, dev->error);
}

int HID_API_EXPORT HID_API_CALL hid_read(hid_device *dev, unsigned char *data, size_t length)
{
    if (!dev)
        return -1;
    // Non-blocking mode becomes a poll (0), blocking mode an endless wait (-1). The flag has no
    // effect on a direct hid_read_timeout call.
    return hid_read_timeout(dev, data, length, dev->nonblocking ? 0 : -1);
}

int HID_API_EXPORT HID_API_CALL hid_set_nonblocking(hid_device *dev, int nonblock)
{
    if (!dev)
        return -1;
    dev->nonblocking = nonblock != 0;
    return 0;
}

void HID_API_EXPORT HID_API_CALL hid_close(hid_device *dev)
{
    if (!dev)
        return;
    // Drops the handle's queue with any unread reports. After an unplug the queue is already gone
    // and this does nothing.
    dev->device->hostClose(dev->reader);
    delete dev;
}

int HID_API_EXPORT_CALL hid_get_manufacturer_string(hid_device *dev, wchar_t *string, size_t maxlen)
{
    // The null test only keeps the argument from dereferencing dev; copyString then returns -1 for
    // it.
    return copyString(dev, dev ? dev->manufacturer : std::wstring(), string, maxlen);
}

int HID_API_EXPORT_CALL hid_get_product_string(hid_device *dev, wchar_t *string, size_t maxlen)
{
    return copyString(dev, dev ? dev->product : std::wstring(), string, maxlen);
}

int HID_API_EXPORT_CALL hid_get_serial_number_string(hid_device *dev, wchar_t *string, size_t maxlen)
{
    if (dev && !dev->device->identity().hasSerialNumber) {
        dev->error = L"Serial number string not available";
        return -1;
    }
    return copyString(dev, dev ? dev->serialNumber : std::wstring(), string, maxlen);
}

struct hid_device_info HID_API_EXPORT *HID_API_CALL hid_get_device_info(hid_device *dev)
{
    return dev ? &dev->info : nullptr;
}

HID_API_EXPORT const wchar_t *HID_API_CALL hid_error(hid_device *dev)
{
    return errorText(dev ? dev->error : globalError());
}

} // extern "C"

// The simulated devices have no nodes in the system: every scan enumerates them.
QByteArray HidNodeListing::systemFolder()
{
    return {};
}
