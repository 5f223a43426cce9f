#include "OpaquePng.h"

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QString>

#include <zlib.h>

namespace OpaquePng {

namespace {

void appendBigEndian(QByteArray &out, quint32 value)
{
    const char bytes[4] = { char(value >> 24), char(value >> 16), char(value >> 8), char(value) };
    out.append(bytes, 4);
}

void appendChunk(QByteArray &out, const char *type, const QByteArray &data)
{
    appendBigEndian(out, quint32(data.size()));
    const int start = out.size();
    out.append(type, 4);
    out.append(data);
    const auto *typed = reinterpret_cast<const Bytef *>(out.constData() + start);
    appendBigEndian(out, quint32(crc32(0, typed, uInt(out.size() - start))));
}

// The rows as PNG filter type 2 ("Up") prescribes: a filter byte, then each byte minus the one above it.
QByteArray upFilteredRows(const QImage &image)
{
    const int rowBytes = image.width() * 3;
    QByteArray rows(qsizetype(rowBytes + 1) * image.height(), Qt::Uninitialized);
    QByteArray above(rowBytes, 0);
    QByteArray current(rowBytes, Qt::Uninitialized);
    auto *out = reinterpret_cast<uchar *>(rows.data());
    for (int y = 0; y < image.height(); ++y) {
        const auto *pixels = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        auto *rgb = reinterpret_cast<uchar *>(current.data());
        for (int x = 0; x < image.width(); ++x) {
            rgb[3 * x] = uchar(qRed(pixels[x]));
            rgb[3 * x + 1] = uchar(qGreen(pixels[x]));
            rgb[3 * x + 2] = uchar(qBlue(pixels[x]));
        }
        const auto *up = reinterpret_cast<const uchar *>(above.constData());
        *out++ = 2;
        for (int i = 0; i < rowBytes; ++i)
            *out++ = uchar(rgb[i] - up[i]);
        above.swap(current);
    }
    return rows;
}

} // namespace

bool write(const QImage &image, const QString &path)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const QByteArray rows = upFilteredRows(rgb);
    uLongf packedSize = compressBound(uLong(rows.size()));
    QByteArray packed(int(packedSize), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef *>(packed.data()), &packedSize,
                  reinterpret_cast<const Bytef *>(rows.constData()), uLong(rows.size()), Z_BEST_SPEED)
        != Z_OK)
        return false;
    packed.truncate(int(packedSize));

    QByteArray header;
    appendBigEndian(header, quint32(rgb.width()));
    appendBigEndian(header, quint32(rgb.height()));
    // 8 bits per sample, colour type 2 (RGB), deflate, adaptive filtering, no interlace.
    header.append("\x08\x02\x00\x00\x00", 5);
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", packed);
    appendChunk(png, "IEND", QByteArray());

    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(png) == png.size();
}

} // namespace OpaquePng
