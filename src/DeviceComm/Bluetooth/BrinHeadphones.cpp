/*
 * Implements the BRIN model's commands on top of the serial transport. Each getter builds a
 * request frame and hands the base class a decoder, which reads the reply by absolute positions
 * and checks announced counts against the bytes received. A decoder that refuses a reply must do
 * so before touching the caller's outputs, so values are read into locals or checked first.
 * Setters build a payload and only wait for the answer.
 */
#include "BrinHeadphones.h"

#include "HeadphoneEqCodec.h"
#include "HeadphoneFrame.h"

#include <QDebug>

#include <algorithm>

namespace {

enum : quint8 {
    GroupDevice = 0x02,
    GroupEq = 0x0A,
    CmdVersion = 0x10,
    CmdDeviceName = 0x11,
    CmdSetDeviceName = 0x12,
    CmdButtons = 0x13,
    CmdBattery = 0x16,
    CmdEqPresets = 0x01,
    CmdEqDataCount = 0x04,
    CmdUserEq = 0x05,
    CmdSetButtons = 0x14,
};

// Counted from the start of the frame, as are all positions in the decoders.
constexpr int GLOB_PayloadStart = 8;
constexpr int GLOB_MaxNameBytes = 255;

bool isValidEntry(int entry)
{
    return entry >= 0 && entry < int(BrinButtonSettings().size());
}

} // namespace

// Both settings must be in place before the port is opened: the probe needs its frame, and the
// base class needs the format to recognize a reply to it.
BrinHeadphones::BrinHeadphones(QObject *parent)
    : BTSerialPortComm(parent)
{
    setProbeFrameBuilder(&BrinHeadphones::probeFrame);
    setReplyFormat(HeadphoneFrame::brinReplies());
}

QByteArray BrinHeadphones::probeFrame()
{
    return HeadphoneFrame::brin(GroupDevice, CmdVersion);
}

// The text ends at the first zero byte, or at the end of the reply if there is none. A reply of
// exactly eight bytes is valid and gives an empty text.
int BrinHeadphones::getText(quint8 command, QString *text)
{
    return queryCommand(HeadphoneFrame::brin(GroupDevice, command), GLOB_PayloadStart, [&](const QByteArray &reply) {
        const QByteArray payload = reply.mid(GLOB_PayloadStart);
        const int end = payload.indexOf('\0');
        *text = QString::fromUtf8(end < 0 ? payload : payload.left(end));
        return true;
    });
}

int BrinHeadphones::getVersion(QString *version)
{
    return getText(CmdVersion, version);
}

int BrinHeadphones::getDeviceName(QString *name)
{
    return getText(CmdDeviceName, name);
}

// Adds -2 for a refused name to the exchange's codes. The port is checked first, so a bad name on
// a closed port gives -1.
int BrinHeadphones::setDeviceName(QString name)
{
    if (!isOpen())
        return -1;
    // The length travels in one byte and the device takes Latin-1: anything else would be cut or mangled.
    const bool latin1 = std::all_of(name.cbegin(), name.cend(), [](QChar c) { return c.unicode() <= 0xFF; });
    if (!latin1 || name.size() > GLOB_MaxNameBytes) {
        qWarning() << "setDeviceName: name refused (Latin-1 only, at most" << GLOB_MaxNameBytes
                   << "characters):" << name;
        return -2;
    }
    // Latin-1 makes one byte of each character, so the limit checked in characters also holds for
    // the bytes sent.
    return sendCommand(HeadphoneFrame::brin(GroupDevice, CmdSetDeviceName, name.toLatin1()));
}

int BrinHeadphones::getCustomizeButtonSettings(BrinButtonSettings *settings)
{
    const QByteArray request = HeadphoneFrame::brin(GroupDevice, CmdButtons);
    // The minimum is nine bytes because the count sits at position 8, the first byte of the
    // payload.
    return queryCommand(request, GLOB_PayloadStart + 1, [&](const QByteArray &reply) {
        const auto at = [&](int pos) { return HeadphoneFrame::signedAt(reply, pos); };
        const int total = at(3);
        const int count = at(8);
        // Counts and positions come from the device: a value the reply does not hold makes it unusable.
        if (count < 0 || 9 + 2 * count > reply.size())
            return false;
        // Decoding fills a copy: entries the reply does not mention keep the caller's values, and
        // a refusal further down leaves the caller's settings whole.
        BrinButtonSettings read = *settings;
        for (int k = 0; k < count; ++k) {
            const int entry = at(9 + 2 * k);
            if (isValidEntry(entry))
                read[entry].value = at(10 + 2 * k);
            else
                qWarning() << "BRIN button value for unknown entry" << entry << "ignored";
        }
        int pos = count > 0 ? GLOB_PayloadStart + 2 * count : GLOB_PayloadStart;
        while (pos < total && pos < reply.size()) {
            const int entry = at(pos);
            const int kind = at(pos + 1);
            // kind 1: entry kind ear gesture; kind 2: entry kind x x ear gesture
            const int earPos = kind == 2 ? pos + 4 : pos + 2;
            // The ear and gesture bytes must both be present. A kind 1 record at position 20 reads
            // 22 and 23, so it needs 24 bytes; kind 2 reads 24 and 25 and needs 26.
            if ((kind == 1 || kind == 2) && earPos + 1 >= reply.size())
                return false;
            if (isValidEntry(entry)) {
                BrinButtonSetting &setting = read[entry];
                // An unknown kind is stored too, while ear and gesture keep their earlier values.
                setting.kind = kind;
                if (kind == 1 || kind == 2) {
                    setting.controlEar = at(earPos);
                    setting.gesture = at(earPos + 1);
                }
            } else {
                qWarning() << "BRIN button record for unknown entry" << entry << "skipped";
            }
            // A record of an unknown kind is passed over by its two header bytes.
            pos += kind == 1 ? 4 : kind == 2 ? 6 : 2;
        }
        *settings = read;
        return true;
    });
}

