#include "FirmwareImage.h"

#include <QDebug>
#include <QFile>
#include <algorithm>

namespace {

constexpr int RecordData = 0x00;
constexpr int RecordEnd = 0x01;
constexpr int RecordExtendedSegment = 0x02;
constexpr int RecordStartSegment = 0x03;
constexpr int RecordExtendedLinear = 0x04;
constexpr int RecordStartLinear = 0x05;
// Longest record text: ':' and 2 x (5 + 255) digits; longer lines are cut there and then refused.
constexpr int MaxLineLength = 1024;

int hexDigit(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

// One record's text after the ':' as bytes; empty when a character is no hex digit or the
// digits are odd in number.
QByteArray recordBytes(const QByteArray &text)
{
    QByteArray bytes;
    if (text.size() % 2 != 0) {
        return bytes;
    }
    for (int i = 0; i < text.size(); i += 2) {
        const int high = hexDigit(text[i]);
        const int low = hexDigit(text[i + 1]);
        if (high < 0 || low < 0) {
            return {};
        }
        bytes.append(char(high << 4 | low));
    }
    return bytes;
}

// Reads one line ended by LF, CR LF or a bare CR; false at the end of the file.
bool readTextLine(QIODevice &file, QByteArray &line)
{
    line.clear();
    char c = 0;
    if (!file.getChar(&c)) {
        return false;
    }
    while (c != '\n' && line.size() < MaxLineLength) {
        if (c == '\r') {
            char next = 0;
            if (file.getChar(&next) && next != '\n') {
                file.ungetChar(next);
            }
            break;
        }
        line.append(c);
        if (!file.getChar(&c)) {
            break;
        }
    }
    return true;
}

} // namespace

FirmwareImage::FirmwareImage()
    : m_buffer(Size, 0xFF)
{
}

void FirmwareImage::FillImage(uint8_t value)
{
    std::fill(m_buffer.begin(), m_buffer.end(), value);
}

uint16_t FirmwareImage::checksum() const
{
    uint16_t sum = 0;
    for (int i = 0; i < m_length; ++i) {
        sum = uint16_t(sum + m_buffer[size_t(i)]);
    }
    return sum;
}

QString FirmwareImage::checksumText(uint16_t checksum)
{
    return QStringLiteral("Checksum : 0x") + QStringLiteral("%1").arg(checksum, 4, 16, QLatin1Char('0')).toUpper();
}

int FirmwareImage::HexValue(const char *chars, int count)
{
    int value = 0;
    for (int i = 0; i < count; ++i) {
        value = value * 16 + qMax(0, hexDigit(chars[i]));
    }
    return value;
}

void FirmwareImage::loadBuiltIn()
{
    // No factory image ships with this build: the block is that of an erased flash.
    std::fill(m_buffer.begin(), m_buffer.begin() + BuiltInSize, uint8_t(0xFF));
    std::fill(m_buffer.begin() + BuiltInSize, m_buffer.begin() + BuiltInSize + BuiltInPadding, uint8_t(0));
}

uint16_t FirmwareImage::ReadBinFile(const QString &path, ReadResult *result)
{
    FillImage(0xFF);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning() << "Image: cannot open" << path << file.errorString();
        if (result) {
            *result = ReadResult::OpenFailed;
        }
        return 0;
    }
    const qint64 read = file.read(reinterpret_cast<char *>(m_buffer.data()), Size);
    m_length = int(qMax<qint64>(0, read));
    if (result) {
        *result = ReadResult::Ok;
    }
    return checksum();
}

uint16_t FirmwareImage::ReadHexFile(const QString &path, ReadResult *result)
{
    FillImage(0xFF);
    QFile file(path);
    // Binary mode: the line reader takes LF, CR LF and a bare CR alike.
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning() << "Image: cannot open" << path << file.errorString();
        if (result) {
            *result = ReadResult::OpenFailed;
        }
        return 0;
    }
    // Every record is checked before anything counts, so a damaged file never reaches the flash.
    const auto refuse = [&](int line, const char *why) {
        qWarning() << "Image: refused" << path << "line" << line << why;
        FillImage(0xFF);
        m_length = 0;
        if (result) {
            *result = ReadResult::Malformed;
        }
        return uint16_t(0);
    };
    int end = 0;
    int lineNumber = 0;
    bool ended = false;
    QByteArray line;
    while (!ended && readTextLine(file, line)) {
        ++lineNumber;
        line = line.trimmed();
        if (line.isEmpty()) {
            continue;
        }
        if (line[0] != ':') {
            return refuse(lineNumber, "not a record");
        }
        const QByteArray record = recordBytes(line.mid(1));
        if (record.size() < 5 || record.size() != 5 + uint8_t(record[0])) {
            return refuse(lineNumber, "bad record length");
        }
        uint8_t sum = 0;
        for (char c : record) {
            sum = uint8_t(sum + uint8_t(c));
        }
        if (sum != 0) {
            return refuse(lineNumber, "bad checksum");
        }
        const int count = uint8_t(record[0]);
        const int address = uint8_t(record[1]) << 8 | uint8_t(record[2]);
        switch (uint8_t(record[3])) {
        case RecordData:
            std::copy_n(reinterpret_cast<const uint8_t *>(record.constData()) + 4, count, m_buffer.begin() + address);
            end = qMax(end, address + count);
            break;
        case RecordEnd:
            ended = true;
            break;
        case RecordExtendedSegment:
        case RecordExtendedLinear:
            // Addresses are 16 bits here: only a zero base keeps the data where it belongs.
            if (count != 2 || record[4] != 0 || record[5] != 0) {
                return refuse(lineNumber, "address beyond 64 KB");
            }
            break;
        case RecordStartSegment:
        case RecordStartLinear:
            // A start address means nothing to a flash image.
            break;
        default:
            return refuse(lineNumber, "unknown record type");
        }
    }
    // A file cut short (say, during a copy) lacks its end record and would program part of an image.
    if (!ended) {
        return refuse(lineNumber, "no end record");
    }
    m_length = end;
    if (result) {
        *result = ReadResult::Ok;
    }
    return checksum();
}

uint16_t FirmwareImage::readByName(const QString &path, ReadResult *result)
{
    const QChar kind = path.size() >= 3 ? path.at(path.size() - 3).toLower() : QChar();
    if (kind == QLatin1Char('b')) {
        return ReadBinFile(path, result);
    }
    if (kind == QLatin1Char('h')) {
        return ReadHexFile(path, result);
    }
    if (result) {
        *result = ReadResult::UnknownKind;
    }
    return 0;
}
