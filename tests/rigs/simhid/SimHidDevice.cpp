/*
 * Simulates one HID interface with a separate input queue for each open handle. A host write
 * passes the fault checks, queues any preceding reports, runs the handler and is then recorded;
 * input from queueInput is put into the queues by due time, where hostRead waits for it. m_mutex
 * guards the state and is released before the handler runs, so the handler can queue replies. One
 * condition variable wakes both blocked readers and tests waiting for writes.
 */
#include "SimHidDevice.h"

#include <algorithm>
#include <cstring>

namespace {
const wchar_t *const GONE = L"No such device";
}

SimHidDevice::SimHidDevice(const Identity &identity)
    : m_identity(identity)
{
}

SimHidDevice::~SimHidDevice() = default;

void SimHidDevice::setPlace(const QString &place)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_place = place;
}

QString SimHidDevice::place() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_place;
}

bool SimHidDevice::isPlugged() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_plugged;
}

int SimHidDevice::openHandleCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return int(m_readers.size());
}

int SimHidDevice::openCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_opensSincePlug;
}

void SimHidDevice::queueInput(const QByteArray &report, int delayMs)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The plug test comes first, so input discarded while unplugged uses up no drop. A dropped
        // report in turn uses up no entry of m_nextInputDelays.
        if (!m_plugged || takeFault(m_inputDrops))
            return;
        int lateMs = 0;
        if (!m_nextInputDelays.empty()) {
            lateMs = m_nextInputDelays.front();
            m_nextInputDelays.pop_front();
        }
        // The three delays add up: 10 ms from the call, 50 ms set for all input and 200 ms for
        // this report make it due in 260 ms. A negative sum counts as 0.
        Pending pending { Clock::now() + std::chrono::milliseconds(std::max(0, delayMs + m_inputDelayMs + lateMs)),
                          m_inputLengthLimit >= 0 ? report.left(m_inputLengthLimit) : report };
        if (m_readers.empty()) {
            insertByDue(m_unclaimed, pending);
        } else {
            for (auto &reader : m_readers)
                insertByDue(reader.second, pending);
        }
    }
    // Blocked readers must wake even if the report is not due yet, because it may be due earlier
    // than the time they are waiting for.
    m_changed.notify_all();
}

void SimHidDevice::delayNextInputs(const QList<int> &delaysMs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_nextInputDelays.assign(delaysMs.cbegin(), delaysMs.cend());
}

void SimHidDevice::precedeAnswers(const QList<QByteArray> &reports, int count)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_precedingReports = reports;
    m_precededWrites = count;
}

// With count 1 and after 2, the next two writes pass, the third fails and the fourth passes again.
void SimHidDevice::failNextWrites(int count, int after)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_writeFailures = count;
    m_writesBeforeFailures = after;
}

void SimHidDevice::dropNextInputs(int count)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_inputDrops = count;
}

void SimHidDevice::setInputDelay(int delayMs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_inputDelayMs = delayMs;
}

void SimHidDevice::setInputLengthLimit(int length)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_inputLengthLimit = length;
}

QList<QByteArray> SimHidDevice::writes() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_writes;
}

int SimHidDevice::writeCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_writes.size();
}

void SimHidDevice::clearWrites()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_writes.clear();
}

QList<int> SimHidDevice::readTimeouts() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_readTimeouts;
}

bool SimHidDevice::waitForWrites(int count, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // Counts what is in the record now, so a clearWrites() before or during the wait starts the
    // count again.
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_writes.size() >= count; });
}

void SimHidDevice::setPlugged(bool plugged)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_plugged = plugged;
        // Runs on plugging in as well as on pulling out. m_nextReader is not reset, so an old
        // handle's number can never match a new reader. The write record and the fault settings
        // are kept.
        m_opensSincePlug = 0;
        // A device that goes away loses its queued input, and its old handles stay dead.
        m_readers.clear();
        m_unclaimed.clear();
    }
    m_changed.notify_all();
}

quint64 SimHidDevice::hostOpen()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_plugged)
        return 0;
    const quint64 id = m_nextReader++;
    ++m_opensSincePlug;
    // The index creates an empty queue, and the swap hands it the waiting reports and leaves
    // m_unclaimed empty, so a second handle does not get them again.
    m_readers[id].swap(m_unclaimed);
    return id;
}

