/*
 * Turns each TAVI operation into one request frame and decodes its reply. Getters go through
 * queryCommand with the reply length they need and a lambda that writes the outputs, or returns
 * false to refuse the content. Setters build a payload and pass it to sendCommand, the EQ setters
 * only after their own checks of port, index and filter type. Payload offsets count from the end
 * of the nine-byte header, and single bytes are read as signed except where versions and packed
 * buttons need them unsigned.
 */
#include "TaviHeadphones.h"

#include "HeadphoneEqCodec.h"
#include "HeadphoneFrame.h"

#include <QDebug>

namespace {

enum : quint8 {
    CmdVersionBattery = 0x4E,
    CmdSetUserEq = 0x53,
    CmdUserEq = 0x54,
    CmdSetUserEqPoint = 0x55,
    CmdPresetEq = 0x6A,
    CmdUseMode = 0x6C,
    CmdSetButtons = 0x84,
    CmdButtons = 0x87,
    CmdColor = 0x90,
    CmdSetNoiseControl = 0x92,
    CmdNoiseControl = 0x93,
    CmdVolume = 0x95,
    CmdSetVolume = 0x96,
    CmdAncMode = 0x97,
    CmdSetAncMode = 0x98,
    CmdPleasantEar = 0x99,
};

constexpr int GLOB_PayloadStart = 9;

// Signed, so that a volume step of -12, sent as 0xF4, comes back as -12. A byte the reply lacks
// reads as 0, which is why getters ask for a long enough reply through holding.
int byteAt(const QByteArray &reply, int offset)
{
    return HeadphoneFrame::signedAt(reply, GLOB_PayloadStart + offset);
}

// The reply length that holds the first `bytes` payload bytes.
constexpr int holding(int bytes)
{
    return GLOB_PayloadStart + bytes;
}

// Takes three bytes as numbers, so 1, 0, 12 becomes V1.0.12.
QString versionText(const QByteArray &reply, int pos)
{
    return QStringLiteral("V%1.%2.%3")
        .arg(HeadphoneFrame::unsignedAt(reply, pos))
        .arg(HeadphoneFrame::unsignedAt(reply, pos + 1))
        .arg(HeadphoneFrame::unsignedAt(reply, pos + 2));
}

// Logs what is sent; false for a type that has no device code.
bool appendLoggedPoint(const UserEQPoint &point, QByteArray *payload)
{
    // The payload may already hold a band index or earlier points, so the log below must read from
    // where this point begins.
    const int start = payload->size();
    if (!HeadphoneEqCodec::appendPoint(HeadphoneEqCodec::Tavi, point, payload))
        return false;
    // Gain and Q are logged as the scaled values in the payload: 0 dB shows as 1200.
    qDebug() << "eqFc : " << point.eqFc << "eqGain : " << HeadphoneFrame::unsigned16At(*payload, start + 1)
             << "eqQ : " << HeadphoneFrame::unsigned16At(*payload, start + 5);
    return true;
}

} // namespace

TaviHeadphones::TaviHeadphones(QObject *parent)
    : BTSerialPortComm(parent)
{
    setProbeFrameBuilder(&TaviHeadphones::probeFrame);
    setReplyFormat(HeadphoneFrame::taviReplies());
}

QByteArray TaviHeadphones::probeFrame()
{
    // The probe is the same frame that getVersionBattery sends.
    return HeadphoneFrame::tavi(CmdVersionBattery);
}

// Serves the getters whose answer is the first payload byte; it is signed, so 0xFF gives -1.
int TaviHeadphones::getByte(quint8 command, int *value)
{
    return queryCommand(HeadphoneFrame::tavi(command), holding(1), [&](const QByteArray &reply) {
        *value = byteAt(reply, 0);
        return true;
    });
}

// For setters whose payload cannot be refused here; the EQ setters call sendCommand themselves.
int TaviHeadphones::setBytes(quint8 command, const QByteArray &payload)
{
    return sendCommand(HeadphoneFrame::tavi(command, payload));
}

int TaviHeadphones::getVersionBattery(EarbudVersionBattery *info)
{
    return queryCommand(HeadphoneFrame::tavi(CmdVersionBattery), holding(9), [&](const QByteArray &reply) {
        // Both levels are tested before the first write, so a refused reply leaves info untouched.
        // The payload holds the main earbud at 0, the left version at 1 to 3 and battery at 4,
        // then the right version at 5 to 7 and battery at 8.
        if (!isBatteryLevel(byteAt(reply, 4)) || !isBatteryLevel(byteAt(reply, 8)))
            return false;
        info->mainEarbud = byteAt(reply, 0);
        info->leftEarVersion = versionText(reply, GLOB_PayloadStart + 1);
        info->leftEarbudbBattery = byteAt(reply, 4);
        info->rightEarVersion = versionText(reply, GLOB_PayloadStart + 5);
        info->rightEarbudbBattery = byteAt(reply, 8);
        return true;
    });
}

int TaviHeadphones::getUserEQData(QList<UserEQPoint> *points)
{
    return queryCommand(HeadphoneFrame::tavi(CmdUserEq), GLOB_LongReply, [&](const QByteArray &reply) {
        // Bytes 4 and 5 are the header's length field. The payload has no count of its own, so the
        // count comes from the length: 70 bytes make ten points.
        const int length = HeadphoneFrame::signedAt(reply, 4) * 256 + HeadphoneFrame::signedAt(reply, 5);
        const int count = length / 7;
        // Tested before the first append, so a reply that is too short adds no points at all.
        if (!HeadphoneEqCodec::holdsPoints(reply, GLOB_PayloadStart, count))
            return false;
        for (int k = 0; k < count; ++k) {
            const int pos = GLOB_PayloadStart + HeadphoneEqCodec::GLOB_PointSize * k;
            const UserEQPoint point = HeadphoneEqCodec::readPoint(HeadphoneEqCodec::Tavi, reply, pos);
            points->append(point);
            HeadphoneEqCodec::logReadPoint(k, reply, pos, point);
        }
        return true;
    });
}

