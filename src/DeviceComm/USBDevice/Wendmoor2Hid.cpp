/*
 * Controls an audio device through tagged HID reports: gains, balance, equaliser bands, one-byte
 * settings and flash records. A request is four header bytes and up to 60 payload bytes. Single
 * exchanges go through command, which locks m_commandMutex and calls transfer; sequences that must
 * stay together lock it themselves and call transfer directly. transfer uses the base class's
 * interruptTransfer, which runs checkReply on the answer. Writes wait for no reply, so their 0
 * means sent, not carried out.
 */
#include "Wendmoor2Hid.h"

#include <QMutexLocker>
#include <QString>
#include <QThread>
#include <QtMath>
#include <cstring>
#include <easylogging++.h>

namespace {

constexpr unsigned char TAG = 0x4B;
constexpr quint8 READ = 0x80;
constexpr quint8 WRITE = 0x01;
constexpr int REPORT_LENGTH = 64;
constexpr int SHORT_REPORT_LENGTH = 5;
constexpr int HEADER_LENGTH = 4;
constexpr int PAYLOAD_LENGTH = REPORT_LENGTH - HEADER_LENGTH;
constexpr int REPLY_CAPACITY = 256;
constexpr int SMALL_REPLY_CAPACITY = 64;
constexpr int TIMEOUT_MS = 1500;
constexpr int LONG_TIMEOUT_MS = 2000;
constexpr int SHORT_TIMEOUT_MS = 500;

constexpr quint8 CMD_SAVE = 0x01;
constexpr quint8 CMD_MIC_GAIN = 0x02;
constexpr quint8 CMD_DAC_GAIN = 0x03;
constexpr quint8 CMD_COMMIT_GAIN = 0x04;
constexpr quint8 CMD_BAND = 0x09;
constexpr quint8 CMD_APPLY_EQ = 0x0A;
constexpr quint8 CMD_CHIP_VERSION = 0x0C;
constexpr quint8 CMD_FLASH = 0x0D;
constexpr quint8 CMD_CHIP_ID = 0x0E;
constexpr quint8 CMD_BALANCE = 0x16;
constexpr quint8 CMD_REBOOT = 0xFF;

constexpr quint8 LEN_FULL = 0x3C;
constexpr quint8 LEN_BAND_READ = 0x1F;
constexpr quint8 LEN_BAND_WRITE = 0x18;

constexpr int MAX_FILTER_TYPE = 4;
// Device filter codes of the program's peaking, low-pass, high-pass, low-shelf and high-shelf types.
constexpr quint8 DEVICE_FILTER_CODES[MAX_FILTER_TYPE + 1] = { 2, 4, 5, 1, 3 };
// Frequency, Q, gain, code, reserved byte and preset number follow the coefficient words.
constexpr int BAND_TAIL_LENGTH = 9;
// HEADER_LENGTH stands here for the four bytes before the words: selector, band and two zeros. (60
// - 4 - 9) / 4 gives 11 words, and 4 + 44 + 9 = 57 bytes still fit the payload.
constexpr int MAX_COEFFICIENT_WORDS = (PAYLOAD_LENGTH - HEADER_LENGTH - BAND_TAIL_LENGTH) / 4;
constexpr int BAND_REPLY_LENGTH = HEADER_LENGTH + 4 * Wendmoor2Hid::COEFFICIENT_WORDS + BAND_TAIL_LENGTH;

constexpr quint16 DSP_VENDOR_ID = 0x3302;
constexpr quint16 TEN_BAND_PRODUCTS[] = { 0x4307, 0x4367, 0x4381 };
constexpr int BAND_PAUSE_MS = 20;
constexpr int RETRY_PAUSE_MS = 85;
constexpr int PASSES = 3;
constexpr int GAIN_COMMIT_PAUSE_US = 32;
constexpr int REBOOT_RECORD_PAUSE_MS = 100;
constexpr int REBOOT_PAUSE_MS = 1000;

struct ChipRecord
{
    quint32 chipId;
    quint32 address;
};
constexpr ChipRecord CHIP_RECORDS[] = {
    { 0x49004080, 0x3F000 }, { 0x49014080, 0x3F000 }, { 0x49014480, 0x3F000 }, { 0x49114480, 0x3F000 },
    { 0x49214480, 0x3F000 }, { 0x49534080, 0x3F000 }, { 0x49014180, 0xFF000 }, { 0x49034180, 0xFF000 },
};

void putLe16(quint8 *at, quint16 value)
{
    at[0] = quint8(value);
    at[1] = quint8(value >> 8);
}

void putLe32(quint8 *at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = quint8(value >> (8 * i));
}

quint16 le16(const quint8 *at)
{
    return quint16(at[0] | at[1] << 8);
}

// Each byte is widened to unsigned 32 bits before its shift; as a plain int, a top byte of 0x80 or
// more would run into the sign bit.
quint32 le32(const quint8 *at)
{
    return quint32(at[0]) | quint32(at[1]) << 8 | quint32(at[2]) << 16 | quint32(at[3]) << 24;
}

// Signed 8.8 fixed point, two's complement, low byte first.
void putGain(quint8 *at, double gain)
{
    if (gain >= 0) {
        const int whole = int(gain);
        at[1] = quint8(whole);
        at[0] = quint8(int((gain - whole) * 256));
    } else {
        // The whole part is rounded down and the low byte adds the rest: -2.5 gives int(253.5) =
        // 253, which is -3, and 0.5 * 256 = 128. For -3.0 the fraction is 0, and the modulo turns
        // 256 into 0 instead of leaving it to spill over.
        const double fraction = qAbs(gain - int(gain));
        at[1] = quint8(int(gain + 256));
        at[0] = quint8(int((1 - fraction) * 256) % 256);
    }
}

} // namespace

