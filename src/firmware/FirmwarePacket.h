#pragma once

#include <QByteArray>
#include <QtGlobal>

// One unit sent to the earphones' serial bootloader: 0x69, a 16-bit word of data length (bits 0-12) and
// type (bits 13-15), a 24-bit address, the data and a CRC-32 of everything before it, all little-endian.
class FirmwarePacket
{
public:
    static constexpr int MAX_DATA = 1024;
    static constexpr int OVERHEAD = 10; // leading 6 bytes and the CRC
    static constexpr char MARK = 0x69;
    static constexpr int TYPE_PLAIN = 7;

    // data holds at most MAX_DATA bytes.
    static QByteArray build(int type, quint32 address, const char *data, int length);
};
