/*
 * Reads and writes the registers of a DAC dongle over HID. The public methods choose a register
 * and encode the values; exchange takes the command mutex, and transfer builds the report and
 * passes it to the base class's interruptTransfer. The two static functions set in the constructor
 * judge what comes back: answersOther tells which reports belong to another operation, and
 * checkReply validates a reply and moves the values of a read to its front, where transfer decodes
 * them.
 */
#include "GervaHid.h"

#include <QMutexLocker>
#include <cstring>

namespace {

constexpr unsigned char TAG = 0x4B;
constexpr quint8 OP_READ = 0x52;
constexpr quint8 OP_WRITE = 0x57;
constexpr quint8 OP_STORE = 0x53;
constexpr unsigned char ACK = 3;
constexpr int REPORT_LENGTH = 11;
// Offset of the operation in the request and in the reply alike.
constexpr int OPERATION_BYTE = 5;
constexpr int REPLY_CAPACITY = 256;
constexpr int TIMEOUT_MS = 2000;
// The pause the device needs between the register reads of a band sweep.
constexpr int SWEEP_PAUSE_MS = 50;

constexpr quint8 REG_FIRMWARE_FIRST = 0x04;
constexpr quint8 REG_FIRMWARE_LAST = 0x05;
constexpr quint8 REG_DAC_ENABLE = 0x24;
constexpr quint8 REG_VOLUME_LEVEL = 0x3B;
constexpr quint8 REG_MIC_GAIN = 0x65;
constexpr quint8 REG_STORE = 0x00;
constexpr quint8 MAX_VOLUME_LEVEL = 15;

// Bank A holds Q and type, bank B gain and frequency; the banks of one band sit side by side.
quint8 bankA(quint16 band)
{
    // Band 0 uses 0x27 here and 0x26 in bank B, band 4 uses 0x2F and 0x2E; the step of 2 keeps the
    // bands from overlapping.
    return quint8(0x27 + 2 * band);
}
quint8 bankB(quint16 band)
{
    return quint8(0x26 + 2 * band);
}

} // namespace

GervaHid::GervaHid(QObject *parent)
    : UsbHidCommBase(parent)
{
    setReplyCallback(&GervaHid::checkReply);
    setOtherReplyCheck(&GervaHid::answersOther);
}

// For example, a late write reply has 0x57 in byte 5 and is skipped while a read, 0x52, waits. The
// length test comes first, so that byte 5 is looked at only when it was received.
bool GervaHid::answersOther(const unsigned char *request, const unsigned char *report, int length)
{
    // A reply repeats the operation, so a write's acknowledgement is no read's answer and a read's value no
    // write's acknowledgement. Nothing else of the request comes back for sure (a dongle need not name the
    // register), so nothing else skips a report. Untagged or cut reports are left to the reply check.
    return length > OPERATION_BYTE && report[0] == TAG && report[OPERATION_BYTE] != request[OPERATION_BYTE];
}

int GervaHid::checkReply(unsigned char *reply, int *length)
{
    if (reply[0] != TAG)
        return -4;
    // Bytes 5 and 7 to 10 carry the answer; anything shorter cannot be trusted.
    if (*length < REPORT_LENGTH) {
        *length = 0;
        // Result 0 with length 0 marks a reply too short to use, which callers see as -7.
        return 0;
    }
    if (reply[OPERATION_BYTE] == OP_READ) {
        // After the move the values lie in bytes 0 to 3, the place from which transfer builds its
        // words.
        std::memmove(reply, reply + 7, 4);
        *length = 4;
        return 0;
    }
    // Writes and stores both end here; they have no values to move, only the acknowledgement to
    // check.
    return reply[7] == ACK ? 0 : -5;
}

// QMutex is not recursive by default, so code that already holds the lock must call transfer;
// exchange would deadlock there.
int GervaHid::exchange(quint8 reg, quint8 operation, quint16 firstWord, quint16 secondWord, quint16 *words)
{
    QMutexLocker locker(&m_commandMutex);
    return transfer(reg, operation, firstWord, secondWord, words);
}

int GervaHid::transfer(quint8 reg, quint8 operation, quint16 firstWord, quint16 secondWord, quint16 *words)
{
    // Both words go out low byte first: a Q of 1.0, sent as 1000 or 0x03E8, becomes E8 03 in bytes
    // 7 and 8.
    const unsigned char report[REPORT_LENGTH] = { TAG,
                                                  reg,
                                                  0,
                                                  0,
                                                  0,
                                                  operation,
                                                  0,
                                                  quint8(firstWord),
                                                  quint8(firstWord >> 8),
                                                  quint8(secondWord),
                                                  quint8(secondWord >> 8) };
    unsigned char reply[REPLY_CAPACITY];
    int length = 0;
    const int result = interruptTransfer(report, REPORT_LENGTH, reply, REPLY_CAPACITY, &length, TIMEOUT_MS);
    // Writes pass no words, and after a failure the caller's array stays unset, so callers must
    // check the result before using it.
    if (result == 0 && words) {
        words[0] = quint16(reply[0] | reply[1] << 8);
        words[1] = quint16(reply[2] | reply[3] << 8);
    }
    return result;
}