Wendmoor2Hid::Wendmoor2Hid(QObject *parent)
    : UsbHidCommBase(parent)
{
    // A reply holds only its tag and its payload for sure: a dongle need not repeat the request's header, so
    // the first report after the request is its answer. What an earlier exchange left is dropped before it.
    setReplyCallback(&Wendmoor2Hid::checkReply);
}

// interruptTransfer calls this on the reply it accepts and passes a negative code on to the
// caller. On success the payload moves to the front, so callers count reply offsets from the
// payload, not from the header.
int Wendmoor2Hid::checkReply(unsigned char *reply, int *length)
{
    if (reply[0] != TAG)
        return -4;
    if (*length != REPORT_LENGTH)
        return -7;
    std::memmove(reply, reply + HEADER_LENGTH, PAYLOAD_LENGTH);
    *length = PAYLOAD_LENGTH;
    return 0;
}

int Wendmoor2Hid::command(quint8 direction, quint8 code, quint8 lengthByte, const quint8 *payload, int payloadLength,
                          quint8 *reply, int replyLength, int timeoutMs, int reportLength)
{
    QMutexLocker locker(&m_commandMutex);
    return transfer(direction, code, lengthByte, payload, payloadLength, reply, replyLength, timeoutMs, reportLength);
}

// The caller must hold m_commandMutex. setExpectReply changes a flag of the whole object that
// interruptTransfer reads later; a command slipping in between could make a read return without
// its answer or a write wait for one.
int Wendmoor2Hid::transfer(quint8 direction, quint8 code, quint8 lengthByte, const quint8 *payload, int payloadLength,
                           quint8 *reply, int replyLength, int timeoutMs, int reportLength)
{
    unsigned char report[REPORT_LENGTH] = { TAG, direction, code, lengthByte };
    if (payloadLength > 0)
        std::memcpy(report + HEADER_LENGTH, payload, size_t(qMin(payloadLength, PAYLOAD_LENGTH)));
    // The payload-sized reads use a report-sized buffer, the others hidapi's usual 256 bytes.
    unsigned char input[REPLY_CAPACITY];
    const int capacity = (code == CMD_CHIP_VERSION || code == CMD_FLASH) ? SMALL_REPLY_CAPACITY : REPLY_CAPACITY;
    int length = 0;
    setExpectReply(direction == READ);
    const int result = interruptTransfer(report, reportLength, input, capacity, &length, timeoutMs);
    // After a successful read, checkReply has left 60 payload bytes at the start of input. Writes
    // pass a null reply and skip the copy.
    if (result == 0 && reply && replyLength > 0)
        std::memcpy(reply, input, size_t(qMin(replyLength, PAYLOAD_LENGTH)));
    return result;
}

