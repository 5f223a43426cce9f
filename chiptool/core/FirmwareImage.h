#pragma once

#include <QString>
#include <cstdint>
#include <vector>

// The 256 KB image that the flash sequences program, and the readers of raw (.bin) and Intel-HEX
// (.hex, .h00) files that fill it.
class FirmwareImage
{
public:
    enum class ReadResult { Ok, OpenFailed, Malformed, UnknownKind };

    static constexpr int Size = 262144;
    static constexpr int BuiltInSize = 30720;
    static constexpr int BuiltInPadding = 2048;

    FirmwareImage();

    void FillImage(uint8_t value);
    // Both readers return the checksum; `result` says why nothing was taken.
    uint16_t ReadBinFile(const QString &path, ReadResult *result = nullptr);
    uint16_t ReadHexFile(const QString &path, ReadResult *result = nullptr);
    // Picks the reader by the third character from the end of the name ("b" raw, "h" HEX).
    uint16_t readByName(const QString &path, ReadResult *result = nullptr);

    // Value of `count` hex digits; any other character counts as digit 0.
    static int HexValue(const char *chars, int count);
    static QString checksumText(uint16_t checksum);

    uint16_t checksum() const;
    uint8_t *data() { return m_buffer.data(); }
    const uint8_t *data() const { return m_buffer.data(); }
    int length() const { return m_length; }
    // The tool's built-in block followed by zeros; the length is left alone.
    void loadBuiltIn();

    QString fileName() const { return m_fileName; }
    void setFileName(const QString &name) { m_fileName = name; }
    bool ready() const { return m_ready; }
    void setReady(bool ready) { m_ready = ready; }

private:
    std::vector<uint8_t> m_buffer;
    int m_length = 0;
    QString m_fileName;
    bool m_ready = false;
};
