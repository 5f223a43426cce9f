#pragma once

#include <QByteArray>
#include <QString>

struct hid_device_;

// The hidapi steps that every HID user of this library shares.
class HidInterface
{
public:
    // Opens the interface with this number of the first listed device with these ids; null when none opens.
    static hid_device_ *open(quint16 vendorId, quint16 productId, int interfaceNumber);
    // Opens the node when it is still that interface of a device with these ids: a node left by an unplugged
    // device may be another device's by now. Null otherwise.
    static hid_device_ *openPath(const QByteArray &path, quint16 vendorId, quint16 productId, int interfaceNumber);
    // One of the device's strings (hid_get_manufacturer_string and its kin); empty and *ok false on failure.
    static QString readString(hid_device_ *handle, int (*getter)(hid_device_ *, wchar_t *, size_t), bool *ok = nullptr);
    static QString errorText(hid_device_ *handle);
    // Reads without waiting until nothing is queued (or the device is gone).
    static void drainInput(hid_device_ *handle, unsigned char *buffer, int capacity);
    // Empties the queued input and closes the handle (also when the device is already unplugged); nulls it.
    static void close(hid_device_ *&handle);
};
