/*
 * Carries a command through a simulated dongle: an output report waits out the write delay, goes
 * to the subclass's handleCommand(), and its answer returns through reply(), which may blank,
 * spoil or drop it before it is queued as input. The fault settings share one mutex, so a test may
 * change them while another thread writes.
 */
#include "SimHidDongle.h"

#include <thread>

void SimHidDongle::setFault(Fault fault, int count, int after)
{
    std::lock_guard<std::mutex> lock(m_faultMutex);
    m_fault = fault;
    m_faultCount = count;
    m_faultAfter = after;
}

void SimHidDongle::setWriteDelay(int delayMs)
{
    std::lock_guard<std::mutex> lock(m_faultMutex);
    m_writeDelayMs = delayMs;
}

void SimHidDongle::setEchoesRequest(bool echoes)
{
    std::lock_guard<std::mutex> lock(m_faultMutex);
    m_echoesRequest = echoes;
}

void SimHidDongle::meetNextRequest(const QList<QByteArray> &before, bool answered)
{
    precedeAnswers(before);
    if (!answered)
        setFault(Fault::Silent, 1);
}

QList<QByteArray> SimHidDongle::settingWrites() const
{
    QList<QByteArray> settings;
    for (const QByteArray &report : writes()) {
        if (setsValue(report))
            settings << report;
    }
    return settings;
}

void SimHidDongle::handleOutputReport(const QByteArray &report)
{
    int delayMs = 0;
    {
        std::lock_guard<std::mutex> lock(m_faultMutex);
        delayMs = m_writeDelayMs;
    }
    // The sleep runs outside the lock, so a slow write does not hold up setFault() or reply().
    if (delayMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    handleCommand(report);
}

void SimHidDongle::markFailure(QByteArray &) { }

void SimHidDongle::reply(QByteArray report)
{
    Fault fault = Fault::None;
    {
        std::lock_guard<std::mutex> lock(m_faultMutex);
        if (!m_echoesRequest)
            dropEcho(report);
        // With after 1 and count 2, one reply goes out good and the next two carry the fault. A
        // negative count is not decremented, so that fault stays in force.
        if (m_faultAfter > 0) {
            --m_faultAfter;
        } else if (m_faultCount != 0) {
            fault = m_fault;
            if (m_faultCount > 0)
                --m_faultCount;
        }
    }
    switch (fault) {
    case Fault::None:
        break;
    case Fault::Silent:
        return;
    case Fault::BadTag:
        report[0] = 'X';
        break;
    case Fault::Short:
        report.chop(1);
        break;
    case Fault::FailureCode:
        markFailure(report);
        break;
    }
    queueInput(report);
}
