#pragma once

#include "UsbHidCommBase.h"

#include <QMutex>
#include <QVector>

// Register protocol of the vendor-id 0x31B2 DAC dongles: each command reads or writes one register
// through an 11-byte report and waits for the device's reply, the report that repeats its operation; reports
// repeating another operation are skipped.
//
// Results: 0 success, -1 hidapi error, -3 not open, -4 reply without the 'K' tag, -5 write not
// acknowledged, -7 no reply in time or a reply too short to hold its values, -8 argument out of range
// (nothing sent). Out-parameters are written only on success.
class GervaHid : public UsbHidCommBase
{
    Q_OBJECT

public:
    static constexpr int BAND_COUNT = 5;

    explicit GervaHid(QObject *parent = nullptr);

    int getMicGain(qint8 &doubledGain);
    int setMicGain(qint8 gainDb);
    int getStereoVolumelevel(quint16 &level);
    int setStereoVolumelevel(quint16 level);
    // version: five characters, filled only when both of its registers were read.
    int getFirmwareVer(char *version);
    int setDacAllEnable(quint8 value);
    int saveRegData2Flash();

    int getPEQBandTypeAndQ(quint16 band, quint16 &type, quint16 &qTimes1000);
    int setPEQBandTypeAndQ(quint16 band, quint16 type, quint16 qTimes1000);
    int getPEQBandGainAndFreq(quint16 band, qint16 &gainTimes10, quint16 &frequency);
    int setPEQBandGainAndFreq(quint16 band, qint16 gainTimes10, quint16 frequency);
    // Reads all five bands; the bands read before a failure keep their values, later entries are untouched.
    int getAllPEQBands(int &count, QVector<quint16> &types, QVector<quint16> &frequencies,
                       QVector<qint16> &gainsTimes10, QVector<quint16> &qsTimes1000);

private:
    // One register exchange under the command mutex; on a read, words receives the two value words.
    int exchange(quint8 reg, quint8 operation, quint16 firstWord, quint16 secondWord, quint16 *words = nullptr);
    // The same, for a caller that already holds the command mutex.
    int transfer(quint8 reg, quint8 operation, quint16 firstWord, quint16 secondWord, quint16 *words = nullptr);
    static int checkReply(unsigned char *reply, int *length);
    static bool answersOther(const unsigned char *request, const unsigned char *report, int length);

    QMutex m_commandMutex;
};
