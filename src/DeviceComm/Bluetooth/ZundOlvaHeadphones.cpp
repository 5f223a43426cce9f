/*
 * Holds the commands that the ZUND and OLVA models share, and the helpers their own classes build
 * on. A getter passes queryCommand the reply length it needs and a lambda that decodes the payload
 * or refuses it; a setter frames its payload and passes it to sendCommand. Curves carry a leading
 * count byte in both directions, and the frame's end byte follows the payload, so length checks
 * and slices must keep it apart from the values.
 */
#include "ZundOlvaHeadphones.h"

#include "EqCurveUtils.h"
#include "HeadphoneEqCodec.h"
#include "HeadphoneFrame.h"

#include <QDebug>

#include <algorithm>

namespace {

enum : quint8 {
    CmdVersion = 0x01,
    CmdColor = 0x03,
    CmdSetCodingMode = 0x08,
    CmdSetLanguage = 0x0A,
    CmdUserEq = 0x0B,
    CmdDac = 0x0F,
    CmdCodingMode = 0x28,
    CmdLanguage = 0x2A,
    CmdSetUserEq = 0x2B,
    CmdSetUserEqPoint = 0x2C,
    CmdSetDac = 0x2F,
};

} // namespace

ZundOlvaHeadphones::ZundOlvaHeadphones(QObject *parent)
    : BTSerialPortComm(parent)
{
    setProbeFrameBuilder(&ZundOlvaHeadphones::probeFrame);
    setReplyFormat(HeadphoneFrame::zundOlvaReplies());
}

QByteArray ZundOlvaHeadphones::probeFrame()
{
    return HeadphoneFrame::zundOlva(CmdVersion);
}

// Reads the byte as signed, so 0xFF gives -1; getUnsignedBytes is there for values that need the
// full 0 to 255.
int ZundOlvaHeadphones::getByte(quint8 command, int *value)
{
    return queryCommand(HeadphoneFrame::zundOlva(command), holding(1), [&](const QByteArray &reply) {
        *value = HeadphoneFrame::signedAt(reply, GLOB_PayloadStart);
        return true;
    });
}

int ZundOlvaHeadphones::setByte(quint8 command, quint8 value)
{
    return sendCommand(HeadphoneFrame::zundOlva(command, QByteArray(1, char(value))));
}

// Copies the bytes out only after the check accepts them, so a refused reply leaves the caller's
// array as it was. An empty check accepts any content.
int ZundOlvaHeadphones::getUnsignedBytes(quint8 command, quint8 *values, int count,
                                         const std::function<bool(const quint8 *values)> &valid)
{
    return queryCommand(HeadphoneFrame::zundOlva(command), holding(count), [&](const QByteArray &reply) {
        // This pointer has no bounds check, unlike HeadphoneFrame's readers, so it relies on the
        // reply length asked for with holding(count).
        const auto *read = reinterpret_cast<const quint8 *>(reply.constData()) + GLOB_PayloadStart;
        if (valid && !valid(read))
            return false;
        std::copy_n(read, count, values);
        return true;
    });
}

int ZundOlvaHeadphones::getVersion(QString *version)
{
    return queryCommand(HeadphoneFrame::zundOlva(CmdVersion), holding(3), [&](const QByteArray &reply) {
        // The bytes are character codes, not numbers as in TAVI's version: 0x31 0x30 0x32 gives
        // V1.0.2.
        const auto character = [&](int i) { return QChar(HeadphoneFrame::unsignedAt(reply, GLOB_PayloadStart + i)); };
        *version = QStringLiteral("V%1.%2.%3").arg(character(0)).arg(character(1)).arg(character(2));
        return true;
    });
}

int ZundOlvaHeadphones::getColor(int *color)
{
    return getByte(CmdColor, color);
}

int ZundOlvaHeadphones::setCodingMode(unsigned mode)
{
    return setByte(CmdSetCodingMode, quint8(mode));
}

int ZundOlvaHeadphones::getCodingMode(int *mode)
{
    return getByte(CmdCodingMode, mode);
}

int ZundOlvaHeadphones::setLanguageVoice(unsigned language)
{
    return setByte(CmdSetLanguage, quint8(language));
}

int ZundOlvaHeadphones::getLanguageVoice(int *language)
{
    return getByte(CmdLanguage, language);
}

int ZundOlvaHeadphones::getUserEQData(QList<UserEQPoint> *points)
{
    return queryCommand(HeadphoneFrame::zundOlva(CmdUserEq), GLOB_LongReply, [&](const QByteArray &reply) {
        constexpr int first = GLOB_PayloadStart + 1;
        // Read as signed, so a count byte of 0x80 or more turns negative and holdsPoints refuses
        // it.
        const int count = HeadphoneFrame::signedAt(reply, GLOB_PayloadStart);
        // The last argument makes room for the frame's end byte: eight points need the count byte,
        // 56 bytes of points and that one. Nothing is appended before this test passes.
        if (!HeadphoneEqCodec::holdsPoints(reply, first, count, 1))
            return false;
        for (int k = 0; k < count; ++k) {
            const int pos = first + HeadphoneEqCodec::GLOB_PointSize * k;
            const UserEQPoint point = HeadphoneEqCodec::readPoint(HeadphoneEqCodec::ZundOlva, reply, pos);
            points->append(point);
            HeadphoneEqCodec::logReadPoint(k, reply, pos, point);
        }
        return true;
    });
}

int ZundOlvaHeadphones::setUserEQData(QList<UserEQPoint> points)
{
    // Tested first, so that a closed port gives -1 even when a point would be refused with -2.
    if (!isOpen())
        return -1;
    // The count goes ahead of the points, so an empty list still sends one byte, 0.
    QByteArray payload(1, char(points.size()));
    for (const UserEQPoint &point : points) {
        if (!HeadphoneEqCodec::appendPoint(HeadphoneEqCodec::ZundOlva, point, &payload))
            return -2;
    }
    return sendCommand(HeadphoneFrame::zundOlva(CmdSetUserEq, payload));
}

int ZundOlvaHeadphones::setUserEQSinglePointData(const UserEQPoint &point, unsigned index)
{
    if (!isOpen())
        return -1;
    // The constant is the highest index itself, not a band count, hence the plain greater-than.
    if (index > GLOB_MaxBandIndex) {
        qWarning() << "setUserEQSinglePointData: band" << index << "out of range";
        return -2;
    }
    QByteArray payload(1, char(index));
    if (!HeadphoneEqCodec::appendPoint(HeadphoneEqCodec::ZundOlva, point, &payload))
        return -2;
    return sendCommand(HeadphoneFrame::zundOlva(CmdSetUserEqPoint, payload));
}

int ZundOlvaHeadphones::getDAC(double *value)
{
    // The slice below takes just the three value bytes, which keeps the frame's end byte out of
    // the decoding.
    return queryCommand(HeadphoneFrame::zundOlva(CmdDac), holding(3), [&](const QByteArray &reply) {
        *value = decodeSignedDecimal3(reply.mid(GLOB_PayloadStart, 3));
        return true;
    });
}

int ZundOlvaHeadphones::setDAC(double value)
{
    return sendCommand(HeadphoneFrame::zundOlva(CmdSetDac, encodeSignedDecimal3(value)));
}