void SimHidDevice::hostClose(quint64 reader)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_readers.erase(reader);
}

int SimHidDevice::hostWrite(const unsigned char *data, size_t length, std::wstring &error)
{
    // Held for the whole write, which keeps handler calls from overlapping. The handler must
    // therefore not write to its own device, as this mutex is not recursive.
    std::lock_guard<std::mutex> handlerLock(m_handlerMutex);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_plugged) {
            error = GONE;
            return -1;
        }
        // hidraw refuses anything shorter than a report id and one byte.
        if (!data || length < 2) {
            error = L"Invalid argument";
            return -1;
        }
        // Writes refused above do not count here; the good writes are used up before the first
        // failure.
        if (m_writesBeforeFailures > 0) {
            --m_writesBeforeFailures;
        } else if (takeFault(m_writeFailures)) {
            error = L"Input/output error";
            return -1;
        }
    }
    const QByteArray report(reinterpret_cast<const char *>(data), int(length));
    QList<QByteArray> preceding;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The list is copied under the lock because precedeAnswers may replace it while the
        // reports are being queued.
        if (takeFault(m_precededWrites))
            preceding = m_precedingReports;
    }
    // These go through queueInput like the handler's replies, so they also use up drops and
    // entries of m_nextInputDelays, ahead of the answer.
    for (const QByteArray &input : preceding)
        queueInput(input);
    handleOutputReport(report);
    {
        // Recorded only after the handler returns, so a test released by waitForWrites finds the
        // replies already queued.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_writes.append(report);
    }
    m_changed.notify_all();
    return int(length);
}

int SimHidDevice::hostRead(quint64 reader, unsigned char *data, size_t length, int timeoutMs, std::wstring &error)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(std::max(0, timeoutMs));
    std::unique_lock<std::mutex> lock(m_mutex);
    if (timeoutMs != 0)
        m_readTimeouts.append(timeoutMs);
    for (;;) {
        // Looked up again on every pass: waiting releases the lock, and an unplug or hostClose may
        // erase the queue meanwhile.
        const auto found = m_readers.find(reader);
        if (!m_plugged || found == m_readers.end()) {
            error = GONE;
            return -1;
        }
        Queue &queue = found->second;
        const Clock::time_point now = Clock::now();
        // The queue is sorted by due time, so the front alone decides. This comes before the
        // time-out test, so a report due right at the deadline is still delivered.
        if (!queue.empty() && queue.front().due <= now) {
            if (!data && length > 0) {
                error = L"Invalid argument";
                return -1;
            }
            const size_t count = std::min(length, size_t(queue.front().report.size()));
            if (count > 0)
                std::memcpy(data, queue.front().report.constData(), count);
            // The whole report goes, even if only part was copied: reading 8 bytes of a 64-byte
            // report loses the other 56.
            queue.pop_front();
            return int(count);
        }
        if (timeoutMs == 0 || (timeoutMs > 0 && now >= deadline))
            return 0;
        if (timeoutMs < 0 && queue.empty())
            m_changed.wait(lock);
        else if (timeoutMs < 0)
            m_changed.wait_until(lock, queue.front().due);
        else
            m_changed.wait_until(lock, queue.empty() ? deadline : std::min(deadline, queue.front().due));
    }
}

void SimHidDevice::handleOutputReport(const QByteArray &) { }

void SimHidDevice::insertByDue(Queue &queue, Pending pending)
{
    // upper_bound places a report after those with the same due time, so equal times keep their
    // queueing order.
    const auto at = std::upper_bound(queue.begin(), queue.end(), pending.due,
                                     [](Clock::time_point due, const Pending &p) { return due < p.due; });
    queue.insert(at, std::move(pending));
}

// Says whether the fault applies to this call and uses up one of a positive count. Always is
// negative and is never counted down. The caller holds m_mutex.
bool SimHidDevice::takeFault(int &count)
{
    if (count == 0)
        return false;
    if (count > 0)
        --count;
    return true;
}