// Fetches the payload byte at index, which must be below PAYLOAD_LENGTH. On failure value keeps
// what it had.
int Wendmoor2Hid::readByte(quint8 code, quint8 lengthByte, int index, quint8 &value, int timeoutMs, int reportLength)
{
    quint8 reply[PAYLOAD_LENGTH];
    const int result = command(READ, code, lengthByte, nullptr, 0, reply, index + 1, timeoutMs, reportLength);
    if (result == 0)
        value = reply[index];
    return result;
}

// Sends a single payload byte. As no reply is awaited, timeoutMs does not limit anything here.
int Wendmoor2Hid::writeByte(quint8 code, quint8 lengthByte, quint8 value, int timeoutMs, int reportLength)
{
    return command(WRITE, code, lengthByte, &value, 1, nullptr, 0, timeoutMs, reportLength);
}

// The gain is in reply byte 1, the place it also has in writeGain's payload. A byte of 0xFA reads
// as -6.
int Wendmoor2Hid::getMicGain(qint8 &gainDb)
{
    quint8 value = 0;
    const int result = readByte(CMD_MIC_GAIN, 0x00, 1, value);
    if (result == 0)
        gainDb = qint8(value);
    return result;
}

// The first payload byte marks a negative gain and the second holds it in two's complement: -6
// goes out as 0x80 0xFA.
int Wendmoor2Hid::setMicGain(qint8 gainDb)
{
    return writeGain(CMD_MIC_GAIN, gainDb < 0 ? 0x80 : 0x00, gainDb);
}

int Wendmoor2Hid::getDACGain(qint8 &gain)
{
    quint8 value = 0;
    const int result = readByte(CMD_DAC_GAIN, 0x02, 1, value, LONG_TIMEOUT_MS);
    if (result == 0)
        gain = qint8(value);
    return result;
}

int Wendmoor2Hid::setDACGain(qint8 gain)
{
    return writeGain(CMD_DAC_GAIN, 0x00, gain);
}

// One lock covers both reports, so no other command can come between a gain and its commit. If the
// gain report fails, the commit is not sent.
int Wendmoor2Hid::writeGain(quint8 code, quint8 signByte, qint8 gain)
{
    const quint8 payload[2] = { signByte, quint8(gain) };
    QMutexLocker locker(&m_commandMutex);
    int result = transfer(WRITE, code, 0x02, payload, 2, nullptr, 0, TIMEOUT_MS);
    if (result != 0)
        return result;
    // The device takes the new gain only after the commit report.
    QThread::usleep(GAIN_COMMIT_PAUSE_US);
    return transfer(WRITE, CMD_COMMIT_GAIN, 0x00, nullptr, 0, nullptr, 0, TIMEOUT_MS);
}

// Reads the channels one after the other and fills the outputs only when both answered, so an
// error on the second leaves the caller's values alone.
int Wendmoor2Hid::getChannelBalance(quint8 &channel0, quint8 &channel1)
{
    quint8 values[2];
    QMutexLocker locker(&m_commandMutex);
    for (quint8 channel = 0; channel < 2; ++channel) {
        const quint8 payload[2] = { channel, 0 };
        quint8 reply[3];
        const int result = transfer(READ, CMD_BALANCE, 0x02, payload, 2, reply, 3, TIMEOUT_MS);
        if (result != 0)
            return result;
        values[channel] = reply[2];
    }
    channel0 = values[0];
    channel1 = values[1];
    return 0;
}

// Sends one report per channel under one lock. An error on the second returns with the first
// already sent.
int Wendmoor2Hid::setChannelBalance(quint8 channel0, quint8 channel1)
{
    QMutexLocker locker(&m_commandMutex);
    const quint8 values[2] = { channel0, channel1 };
    for (quint8 channel = 0; channel < 2; ++channel) {
        const quint8 payload[4] = { channel, 0, values[channel], 0 };
        const int result = transfer(WRITE, CMD_BALANCE, 0x04, payload, 4, nullptr, 0, TIMEOUT_MS);
        if (result != 0)
            return result;
    }
    return 0;
}

