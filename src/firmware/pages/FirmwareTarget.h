#pragma once

#include <QString>

// The device that the firmware page names and its upgrade button is pressed for: a device waiting in the
// serial bootloader, else one waiting in the dongles' loader, else the current product (an earphone in the bootloader
// that cannot be told comes only after a product offered an upgrade of its own; see WaitingDevices::resolve). Its
// version is the one asked for, its file the one downloaded, and it alone is written. Widget-free.
struct FirmwareTarget
{
    enum Kind { Product, SerialBootloader, OtaLoader };

    Kind kind = Product;
    // The product current when it was resolved: a switch changes the target, also while a device waits.
    QString productKey;
    // A waiting device's own node, which tells it from another of the same ids: its loader's HID node, or its
    // bootloader's port.
    QString node;

    bool isWaitingDevice() const { return kind != Product; }
    // The same device: the same product, or the same waiting node whichever product is current.
    bool sameDevice(const FirmwareTarget &other) const
    {
        return kind == other.kind && (isWaitingDevice() ? node == other.node : productKey == other.productKey);
    }
    // The product itself, as the device pages name it.
    static FirmwareTarget product(const QString &productKey)
    {
        FirmwareTarget target;
        target.productKey = productKey;
        return target;
    }
    // The device waiting at the node in a loader of the kind.
    static FirmwareTarget waiting(Kind kind, const QString &node)
    {
        FirmwareTarget target;
        target.kind = kind;
        target.node = node;
        return target;
    }
    bool operator==(const FirmwareTarget &other) const
    {
        return kind == other.kind && productKey == other.productKey && node == other.node;
    }
    QString describe() const;
};
