/*
 * Turns bytes arriving at the pseudo-terminal into a model's replies. open() installs respond() as
 * the peer's responder; it cuts out complete requests, records them and asks the model's answer(),
 * then applies a queued raw reply, a cut and a shape, in that order. The test-side functions fill
 * those queues under the same lock that respond() holds while it works.
 */
#include "SimEarphone.h"

#include <utility>

SimEarphone::~SimEarphone()
{
    // The model's overrides are gone by now, so a peer still running here could no longer call
    // them; that is why models stop it in their own destructors.
    stop();
}

bool SimEarphone::open()
{
    if (!m_peer.open())
        return false;
    m_peer.setResponder([this](QByteArray &pending) { return respond(pending); });
    return true;
}

void SimEarphone::stop()
{
    m_peer.close();
}

void SimEarphone::setReplyTiming(const PtyPeer::ReplyTiming &timing)
{
    const auto guard = lock();
    m_timing = timing;
    m_peer.setReplyTiming(timing);
}

void SimEarphone::shapeNextReplyTo(const QByteArray &request, const ReplyShape &shape)
{
    const auto guard = lock();
    m_shapes << qMakePair(request, shape);
}

void SimEarphone::sendHeldBack()
{
    QByteArray held;
    {
        const auto guard = lock();
        // The exchange empties the store, so the next request does not send the same bytes again.
        held = std::exchange(m_heldBack, QByteArray());
    }
    m_peer.send(held);
}

void SimEarphone::queueRawReply(const QByteArray &bytes)
{
    const auto guard = lock();
    m_rawReplies.push_back(bytes);
}

void SimEarphone::cutNextReply(int bytes)
{
    const auto guard = lock();
    m_cutNextReplyAt = bytes;
}

QList<QByteArray> SimEarphone::requests() const
{
    const auto guard = lock();
    return m_requests;
}

QList<QByteArray> SimEarphone::settingWrites() const
{
    QList<QByteArray> writes;
    // requests() takes the lock and returns a copy. Holding the lock here as well would deadlock,
    // since std::mutex is not recursive.
    for (const QByteArray &request : requests()) {
        if (setsValue(request))
            writes << request;
    }
    return writes;
}

void SimEarphone::clearRequests()
{
    const auto guard = lock();
    m_requests.clear();
}

QByteArray SimEarphone::respond(QByteArray &pending)
{
    const auto guard = lock();
    QByteArray replies;
    // One chunk may hold several requests, whose replies are joined. An incomplete tail stays in
    // pending until more bytes come.
    for (;;) {
        const int length = requestLength(pending);
        if (length < 0) {
            pending.remove(0, 1);
            continue;
        }
        if (length == 0 || pending.size() < length)
            break;
        const QByteArray request = pending.left(length);
        pending.remove(0, length);
        m_requests << request;
        // The model answers even when a raw reply replaces its answer, so a setter still changes
        // the state.
        QByteArray reply = answer(request);
        if (!m_rawReplies.empty()) {
            reply = m_rawReplies.front();
            m_rawReplies.pop_front();
        }
        if (m_cutNextReplyAt >= 0) {
            reply.truncate(m_cutNextReplyAt);
            m_cutNextReplyAt = -1;
        }
        replies += shaped(request, reply);
    }
    return replies;
}

// Sets the peer's timing for the answer about to go out. Called with the lock held.
QByteArray SimEarphone::shaped(const QByteArray &request, QByteArray reply)
{
    QByteArray held = m_heldBack;
    m_heldBack.clear();
    for (int i = 0; i < m_heldUntilAsked.size(); ++i) {
        // Taking an entry moves the following one to its place, so the index steps back to visit
        // it.
        if (m_heldUntilAsked.at(i).first == request)
            held += m_heldUntilAsked.takeAt(i--).second;
    }
    PtyPeer::ReplyTiming timing = m_timing;
    for (int i = 0; i < m_shapes.size(); ++i) {
        if (m_shapes.at(i).first != request)
            continue;
        // A shape serves once; a second one for the same request waits for its next arrival. If A
        // is late without untilAskedAgain, a following B gets A's answer and then its own.
        const ReplyShape shape = m_shapes.takeAt(i).second;
        if (shape.late && shape.untilAskedAgain)
            m_heldUntilAsked << qMakePair(request, reply);
        else if (shape.late)
            m_heldBack = reply;
        if (shape.late)
            reply.clear();
        // The bytes ahead go out now even when the answer itself is held back.
        reply.prepend(shape.ahead);
        timing = shape.timing;
        break;
    }
    m_peer.setReplyTiming(timing);
    return held + reply;
}
