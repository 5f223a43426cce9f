/*
 * Plays two related earphone models that share a frame format and most commands. The constructor
 * fixes the model, which decides the battery bytes, the number of bands and, through hasCommand(),
 * the commands that get a reply. answer() filters by model first, then reads or changes m_state
 * and frames the result. It runs under the base class's lock, which state() and setState() take
 * for themselves.
 */
#include "SimZundOlva.h"

namespace {

// Flat peaking bands (device code 1) at 0 dB, Q 1 (100).
QByteArray flatCurve(int bands)
{
    QByteArray eq(1, char(bands));
    for (int i = 0; i < bands; ++i) {
        // Frequencies double from 31 up to 15872 at band 9; bands 10 and 11 repeat that value,
        // where band 11 would otherwise reach 63488.
        const quint16 fc = quint16(31 << qMin(i, 9));
        eq += QByteArray::fromHex("010000") + char(fc >> 8) + char(fc & 0xFF) + QByteArray::fromHex("0064");
    }
    return eq;
}

} // namespace

SimZundOlva::SimZundOlva(Model model)
    : m_model(model)
{
    m_state.battery = model == Zund ? QByteArray::fromHex("0150015a3c") : QByteArray::fromHex("0146");
    // With the count byte the curve is 57 bytes for eight bands and 85 for twelve.
    m_state.eq = flatCurve(model == Zund ? 8 : 12);
}

SimZundOlva::~SimZundOlva()
{
    stop();
}

SimZundOlva::State SimZundOlva::state() const
{
    const auto guard = lock();
    return m_state;
}

void SimZundOlva::setState(const State &state)
{
    const auto guard = lock();
    m_state = state;
}

QByteArray SimZundOlva::frame(quint8 command, const QByteArray &payload)
{
    QByteArray bytes = QByteArray::fromHex("ffa1");
    // The length counts the command byte too, so a payload may have at most 254 bytes.
    bytes += char(payload.size() + 1);
    bytes += char(command);
    return bytes + payload + char(0xAA);
}

int SimZundOlva::requestLength(const QByteArray &pending) const
{
    if (pending.isEmpty())
        return 0;
    // A lone FF is kept as incomplete until the second byte shows whether a frame starts there.
    if (quint8(pending.at(0)) != 0xFF || (pending.size() > 1 && quint8(pending.at(1)) != 0xA1))
        return -1;
    // Two start bytes, the length byte and the closing AA add four: an 8-byte payload has length 9
    // and makes 13 bytes.
    return pending.size() < 3 ? 0 : 4 + quint8(pending.at(2));
}

bool SimZundOlva::hasCommand(quint8 command) const
{
    // Only commands limited to one model are listed. Others pass, including unknown ones, which
    // answer() then leaves unanswered.
    switch (command) {
    case 0x05:
    case 0x07:
    case 0x25:
    case 0x27:
        return m_model == Zund;
    case 0x04:
    case 0x10:
    case 0x24:
    case 0x30:
        return m_model == Olva;
    default:
        return true;
    }
}

QByteArray SimZundOlva::answer(const QByteArray &request)
{
    const quint8 command = quint8(request.at(3));
    // Drops the four bytes before the payload and the closing AA: 13 bytes leave 8.
    const QByteArray payload = request.mid(4, request.size() - 5);
    if (!hasCommand(command))
        return QByteArray();
    State &s = m_state;
    QByteArray reply;
    switch (command) {
    case 0x01:
        reply = s.version;
        break;
    case 0x02:
        reply = s.battery;
        break;
    case 0x03:
        reply = QByteArray(1, char(s.color));
        break;
    case 0x04:
        reply = QByteArray(1, char(s.denoiseMode));
        break;
    case 0x05:
        reply = s.buttons;
        break;
    case 0x07:
        s.gameMode = byteAt(payload, 0);
        break;
    case 0x08:
        s.codingMode = byteAt(payload, 0);
        break;
    case 0x0A:
        s.language = byteAt(payload, 0);
        break;
    case 0x0B:
        reply = s.eq;
        break;
    case 0x0F:
        reply = s.dac;
        break;
    case 0x10:
        reply = QByteArray(1, char(s.dualDevice));
        break;
    case 0x24:
        s.denoiseMode = byteAt(payload, 0);
        break;
    case 0x25:
        s.buttons = payload;
        break;
    case 0x27:
        reply = QByteArray(1, char(s.gameMode));
        break;
    case 0x28:
        reply = QByteArray(1, char(s.codingMode));
        break;
    case 0x2A:
        reply = QByteArray(1, char(s.language));
        break;
    case 0x2B:
        s.eq = payload;
        break;
    case 0x2C: {
        const int band = byteAt(payload, 0);
        // The count byte shifts the bands by one. With eight bands, band 7 ends at 1 + 56 = 57 and
        // fits, while band 8 would need 64 and is ignored, though still acknowledged.
        if (payload.size() == 8 && 1 + (band + 1) * 7 <= s.eq.size())
            s.eq.replace(1 + band * 7, 7, payload.mid(1));
        break;
    }
    case 0x2F:
        s.dac = payload;
        break;
    case 0x30:
        s.dualDevice = byteAt(payload, 0);
        break;
    default:
        return QByteArray(); // unknown commands go unanswered
    }
    return frame(command, reply);
}

bool SimZundOlva::setsValue(const QByteArray &request) const
{
    // The model is not looked at here: 0x24 sent to a Zund gets no reply but still counts as a
    // setting write. New setters in answer() belong in this list as well.
    static const QByteArray setters = QByteArray::fromHex("07080a24252b2c2f30");
    return setters.contains(request.at(3));
}

QByteArray SimZundOlva::markedHolding(const QByteArray &bytes)
{
    // Sets one more bit in the second start byte, turning A1 into A9.
    return marked(frame(0x0B, bytes + "\1\2"), 1, '\xa9');
}

QByteArray SimZundOlva::longFalseHeader()
{
    // Length 255 stands for the command and 254 payload bytes, none of which follow.
    return QByteArray::fromHex("ffa1ff7f");
}
