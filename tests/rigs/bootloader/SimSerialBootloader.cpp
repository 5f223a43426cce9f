/*
 * Plays the device side of a serial flashing protocol. The pseudo-terminal hands received bytes to
 * respond(), which cuts them into command words and packets and passes these to answerCommand() or
 * answerPacket(), whose replies go back together. Both record what happened, apply a fault if one
 * is set and update the session that the next message is judged by. Tests set faults and hooks and
 * read the records from other threads, so this state is guarded by m_mutex, which is released
 * before a hook runs.
 */
#include "SimSerialBootloader.h"

#include "SimUsbPlaces.h"

#include <algorithm>
#include <utility>

namespace {

struct CommandWord
{
    SimSerialBootloader::Step step;
    QByteArray bytes;
};

// The first bytes differ from each other and from PACKET_MARK, because respond() tells messages
// apart by that byte alone. Lengths are given explicitly since one command contains zero bytes,
// which would end a plain string. The literals are split after a hex escape because a following
// letter such as the C of CHP would be read as another hex digit.
const CommandWord GLOB_Commands[] = {
    { SimSerialBootloader::Step::Handshake,
      QByteArray("\x1E"
                 "KTM",
                 4) },
    { SimSerialBootloader::Step::ChipId,
      QByteArray("\xD2"
                 "CHP",
                 4) },
    { SimSerialBootloader::Step::SetParameters, QByteArray("\x2D\x29\x00\x10\x0E\x15\x00\x60\x00\xBC", 10) },
    { SimSerialBootloader::Step::SwitchClock,
      QByteArray("\x3C"
                 "PWO",
                 4) },
    { SimSerialBootloader::Step::StartProgramming, QByteArray("KSTA", 4) },
    { SimSerialBootloader::Step::Stop,
      QByteArray("\x96"
                 "STP",
                 4) },
    { SimSerialBootloader::Step::Reset, QByteArray("ZRST", 4) },
};

constexpr char PACKET_MARK = 0x69;
constexpr int PAGE = 1024;
constexpr int HEADER = 16;

// The bootloader's own CRC: reflected IEEE polynomial, start 0, no final inversion.
quint32 crc(const char *data, int length)
{
    quint32 value = 0;
    for (int i = 0; i < length; ++i) {
        value ^= quint8(data[i]);
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1u) ? (value >> 1) ^ 0xEDB88320u : value >> 1;
    }
    return value;
}

// Takes at most four bytes, lowest first: 34 12 gives 0x1234. The cast to quint8 stops a byte
// above 0x7F from being sign-extended over the higher bits.
quint32 littleEndian(const char *data, int bytes)
{
    quint32 value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | quint8(data[i]);
    return value;
}

} // namespace

// The size must be at least 16, as byte 15 is always written. The i / 251 term keeps pages from
// being alike: page 0 starts with 0, page 1 (i = 1024) with (7168 + 4) & 0xFF = 4, so swapped
// pages show up in a comparison.
QByteArray SimSerialBootloader::sampleImage(int size)
{
    QByteArray image(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        image[i] = char((i * 7 + i / 251) & 0xFF);
    image[15] = '0';
    return image;
}

SimSerialBootloader::SimSerialBootloader(std::shared_ptr<SimBootloaderPortList> ports)
    : m_ports(ports ? std::move(ports) : std::make_shared<SimBootloaderPortList>())
{
}

SimSerialBootloader::~SimSerialBootloader()
{
    SimUsbPlaces::instance().forgetPort(m_peer.slavePath());
}

bool SimSerialBootloader::open()
{
    if (!m_peer.open())
        return false;
    m_peer.setResponder([this](QByteArray &pending) { return respond(pending); });
    return true;
}

void SimSerialBootloader::setPresent(bool present, SimBootloaderPortList::Place place)
{
    // The port list takes its own mutex inside this one. Keep that order: nothing that holds the
    // list's lock may call back into this class.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_present = present;
    m_ports->setPresent(m_peer.slavePath(), present, place);
    showUsbPlace();
}

void SimSerialBootloader::setUsbPlace(const QString &place)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_usbPlace = place;
    showUsbPlace();
}

void SimSerialBootloader::showUsbPlace() const
{
    SimUsbPlaces::instance().setPortPlace(m_peer.slavePath(), m_present ? m_usbPlace : QString());
}

