/*
 * Builds a USB device record together with its id, which is computed once: changing a field later
 * does not change deviceId.
 */
#include "UsbDeviceInfo.h"

UsbDeviceInfo::UsbDeviceInfo(quint16 vendor, quint16 product, int interface, int eqPoints)
    : deviceId(makeUsbDeviceId(vendor, product, interface, eqPoints))
    , vendorId(vendor)
    , productId(product)
    , interfaceNumber(interface)
    , eqPointCount(eqPoints)
{
}

// Zero padding keeps short ids at four digits: 0x0666, 0x0888, 0, 0 gives USB_0666_0888_0_0.
QString makeUsbDeviceId(quint16 vendorId, quint16 productId, int interfaceNumber, int eqPointCount)
{
    return QStringLiteral("USB_%1_%2_%3_%4")
        .arg(vendorId, 4, 16, QLatin1Char('0'))
        .arg(productId, 4, 16, QLatin1Char('0'))
        .arg(interfaceNumber)
        .arg(eqPointCount)
        .toUpper();
}
