#pragma once

#include "SimUsbDevice.h"

#include <QMap>
#include <mutex>

// A DAC/amplifier (vendor id 0x2FC6) answering the vendor requests: a 7-byte command block (0xC1 0xA5,
// command, two arguments, two zeros) sent with request 0xA0, and for the read commands 0xA0..0xA4 a 7-byte
// answer fetched with request 0xA1. Write commands store their value, read commands answer from the stored
// values: the answer repeats the block's first three bytes and carries the values from byte 3 (byte 4 for
// 0xA2). A fetch without a read command before it answers nothing.
class SimDacAmp : public SimUsbDevice
{
public:
    explicit SimDacAmp(quint16 productId = 0xF0A1);

    // The stored value of a write command (0x01 filter, 0x02 gain level, 0x04 volume, 0x06 light,
    // 0x08 DAC output mode, 0x09 DRE mode), or of a value only read: FIRMWARE, SAMPLE_RATE, DEPOP.
    static constexpr quint8 FIRMWARE = 0xF0;
    static constexpr quint8 SAMPLE_RATE = 0xF1;
    static constexpr quint8 DEPOP = 0xF2;
    void setValue(quint8 command, quint8 value);
    quint8 value(quint8 command) const;
    void setBalance(quint8 left, quint8 right);

    // Answers are cut to this many bytes; -1 for none.
    void setAnswerLength(int length);
    // The next count fetches (or Always) fail with error, a negative errno value; sends still work.
    void failNextFetches(int count, int error);
    // The next count read commands (or Always) are not answered in time: their fetch finds what the device
    // prepared for the read before.
    void answerLate(int count);
    // Number of answers fetched so far.
    int fetchCount() const;
    // The command blocks of the write commands received, leaving out the reads, oldest first.
    QList<QByteArray> settingWrites() const;

protected:
    int handleControlRequest(int requestType, int request, int value, int index, char *bytes, int size,
                             int timeout) override;

private:
    QByteArray answerFor(quint8 command) const;

    mutable std::mutex m_mutex;
    QMap<quint8, quint8> m_values;
    quint8 m_balance[2] = {};
    QByteArray m_pending;
    QByteArray m_lastPrepared;
    int m_lateAnswers = 0;
    int m_answerLength = -1;
    int m_fetches = 0;
    int m_fetchFailures = 0;
    int m_fetchError = 0;
};
