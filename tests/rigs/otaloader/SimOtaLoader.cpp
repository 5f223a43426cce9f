/*
 * Plays the loader's side of a firmware update over HID reports. Each request is checked for
 * framing and CRCs, counted per command to decide whether a fault applies, then carried out on a
 * sparse flash map and answered with a framed reply. An area command (0x120 or 0x122) must come
 * before the write (0x121) or read (0x123) that uses it. Most protocol errors are only noted in
 * m_problems and the request still runs, so a test can check them at the end.
 */
#include "SimOtaLoader.h"

#include <QStringList>

namespace {

// Report number 1, tag 4, command 2, flags 2, length 2 and header CRC 4 bytes.
constexpr int REQUEST_HEADER = 15;
constexpr quint16 REBOOT = 0x124;

// The usual CRC-32: reflected IEEE polynomial, start 0xFFFFFFFF, final inversion.
quint32 crc32(const char *data, int length)
{
    quint32 value = 0xFFFFFFFFu;
    for (int i = 0; i < length; ++i) {
        value ^= quint8(data[i]);
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1u) ? (value >> 1) ^ 0xEDB88320u : value >> 1;
    }
    return ~value;
}

// Little-endian, read from the highest byte down: 0x24 0x01 with two bytes gives 0x124.
quint32 word(const char *data, int bytes = 4)
{
    quint32 value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | quint8(data[i]);
    return value;
}

void append(QByteArray &out, quint32 value, int bytes = 4)
{
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

} // namespace

SimOtaLoader::SimOtaLoader()
    : SimHidDevice(Identity(0x0666, 0x0888, 0))
{
}

QByteArray SimOtaLoader::sampleImage(int size)
{
    QByteArray image(size, '\x5A');
    // Stores a little-endian word in place. The fields below reach byte 96, so an image needs more
    // than 96 bytes.
    const auto put = [&image](int at, quint32 value) {
        for (int i = 0; i < 4; ++i)
            image[at + i] = char((value >> (8 * i)) & 0xFF);
    };
    put(20, 96);
    put(24, 96);
    image[96] = '\0';
    put(28, 1);
    put(36, 0x10000000);
    put(40, quint32(size));
    return image;
}

void SimOtaLoader::setFault(quint16 command, Fault fault, int after)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Requests received before this call count too, as m_seen is not reset: with after 2 and two
    // already received, the next one meets the fault.
    m_faults[command] = { fault, after };
}

void SimOtaLoader::setChipId(quint32 chipId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_chipId = chipId;
}

void SimOtaLoader::setRestartedDongle(quint16 productId)
{
    // Takes no lock here, because both setters lock m_mutex themselves and it is not recursive.
    // Product id 0x43D4 is stored as 02 33 D4 43.
    setChipId(0x49004080);
    setFlash(0x3F000, QByteArray::fromHex("0233") + char(productId & 0xFF) + char(productId >> 8));
}

void SimOtaLoader::setRebootHook(std::function<void()> hook)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_rebootHook = std::move(hook);
}

void SimOtaLoader::setFlash(quint32 address, const QByteArray &bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (int i = 0; i < bytes.size(); ++i)
        m_flash[address + quint32(i)] = quint8(bytes.at(i));
}

QByteArray SimOtaLoader::flash(quint32 address, int length) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    QByteArray bytes(length, char(0xFF));
    // Only written bytes are in the map, so gaps keep the 0xFF fill: with bytes at 0x10 and 0x12,
    // reading three from 0x10 leaves 0xFF in the middle.
    for (auto it = m_flash.lower_bound(address); it != m_flash.end() && it->first < address + quint32(length); ++it)
        bytes[int(it->first - address)] = char(it->second);
    return bytes;
}

QVector<quint16> SimOtaLoader::commands() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_commands;
}

QStringList SimOtaLoader::problems() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_problems;
}

void SimOtaLoader::handleOutputReport(const QByteArray &report)
{
    // The lock is released once answerRequest() returns, so the hook may use the loader's methods.
    // A silenced reboot returns 0 and so does not run the hook.
    if (answerRequest(report) != REBOOT)
        return;
    std::function<void()> hook;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        hook = m_rebootHook;
    }
    if (hook)
        hook();
}

