#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// A simulated serial device behind a pseudo-terminal. The product opens slavePath() with a real
// QSerialPort (port name = the path); the device side runs on the master in its own thread, so a
// product that blocks its thread in waitForReadyRead or pumps a nested loop still gets answers.
//
// Typical use:
//     PtyPeer peer;
//     QVERIFY(peer.open());
//     peer.setResponder([](QByteArray &pending) { QByteArray r = pending; pending.clear(); return r; });
//     port.setPortName(peer.slavePath());
//
// Every public function may be called from any thread. The responder runs in the peer thread; it may
// call send() and hangUp() itself. An object that owns a PtyPeer and whose responder uses that object
// declares the PtyPeer as its last member, so the peer thread stops before the rest is destroyed.
class PtyPeer
{
public:
    // Gets every received byte not yet consumed (in arrival order); removes what it answers, leaves an
    // unfinished frame for the next call, and returns the reply (empty: nothing to send).
    using Responder = std::function<QByteArray(QByteArray &pending)>;

    // How each reply is sent: after delayMs, then in pieces of chunkSize bytes (0: all at once) with
    // gapMs between them. With never set the responder still runs but its replies are dropped. With
    // hangUpAfterMs set, the device hangs up that long after the reply's last piece.
    // The responder may change the timing for the reply it is about to return.
    struct ReplyTiming
    {
        int delayMs = 0;
        int chunkSize = 0;
        int gapMs = 0;
        bool never = false;
        int hangUpAfterMs = -1;

        static ReplyTiming atOnce() { return {}; }
        static ReplyTiming late(int delayMs) { return { delayMs, 0, 0, false }; }
        static ReplyTiming chunked(int chunkSize, int gapMs) { return { 0, chunkSize, gapMs, false }; }
        static ReplyTiming silent() { return { 0, 0, 0, true }; }
    };

    PtyPeer();
    ~PtyPeer();
    PtyPeer(const PtyPeer &) = delete;
    PtyPeer &operator=(const PtyPeer &) = delete;

    // Creates the pair (raw mode) and starts the peer thread; false, with a warning, when that fails.
    // After a hang-up, open() makes a new pair with a new path, as a replugged device would get.
    bool open();
    // Stops the thread and closes both sides; also done by the destructor. Not from the responder.
    void close();

    // Path of the slave side, such as /dev/pts/7; empty before open().
    QString slavePath() const;
    // True from open() until hangUp() or close().
    bool isOpen() const;

    void setResponder(Responder responder);
    void setReplyTiming(const ReplyTiming &timing);

    // Bytes the device sends on its own (a notification, stale data), after any reply still waiting.
    void send(const QByteArray &bytes);
    // Sends the bytes over and over, chunkSize of them every gapMs, between the pieces of the replies (never inside
    // one), as a line that carries noise or the device's own status frames; until stopStream(), close() or a
    // hang-up.
    void stream(const QByteArray &bytes, int chunkSize, int gapMs);
    void stopStream();
    // True when every reply and every byte given to send() has been written to the line.
    bool allSent() const;

    // Closes the master side as an unplugged device would. Linux hangs the slave up, and a QSerialPort
    // on it reports ReadError (end of file) at its next read. Replies still waiting are dropped. Returns once the
    // master is closed (at once when called by the responder; the close then follows its return).
    void hangUp();

    // Everything received since open() or the last clearReceived(), in arrival order.
    QByteArray received() const;
    void clearReceived();

private:
    using Clock = std::chrono::steady_clock;

    struct Outgoing
    {
        Clock::time_point due;
        QByteArray bytes; // none: the device hangs up then
    };

    void run();
    void serve();
    void wake();
    void queueLocked(const QByteArray &bytes, const ReplyTiming &timing);
    bool readFromMaster(QByteArray &pending);
    bool writeDue();
    void writeStreamDue();
    int pollTimeoutMs();
    void closeMaster();

    mutable std::mutex m_mutex;
    std::condition_variable m_hungUpCondition;
    std::thread m_thread;
    int m_masterFd = -1;
    int m_slaveFd = -1; // held so the master never sees a hang-up while the product reopens the port
    int m_wakeFd = -1;
    QString m_slavePath;
    bool m_open = false;
    bool m_stopRequested = false;
    bool m_hangUpRequested = false;
    bool m_threadDone = false;
    Responder m_responder;
    ReplyTiming m_timing;
    std::deque<Outgoing> m_outgoing;
    int m_outgoingOffset = 0; // bytes of the front entry already written
    QByteArray m_stream; // empty: no stream
    int m_streamChunk = 1;
    std::chrono::milliseconds m_streamGap { 0 };
    int m_streamPos = 0;
    Clock::time_point m_streamDue;
    QByteArray m_received;
};
