#pragma once

#include <QString>

// The device that the firmware page names and its upgrade button is pressed for: a device waiting in the
// serial bootloader, else one waiting in the dongles' loader, else the current product. Its version is the one
// asked for, its file the one downloaded, and it alone is written. Widget-free.
struct FirmwareTarget
{
    enum Kind { Product, SerialBootloader, OtaLoader };

    Kind kind = Product;
    // The product current when it was resolved: a switch changes the target, also while a device waits.
    QString productKey;

    // The target now, with the key of the current product.
    static FirmwareTarget resolve(const QString &currentProductKey);

    bool isWaitingDevice() const { return kind != Product; }
    bool operator==(const FirmwareTarget &other) const { return kind == other.kind && productKey == other.productKey; }
    QString describe() const;
};
