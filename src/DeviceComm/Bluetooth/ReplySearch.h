#pragma once

#include "ReplyFormat.h"

#include <QByteArray>
#include <QDeadlineTimer>

#include <deque>

// Requests that gave up before their reply came, each for as long as its command may take: a reply of that
// command that comes later is theirs, never a later request's.
class LateReplies
{
public:
    void add(const QByteArray &request, int forMs);
    // Whether a request of the reply's command still waits for its reply.
    bool awaits(const ReplyFormat &format, const QByteArray &reply);
    // The reply answered the oldest such request, which waits no more; false when none waits for it.
    bool settle(const ReplyFormat &format, const QByteArray &reply);
    void clear() { m_requests.clear(); }

private:
    struct Request
    {
        QByteArray frame;
        QDeadlineTimer until;
    };

    std::deque<Request>::iterator oldestOf(const ReplyFormat &format, const QByteArray &reply);

    std::deque<Request> m_requests;
};

// Finds a request's reply among the bytes received since the request went out. Stray bytes and noise are passed
// over, another command's reply whole, and a reply that a request which gave up still awaits goes to that
// request.
class ReplySearch
{
public:
    ReplySearch(const ReplyFormat &format, const QByteArray &request, LateReplies &late);

    // Goes on through everything received so far.
    void scan(const QByteArray &received);
    // The request's reply has come whole.
    bool found() const { return !m_found.isEmpty(); }
    // The request's reply has begun but not all of it came.
    bool begun() const { return m_begun; }
    // Once no more bytes come: the request's reply, or empty. A reply of its command that came while an earlier
    // request of that command still waited is the earlier one's when a second follows; alone, it is this one's.
    QByteArray reply();

private:
    void take(const QByteArray &frame, bool ours);

    const ReplyFormat &m_format;
    const QByteArray m_request;
    LateReplies &m_late;
    int m_pos = 0;
    bool m_begun = false;
    QByteArray m_found;
    QByteArray m_candidate;
};
