/*
 * Opens a HID interface through hidapi, either by searching the ids or at a known node, and reads
 * its strings and error text. Both ways of opening return a raw handle that the caller owns and
 * gives back through close. A node that does not open is passed to DeviceAccess::reportIfDenied.
 */
#include "HidInterface.h"

#include "DeviceAccess.h"

#include <hidapi.h>

namespace {

constexpr int STRING_CHARS = 255;
constexpr int DRAIN_BUFFER = 256;

} // namespace

hid_device *HidInterface::open(quint16 vendorId, quint16 productId, int interfaceNumber)
{
    hid_device *handle = nullptr;
    hid_device_info *devices = hid_enumerate(vendorId, productId);
    // A node that fails to open only moves the search on; the first handle obtained ends it.
    for (const hid_device_info *info = devices; info && !handle; info = info->next) {
        if (info->interface_number != interfaceNumber)
            continue;
        handle = hid_open_path(info->path);
        if (!handle)
            DeviceAccess::reportIfDenied(QString::fromLocal8Bit(info->path), vendorId, productId);
    }
    // The paths belong to this list, so it is freed only after the last open.
    hid_free_enumeration(devices);
    return handle;
}

hid_device *HidInterface::openPath(const QByteArray &path, quint16 vendorId, quint16 productId, int interfaceNumber)
{
    hid_device *handle = hid_open_path(path.constData());
    if (!handle) {
        DeviceAccess::reportIfDenied(QString::fromLocal8Bit(path), vendorId, productId);
        return nullptr;
    }
    // Checks what was actually opened, since the path alone does not prove which device answers
    // there.
    const hid_device_info *info = hid_get_device_info(handle);
    if (!info || info->vendor_id != vendorId || info->product_id != productId
        || info->interface_number != interfaceNumber) {
        hid_close(handle);
        return nullptr;
    }
    return handle;
}

QString HidInterface::readString(hid_device *handle, int (*getter)(hid_device *, wchar_t *, size_t), bool *ok)
{
    wchar_t buffer[STRING_CHARS] = {};
    const bool read = getter(handle, buffer, STRING_CHARS) == 0;
    if (ok)
        *ok = read;
    // Keeps the conversion inside the buffer even if a getter fills all 255 characters.
    buffer[STRING_CHARS - 1] = 0;
    return read ? QString::fromWCharArray(buffer) : QString();
}

QString HidInterface::errorText(hid_device *handle)
{
    const wchar_t *text = hid_error(handle);
    return text ? QString::fromWCharArray(text) : QString();
}

void HidInterface::drainInput(hid_device *handle, unsigned char *buffer, int capacity)
{
    while (hid_read_timeout(handle, buffer, size_t(capacity), 0) > 0) { }
}

void HidInterface::close(hid_device *&handle)
{
    if (!handle)
        return;
    unsigned char buffer[DRAIN_BUFFER];
    hid_set_nonblocking(handle, 1);
    drainInput(handle, buffer, DRAIN_BUFFER);
    hid_close(handle);
    handle = nullptr;
}
