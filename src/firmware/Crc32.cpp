/*
 * Computes CRC-32 byte by byte from a table built at compile time; the two public variants differ
 * only in start value and final inversion.
 */
#include "Crc32.h"

#include <array>

namespace {

constexpr quint32 POLYNOMIAL = 0xEDB88320u;

// Entry i is the remainder of the single byte i. For 128, seven shifts leave 1 and the eighth
// gives POLYNOMIAL itself.
constexpr std::array<quint32, 256> makeTable()
{
    std::array<quint32, 256> table {};
    for (quint32 i = 0; i < 256; ++i) {
        quint32 value = i;
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1u) ? (value >> 1) ^ POLYNOMIAL : value >> 1;
        table[i] = value;
    }
    return table;
}

constexpr std::array<quint32, 256> GLOB_CrcTable = makeTable();

} // namespace

// Returns the raw register, so a result can be passed in again to continue over more data.
quint32 Crc32::update(quint32 crc, const char *data, int length)
{
    for (int i = 0; i < length; ++i)
        crc = GLOB_CrcTable[(crc ^ quint8(data[i])) & 0xFFu] ^ (crc >> 8);
    return crc;
}

quint32 Crc32::bootloader(const char *data, int length)
{
    return update(0, data, length);
}

quint32 Crc32::standard(const char *data, int length)
{
    return ~update(0xFFFFFFFFu, data, length);
}
