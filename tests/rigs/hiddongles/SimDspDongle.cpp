/*
 * Simulates a HID dongle whose reports carry a four-byte header (the tag 'K', direction, command,
 * length) and a payload. handleCommand sends direction 0x01 to applyWrite and answers direction
 * 0x80 with a payload from answerRead. Both work on the state that the test's setters and getters
 * use, and one mutex guards it, so tests and the report handler may run on different threads.
 * Written bands take effect in two steps: command 0x09 stores them, and 0x0A copies them to the
 * played set.
 */
#include "SimDspDongle.h"

namespace {

constexpr int HEADER_LENGTH = 4;
constexpr int PAYLOAD_LENGTH = 60;
constexpr int FLASH_DATA = 56;

// Reads four bytes from at, lowest first: 00 01 00 00 gives 0x100. The quint8 cast keeps a byte
// such as 0x80 from being sign-extended over the higher bits. The caller must make sure that at +
// 3 is inside the array.
quint32 le32(const QByteArray &bytes, int at)
{
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | quint8(bytes.at(at + i));
    return value;
}

} // namespace

SimDspDongle::SimDspDongle(quint16 productId, int interfaceNumber)
    : SimHidDongle([&] {
        // The base class takes the finished identity as its argument, so a lambda called on the
        // spot fills it in before the base is constructed.
        Identity id(0x3302, productId, interfaceNumber);
        id.manufacturer = QStringLiteral("Wendmoor");
        id.product = QStringLiteral("DSP Dongle");
        id.serialNumber = QStringLiteral("D0001");
        return id;
    }())
{
}

void SimDspDongle::setSetting(quint8 command, quint8 value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_settings[command] = value;
}

quint8 SimDspDongle::setting(quint8 command) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_settings.value(command);
}

void SimDspDongle::setBalance(int channel, quint8 attenuation)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_balance[channel & 1] = attenuation;
}

quint8 SimDspDongle::balance(int channel) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_balance[channel & 1];
}

void SimDspDongle::setBand(int band, const QByteArray &bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Shorter input is padded with zeros and longer input is cut, so a stored band has exactly
    // BAND_BYTES bytes.
    m_bands[band] = bytes.leftJustified(BAND_BYTES, '\0', true);
    // Unlike a write by report, a band set by the test is played at once, without command 0x0A.
    m_playedBands[band] = m_bands[band];
}

QByteArray SimDspDongle::band(int band) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bands.value(band, QByteArray(BAND_BYTES, '\0'));
}

QByteArray SimDspDongle::playedBand(int band) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_playedBands.value(band, QByteArray(BAND_BYTES, '\0'));
}

void SimDspDongle::setChipVersion(const QByteArray &threeChars)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_chipVersion = threeChars.leftJustified(3, '\0', true);
}

void SimDspDongle::setChipId(quint32 chipId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_chipId = chipId;
}

void SimDspDongle::setRestartHook(std::function<void()> hook)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_restartHook = std::move(hook);
}

QByteArray SimDspDongle::flash(quint32 address, int length) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    QByteArray bytes;
    // Addresses that were never written read as 0xFF, here and in answerRead.
    for (int i = 0; i < length; ++i)
        bytes.append(char(m_flash.value(address + quint32(i), 0xFF)));
    return bytes;
}

void SimDspDongle::handleCommand(const QByteArray &report)
{
    if (report.size() < 5 || report.at(0) != 'K')
        return;
    const quint8 direction = quint8(report.at(1));
    const quint8 command = quint8(report.at(2));
    // Padded so that a short report reads as zeros.
    const QByteArray request = report.mid(HEADER_LENGTH).leftJustified(PAYLOAD_LENGTH, '\0');
    if (direction == 0x01) {
        applyWrite(command, request);
        if (command == 0xFF) {
            std::function<void()> hook;
            {
                // The hook is copied under the lock but called after it is released. std::mutex is
                // not recursive, so a hook that calls setBand or another locking method would
                // otherwise deadlock.
                std::lock_guard<std::mutex> lock(m_mutex);
                hook = m_restartHook;
            }
            if (hook)
                hook();
        }
        return;
    }
    if (direction != 0x80)
        return;
    QByteArray payload(PAYLOAD_LENGTH, '\0');
    answerRead(command, request, payload);
    reply(report.left(HEADER_LENGTH) + payload);
}

void SimDspDongle::answerRead(quint8 command, const QByteArray &request, QByteArray &payload)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    switch (command) {
    case 0x02:
    case 0x03:
        // These two commands carry their value in payload byte 1, both here and in applyWrite; the
        // default case uses byte 0.
        payload[1] = char(m_settings.value(command));
        break;
    case 0x09:
        payload.replace(4, BAND_BYTES, m_bands.value(quint8(request.at(1)), QByteArray(BAND_BYTES, '\0')));
        break;
    case 0x0C:
        payload.replace(0, 3, m_chipVersion);
        break;
    case 0x0D: {
        const quint32 address = le32(request, 0);
        // The address is echoed before the data: 4 + 56 bytes fill the 60-byte payload exactly.
        payload.replace(0, 4, request.left(4));
        for (int i = 0; i < FLASH_DATA; ++i)
            payload[4 + i] = char(m_flash.value(address + quint32(i), 0xFF));
        break;
    }
    case 0x0E:
        // Lowest byte first, so the id 0x11223344 is sent as 44 33 22 11.
        for (int i = 0; i < 4; ++i)
            payload[i] = char(m_chipId >> (8 * i));
        break;
    case 0x16:
        payload[2] = char(m_balance[request.at(0) & 1]);
        break;
    default:
        payload[0] = char(m_settings.value(command));
        break;
    }
}

void SimDspDongle::applyWrite(quint8 command, const QByteArray &request)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    switch (command) {
    case 0x02:
    case 0x03:
        m_settings[command] = quint8(request.at(1));
        break;
    case 0x09:
        // Only the stored band changes; playedBand() returns the old bytes until 0x0A arrives.
        m_bands[quint8(request.at(1))] = request.mid(4, BAND_BYTES).leftJustified(BAND_BYTES, '\0', true);
        break;
    case 0x0D: {
        // The report does not say how much of its data is meant, so the device takes all of it.
        const quint32 address = le32(request, 0);
        for (int i = 0; i < FLASH_DATA; ++i)
            m_flash[address + quint32(i)] = quint8(request.at(4 + i));
        break;
    }
    case 0x16:
        m_balance[request.at(0) & 1] = quint8(request.at(2));
        break;
    case 0x0A:
        m_playedBands = m_bands;
        break;
    case 0x01: // save, commit and restart change nothing kept here; tests read them from writes()
    case 0x04:
    case 0xFF:
        break;
    default:
        m_settings[command] = quint8(request.at(0));
        break;
    }
}

bool SimDspDongle::setsValue(const QByteArray &report) const
{
    return report.size() > 1 && report.at(0) == 'K' && quint8(report.at(1)) == 0x01;
}

// Only the tag comes back for sure, not the direction, command and length byte.
void SimDspDongle::dropEcho(QByteArray &reply) const
{
    // Starts at 1 so that the tag in byte 0 survives. The reply must have at least four bytes;
    // those from handleCommand have 64.
    for (int i = 1; i < HEADER_LENGTH; ++i)
        reply[i] = 0;
}
