#pragma once

#include "BTSerialPortComm.h"
#include "ButtonAssignment.h"
#include "EarbudVersionBattery.h"
#include "UserEQPoint.h"

// The TAVI earphones' commands (10 EQ bands). Results: -1 port not open, -2 argument out of range,
// else the exchange's code (a getter whose exchange brought no byte gives 1, one whose reply lacks its values
// or holds a battery or volume out of range GLOB_ReplyUnusable). Outputs are written only on 0.
class TaviHeadphones : public BTSerialPortComm
{
    Q_OBJECT

public:
    static constexpr int GLOB_BandCount = 10;
    // The volume calibration's range, in steps.
    static constexpr int GLOB_MinVolume = -12;
    static constexpr int GLOB_MaxVolume = 12;

    explicit TaviHeadphones(QObject *parent = nullptr);

    static QByteArray probeFrame();

    int getVersionBattery(EarbudVersionBattery *info);
    // The points are appended to the list.
    int getUserEQData(QList<UserEQPoint> *points);
    // -2 for a point whose type is outside 0 to 4.
    int setUserEQData(QList<UserEQPoint> points);
    // -2 for an index above 9 or a type outside 0 to 4.
    int setUserEQSinglePointData(const UserEQPoint &point, unsigned index);
    int getPresetEQ(int *presetIndex);
    int getUseMode(int *useMode);
    int setCustomizeButtonSettings(const ButtonAssignments &buttons);
    int getCustomizeButtonSettings(ButtonAssignments *buttons);
    int getColor(int *color);
    int setLREarNoiseControl(int leftMode, int rightMode);
    int getLREarNoiseControl(int *leftMode, int *rightMode);
    int getVolume(int *volumeLevel, int *saveToDevice);
    int setVolume(int volumeLevel, int saveToDevice);
    int getAncOrTransparencyMode(int *mode);
    int setAncOrTransparencyMode(int mode);
    int getPleasantEarEnable(int *pleasantEnable, int *leftEarEnable, int *rightEarEnable);

private:
    int getByte(quint8 command, int *value);
    int setBytes(quint8 command, const QByteArray &payload);
};