quint16 SimOtaLoader::answerRequest(const QByteArray &report)
{
    const char *bytes = report.constData();
    std::lock_guard<std::mutex> lock(m_mutex);
    // Without a whole header and the right tag nothing can be decoded, so the request is neither
    // listed in m_commands nor answered.
    if (report.size() < REQUEST_HEADER || bytes[0] != 0 || report.mid(1, 4) != "BUXX") {
        m_problems << QStringLiteral("malformed request %1").arg(QString::fromLatin1(report.left(16).toHex()));
        return 0;
    }
    const quint16 command = quint16(word(bytes + 5, 2));
    const int length = int(word(bytes + 9, 2));
    m_commands << command;
    if (bytes[7] != 0 || bytes[8] != (command == 0x110 ? 1 : 0))
        m_problems << QStringLiteral("command %1: flag bytes %2")
                          .arg(command, 0, 16)
                          .arg(QString::fromLatin1(report.mid(7, 2).toHex()));
    // The CRC covers the ten bytes from tag to length and leaves out the report number in front.
    if (crc32(bytes + 1, 10) != word(bytes + 11))
        m_problems << QStringLiteral("command %1: header CRC").arg(command, 0, 16);
    // The payload CRC is there only with a payload: 16 bytes make a request of 15 + 16 + 4 = 35
    // bytes, none makes 15.
    const int expectedSize = REQUEST_HEADER + length + (length > 0 ? 4 : 0);
    if (report.size() != expectedSize) {
        m_problems << QStringLiteral("command %1: %2 bytes, expected %3")
                          .arg(command, 0, 16)
                          .arg(report.size())
                          .arg(expectedSize);
        return 0;
    }
    if (length > 0 && crc32(bytes + REQUEST_HEADER, length) != word(bytes + REQUEST_HEADER + length))
        m_problems << QStringLiteral("command %1: payload CRC").arg(command, 0, 16);

    Fault fault = Fault::None;
    const auto found = m_faults.find(command);
    // Counts each well-framed request, faulty or not, so the first of a command is number 0.
    const int seen = m_seen[command]++;
    if (found != m_faults.end() && seen >= found->second.second)
        fault = found->second.first;
    if (fault == Fault::Silent)
        return 0;
    const QByteArray reply = answer(command, report.mid(REQUEST_HEADER, length), fault);
    queueInput(reply);
    return reply.isEmpty() ? 0 : command;
}

QByteArray SimOtaLoader::answer(quint16 command, const QByteArray &payload, Fault fault)
{
    QByteArray data;
    const char *in = payload.constData();
    switch (command) {
    case 0x110:
        append(data, 0x00010203);
        append(data, m_chipId);
        break;
    case 0x120:
    case 0x122:
        if (payload.size() != 16) {
            m_problems << QStringLiteral("command %1: area of %2 bytes").arg(command, 0, 16).arg(payload.size());
            break;
        }
        if (command == 0x120) {
            m_writeAt = word(in);
            // One past the last writable byte; the write command moves m_writeAt towards it.
            m_writeEnd = m_writeAt + word(in + 4);
            if (word(in + 8) != 256)
                m_problems << QStringLiteral("write block size %1").arg(word(in + 8));
        } else {
            m_readAt = word(in);
            m_readLength = word(in + 4);
        }
        break;
    case 0x121: {
        // With an area of 300 bytes at 0x1000, a first 256-byte write moves m_writeAt to 0x1100. A
        // second would pass the end at 0x112C, so it stores nothing and gets status 3.
        const bool inside = payload.size() <= 256 && m_writeAt + quint32(payload.size()) <= m_writeEnd;
        if (!inside)
            m_problems
                << QStringLiteral("write of %1 bytes outside the area at %2").arg(payload.size()).arg(m_writeAt, 0, 16);
        if (inside && fault != Fault::WriteStatus) {
            for (int i = 0; i < payload.size(); ++i)
                m_flash[m_writeAt + quint32(i)] = quint8(in[i]);
            m_writeAt += quint32(payload.size());
        }
        data.append(char(!inside ? 3 : fault == Fault::WriteStatus ? 5 : 0));
        break;
    }
    case 0x123:
        // Stops at 255 bytes because the reply gives its data length in a single byte. m_readAt
        // does not move, so repeating the command returns the same bytes.
        for (quint32 i = 0; i < m_readLength && i < 255; ++i) {
            const auto found = m_flash.find(m_readAt + i);
            data.append(char(found == m_flash.end() ? 0xFF : found->second));
        }
        break;
    case REBOOT:
        break;
    default:
        m_problems << QStringLiteral("unknown command %1").arg(command, 0, 16);
        return {};
    }

    const quint16 replyCommand = quint16(command + (fault == Fault::WrongCommand ? 0 : 0x100));
    QByteArray reply(fault == Fault::WrongTag ? "BUXY" : "BUXX");
    append(reply, replyCommand, 2);
    append(reply, 0, 2);
    reply.append(char(data.size()));
    reply.append('\0');
    // Flipping one bit is enough to make the CRC wrong. Replies have no report number, so the ten
    // covered bytes start at 0.
    append(reply, crc32(reply.constData(), 10) ^ (fault == Fault::HeaderCrc ? 1u : 0u));
    if (!data.isEmpty()) {
        reply += data;
        // The payload fault shows only on replies with data; area and reboot replies have none.
        append(reply, crc32(data.constData(), data.size()) ^ (fault == Fault::PayloadCrc ? 1u : 0u));
    }
    return reply;
}
