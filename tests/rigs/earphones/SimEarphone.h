#pragma once

#include "PtyPeer.h"

#include <QList>
#include <QPair>

#include <deque>
#include <functional>
#include <mutex>

// A simulated Bluetooth earphone behind a pseudo-terminal: it splits what it receives into request
// frames, keeps its settings and answers every frame as its model does. Tests can make it answer late,
// in pieces or never (setReplyTiming), answer a request with bytes of their own, shape the answer to one
// request, cut a reply short, or hang up.
//
// A model class keeps its state under lock() and calls stop() first in its destructor, so the peer
// thread ends before the state goes.
class SimEarphone
{
public:
    virtual ~SimEarphone();
    SimEarphone(const SimEarphone &) = delete;
    SimEarphone &operator=(const SimEarphone &) = delete;

    bool open();
    void stop();
    // Opened by the product as its serial port.
    QString portPath() const { return m_peer.slavePath(); }

    // How an answer goes out when no shape says otherwise.
    void setReplyTiming(const PtyPeer::ReplyTiming &timing);

    // How the earphone answers one request.
    struct ReplyShape
    {
        QByteArray ahead; // sent before the answer: a stray byte, another command's reply, a burst of its own
        PtyPeer::ReplyTiming timing; // for the bytes ahead and the answer together
        // The answer is held back and goes out ahead of the next request's, as one that comes after its
        // request gave up.
        bool late = false;
        // With late: held back until this request comes again, and sent ahead of that one's answer.
        bool untilAskedAgain = false;
    };
    // The next time this request comes, its answer takes the shape.
    void shapeNextReplyTo(const QByteArray &request, const ReplyShape &shape);
    // The answer a late shape holds back goes out now, on its own: after its request gave up, before the next one.
    void sendHeldBack();
    // The next request is answered with these bytes instead of the model's reply (once each, in order).
    void queueRawReply(const QByteArray &bytes);
    // Sends bytes that no request asked for (a late reply, noise); allSent() tells when they are on the line.
    void sendUnasked(const QByteArray &bytes) { m_peer.send(bytes); }
    bool allSent() const { return m_peer.allSent(); }
    // Text a serial line may carry between frames (status lines of the earphone's own), with none of the bytes
    // that start a frame of any model.
    static QByteArray lineText() { return QByteArrayLiteral("\r\n+EVT:1\r\n"); }
    // Keeps the line busy between its answers: every 5 ms its status text and the frame (a reply to another
    // command), whole, until stopStream().
    void keepLineBusy(const QByteArray &frame)
    {
        const QByteArray bytes = lineText() + frame;
        m_peer.stream(bytes, bytes.size(), 5);
    }
    void stopStream() { m_peer.stopStream(); }
    // The next reply is cut after its first `bytes` bytes; the rest never comes.
    void cutNextReply(int bytes);
    // Closes the line as an earphone that goes out of reach.
    void hangUp() { m_peer.hangUp(); }

    // Every complete request frame received, in order.
    QList<QByteArray> requests() const;
    // The requests that set a value on the earphone, leaving out those that only read, in order.
    QList<QByteArray> settingWrites() const;
    void clearRequests();

protected:
    SimEarphone() = default;

    // Length of the request frame that starts the bytes: 0 while incomplete, -1 when the first byte
    // cannot start a frame (it is dropped).
    virtual int requestLength(const QByteArray &pending) const = 0;
    // The reply to one complete request; empty for none. Called with the lock held.
    virtual QByteArray answer(const QByteArray &request) = 0;
    // Whether a complete request sets a value rather than reads one.
    virtual bool setsValue(const QByteArray &request) const = 0;

    // A request byte, 0 where the request ends.
    static quint8 byteAt(const QByteArray &bytes, int pos) { return pos < bytes.size() ? quint8(bytes.at(pos)) : 0; }
    // The frame with one header byte set otherwise, as an earphone that marks its replies sends it.
    static QByteArray marked(QByteArray frame, int at, char mark)
    {
        frame[at] = mark;
        return frame;
    }

    std::unique_lock<std::mutex> lock() const { return std::unique_lock<std::mutex>(m_mutex); }

private:
    QByteArray respond(QByteArray &pending);

    QByteArray shaped(const QByteArray &request, QByteArray reply);

    mutable std::mutex m_mutex;
    std::deque<QByteArray> m_rawReplies;
    QList<QPair<QByteArray, ReplyShape>> m_shapes;
    QByteArray m_heldBack;
    QList<QPair<QByteArray, QByteArray>> m_heldUntilAsked; // request, answer
    PtyPeer::ReplyTiming m_timing;
    QList<QByteArray> m_requests;
    int m_cutNextReplyAt = -1;
    PtyPeer m_peer;
};

// Edits the state of a simulated earphone of the model Sim; gives what puts the state back.
template<typename Sim>
std::function<void()> editState(SimEarphone &earphone, const std::function<void(typename Sim::State &)> &edit)
{
    auto &sim = static_cast<Sim &>(earphone);
    const typename Sim::State kept = sim.state();
    typename Sim::State state = kept;
    edit(state);
    sim.setState(state);
    return [&sim, kept] { sim.setState(kept); };
}
