#pragma once

#include "BTSerialPortComm.h"
#include "UserEQPoint.h"

#include <functional>

// The commands that the ZUND and OLVA earphones share, over their common frame format. Results: -1
// port not open, -2 argument out of range, else the exchange's code (a getter whose exchange brought no
// byte gives 1, one whose reply lacks its values or holds a battery out of range GLOB_ReplyUnusable).
// Outputs are written only on 0.
class ZundOlvaHeadphones : public BTSerialPortComm
{
    Q_OBJECT

public:
    // Both models take band indexes up to 12, whatever their band count.
    static constexpr unsigned GLOB_MaxBandIndex = 12;

    static QByteArray probeFrame();

    int getVersion(QString *version);
    int getColor(int *color);
    int setCodingMode(unsigned mode);
    int getCodingMode(int *mode);
    int setLanguageVoice(unsigned language);
    int getLanguageVoice(int *language);
    // The points are appended to the list.
    int getUserEQData(QList<UserEQPoint> *points);
    // -2 for a point whose type is outside 0 to 4.
    int setUserEQData(QList<UserEQPoint> points);
    // -2 for an index above 12 or a type outside 0 to 4.
    int setUserEQSinglePointData(const UserEQPoint &point, unsigned index);
    int getDAC(double *value);
    int setDAC(double value);

protected:
    explicit ZundOlvaHeadphones(QObject *parent);

    // Reads one signed byte of the reply's payload.
    int getByte(quint8 command, int *value);
    int setByte(quint8 command, quint8 value);
    // Reads the first `count` payload bytes as unsigned values; `valid` may refuse them (nothing is written).
    int getUnsignedBytes(quint8 command, quint8 *values, int count,
                         const std::function<bool(const quint8 *values)> &valid = nullptr);

    static constexpr int GLOB_PayloadStart = 4;

    // The reply length that holds the first `bytes` payload bytes and the frame's end byte.
    static constexpr int holding(int bytes) { return GLOB_PayloadStart + bytes + 1; }
};
