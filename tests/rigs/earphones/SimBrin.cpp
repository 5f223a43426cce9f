/*
 * Plays a headphone that answers framed requests from a stored state. The base class uses
 * requestLength() to find where a request ends, then passes it to answer(), which reads or changes
 * m_state and wraps the reply with frame(). answer() runs with the base class's lock held, so it
 * and buttonReply() use m_state directly, while state() and setState() take the lock themselves
 * and must not be called from there.
 */
#include "SimBrin.h"

namespace {

QByteArray be16(quint16 value)
{
    // Starting from a one-byte array makes the + append a byte; two chars would be summed as
    // integers. 1000 gives 03 E8.
    return QByteArray(1, char(value >> 8)) + char(value & 0xFF);
}

} // namespace

SimBrin::SimBrin()
{
    for (int i = 0; i < 7; ++i)
        m_state.buttons << Button { quint8(i == 6 ? 2 : 1), quint8(10 + i), quint8(1 + i % 3), quint8(1 + i % 3) };
    const quint16 frequencies[5] = { 100, 400, 1000, 4000, 10000 };
    // Seven bytes a point, the first being 00 64 00 46 00 00 06.
    for (int i = 0; i < 5; ++i)
        m_state.eq += be16(frequencies[i]) + be16(quint16(70 + i)) + char(i) + be16(quint16(6 + i));
}

SimBrin::~SimBrin()
{
    stop();
}

SimBrin::State SimBrin::state() const
{
    const auto guard = lock();
    return m_state;
}

void SimBrin::setState(const State &state)
{
    const auto guard = lock();
    m_state = state;
}

QByteArray SimBrin::frame(quint8 group, quint8 command, const QByteArray &payload)
{
    QByteArray bytes = QByteArray::fromHex("ff0400");
    // A single length byte, so the payload must stay within 255 bytes for the header to be true.
    bytes += char(payload.size());
    bytes += QByteArray::fromHex("001d");
    bytes += char(group);
    bytes += char(command);
    return bytes + payload;
}

int SimBrin::requestLength(const QByteArray &pending) const
{
    if (pending.isEmpty())
        return 0;
    if (quint8(pending.at(0)) != 0xFF)
        return -1;
    // The length is at byte 3, so fewer than four bytes count as incomplete. A 33-byte payload
    // makes a 41-byte request.
    return pending.size() < 4 ? 0 : 8 + quint8(pending.at(3));
}

// The records are read from byte 8 (the zero count of value pairs doubling as entry 0) while their
// position stays below the payload length, so the payload is padded by eight bytes to reach them all.
QByteArray SimBrin::buttonReply() const
{
    QByteArray records;
    for (int i = 0; i < m_state.buttons.size(); ++i) {
        const Button &b = m_state.buttons.at(i);
        records += char(i);
        records += char(b.kind);
        if (b.kind == 2)
            records += QByteArray(2, '\0');
        records += char(b.controlEar);
        records += char(b.gesture);
    }
    // With six records of four bytes and one of six, the last record starts at byte 8 + 24 = 32.
    // The padded payload is 38 long and reaches it; the bare 30 would not.
    return records + QByteArray(8, '\0');
}

QByteArray SimBrin::answer(const QByteArray &request)
{
    const quint8 group = quint8(request.at(6));
    const quint8 command = quint8(request.at(7));
    const QByteArray payload = request.mid(8);
    State &s = m_state;
    QByteArray reply;
    switch (group << 8 | command) {
    case 0x0210:
        reply = s.version + '\0';
        break;
    case 0x0211:
        reply = s.name + '\0';
        break;
    case 0x0212:
        s.name = payload;
        break;
    case 0x0213:
        reply = buttonReply();
        break;
    case 0x0216:
        reply = char(s.mainEarbud) + be16(s.mainBattery) + be16(s.peerBattery);
        break;
    case 0x0A01:
        reply = char(s.presetIds.size()) + s.presetIds;
        break;
    case 0x0A04:
        reply = QByteArray(1, char(s.eqDataCount));
        break;
    case 0x0A05:
        reply = QByteArray::fromHex("0004") + s.eq;
        break;
    case 0x0A14:
        // 07, seven (index, value) pairs, six (ear, gesture, index) triples
        if (payload.size() == 33) {
            // 1 + 7 * 2 + 6 * 3 = 33 bytes. Values are taken by position and the index bytes are
            // skipped, so buttons must hold seven entries. Another payload size changes nothing
            // but is still acknowledged.
            for (int i = 0; i < 7; ++i)
                s.buttons[i].value = quint8(payload.at(2 + 2 * i));
            for (int i = 0; i < 6; ++i) {
                s.buttons[i].controlEar = quint8(payload.at(15 + 3 * i));
                s.buttons[i].gesture = quint8(payload.at(16 + 3 * i));
            }
        }
        break;
    default:
        return QByteArray(); // unknown commands go unanswered
    }
    return frame(group, command, reply);
}

bool SimBrin::setsValue(const QByteArray &request) const
{
    // A command that stores something in answer() must be listed here too, or settingWrites()
    // leaves it out.
    const int code = quint8(request.at(6)) << 8 | quint8(request.at(7));
    return code == 0x0212 || code == 0x0A14;
}

QByteArray SimBrin::markedHolding(const QByteArray &bytes)
{
    return marked(frame(0x0A, 0x05, bytes + "\1\2"), 2, '\x80');
}

// Its one length byte announces no more than its name and version replies may hold.
QByteArray SimBrin::longFalseHeader()
{
    return QByteArray::fromHex("ff0400ff001d7f7f");
}
