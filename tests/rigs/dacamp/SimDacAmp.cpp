/*
 * Simulates a USB amplifier whose settings travel in seven-byte blocks over vendor control
 * requests. Reading takes two requests: a write naming a command from 0xA0 to 0xA4 prepares an
 * answer, and a separate fetch collects it. Writes with other commands store settings, which later
 * answers report. Tests preset values and make fetches fail, arrive late or come up short; m_mutex
 * guards this state.
 */
#include "SimDacAmp.h"

#include <cerrno>
#include <cstring>

SimDacAmp::SimDacAmp(quint16 productId)
    : SimUsbDevice(0x2FC6, productId)
{
}

void SimDacAmp::setValue(quint8 command, quint8 value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_values[command] = value;
}

quint8 SimDacAmp::value(quint8 command) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_values.value(command);
}

void SimDacAmp::setBalance(quint8 left, quint8 right)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_balance[0] = left;
    m_balance[1] = right;
}

// A negative length leaves answers whole. A length above seven has no effect, since answers are
// only cut, never padded.
void SimDacAmp::setAnswerLength(int length)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_answerLength = length;
}

// A negative count makes every fetch fail until the next call here. The error is returned
// unchanged as the result of the request.
void SimDacAmp::failNextFetches(int count, int error)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_fetchFailures = count;
    m_fetchError = error;
}

// A late answer is the one prepared before. With count 1, asking 0xA0 normally, then calling this
// and asking 0xA1 fetches the 0xA0 answer again; the query after that is answered afresh. A
// negative count never runs out.
void SimDacAmp::answerLate(int count)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lateAnswers = count;
}

int SimDacAmp::fetchCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_fetches;
}

QList<QByteArray> SimDacAmp::settingWrites() const
{
    QList<QByteArray> blocks;
    for (const ControlRequest &sent : requests()) {
        const bool block = sent.requestType == 0x43 && sent.request == 0xA0 && sent.data.size() > 2;
        if (block && (quint8(sent.data.at(2)) < 0xA0 || quint8(sent.data.at(2)) > 0xA4))
            blocks << sent.data;
    }
    return blocks;
}

// The caller holds m_mutex. Bytes no case fills stay zero: for 0xA2 with value 5 and balance 1 and
// 2, the answer is C1 A5 A2 00 05 01 02.
QByteArray SimDacAmp::answerFor(quint8 command) const
{
    QByteArray answer = QByteArray::fromHex("c1a5").append(char(command)).leftJustified(7, '\0');
    auto put = [&](int at, quint8 value) { answer[at] = char(value); };
    switch (command) {
    case 0xA0:
        put(3, m_values.value(FIRMWARE));
        break;
    case 0xA1:
        put(3, m_values.value(SAMPLE_RATE));
        break;
    case 0xA2:
        put(4, m_values.value(0x04));
        put(5, m_balance[0]);
        put(6, m_balance[1]);
        break;
    case 0xA3:
        put(3, m_values.value(0x01));
        put(4, m_values.value(0x02));
        put(5, m_values.value(0x06));
        put(6, m_values.value(DEPOP));
        break;
    case 0xA4:
        put(3, m_values.value(0x08));
        put(4, m_values.value(0x09));
        break;
    default:
        break;
    }
    return answer;
}

int SimDacAmp::handleControlRequest(int requestType, int request, int, int index, char *bytes, int size, int)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // On Linux, -EPIPE is the result of a stalled control request, so a refused request looks like
    // one a real device rejects.
    if (index != 0x09A0)
        return -EPIPE;
    if (requestType == 0x43 && request == 0xA0) {
        if (size != 7 || quint8(bytes[0]) != 0xC1 || quint8(bytes[1]) != 0xA5)
            return -EPIPE;
        const quint8 command = quint8(bytes[2]);
        if (command >= 0xA0 && command <= 0xA4) {
            if (m_lateAnswers == 0)
                m_lastPrepared = answerFor(command);
            else if (m_lateAnswers > 0)
                --m_lateAnswers;
            m_pending = m_lastPrepared;
        } else if (command == 0x05) {
            // Balance is the one setting that carries two values, so it is kept apart from the
            // single-byte map.
            m_balance[0] = quint8(bytes[3]);
            m_balance[1] = quint8(bytes[4]);
        } else {
            m_values[command] = quint8(bytes[3]);
        }
        return size;
    }
    if (requestType == 0xC3 && request == 0xA1) {
        ++m_fetches;
        if (m_fetchFailures != 0) {
            if (m_fetchFailures > 0)
                --m_fetchFailures;
            // Returns before the pending answer is touched, so a retry can still collect it; the
            // failed fetch is counted as well.
            return m_fetchError;
        }
        QByteArray answer = m_pending;
        // An answer can be collected once. A second fetch without a new query returns 0 bytes.
        m_pending.clear();
        if (m_answerLength >= 0)
            answer.truncate(m_answerLength);
        const int n = qMin(size, answer.size());
        memcpy(bytes, answer.constData(), size_t(n));
        return n;
    }
    return -EPIPE;
}