// The request is cut to five bytes, header plus one, but checkReply still demands a 64-byte
// answer.
int Wendmoor2Hid::getDREMode(quint8 &mode)
{
    return readByte(0x32, 0x01, 0, mode, TIMEOUT_MS, SHORT_REPORT_LENGTH);
}
int Wendmoor2Hid::setDREMode(quint8 mode)
{
    return writeByte(0x32, 0x01, mode, TIMEOUT_MS, SHORT_REPORT_LENGTH);
}
int Wendmoor2Hid::getGainLevel(quint8 &level)
{
    return readByte(0x19, LEN_FULL, 0, level);
}
int Wendmoor2Hid::setGainLevel(quint8 level)
{
    return writeByte(0x19, LEN_FULL, level);
}
int Wendmoor2Hid::getDacOutputMode(quint8 &mode)
{
    return readByte(0x1D, LEN_FULL, 0, mode);
}
int Wendmoor2Hid::setDacOutputMode(quint8 mode)
{
    return writeByte(0x1D, LEN_FULL, mode);
}
int Wendmoor2Hid::getFilterType(quint8 &type)
{
    return readByte(0x11, 0x01, 0, type);
}
int Wendmoor2Hid::setFilterType(quint8 type)
{
    return writeByte(0x11, 0x01, type);
}
int Wendmoor2Hid::getLedStatus(quint8 &on)
{
    return readByte(0x18, LEN_FULL, 0, on);
}
int Wendmoor2Hid::setLedStatus(quint8 on)
{
    return writeByte(0x18, LEN_FULL, on);
}
int Wendmoor2Hid::getVolumeValue(quint8 &volume)
{
    return readByte(0x85, LEN_FULL, 0, volume);
}
int Wendmoor2Hid::setVolumeValue(quint8 volume)
{
    return writeByte(0x85, 0x01, volume, SHORT_TIMEOUT_MS);
}

// Stores exactly three bytes and no terminating zero, so version needs room for three; a failure
// leaves it unchanged.
int Wendmoor2Hid::getChipVersion(char *version)
{
    quint8 reply[3];
    const int result = command(READ, CMD_CHIP_VERSION, LEN_FULL, nullptr, 0, reply, 3, TIMEOUT_MS);
    if (result == 0)
        std::memcpy(version, reply, 3);
    return result;
}

int Wendmoor2Hid::readChipId(quint32 &chipId)
{
    quint8 reply[4];
    const int result = command(READ, CMD_CHIP_ID, LEN_FULL, nullptr, 0, reply, 4, TIMEOUT_MS);
    if (result == 0)
        chipId = le32(reply);
    return result;
}

// Takes exact matches only: 0x49014180 gives 0xFF000. The result 0 means an unlisted chip and must
// not be used as an address.
quint32 Wendmoor2Hid::getAddressByChipId(quint32 chipId)
{
    for (const ChipRecord &record : CHIP_RECORDS) {
        if (record.chipId == chipId)
            return record.address;
    }
    return 0;
}

// Goes by the ids given to the last open call, even one that failed; before any open the answer is
// 8.
int Wendmoor2Hid::getEQPointCount() const
{
    if (vendorId() == DSP_VENDOR_ID) {
        for (quint16 product : TEN_BAND_PRODUCTS) {
            if (productId() == product)
                return 10;
        }
    }
    return 8;
}

int Wendmoor2Hid::readDataByAddress(quint32 address, quint8 *buffer, int &length)
{
    quint8 payload[4];
    putLe32(payload, address);
    quint8 reply[FLASH_READ_LENGTH];
    const int result = command(READ, CMD_FLASH, LEN_FULL, payload, 4, reply, FLASH_READ_LENGTH, TIMEOUT_MS);
    if (result == 0) {
        std::memcpy(buffer, reply, FLASH_READ_LENGTH);
        length = FLASH_READ_LENGTH;
    }
    return result;
}