// A fault stays in force until it is replaced, for instance by Fault::None. There is one entry per
// step, so a second DataPacket fault replaces the first together with its packet index.
void SimSerialBootloader::setFault(Step step, Fault fault, int packetIndex)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_faults[step] = fault;
    if (step == Step::DataPacket)
        m_faultPacket = packetIndex;
}

void SimSerialBootloader::setPacketHook(std::function<void(int)> hook)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_packetHook = std::move(hook);
}

void SimSerialBootloader::setResetHook(std::function<void()> hook)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_resetHook = std::move(hook);
}

std::vector<SimSerialBootloader::Step> SimSerialBootloader::steps() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_steps;
}

int SimSerialBootloader::count(Step step) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return int(std::count(m_steps.begin(), m_steps.end(), step));
}

QStringList SimSerialBootloader::problems() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_problems;
}

QByteArray SimSerialBootloader::image() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_image;
}

quint32 SimSerialBootloader::addressBase() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_base;
}

std::vector<int> SimSerialBootloader::packetTypes() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_types;
}

// The caller holds m_mutex. With a DataPacket fault set for packet 3, index 3 gets the fault and
// index 2 gets None; with -1 every data packet gets it.
SimSerialBootloader::Fault SimSerialBootloader::faultFor(Step step, int packetIndex) const
{
    const auto found = m_faults.find(step);
    if (found == m_faults.end())
        return Fault::None;
    if (step == Step::DataPacket && m_faultPacket >= 0 && m_faultPacket != packetIndex)
        return Fault::None;
    return found->second;
}

// Consumes complete messages from the front of pending. An incomplete one ends the loop and stays
// there, to be completed by the bytes of a later call.
QByteArray SimSerialBootloader::respond(QByteArray &pending)
{
    QByteArray reply;
    while (!pending.isEmpty()) {
        if (pending.at(0) == PACKET_MARK) {
            if (pending.size() < 3)
                break;
            // The low 13 bits of this field are the data length and the top 3 the packet type.
            // Bytes 00 E4 read as 0xE400: length 0x400 = 1024, type 7. The other 10 bytes are
            // mark, length field, 3 address bytes and 4 CRC bytes, so this packet takes 1034.
            const int length = int(littleEndian(pending.constData() + 1, 2) & 0x1FFF);
            const int total = 10 + length;
            if (pending.size() < total)
                break;
            const QByteArray packet = pending.left(total);
            pending.remove(0, total);
            reply += answerPacket(packet);
            continue;
        }
        const CommandWord *match = nullptr;
        for (const CommandWord &command : GLOB_Commands) {
            if (command.bytes.at(0) == pending.at(0))
                match = &command;
        }
        if (!match) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_problems << QStringLiteral("unknown byte %1").arg(quint8(pending.at(0)), 2, 16, QLatin1Char('0'));
            // Dropping a single byte lets the reader find the next message start after stray
            // input.
            pending.remove(0, 1);
            continue;
        }
        if (pending.size() < match->bytes.size())
            break;
        const QByteArray bytes = pending.left(match->bytes.size());
        pending.remove(0, match->bytes.size());
        reply += answerCommand(match->step, bytes);
    }
    return reply;
}

QByteArray SimSerialBootloader::answerCommand(Step step, const QByteArray &bytes)
{
    Fault fault;
    std::function<void()> resetHook;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_steps.push_back(step);
        fault = faultFor(step, -1);
        if (step == Step::Reset)
            resetHook = m_resetHook;
        for (const CommandWord &command : GLOB_Commands) {
            // Only the first byte was matched so far. A command with wrong later bytes is noted in
            // problems() but still answered as if it were right.
            if (command.step == step && command.bytes != bytes)
                m_problems << QStringLiteral("wrong command bytes %1").arg(QString::fromLatin1(bytes.toHex()));
        }
        // A handshake opens a new session, as after the chip's reset.
        if (step == Step::Handshake) {
            // Steps, problems and faults outlive the session, so a test can look at several
            // attempts together. The session changes even when a fault then refuses the handshake.
            m_started = false;
            m_nextPacket = 0;
            m_base = 0;
            m_types.clear();
            m_image.clear();
        }
        if (step == Step::StartProgramming)
            m_started = true;
    }
    switch (fault) {
    case Fault::Silent:
        return {};
    case Fault::HangUp:
        m_peer.hangUp();
        return {};
    case Fault::Refuse:
        return QByteArrayLiteral("n");
    case Fault::None:
        break;
    }
    // Called without the lock, so the hook may use methods such as setPresent(), which would
    // otherwise deadlock on m_mutex.
    if (resetHook)
        resetHook();
    return step == Step::ChipId ? QByteArrayLiteral("\x20\x25\x04\x01") : QByteArrayLiteral("x");
}

