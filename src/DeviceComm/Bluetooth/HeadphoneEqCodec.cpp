/*
 * Converts EQ points between the program's fields and the seven bytes a device uses, with 16-bit
 * values high byte first. appendPoint scales gain and Q by 100 for sending and readPoint undoes
 * it; the two encodings differ only in the gain, which Tavi shifts up by 12 dB and ZundOlva sends
 * as two's complement. A reply should pass holdsPoints before it is decoded, because a byte it
 * lacks would read as 0 instead of failing. readBrinPoint stands apart, with its own field order
 * and no scaling.
 */
#include "HeadphoneEqCodec.h"

#include "HeadphoneFrame.h"

#include <QDebug>

#include <array>
#include <cmath>

namespace {

// Indexed by the program's type: peaking, low-pass, high-pass, low shelf, high shelf.
constexpr std::array<quint8, 5> GLOB_DeviceTypeCodes = { 1, 3, 4, 0, 2 };

// Scaled values lose their fraction (never rounded) and travel as their low 16 bits.
quint16 truncatedLow16(double value)
{
    // Casting NaN or an infinity to an integer is undefined, so both become 0 first.
    if (!std::isfinite(value))
        return 0;
    // The clamp keeps the cast in range; a negative value keeps its two's complement low bits, so
    // -350.0 gives 0xFEA2.
    const double clamped = std::fmax(std::fmin(value, 2147483647.0), -2147483648.0);
    return quint16(qint64(clamped) & 0xFFFF);
}

void appendBigEndian(QByteArray *out, quint16 value)
{
    out->append(char(value >> 8)).append(char(value & 0xFF));
}

} // namespace

int HeadphoneEqCodec::deviceTypeCode(quint8 eqType)
{
    return eqType < GLOB_DeviceTypeCodes.size() ? GLOB_DeviceTypeCodes[eqType] : -1;
}

quint8 HeadphoneEqCodec::programType(int deviceCode)
{
    for (quint8 type = 0; type < GLOB_DeviceTypeCodes.size(); ++type) {
        if (GLOB_DeviceTypeCodes[type] == deviceCode)
            return type;
    }
    return 0;
}

bool HeadphoneEqCodec::appendPoint(Encoding encoding, const UserEQPoint &point, QByteArray *out)
{
    const int code = deviceTypeCode(point.eqType);
    // Tested before the first append, so a refused point leaves the buffer unchanged.
    if (code < 0) {
        qWarning() << "EQ point with unknown filter type" << point.eqType << "not sent";
        return false;
    }
    // A gain of -3.5 dB travels as 850 for Tavi and as -350 for ZundOlva.
    const double gain = encoding == Tavi ? (point.eqGain + 12.0) * 100.0 : point.eqGain * 100.0;
    out->append(char(code));
    appendBigEndian(out, truncatedLow16(gain));
    appendBigEndian(out, point.eqFc);
    appendBigEndian(out, truncatedLow16(point.eqQ * 100.0));
    return true;
}

UserEQPoint HeadphoneEqCodec::readPoint(Encoding encoding, const QByteArray &reply, int pos)
{
    const quint16 gain = HeadphoneFrame::unsigned16At(reply, pos + 1);
    UserEQPoint point;
    point.eqType = programType(HeadphoneFrame::signedAt(reply, pos));
    // The qint16 cast restores the sign: 0xFEA2 becomes -3.5 dB, where the unsigned value would
    // give 651.86.
    point.eqGain = encoding == Tavi ? gain / 100.0 - 12.0 : qint16(gain) / 100.0;
    point.eqFc = HeadphoneFrame::unsigned16At(reply, pos + 3);
    point.eqQ = HeadphoneFrame::unsigned16At(reply, pos + 5) / 100.0;
    return point;
}

UserEQPoint HeadphoneEqCodec::readBrinPoint(const QByteArray &reply, int pos)
{
    UserEQPoint point;
    point.eqFc = HeadphoneFrame::unsigned16At(reply, pos);
    point.eqQ = HeadphoneFrame::unsigned16At(reply, pos + 2);
    point.eqType = HeadphoneFrame::unsignedAt(reply, pos + 4);
    point.eqGain = HeadphoneFrame::unsigned16At(reply, pos + 5);
    return point;
}

bool HeadphoneEqCodec::holdsPoints(const QByteArray &reply, int pos, int count, int after)
{
    if (count < 0 || reply.size() < pos + GLOB_PointSize * count + after) {
        qWarning() << "EQ reply of" << reply.size() << "bytes cannot hold the" << count << "points it announces";
        return false;
    }
    return true;
}

void HeadphoneEqCodec::logReadPoint(int index, const QByteArray &reply, int pos, const UserEQPoint &point)
{
    const auto b = [&](int i) { return HeadphoneFrame::unsignedAt(reply, pos + i); };
    qDebug().noquote() << "[" << index << "] : "
                       << QString::asprintf("%02x %02x%02x %02x%02x %02x%02x", b(0), b(1), b(2), b(3), b(4), b(5), b(6))
                       << "eqFc : " << point.eqFc << "eqGain : " << point.eqGain << "eqQ : " << point.eqQ;
}