// The address fills payload bytes 0 to 3 and the data follows. Data beyond FLASH_DATA_MAX is left
// out without an error, and a negative length counts as 0.
int Wendmoor2Hid::writeDataByAddress(quint32 address, const quint8 *data, int length)
{
    quint8 payload[PAYLOAD_LENGTH] = {};
    putLe32(payload, address);
    const int count = qBound(0, length, FLASH_DATA_MAX);
    if (count > 0)
        std::memcpy(payload + 4, data, size_t(count));
    return command(WRITE, CMD_FLASH, LEN_FULL, payload, 4 + count, nullptr, 0, TIMEOUT_MS);
}

int Wendmoor2Hid::getVidPidByAddress(quint32 address, quint16 &vendorId, quint16 &productId)
{
    quint8 buffer[FLASH_READ_LENGTH];
    int length = 0;
    const int result = readDataByAddress(address, buffer, length);
    if (result == 0) {
        vendorId = le16(buffer + 4);
        productId = le16(buffer + 6);
    }
    return result;
}

// Both ids are stored low byte first: 0x3302 and 0x4307 become 02 33 07 43, the order
// getVidPidByAddress decodes.
int Wendmoor2Hid::setVidPidByAddress(quint32 address, quint16 vendorId, quint16 productId)
{
    quint8 record[4];
    putLe16(record, vendorId);
    putLe16(record + 2, productId);
    const int result = writeDataByAddress(address, record, 4);
    LOG(INFO) << "setVidPidByAddress ret " << result << " write data:";
    for (quint8 byte : record)
        LOG(INFO) << QString::number(byte, 16).toStdString();
    return result;
}

// The outputs are filled only after a good read, and coefficients must have room for
// COEFFICIENT_WORDS values. deviceCode is the device's own number, not the type that setPEQBand
// takes: type 0 is sent as code 2.
int Wendmoor2Hid::getPEQBand(quint8 selector, quint8 band, int *coefficients, quint16 &frequency, double &q,
                             double &gain, quint8 &deviceCode, quint8 &reserved, quint8 &presetNumber)
{
    const quint8 payload[4] = { selector, band, 0, 0 };
    quint8 reply[BAND_REPLY_LENGTH];
    const int result = command(READ, CMD_BAND, LEN_BAND_READ, payload, 4, reply, BAND_REPLY_LENGTH, SHORT_TIMEOUT_MS);
    if (result != 0)
        return result;
    for (int i = 0; i < COEFFICIENT_WORDS; ++i)
        coefficients[i] = int(le32(reply + 4 + 4 * i));
    frequency = le16(reply + 24);
    // Rounding to hundredths hides the loss from 1/256 steps: setPEQBand sends 0.7 as 179, which
    // is 0.699 here and becomes 0.7 again.
    q = qRound((reply[27] + reply[26] / 256.0) * 100) / 100.0;
    // Only the high byte is signed: 253 and 128 give -3 + 0.5 = -2.5, the reverse of putGain.
    gain = qint8(reply[29]) + reply[28] / 256.0;
    deviceCode = reply[30];
    reserved = reply[31];
    presetNumber = reply[32];
    return 0;
}

int Wendmoor2Hid::setPEQBand(quint8 selector, quint8 band, const QVector<int> &coefficients, int wordCount,
                             quint16 frequency, double q, double gain, quint8 type, quint8 reserved,
                             quint8 presetNumber)
{
    // A word count beyond the given words or the payload would send memory that is not the caller's.
    if (type > MAX_FILTER_TYPE || wordCount < 0 || wordCount > coefficients.size() || wordCount > MAX_COEFFICIENT_WORDS)
        return -8;
    quint8 payload[PAYLOAD_LENGTH] = { selector, band, 0, 0 };
    for (int i = 0; i < wordCount; ++i)
        putLe32(payload + 4 + 4 * i, quint32(coefficients.at(i)));
    // The tail moves with wordCount. With five words it starts at byte 24, the offset where
    // getPEQBand expects the frequency.
    quint8 *tail = payload + 4 + 4 * wordCount;
    putLe16(tail, frequency);
    const int whole = int(q);
    tail[2] = quint8(int((q - whole) * 256));
    tail[3] = quint8(whole);
    putGain(tail + 4, gain);
    tail[6] = DEVICE_FILTER_CODES[type];
    tail[7] = reserved;
    tail[8] = presetNumber;
    return command(WRITE, CMD_BAND, LEN_BAND_WRITE, payload, PAYLOAD_LENGTH, nullptr, 0, TIMEOUT_MS);
}

