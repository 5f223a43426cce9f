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

// Deflates the rows as PNG filter type 2 ("Up") prescribes, a filter byte and then each byte minus the one above
// it, one row at a time so that no copy of the whole picture is made. Empty when zlib fails.
QByteArray upFilteredAndDeflated(const QImage &image)
{
    const int rowBytes = image.width() * 3;
    QByteArray above(rowBytes, 0);
    QByteArray current(rowBytes, Qt::Uninitialized);
    QByteArray filtered(rowBytes + 1, Qt::Uninitialized);
    QByteArray packed;
    z_stream stream {};
    if (deflateInit(&stream, Z_BEST_SPEED) != Z_OK)
        return packed;
    char chunk[64 * 1024];
    bool ok = true;
    for (int y = 0; y < image.height() && ok; ++y) {
        const auto *pixels = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        auto *rgb = reinterpret_cast<uchar *>(current.data());
        for (int x = 0; x < image.width(); ++x) {
            rgb[3 * x] = uchar(qRed(pixels[x]));
            rgb[3 * x + 1] = uchar(qGreen(pixels[x]));
            rgb[3 * x + 2] = uchar(qBlue(pixels[x]));
        }
        const auto *up = reinterpret_cast<const uchar *>(above.constData());
        auto *out = reinterpret_cast<uchar *>(filtered.data());
        out[0] = 2;
        for (int i = 0; i < rowBytes; ++i)
            out[i + 1] = uchar(rgb[i] - up[i]);
        above.swap(current);
        const bool last = y == image.height() - 1;
        stream.next_in = out;
        stream.avail_in = uInt(filtered.size());
        do {
            stream.next_out = reinterpret_cast<Bytef *>(chunk);
            stream.avail_out = sizeof(chunk);
            const int result = deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            ok = result == Z_OK || result == Z_STREAM_END || result == Z_BUF_ERROR;
            packed.append(chunk, int(sizeof(chunk) - stream.avail_out));
        } while (ok && stream.avail_out == 0);
    }
    deflateEnd(&stream);
    return ok ? packed : QByteArray();
}

} // namespace

bool write(const QImage &image, const QString &path)
{
    // A rendered window is premultiplied ARGB; opaque, its pixels are the colours themselves.
    const bool direct = image.format() == QImage::Format_ARGB32_Premultiplied || image.format() == QImage::Format_RGB32
        || image.format() == QImage::Format_ARGB32;
    const QImage rgb = direct ? image : image.convertToFormat(QImage::Format_RGB32);
    const QByteArray packed = upFilteredAndDeflated(rgb);
    if (packed.isEmpty())
        return false;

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
