/*
 * Plays an earphone whose settings are read and written by one-byte commands. requestLength()
 * finds a request's end from its two-byte length, answer() applies the command to m_state, and
 * frame() builds the reply with the same header layout. The base class calls answer() with its
 * lock held, so the command code uses m_state directly, while tests go through state() and
 * setState(), which lock.
 */
#include "SimTavi.h"

namespace {

// Flat peaking bands at 0 dB (1200), Q 1 (100), from 31 Hz up.
QByteArray flatCurve()
{
    QByteArray eq;
    const quint16 frequencies[10] = { 31, 62, 125, 250, 500, 1000, 2000, 4000, 8000, 16000 };
    // Seven bytes a band, the first being 01 04 B0 00 1F 00 64, so ten bands make 70 bytes.
    for (quint16 fc : frequencies)
        eq += QByteArray::fromHex("0104b0") + char(fc >> 8) + char(fc & 0xFF) + QByteArray::fromHex("0064");
    return eq;
}

} // namespace

SimTavi::SimTavi()
{
    m_state.eq = flatCurve();
}

SimTavi::~SimTavi()
{
    stop();
}

SimTavi::State SimTavi::state() const
{
    const auto guard = lock();
    return m_state;
}

void SimTavi::setState(const State &state)
{
    const auto guard = lock();
    m_state = state;
}

QByteArray SimTavi::frame(quint8 command, const QByteArray &payload)
{
    QByteArray bytes = QByteArray::fromHex("110000");
    bytes += char(command);
    bytes += char(payload.size() >> 8);
    bytes += char(payload.size() & 0xFF);
    bytes += QByteArray(3, '\0');
    return bytes + payload;
}

int SimTavi::requestLength(const QByteArray &pending) const
{
    if (pending.isEmpty())
        return 0;
    if (quint8(pending.at(0)) != 0x11)
        return -1;
    // Both length bytes, at 4 and 5, must be there before the size can be worked out.
    if (pending.size() < 6)
        return 0;
    // Nine header bytes come before the payload, so an 8-byte payload makes a 17-byte request.
    return 9 + (quint8(pending.at(4)) << 8 | quint8(pending.at(5)));
}

QByteArray SimTavi::answer(const QByteArray &request)
{
    const quint8 command = quint8(request.at(3));
    const QByteArray payload = request.mid(9);
    State &s = m_state;
    QByteArray reply;
    switch (command) {
    case 0x4E:
        // Nine bytes, by default 01, 01 02 0A, 50, 01 02 09, 4B.
        reply = char(s.mainEarbud) + s.leftVersion + char(s.leftBattery) + s.rightVersion + char(s.rightBattery);
        break;
    case 0x53:
        s.eq = payload;
        break;
    case 0x54:
        reply = s.eq;
        break;
    case 0x55: {
        const int band = quint8(payload.at(0));
        // The curve has no count byte, so band 9 covers bytes 63 to 69 and is the last to fit in
        // 70. Replacing seven bytes by seven keeps the later bands in place. A band that does not
        // fit is left out, yet the request is still acknowledged.
        if (payload.size() == 8 && (band + 1) * 7 <= s.eq.size())
            s.eq.replace(band * 7, 7, payload.mid(1));
        break;
    }
    case 0x6A:
        reply = QByteArray(1, char(s.presetIndex));
        break;
    case 0x6C:
        reply = QByteArray(1, char(s.useMode));
        break;
    case 0x84:
        s.buttons = payload.left(6);
        break;
    case 0x87:
        reply = s.buttons;
        break;
    case 0x90:
        reply = QByteArray(1, char(s.color));
        break;
    case 0x92:
        // A payload that ends early sets the missing mode to 0.
        s.leftNoiseMode = byteAt(payload, 0);
        s.rightNoiseMode = byteAt(payload, 1);
        break;
    case 0x93:
        reply = QByteArray(1, char(s.leftNoiseMode)) + char(s.rightNoiseMode);
        break;
    case 0x95:
        reply = QByteArray(1, char(s.volume)) + char(s.saveVolume);
        break;
    case 0x96:
        s.volume = byteAt(payload, 0);
        s.saveVolume = byteAt(payload, 1);
        break;
    case 0x97:
        reply = QByteArray(1, char(s.ancMode));
        break;
    case 0x98:
        s.ancMode = byteAt(payload, 0);
        break;
    case 0x99:
        reply = s.pleasantEar;
        break;
    default:
        return QByteArray(); // unknown commands go unanswered
    }
    // Setters are acknowledged with an empty payload.
    return frame(command, reply);
}

bool SimTavi::setsValue(const QByteArray &request) const
{
    // Every byte here is one command code. A new setter in answer() must be added, or
    // settingWrites() leaves it out.
    static const QByteArray setters = QByteArray::fromHex("535584929698");
    return setters.contains(request.at(3));
}

QByteArray SimTavi::markedHolding(const QByteArray &bytes)
{
    return marked(frame(0x54, bytes + "\1\2"), 1, '\x80');
}

QByteArray SimTavi::longFalseHeader()
{
    // Announces 0x7FFF, or 32767, payload bytes and stops before the three zero bytes that end a
    // header.
    return QByteArray::fromHex("110000ff7fff");
}