int TaviHeadphones::setUserEQData(QList<UserEQPoint> points)
{
    // Tested first, so that a closed port gives -1 even when a point would be refused with -2.
    if (!isOpen())
        return -1;
    QByteArray payload;
    payload.reserve(HeadphoneEqCodec::GLOB_PointSize * points.size());
    for (const UserEQPoint &point : points) {
        // One unknown type refuses the whole list before anything is sent, so the earphones never
        // get part of a curve.
        if (!appendLoggedPoint(point, &payload))
            return -2;
    }
    return sendCommand(HeadphoneFrame::tavi(CmdSetUserEq, payload));
}

int TaviHeadphones::setUserEQSinglePointData(const UserEQPoint &point, unsigned index)
{
    if (!isOpen())
        return -1;
    // The index is unsigned, so a negative value passed by a caller arrives as a huge one and is
    // refused here too.
    if (index >= unsigned(GLOB_BandCount)) {
        qWarning() << "setUserEQSinglePointData: band" << index << "out of range";
        return -2;
    }
    // The band index leads, then the point's seven bytes: eight payload bytes in all.
    QByteArray payload(1, char(index));
    if (!appendLoggedPoint(point, &payload))
        return -2;
    return sendCommand(HeadphoneFrame::tavi(CmdSetUserEqPoint, payload));
}

int TaviHeadphones::getPresetEQ(int *presetIndex)
{
    return getByte(CmdPresetEq, presetIndex);
}

int TaviHeadphones::getUseMode(int *useMode)
{
    return getByte(CmdUseMode, useMode);
}

int TaviHeadphones::setCustomizeButtonSettings(const ButtonAssignments &buttons)
{
    QByteArray payload;
    // The ear takes the high four bits and the gesture the low four: left (2) with a triple tap
    // (3) gives 0x23. A gesture above 15 would spill into the ear's bits.
    for (const ButtonAssignment &button : buttons)
        payload.append(char(button.controlEar * 16 + button.gesture));
    return setBytes(CmdSetButtons, payload);
}

int TaviHeadphones::getCustomizeButtonSettings(ButtonAssignments *buttons)
{
    const int count = int(buttons->size());
    return queryCommand(HeadphoneFrame::tavi(CmdButtons), holding(count), [&](const QByteArray &reply) {
        for (int i = 0; i < count; ++i) {
            // Read unsigned, so the shift brings in no sign bits: 0x23 splits into ear 2 and
            // gesture 3.
            const quint8 packed = HeadphoneFrame::unsignedAt(reply, GLOB_PayloadStart + i);
            (*buttons)[i] = { packed >> 4, packed & 0x0F };
        }
        return true;
    });
}

int TaviHeadphones::getColor(int *color)
{
    return getByte(CmdColor, color);
}

int TaviHeadphones::setLREarNoiseControl(int leftMode, int rightMode)
{
    return setBytes(CmdSetNoiseControl, QByteArray().append(char(leftMode)).append(char(rightMode)));
}

int TaviHeadphones::getLREarNoiseControl(int *leftMode, int *rightMode)
{
    return queryCommand(HeadphoneFrame::tavi(CmdNoiseControl), holding(2), [&](const QByteArray &reply) {
        *leftMode = byteAt(reply, 0);
        *rightMode = byteAt(reply, 1);
        return true;
    });
}

int TaviHeadphones::getVolume(int *volumeLevel, int *saveToDevice)
{
    return queryCommand(HeadphoneFrame::tavi(CmdVolume), holding(2), [&](const QByteArray &reply) {
        const int level = byteAt(reply, 0);
        // Refused before either output is written, so the caller never gets a flag without a valid
        // level.
        if (level < GLOB_MinVolume || level > GLOB_MaxVolume)
            return false;
        *volumeLevel = level;
        *saveToDevice = byteAt(reply, 1);
        return true;
    });
}

int TaviHeadphones::setVolume(int volumeLevel, int saveToDevice)
{
    // A negative level travels as its two's complement byte: -3 goes out as 0xFD, which
    // getVolume's signed read turns back into -3.
    return setBytes(CmdSetVolume, QByteArray().append(char(volumeLevel)).append(char(saveToDevice)));
}

int TaviHeadphones::getAncOrTransparencyMode(int *mode)
{
    return getByte(CmdAncMode, mode);
}

int TaviHeadphones::setAncOrTransparencyMode(int mode)
{
    return setBytes(CmdSetAncMode, QByteArray(1, char(mode)));
}

int TaviHeadphones::getPleasantEarEnable(int *pleasantEnable, int *leftEarEnable, int *rightEarEnable)
{
    // Asks for 9 + 3 = 12 bytes, so that none of the three outputs is filled from a missing byte.
    return queryCommand(HeadphoneFrame::tavi(CmdPleasantEar), holding(3), [&](const QByteArray &reply) {
        *pleasantEnable = byteAt(reply, 0);
        *leftEarEnable = byteAt(reply, 1);
        *rightEarEnable = byteAt(reply, 2);
        return true;
    });
}
