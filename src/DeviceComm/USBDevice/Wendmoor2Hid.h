#pragma once

#include "UsbHidCommBase.h"

#include <QMutex>
#include <QVector>

// Command protocol of the vendor-id 0x3302 DSP dongles: 64-byte reports of a 4-byte header (tag,
// direction, command, length byte) and a 60-byte payload. Reads take the report that follows them, which must
// be tagged and 64 bytes long (the device need not repeat their header); writes return once the report is
// written, since the device does not confirm them.
//
// Results: 0 success, -1 hidapi error, -3 not open, -4 reply without the 'K' tag, -7 no reply in time or a
// reply of other than 64 bytes, -8 an argument the device cannot take or an unknown chip (nothing sent).
// Out-parameters are written only on success unless said otherwise.
class Wendmoor2Hid : public UsbHidCommBase
{
    Q_OBJECT

public:
    static constexpr int COEFFICIENT_WORDS = 5;
    static constexpr int FLASH_DATA_MAX = 56;
    static constexpr int FLASH_READ_LENGTH = 60;

    explicit Wendmoor2Hid(QObject *parent = nullptr);

    int getMicGain(qint8 &gainDb);
    int setMicGain(qint8 gainDb);
    int getDACGain(qint8 &gain);
    int setDACGain(qint8 gain);
    int getChannelBalance(quint8 &channel0, quint8 &channel1);
    int setChannelBalance(quint8 channel0, quint8 channel1);
    int getDREMode(quint8 &mode);
    int setDREMode(quint8 mode);
    int getGainLevel(quint8 &level);
    int setGainLevel(quint8 level);
    int getDacOutputMode(quint8 &mode);
    int setDacOutputMode(quint8 mode);
    int getFilterType(quint8 &type);
    int setFilterType(quint8 type);
    int getLedStatus(quint8 &on);
    int setLedStatus(quint8 on);
    int getVolumeValue(quint8 &volume);
    int setVolumeValue(quint8 volume);

    // version: three characters.
    int getChipVersion(char *version);
    int readChipId(quint32 &chipId);
    // Flash address of the vendor/product-id record for a chip, 0 when the chip has none.
    static quint32 getAddressByChipId(quint32 chipId);
    int getEQPointCount() const;

    // buffer receives the whole 60-byte reply payload; the data read starts at its byte 4.
    int readDataByAddress(quint32 address, quint8 *buffer, int &length);
    // Sends at most FLASH_DATA_MAX bytes of data.
    int writeDataByAddress(quint32 address, const quint8 *data, int length);
    int getVidPidByAddress(quint32 address, quint16 &vendorId, quint16 &productId);
    int setVidPidByAddress(quint32 address, quint16 vendorId, quint16 productId);

    // coefficients receives COEFFICIENT_WORDS words.
    int getPEQBand(quint8 selector, quint8 band, int *coefficients, quint16 &frequency, double &q, double &gain,
                   quint8 &deviceCode, quint8 &reserved, quint8 &presetNumber);
    // type is the program's filter type 0..4; the coefficient words are sent exactly as given.
    int setPEQBand(quint8 selector, quint8 band, const QVector<int> &coefficients, int wordCount, quint16 frequency,
                   double q, double gain, quint8 type, quint8 reserved, quint8 presetNumber);
    // Reads every band, with up to three passes when a band fails. The arrays are sized to the band count;
    // bands read in an earlier pass keep their values. The count, reserved byte and preset number are
    // written also after a failure.
    int getPEQParams(int &bandCount, QVector<quint8> &deviceCodes, QVector<quint16> &frequencies,
                     QVector<double> &gains, QVector<double> &qs, quint8 &reserved, quint8 &presetNumber);
    int applyEQ();
    int saveRegData2Flash();
    // Stores the current vendor and product id in the chip's record and restarts the device.
    int saveVidPidAndReboot();

private:
    int command(quint8 direction, quint8 code, quint8 lengthByte, const quint8 *payload, int payloadLength,
                quint8 *reply, int replyLength, int timeoutMs, int reportLength = 64);
    // The same, for a caller that already holds the command mutex.
    int transfer(quint8 direction, quint8 code, quint8 lengthByte, const quint8 *payload, int payloadLength,
                 quint8 *reply, int replyLength, int timeoutMs, int reportLength = 64);
    // Single-byte settings: the value sits at index of the reply payload, or at byte 0 of the request.
    int readByte(quint8 code, quint8 lengthByte, int index, quint8 &value, int timeoutMs = 1500, int reportLength = 64);
    int writeByte(quint8 code, quint8 lengthByte, quint8 value, int timeoutMs = 1500, int reportLength = 64);
    int writeGain(quint8 code, quint8 signByte, qint8 gain);
    static int checkReply(unsigned char *reply, int *length);

    QMutex m_commandMutex;
};