QByteArray SimSerialBootloader::answerPacket(const QByteArray &packet)
{
    static const QByteArray accept = QByteArrayLiteral("\xA5\x5A");
    static const QByteArray refuse = QByteArrayLiteral("\x5A\x5A");
    const char *bytes = packet.constData();
    const int length = packet.size() - 10;
    const int type = int(quint8(bytes[2]) >> 5);
    const quint32 address = littleEndian(bytes + 3, 3);
    // The CRC covers everything before it, from the mark to the last data byte.
    const bool crcGood = crc(bytes, 6 + length) == littleEndian(bytes + 6 + length, 4);
    const QByteArray data = packet.mid(6, length);

    std::function<void(int)> hook;
    int index = -1;
    Fault fault = Fault::None;
    bool good = true;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto problem = [&](const QString &text) {
            m_problems << text;
            good = false;
        };
        if (!crcGood)
            problem(QStringLiteral("bad CRC at %1").arg(address, 0, 16));
        if (!m_started)
            problem(QStringLiteral("packet before programming started"));
        // A header packet may come before the data, at 0 or 0x8000, or after it, at the base the
        // data used. Anything else is judged as a data packet.
        const bool header
            = length == HEADER && type == 7 && (m_nextPacket > 0 ? address == m_base : (address & ~0x8000u) == 0);
        if (header) {
            if (m_nextPacket == 0)
                m_base = address;
            m_steps.push_back(Step::HeaderPacket);
            fault = faultFor(Step::HeaderPacket, -1);
        } else {
            index = m_nextPacket;
            m_steps.push_back(Step::DataPacket);
            fault = faultFor(Step::DataPacket, index);
            if (index == 0)
                m_base = address - HEADER;
            // Packet 0 starts behind the 16-byte header, later ones on page boundaries: with base
            // 0x8000, packets 0, 1 and 2 belong at 0x8010, 0x8400 and 0x8800.
            const quint32 expected = m_base + quint32(index == 0 ? HEADER : index * PAGE);
            // For packet 0 the base was just derived from its own address, so only the base test
            // can reject it: address 0 wraps to base 0xFFFFFFF0 and is refused.
            if ((m_base != 0 && m_base != 0x8000) || address != expected)
                problem(
                    QStringLiteral("packet %1 at %2, expected %3").arg(index).arg(address, 0, 16).arg(expected, 0, 16));
            // Type 1 is expected at packets 0, 32, 64 and so on, once per 32 pages; those between
            // have type 7.
            if (type != (index % 32 == 0 ? 1 : 7))
                problem(QStringLiteral("packet %1 has type %2").arg(index).arg(type));
            if (length > PAGE || (index > 0 && length == 0))
                problem(QStringLiteral("packet %1 carries %2 bytes").arg(index).arg(length));
            m_types.push_back(type);
            // Refused packets use up an index too, so the next data packet is checked against the
            // following page.
            ++m_nextPacket;
            hook = m_packetHook;
        }
        if (good && fault == Fault::None)
            store(address, data);
    }
    if (hook)
        hook(index);
    switch (fault) {
    case Fault::Silent:
        return {};
    case Fault::HangUp:
        m_peer.hangUp();
        return {};
    case Fault::Refuse:
        return refuse;
    case Fault::None:
        break;
    }
    return good ? accept : refuse;
}

// The caller holds m_mutex and has checked the address. If data comes before the header, packet 0
// lands at offset 16 and the gap is filled with zeros, which the header later overwrites without
// changing the size.
void SimSerialBootloader::store(quint32 address, const QByteArray &data)
{
    const int offset = int(address - m_base);
    if (m_image.size() < offset + data.size())
        m_image.append(QByteArray(offset + data.size() - m_image.size(), '\0'));
    m_image.replace(offset, data.size(), data);
}
