/*
 * Acts as the far end of a serial line on a pseudo-terminal: a test gives slavePath() to the code
 * under test and scripts the answers. One thread, started by open(), polls the master and a wake
 * descriptor, passes incoming bytes to the responder and writes queued pieces when they fall due.
 * Other threads change the state under m_mutex and call wake() when the loop must notice at once.
 * A hang-up closes both ends inside that thread, while close() first joins it.
 */
#include "PtyPeer.h"

#include <QtGlobal>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/eventfd.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr int GLOB_ReadBlockSize = 4096;

} // namespace

PtyPeer::PtyPeer() = default;

PtyPeer::~PtyPeer()
{
    close();
}

bool PtyPeer::open()
{
    close();
    termios raw {};
    // Raw mode keeps the terminal layer from echoing bytes or translating line ends, so binary
    // data passes unchanged.
    cfmakeraw(&raw);
    char name[128] = {};
    int master = -1;
    int slave = -1;
    if (openpty(&master, &slave, name, &raw, nullptr) != 0) {
        qWarning("PtyPeer: openpty failed: %s", std::strerror(errno));
        return false;
    }
    // Becomes readable when wake() writes to it, which ends a poll that may have no timeout.
    const int wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeFd < 0) {
        qWarning("PtyPeer: eventfd failed: %s", std::strerror(errno));
        ::close(master);
        ::close(slave);
        return false;
    }
    // The serving thread must not block in a read or write on the master, or it would miss stop
    // and hang-up requests.
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    fcntl(master, F_SETFD, FD_CLOEXEC);
    fcntl(slave, F_SETFD, FD_CLOEXEC);

    std::lock_guard<std::mutex> lock(m_mutex);
    m_masterFd = master;
    // Kept open although nothing here reads it: on Linux, reading the master fails once the last
    // slave descriptor closes, and the loop takes that as a hang-up. A client may thus close and
    // reopen the path.
    m_slaveFd = slave;
    m_wakeFd = wakeFd;
    m_slavePath = QString::fromLocal8Bit(name);
    m_open = true;
    m_stopRequested = false;
    m_hangUpRequested = false;
    m_threadDone = false;
    m_outgoing.clear();
    m_outgoingOffset = 0;
    m_received.clear();
    // Started with the lock held, so the loop waits at its first lock until open() is done and
    // m_thread is assigned.
    m_thread = std::thread([this] { run(); });
    return true;
}

void PtyPeer::close()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Set before the wake, so the woken loop finds it. The join below runs without the lock
        // because the loop needs that lock to end.
        m_stopRequested = true;
    }
    if (m_thread.joinable()) {
        wake();
        m_thread.join();
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    closeMaster();
    if (m_wakeFd >= 0) {
        ::close(m_wakeFd);
        m_wakeFd = -1;
    }
}

QString PtyPeer::slavePath() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_slavePath;
}

bool PtyPeer::isOpen() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_open;
}

void PtyPeer::setResponder(Responder responder)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_responder = std::move(responder);
}

void PtyPeer::setReplyTiming(const ReplyTiming &timing)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_timing = timing;
}

void PtyPeer::send(const QByteArray &bytes)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // No delay of its own, yet it still queues behind pieces already waiting.
        queueLocked(bytes, ReplyTiming::atOnce());
    }
    wake();
}

void PtyPeer::stream(const QByteArray &bytes, int chunkSize, int gapMs)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stream = bytes;
        // At least one byte per piece and one millisecond between pieces, so the loop cannot spin
        // on empty or gapless pieces.
        m_streamChunk = qMax(1, chunkSize);
        m_streamGap = std::chrono::milliseconds(qMax(1, gapMs));
        m_streamPos = 0;
        m_streamDue = Clock::now();
    }
    wake();
}

void PtyPeer::stopStream()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stream.clear();
}

bool PtyPeer::allSent() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A piece leaves the queue only when its last byte is written, so a half-sent one still
    // counts. The stream does not.
    return m_outgoing.empty();
}

