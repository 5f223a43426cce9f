#pragma once

#include "ReplyFormat.h"

#include <QByteArray>

// Finds a request's reply among the bytes received since the request went out. Stray bytes and noise are passed
// over, another command's reply whole (whether or not it carries a marking bit). A reply of the request's command
// answers the same question, so it holds what the earphone holds even when an earlier request that gave up asked
// for it: a request takes it rather than fail because that earlier reply might still come. Where more than one
// came, the earphone answered in turn, so the last is the request's own and those ahead of it answered earlier
// requests.
class ReplySearch
{
public:
    ReplySearch(const ReplyFormat &format, const QByteArray &request);

    // Goes on through everything received so far.
    void scan(const QByteArray &received);
    // A reply of the request's command has come whole, and no later one has begun.
    bool found() const { return !m_found.isEmpty() && !m_begun; }
    // A reply of the request's command has begun after the last whole one, but not all of it came.
    bool begun() const { return m_begun; }
    // The last reply of the request's command that came whole, or empty.
    QByteArray reply() const { return m_found; }

private:
    void take(const QByteArray &frame, bool ours);

    const ReplyFormat &m_format;
    const QByteArray m_request;
    int m_pos = 0;
    bool m_begun = false;
    QByteArray m_found;
};
