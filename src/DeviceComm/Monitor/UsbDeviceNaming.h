#pragma once

#include <QString>

struct UsbDeviceInfo;

// Display and model names of a newly found USB device, from its ids, interface and product string.
class UsbDeviceNaming
{
public:
    // Sets deviceName and modelName; both stay empty when no rule names the device.
    static void apply(UsbDeviceInfo &device, const QString &productString);
};
