#pragma once

#include <QtGlobal>

#include <vector>

// A product the USB scan looks for: its HID interfaces and what the program knows of it.
struct SupportedProduct
{
    quint16 vendorId;
    quint16 productId;
    int interfaces[2];
    int interfaceCount;
    int eqPointCount;
    bool reboots; // restarts after a save to flash or a firmware update
};

// Every supported product, in scan order. The build also makes the udev rules from this table.
const std::vector<SupportedProduct> &supportedProducts();