void PtyPeer::hangUp()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_open)
        return;
    m_hangUpRequested = true;
    // On the serving thread, as from a responder, waiting would block the very loop that has to
    // close the line; the flag is picked up on its next round.
    if (std::this_thread::get_id() == m_thread.get_id())
        return;
    lock.unlock();
    wake();
    lock.lock();
    m_hungUpCondition.wait(lock, [this] { return !m_open || !m_thread.joinable(); });
}

QByteArray PtyPeer::received() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_received;
}

void PtyPeer::clearReceived()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_received.clear();
}

void PtyPeer::wake()
{
    const uint64_t one = 1;
    if (m_wakeFd >= 0 && ::write(m_wakeFd, &one, sizeof one) < 0)
        qWarning("PtyPeer: wake failed: %s", std::strerror(errno));
}

// Each piece is due after the previous one, so replies never overtake each other.
void PtyPeer::queueLocked(const QByteArray &bytes, const ReplyTiming &timing)
{
    if (bytes.isEmpty() || timing.never || !m_open)
        return;
    // Ten bytes with delay 10, chunk 4 and gap 5 become pieces of 4, 4 and 2 bytes due after 10,
    // 15 and 20 ms; hangUpAfterMs 30 then hangs up at 50 ms.
    Clock::time_point due = Clock::now() + std::chrono::milliseconds(timing.delayMs);
    if (!m_outgoing.empty() && m_outgoing.back().due > due)
        due = m_outgoing.back().due;
    const int step = timing.chunkSize > 0 ? timing.chunkSize : bytes.size();
    for (int offset = 0; offset < bytes.size(); offset += step) {
        m_outgoing.push_back({ due, bytes.mid(offset, step) });
        due += std::chrono::milliseconds(timing.gapMs);
    }
    // An empty piece marks the hang-up. It cannot be mistaken for data, since empty input has
    // already returned above.
    if (timing.hangUpAfterMs >= 0)
        m_outgoing.push_back({ m_outgoing.back().due + std::chrono::milliseconds(timing.hangUpAfterMs), QByteArray() });
}

void PtyPeer::run()
{
    serve();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_threadDone = true;
    m_hungUpCondition.notify_all();
}

void PtyPeer::serve()
{
    // Kept across reads, so a request that arrives in several parts can gather here for the
    // responder.
    QByteArray pending;
    for (;;) {
        pollfd fds[2] = {};
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_stopRequested)
                return;
            if (m_hangUpRequested) {
                closeMaster();
                return;
            }
            fds[0].fd = m_wakeFd;
            fds[0].events = POLLIN;
            fds[1].fd = m_masterFd;
            fds[1].events = POLLIN;
            // Asked for only while a piece is half written: an idle pty is nearly always writable,
            // and poll would return at once every time.
            if (m_outgoingOffset > 0)
                fds[1].events |= POLLOUT;
        }
        if (::poll(fds, 2, pollTimeoutMs()) < 0 && errno != EINTR) {
            qWarning("PtyPeer: poll failed: %s", std::strerror(errno));
            return;
        }
        if (fds[0].revents & POLLIN) {
            // One read resets the counter to zero however many wakes came; left unread, it would
            // keep poll from waiting.
            uint64_t count = 0;
            if (::read(m_wakeFd, &count, sizeof count) < 0 && errno != EAGAIN)
                qWarning("PtyPeer: reading the wake counter failed: %s", std::strerror(errno));
        }
        if ((fds[1].revents & (POLLIN | POLLHUP | POLLERR)) && !readFromMaster(pending)) {
            std::lock_guard<std::mutex> lock(m_mutex);
            // The top of the loop does the closing, so a failed line ends the same way as a
            // requested hang-up.
            m_hangUpRequested = true;
            continue;
        }
        if (!writeDue()) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_hangUpRequested = true;
        }
        writeStreamDue();
    }
}