int GervaHid::getMicGain(qint8 &doubledGain)
{
    quint16 words[2];
    const int result = exchange(REG_MIC_GAIN, OP_READ, 0, 0, words);
    if (result == 0)
        doubledGain = qint8(quint8(words[0]));
    return result;
}

int GervaHid::setMicGain(qint8 gainDb)
{
    // The register counts half decibels: -6 dB becomes -12 and is sent as 0xF4, the cast keeping
    // the high byte 0. Gains from -64 to 63 fit the signed byte when doubled.
    return exchange(REG_MIC_GAIN, OP_WRITE, quint8(gainDb * 2), 0);
}

int GervaHid::getStereoVolumelevel(quint16 &level)
{
    quint16 words[2];
    const int result = exchange(REG_VOLUME_LEVEL, OP_READ, 0, 0, words);
    if (result == 0)
        level = quint8(words[0]);
    return result;
}

int GervaHid::setStereoVolumelevel(quint16 level)
{
    if (level > MAX_VOLUME_LEVEL)
        return -8;
    return exchange(REG_VOLUME_LEVEL, OP_WRITE, level, 0);
}

int GervaHid::getFirmwareVer(char *version)
{
    // One lock spans both reads, so no other command on this object comes between the two parts of
    // the version.
    QMutexLocker locker(&m_commandMutex);
    quint16 first[2];
    int result = transfer(REG_FIRMWARE_FIRST, OP_READ, 0, 0, first);
    quint16 last[2];
    if (result == 0)
        result = transfer(REG_FIRMWARE_LAST, OP_READ, 0, 0, last);
    if (result != 0)
        return result;
    // Each word gives its low byte first, and the fifth character is the low byte of the second
    // register. No terminator is written; a caller that wants a C string must add one.
    version[0] = char(first[0]);
    version[1] = char(first[0] >> 8);
    version[2] = char(first[1]);
    version[3] = char(first[1] >> 8);
    version[4] = char(last[0]);
    return 0;
}

int GervaHid::setDacAllEnable(quint8 value)
{
    return exchange(REG_DAC_ENABLE, OP_WRITE, value, 0);
}

int GervaHid::saveRegData2Flash()
{
    // The store operation carries no values; its register and both words are 0.
    return exchange(REG_STORE, OP_STORE, 0, 0);
}

int GervaHid::getPEQBandTypeAndQ(quint16 band, quint16 &type, quint16 &qTimes1000)
{
    if (band >= BAND_COUNT)
        return -8;
    quint16 words[2];
    const int result = exchange(bankA(band), OP_READ, 0, 0, words);
    if (result == 0) {
        // The first word is Q and the second the type, the reverse of the parameter order;
        // setPEQBandTypeAndQ sends them the same way.
        qTimes1000 = words[0];
        type = words[1];
    }
    return result;
}

int GervaHid::setPEQBandTypeAndQ(quint16 band, quint16 type, quint16 qTimes1000)
{
    if (band >= BAND_COUNT)
        return -8;
    return exchange(bankA(band), OP_WRITE, qTimes1000, type);
}

int GervaHid::getPEQBandGainAndFreq(quint16 band, qint16 &gainTimes10, quint16 &frequency)
{
    if (band >= BAND_COUNT)
        return -8;
    quint16 words[2];
    const int result = exchange(bankB(band), OP_READ, 0, 0, words);
    if (result == 0) {
        // The cast brings back the sign: 0xFFDD is -35, a gain of -3.5 dB.
        gainTimes10 = qint16(words[0]);
        frequency = words[1];
    }
    return result;
}

int GervaHid::setPEQBandGainAndFreq(quint16 band, qint16 gainTimes10, quint16 frequency)
{
    if (band >= BAND_COUNT)
        return -8;
    return exchange(bankB(band), OP_WRITE, quint16(gainTimes10), frequency);
}

int GervaHid::getAllPEQBands(int &count, QVector<quint16> &types, QVector<quint16> &frequencies,
                             QVector<qint16> &gainsTimes10, QVector<quint16> &qsTimes1000)
{
    // The count is 5 even when a read fails, so only the result tells whether the arrays are
    // complete.
    count = BAND_COUNT;
    for (QVector<quint16> *array : { &types, &frequencies, &qsTimes1000 }) {
        // Arrays only grow: a longer one keeps its size and its entries beyond the fifth band.
        if (array->size() < BAND_COUNT)
            array->resize(BAND_COUNT);
    }
    if (gainsTimes10.size() < BAND_COUNT)
        gainsTimes10.resize(BAND_COUNT);

    int result = 0;
    // A full sweep makes ten reads and asks for 500 ms of pauses. Other threads' commands can run
    // in between, so the bands are not one snapshot. If the second read of a band fails, its gain
    // and frequency are already stored.
    for (quint16 band = 0; band < BAND_COUNT && result == 0; ++band) {
        // The device needs a pause between register reads; the command mutex is not held during it.
        devicePause(SWEEP_PAUSE_MS);
        result = getPEQBandGainAndFreq(band, gainsTimes10[band], frequencies[band]);
        if (result != 0)
            break;
        devicePause(SWEEP_PAUSE_MS);
        result = getPEQBandTypeAndQ(band, types[band], qsTimes1000[band]);
    }
    return result;
}
