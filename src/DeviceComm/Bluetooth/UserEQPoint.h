#pragma once

#include <QList>
#include <QMetaType>
#include <QtGlobal>

// One EQ band of the Bluetooth models.
struct UserEQPoint
{
    quint8 eqType = 0; // 0 peaking, 1 low-pass, 2 high-pass, 3 low shelf, 4 high shelf
    quint16 eqFc = 0; // Hz
    double eqGain = 0.0; // dB
    double eqQ = 0.0;
};

Q_DECLARE_METATYPE(UserEQPoint)