// False when the master can no longer be read.
bool PtyPeer::readFromMaster(QByteArray &pending)
{
    char block[GLOB_ReadBlockSize];
    const ssize_t n = ::read(m_masterFd, block, sizeof block);
    if (n < 0 && (errno == EAGAIN || errno == EINTR))
        return true;
    if (n <= 0) {
        qWarning("PtyPeer: reading the master failed: %s", n < 0 ? std::strerror(errno) : "end of file");
        return false;
    }
    Responder responder;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_received.append(block, int(n));
        responder = m_responder;
    }
    pending.append(block, int(n));
    if (!responder) {
        // The bytes stay in m_received, but a responder set later does not see them as the start
        // of its first request.
        pending.clear();
        return true;
    }
    // Called without the lock, so the responder may use send() or setReplyTiming(). m_timing is
    // read afterwards, so a timing set there already applies to this reply.
    const QByteArray reply = responder(pending);
    std::lock_guard<std::mutex> lock(m_mutex);
    queueLocked(reply, m_timing);
    return true;
}

// Writes every piece that is due; a full pty buffer leaves the rest for the next POLLOUT.
bool PtyPeer::writeDue()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    while (!m_outgoing.empty() && m_outgoing.front().due <= Clock::now()) {
        const QByteArray &bytes = m_outgoing.front().bytes;
        if (bytes.isEmpty()) {
            m_hangUpRequested = true;
            m_outgoing.pop_front();
            return true;
        }
        const ssize_t n
            = ::write(m_masterFd, bytes.constData() + m_outgoingOffset, size_t(bytes.size() - m_outgoingOffset));
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR)
                return true;
            qWarning("PtyPeer: writing the master failed: %s", std::strerror(errno));
            return false;
        }
        // The pty may take only part of a piece. The offset marks where to go on, and while it is
        // above 0 the loop polls for POLLOUT.
        m_outgoingOffset += int(n);
        if (m_outgoingOffset < bytes.size())
            return true;
        m_outgoing.pop_front();
        m_outgoingOffset = 0;
    }
    return true;
}

// A piece of the stream that is due, unless a reply is half written; a full pty buffer drops it, as noise may be.
void PtyPeer::writeStreamDue()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_stream.isEmpty() || m_outgoingOffset > 0 || m_masterFd < 0 || m_streamDue > Clock::now())
        return;
    QByteArray piece;
    // Wraps round at the end: "abc" in chunks of 2 goes out as "ab", "ca", "bc", until
    // stopStream() or a hang-up clears it.
    for (int i = 0; i < m_streamChunk; ++i) {
        piece += m_stream.at(m_streamPos);
        m_streamPos = (m_streamPos + 1) % m_stream.size();
    }
    if (::write(m_masterFd, piece.constData(), size_t(piece.size())) < 0 && errno != EAGAIN && errno != EINTR)
        qWarning("PtyPeer: writing the stream failed: %s", std::strerror(errno));
    // Counted from now rather than from the missed due time, so a late loop does not send a burst
    // to catch up.
    m_streamDue = Clock::now() + m_streamGap;
}

int PtyPeer::pollTimeoutMs()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A half-written reply waits for the line to take more.
    if (m_outgoingOffset > 0)
        return -1;
    Clock::time_point due = Clock::time_point::max();
    if (!m_outgoing.empty())
        due = m_outgoing.front().due;
    if (!m_stream.isEmpty())
        due = std::min(due, m_streamDue);
    if (due == Clock::time_point::max())
        return -1;
    // Rounded up, since a remaining half millisecond cut to 0 would make poll return at once,
    // again and again, until the piece is due.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(due - Clock::now());
    return wait.count() > 0 ? int(wait.count()) : 0;
}

// The caller holds m_mutex. Setting the descriptors to -1 makes a second call harmless, as when
// close() follows a hang-up. Unsent pieces are dropped, so allSent() turns true.
void PtyPeer::closeMaster()
{
    if (m_masterFd >= 0)
        ::close(m_masterFd);
    if (m_slaveFd >= 0)
        ::close(m_slaveFd);
    m_masterFd = -1;
    m_slaveFd = -1;
    m_open = false;
    m_outgoing.clear();
    m_outgoingOffset = 0;
    m_stream.clear();
}
