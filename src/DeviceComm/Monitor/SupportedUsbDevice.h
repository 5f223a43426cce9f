#pragma once

#include <QtGlobal>

// One supported (vendor, product, interface) combination of the USB scan.
struct SupportedUsbDevice
{
    quint16 vendorId = 0;
    quint16 productId = 0;
    int interfaceNumber = -1;
    int eqPointCount = 5;

    // The EQ point count is a property of the row, not part of its identity.
    bool operator==(const SupportedUsbDevice &other) const
    {
        return vendorId == other.vendorId && productId == other.productId && interfaceNumber == other.interfaceNumber;
    }
    bool operator!=(const SupportedUsbDevice &other) const { return !(*this == other); }
};
