#pragma once

#include <QByteArray>
#include <QtGlobal>

// The reflected CRC-32 of the IEEE 802.3 polynomial, with the start value and final inversion that each
// loader expects.
class Crc32
{
public:
    // Start value 0, no final inversion: what the earphones' serial bootloader checks.
    static quint32 bootloader(const char *data, int length);
    static quint32 bootloader(const QByteArray &data) { return bootloader(data.constData(), data.size()); }
    // The usual CRC-32 (start 0xFFFFFFFF, final inversion): what the dongles' loader checks.
    static quint32 standard(const char *data, int length);
    static quint32 standard(const QByteArray &data) { return standard(data.constData(), data.size()); }

private:
    static quint32 update(quint32 crc, const char *data, int length);
};