int BrinHeadphones::getBattery(std::array<int, 3> *battery)
{
    // Thirteen bytes cover the last position read, 12. The second and third values are two bytes
    // each, high byte first: 0x00 0x55 gives 85. Only these two are checked as percentages; the
    // first is passed on as it came.
    return queryCommand(HeadphoneFrame::brin(GroupDevice, CmdBattery), 13, [&](const QByteArray &reply) {
        const auto at = [&](int pos) { return HeadphoneFrame::signedAt(reply, pos); };
        const std::array<int, 3> read = { at(8), at(9) * 256 + at(10), at(11) * 256 + at(12) };
        if (!isBatteryLevel(read[1]) || !isBatteryLevel(read[2]))
            return false;
        *battery = read;
        return true;
    });
}

int BrinHeadphones::getAvailableEQPresets(int *count, QVector<int> *presetIds)
{
    const QByteArray request = HeadphoneFrame::brin(GroupEq, CmdEqPresets, QByteArray(1, char(0x01)));
    return queryCommand(request, 9, [&](const QByteArray &reply) {
        const int announced = HeadphoneFrame::signedAt(reply, 8);
        // Three announced ids need 12 bytes. The ids are appended, so a list that already holds
        // some keeps them.
        if (announced < 0 || 9 + announced > reply.size())
            return false;
        *count = announced;
        for (int i = 0; i < announced; ++i)
            presetIds->append(HeadphoneFrame::signedAt(reply, 9 + i));
        return true;
    });
}

int BrinHeadphones::getEQDataCount(int *count)
{
    const QByteArray request = HeadphoneFrame::brin(GroupEq, CmdEqDataCount, QByteArray(1, char(0x00)));
    return queryCommand(request, 9, [&](const QByteArray &reply) {
        const int read = HeadphoneFrame::signedAt(reply, 8);
        // A byte of 0x80 or more reads as negative and is refused, so 127 is the highest count.
        if (read < 0)
            return false;
        *count = read;
        return true;
    });
}

int BrinHeadphones::getUserEQData(QList<UserEQPoint> *points)
{
    const QByteArray request = HeadphoneFrame::brin(GroupEq, CmdUserEq, QByteArray::fromHex("0004"));
    return queryCommand(request, GLOB_LongReply, [&](const QByteArray &reply) {
        constexpr int first = 10;
        // The payload is two bytes before the points; its length is read as a signed byte.
        const int payload = HeadphoneFrame::signedAt(reply, 3);
        // A payload of 30 holds (30 - 2) / 7 = 4 points, and bytes short of a further point are
        // ignored. A payload of 2 succeeds with no points. The check comes before the first
        // append, so the list never receives part of a reply.
        if (payload < 2 || !HeadphoneEqCodec::holdsPoints(reply, first, (payload - 2) / 7))
            return false;
        const int count = (payload - 2) / 7;
        for (int k = 0; k < count; ++k)
            points->append(HeadphoneEqCodec::readBrinPoint(reply, first + HeadphoneEqCodec::GLOB_PointSize * k));
        return true;
    });
}

int BrinHeadphones::setCustomizeButtonSettings(const BrinButtonSettings &settings)
{
    QByteArray payload;
    // One count byte, seven pairs of two bytes and six records of three: 1 + 14 + 18 = 33.
    payload.reserve(33);
    payload.append(char(0x07));
    for (int i = 0; i < 7; ++i)
        payload.append(char(i)).append(char(settings[i].value));
    // The last entry has only a value, so it gets no record here. The entry number comes last in
    // these records but first in the pairs above, and the kind is not sent.
    for (int i = 0; i < 6; ++i)
        payload.append(char(settings[i].controlEar)).append(char(settings[i].gesture)).append(char(i));
    return sendCommand(HeadphoneFrame::brin(GroupEq, CmdSetButtons, payload));
}
