#pragma once

#include <QByteArray>
#include <QUuid>
#include <array>
#include <cstdint>

// The request blocks that carry one control request to the chip through either driver.
class RequestBlocks
{
public:
    using VendorBlock = std::array<uint8_t, 24>;

    // Input of the vendor driver's I/O control; `length` is 0 for a transfer, 18 for the probe.
    static VendorBlock vendorBlock(uint8_t requestType, uint8_t request, uint16_t value, uint16_t index,
                                   uint16_t length);
    // Input of the audio driver's property request: header, a copy of the data, zero padding.
    static QByteArray propertyBlock(uint8_t requestType, uint8_t request, uint16_t value, uint16_t index,
                                    const uint8_t *data, uint32_t length);
    // The probe asking the audio driver whether it supports the vendor property set.
    static QByteArray supportQueryBlock();

    static void putGuid(uint8_t *to, const QUuid &guid);
};
