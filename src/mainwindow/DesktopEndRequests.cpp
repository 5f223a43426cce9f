/*
 * Turns the end signals and the session manager's commit request into endRequested(). The
 * constructor publishes the write end of the socket pair before it installs the handler, so a
 * signal that comes at once already finds a socket. The destructor goes the other way round: the
 * old actions come back first, then the write end is withdrawn, then both ends are closed.
 */
#include "DesktopEndRequests.h"

#include <QDebug>
#include <QGuiApplication>
#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const int kSignals[] = { SIGTERM, SIGHUP, SIGINT };

// Where the handler writes; a lock-free atomic, so that reading it in the handler is safe.
std::atomic<int> g_writeSocket { -1 };
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads the socket without a lock");

void onEndSignal(int signalNumber)
{
    // write() may change errno, which the interrupted code may be about to read.
    const int savedErrno = errno;
    const int socket = g_writeSocket.load(std::memory_order_relaxed);
    if (socket >= 0) {
        const unsigned char number = static_cast<unsigned char>(signalNumber);
        [[maybe_unused]] const ssize_t written = ::write(socket, &number, 1);
    }
    errno = savedErrno;
}

} // namespace

DesktopEndRequests::DesktopEndRequests(QObject *parent)
    : QObject(parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, m_sockets) != 0) {
        qWarning() << "DesktopEndRequests: no socket pair; SIGTERM, SIGHUP and SIGINT end the program at once" << errno;
    } else {
        m_notifier = new QSocketNotifier(m_sockets[1], QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &DesktopEndRequests::readSignals);
        m_previousWriteSocket = g_writeSocket.exchange(m_sockets[0]);
        for (int i = 0; i < SignalCount; ++i) {
            // Without a new action the call only reads the current one. A skipped signal keeps
            // m_installed false, so the destructor leaves it alone too.
            if (::sigaction(kSignals[i], nullptr, &m_previous[i]) != 0 || m_previous[i].sa_handler == SIG_IGN)
                continue;
            struct sigaction action
            {
            };
            action.sa_handler = onEndSignal;
            action.sa_flags = SA_RESTART | SA_RESETHAND;
            sigemptyset(&action.sa_mask);
            m_installed[i] = ::sigaction(kSignals[i], &action, nullptr) == 0;
        }
    }
    if (auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(application, &QGuiApplication::commitDataRequest, this, [this] {
            qInfo() << "DesktopEndRequests: the session ends";
            emit endRequested();
        });
    }
}

DesktopEndRequests::~DesktopEndRequests()
{
    for (int i = 0; i < SignalCount; ++i) {
        if (m_installed[i])
            ::sigaction(kSignals[i], &m_previous[i], nullptr);
    }
    if (m_sockets[0] >= 0) {
        int expected = m_sockets[0];
        // Puts the earlier socket back only if this object's own is still the published one.
        g_writeSocket.compare_exchange_strong(expected, m_previousWriteSocket);
        ::close(m_sockets[0]);
        ::close(m_sockets[1]);
    }
}

void DesktopEndRequests::readSignals()
{
    unsigned char numbers[16];
    ssize_t count = 0;
    bool any = false;
    // The socket does not block, so read() returns -1 once it is empty. SIGTERM and SIGINT waiting
    // together give two log lines but one endRequested().
    while ((count = ::read(m_sockets[1], numbers, sizeof numbers)) > 0) {
        for (ssize_t i = 0; i < count; ++i)
            qInfo() << "DesktopEndRequests: signal" << int(numbers[i]);
        any = true;
    }
    if (any)
        emit endRequested();
}