// Reads the bands in up to three passes. An error ends the pass, and the next one starts again at
// band 0. After a third failure the last error is returned and the vectors, though full-sized, may
// lack good values, so the result must be checked first.
int Wendmoor2Hid::getPEQParams(int &bandCount, QVector<quint8> &deviceCodes, QVector<quint16> &frequencies,
                               QVector<double> &gains, QVector<double> &qs, quint8 &reserved, quint8 &presetNumber)
{
    const int count = getEQPointCount();
    deviceCodes.resize(count);
    frequencies.resize(count);
    gains.resize(count);
    qs.resize(count);

    int result = 0;
    quint8 lastReserved = 0;
    quint8 lastPreset = 0;
    for (int pass = 0; pass < PASSES; ++pass) {
        for (int band = 0; band < count; ++band) {
            int coefficients[COEFFICIENT_WORDS];
            quint16 frequency = 0;
            double q = 0;
            double gain = 0;
            quint8 code = 0;
            result = getPEQBand(0, quint8(band), coefficients, frequency, q, gain, code, lastReserved, lastPreset);
            // Placed before the error check so that the device gets its rest after a failed read
            // too.
            devicePause(BAND_PAUSE_MS);
            if (result != 0)
                break;
            // Values a device reports for a band it never set are replaced by harmless ones.
            deviceCodes[band] = code;
            frequencies[band] = frequency == 0 ? 20 : frequency;
            gains[band] = (gain > 16 || gain < -20) ? 0 : gain;
            qs[band] = q < 0.02 ? 0.75 : q;
        }
        if (result == 0)
            break;
        devicePause(RETRY_PAUSE_MS);
    }
    bandCount = count;
    // Both values come from the last band read successfully, or stay 0 when there was none.
    reserved = lastReserved;
    presetNumber = lastPreset;
    return result;
}

int Wendmoor2Hid::applyEQ()
{
    const quint8 payload[4] = { 0x00, 0x00, 0xFF, 0xFF };
    return command(WRITE, CMD_APPLY_EQ, 0x04, payload, 4, nullptr, 0, TIMEOUT_MS);
}

int Wendmoor2Hid::saveRegData2Flash()
{
    return command(WRITE, CMD_SAVE, 0x00, nullptr, 0, nullptr, 0, LONG_TIMEOUT_MS);
}

// Finds the record address through the chip id, writes the ids there and restarts the device.
// Nothing is written when the chip id cannot be read or is not listed. The ids stored are those
// given to the last open call.
int Wendmoor2Hid::saveVidPidAndReboot()
{
    quint32 chipId = 0;
    const int read = readChipId(chipId);
    if (read != 0) {
        LOG(ERROR) << "saveVidPidAndReboot: readChipId failed: " << read;
        return read;
    }
    const quint32 address = getAddressByChipId(chipId);
    if (address == 0) {
        // Writing the record at address 0 would overwrite the start of the firmware.
        LOG(ERROR) << "saveVidPidAndReboot: no record address for chip id "
                   << QString::number(chipId, 16).toStdString();
        return -8;
    }
    // Each step holds the command mutex so that no concurrent command sees the other expect-reply setting;
    // the pauses do not hold it.
    quint8 payload[8];
    putLe32(payload, address);
    putLe16(payload + 4, quint16(vendorId()));
    putLe16(payload + 6, quint16(productId()));
    command(WRITE, CMD_FLASH, LEN_FULL, payload, 8, nullptr, 0, TIMEOUT_MS);
    // The record write is not acknowledged, so this pause is all that separates it from the
    // reboot.
    devicePause(REBOOT_RECORD_PAUSE_MS);
    const int result = command(WRITE, CMD_REBOOT, 0x00, nullptr, 0, nullptr, 0, TIMEOUT_MS);
    devicePause(REBOOT_PAUSE_MS);
    return result;
}
