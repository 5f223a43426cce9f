#pragma once

#include "UserEQPoint.h"

#include <QByteArray>

// The seven-byte EQ point encodings of the Bluetooth models and their filter-type codes.
class HeadphoneEqCodec
{
public:
    enum Encoding { Tavi, ZundOlva };

    static constexpr int GLOB_PointSize = 7;

    // The device's code for a program filter type; -1 for a type outside 0 to 4.
    static int deviceTypeCode(quint8 eqType);
    // The program's filter type for a device code; peaking for a code the table does not hold.
    static quint8 programType(int deviceCode);

    // Appends the point's seven bytes; false, and nothing appended, for a type outside 0 to 4.
    static bool appendPoint(Encoding encoding, const UserEQPoint &point, QByteArray *out);
    // Decodes the seven bytes at pos.
    static UserEQPoint readPoint(Encoding encoding, const QByteArray &reply, int pos);
    // BRIN: frequency, Q, raw type, gain, all unscaled.
    static UserEQPoint readBrinPoint(const QByteArray &reply, int pos);

    // Whether the count is no negative number and the reply holds that many points from pos on, followed by
    // `after` more bytes (a frame's end byte).
    static bool holdsPoints(const QByteArray &reply, int pos, int count, int after = 0);

    static void logReadPoint(int index, const QByteArray &reply, int pos, const UserEQPoint &point);
};
