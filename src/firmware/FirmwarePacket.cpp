/*
 * Lays out one bootloader packet in a single buffer and closes it with the CRC of the bytes
 * already written.
 */
#include "FirmwarePacket.h"

#include "Crc32.h"

#include <cstring>

QByteArray FirmwarePacket::build(int type, quint32 address, const char *data, int length)
{
    Q_ASSERT(length >= 0 && length <= MAX_DATA);
    QByteArray packet(OVERHEAD + length, Qt::Uninitialized);
    char *out = packet.data();
    // Length 1024 with type 7 gives 0x0400 | 0xE000 = 0xE400, sent as 00 E4.
    const quint16 word = quint16((length & 0x1FFF) | ((type & 0x7) << 13));
    out[0] = MARK;
    out[1] = char(word & 0xFF);
    out[2] = char(word >> 8);
    out[3] = char(address & 0xFF);
    out[4] = char((address >> 8) & 0xFF);
    out[5] = char((address >> 16) & 0xFF);
    if (length > 0)
        memcpy(out + 6, data, size_t(length));
    const quint32 crc = Crc32::bootloader(out, 6 + length);
    for (int i = 0; i < 4; ++i)
        out[6 + length + i] = char((crc >> (8 * i)) & 0xFF);
    return packet;
}
