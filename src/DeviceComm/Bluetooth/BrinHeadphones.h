#pragma once

#include "BTSerialPortComm.h"
#include "BrinButtonSetting.h"
#include "UserEQPoint.h"

#include <QVector>

#include <array>

// The BRIN headphones' commands. Results: -1 port not open, -2 argument refused, else the exchange's
// code (a getter whose exchange brought no byte gives 1, one whose reply lacks its values or holds a battery out
// of range GLOB_ReplyUnusable). Outputs are written only on 0.
class BrinHeadphones : public BTSerialPortComm
{
    Q_OBJECT

public:
    explicit BrinHeadphones(QObject *parent = nullptr);

    static QByteArray probeFrame();

    int getVersion(QString *version);
    int getDeviceName(QString *name);
    // -2 for a name with characters outside Latin-1 or longer than 255 bytes.
    int setDeviceName(QString name);
    int getCustomizeButtonSettings(BrinButtonSettings *settings);
    // [0] main earbud, [1] its battery, [2] the peer earbud's battery.
    int getBattery(std::array<int, 3> *battery);
    // The ids are appended to the vector.
    int getAvailableEQPresets(int *count, QVector<int> *presetIds);
    int getEQDataCount(int *count);
    // The points are appended to the list.
    int getUserEQData(QList<UserEQPoint> *points);
    int setCustomizeButtonSettings(const BrinButtonSettings &settings);

private:
    int getText(quint8 command, QString *text);
};
