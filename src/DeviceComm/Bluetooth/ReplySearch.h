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
    // The reply answered the oldest such request, which waits no more; false when none waits for it.
    bool settle(const ReplyFormat &format, const QByteArray &reply);
    // Settles the requests whose replies are among bytes that came between exchanges (dropped unread before the
    // next request goes out); `request` is any request of the model, for its marks.
    void settleAmong(const ReplyFormat &format, const QByteArray &request, const QByteArray &bytes);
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
// over, another command's reply whole (whether or not it carries a marking bit), and a reply that a request which
// gave up still awaits goes to that request: a late reply is never a later request's.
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
    // The request's reply, or empty.
    QByteArray reply() const { return m_found; }

private:
    void take(const QByteArray &frame, bool ours);

    const ReplyFormat &m_format;
    const QByteArray m_request;
    LateReplies &m_late;
    int m_pos = 0;
    bool m_begun = false;
    QByteArray m_found;
};
