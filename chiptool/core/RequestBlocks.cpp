/*
 * Lays out the raw byte blocks that wrap one control request, one form for each driver. The vendor
 * form is a fixed 24 bytes with its fields from offset 4; the property form starts with a GUID and
 * flags and carries the data behind its header. Multi-byte fields are written little-endian,
 * whatever the host's byte order.
 */
#include "RequestBlocks.h"

#include "Rv5920Protocol.h"

#include <QtEndian>
#include <cstring>
#include <vector>

RequestBlocks::VendorBlock RequestBlocks::vendorBlock(uint8_t requestType, uint8_t request, uint16_t value,
                                                      uint16_t index, uint16_t length)
{
    VendorBlock block {};
    block[4] = requestType;
    block[5] = request;
    qToLittleEndian<uint16_t>(value, block.data() + 6);
    qToLittleEndian<uint16_t>(index, block.data() + 8);
    qToLittleEndian<uint16_t>(length, block.data() + 10);
    return block;
}

QByteArray RequestBlocks::propertyBlock(uint8_t requestType, uint8_t request, uint16_t value, uint16_t index,
                                        const uint8_t *data, uint32_t length)
{
    // Never under 48 bytes: length 0 or 1 gives 48, length 64 gives 111. The vector starts zeroed,
    // so the gaps between the fields stay 0.
    std::vector<uint8_t> block(qMax<uint32_t>(length + 47, 48), 0);
    uint8_t *b = block.data();
    putGuid(b, Rv5920::GLOB_VendorPropertySet);
    qToLittleEndian<uint32_t>(Rv5920::KsPropertyControl, b + 16);
    qToLittleEndian<uint32_t>((requestType & 0x80) ? Rv5920::KsTypeGet : Rv5920::KsTypeSet, b + 20);
    b[24] = 0x20;
    b[25] = request;
    qToLittleEndian<uint16_t>(value, b + 26);
    qToLittleEndian<uint16_t>(index, b + 28);
    qToLittleEndian<uint32_t>(length, b + 36);
    if (length > 0 && data != nullptr) {
        std::memcpy(b + Rv5920::KsHeaderSize, data, length);
    }
    return QByteArray(reinterpret_cast<const char *>(b), int(block.size()));
}

QByteArray RequestBlocks::supportQueryBlock()
{
    uint8_t b[24] = {};
    putGuid(b, Rv5920::GLOB_VendorPropertySet);
    qToLittleEndian<uint32_t>(Rv5920::KsTypeSetSupport, b + 20);
    return QByteArray(reinterpret_cast<const char *>(b), sizeof b);
}

void RequestBlocks::putGuid(uint8_t *to, const QUuid &guid)
{
    // The first three GUID fields are integers and need a fixed byte order; data4 is already a
    // byte array.
    qToLittleEndian<uint32_t>(guid.data1, to);
    qToLittleEndian<uint16_t>(guid.data2, to + 4);
    qToLittleEndian<uint16_t>(guid.data3, to + 6);
    std::memcpy(to + 8, guid.data4, 8);
}
