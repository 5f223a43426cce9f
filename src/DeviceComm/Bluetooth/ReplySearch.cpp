#include "ReplySearch.h"

#include <QDebug>

#include <algorithm>

void LateReplies::add(const QByteArray &request, int forMs)
{
    m_requests.push_back({ request, QDeadlineTimer(forMs) });
}

std::deque<LateReplies::Request>::iterator LateReplies::oldestOf(const ReplyFormat &format, const QByteArray &reply)
{
    m_requests.erase(std::remove_if(m_requests.begin(), m_requests.end(),
                                    [](const Request &request) { return request.until.hasExpired(); }),
                     m_requests.end());
    return std::find_if(m_requests.begin(), m_requests.end(),
                        [&](const Request &request) { return format.sameCommand(reply, 0, request.frame); });
}

bool LateReplies::awaits(const ReplyFormat &format, const QByteArray &reply)
{
    return oldestOf(format, reply) != m_requests.end();
}

bool LateReplies::settle(const ReplyFormat &format, const QByteArray &reply)
{
    const auto request = oldestOf(format, reply);
    if (request == m_requests.end())
        return false;
    qDebug().noquote() << "late reply to" << request->frame.toHex(' ') << ":" << reply.toHex(' ');
    m_requests.erase(request);
    return true;
}

ReplySearch::ReplySearch(const ReplyFormat &format, const QByteArray &request, LateReplies &late)
    : m_format(format)
    , m_request(request)
    , m_late(late)
{
}

void ReplySearch::scan(const QByteArray &received)
{
    while (!found() && m_pos < received.size()) {
        const ReplyFormat::Frame frame = m_format.frameAt(received, m_pos, m_request);
        if (frame.length == 0)
            return;
        const bool ours = frame.length > 0 && m_format.sameCommand(received, m_pos, m_request);
        // Another command's reply is passed over whole only when it carries the model's marks exactly; anything
        // else that is not our reply is passed over a byte at a time.
        if (frame.length < 0 || (!ours && frame.differingMarks > 0)) {
            ++m_pos;
            continue;
        }
        if (received.size() - m_pos < frame.length) {
            m_begun = ours;
            return;
        }
        take(received.mid(m_pos, frame.length), ours);
        m_pos += frame.length;
    }
}

void ReplySearch::take(const QByteArray &frame, bool ours)
{
    m_begun = false;
    if (!ours) {
        if (!m_late.settle(m_format, frame))
            qDebug().noquote() << "reply to another request skipped:" << frame.toHex(' ');
        return;
    }
    if (!m_late.awaits(m_format, frame)) {
        m_found = frame;
        return;
    }
    if (m_candidate.isEmpty()) {
        m_candidate = frame;
        return;
    }
    m_late.settle(m_format, m_candidate);
    m_found = frame;
}

QByteArray ReplySearch::reply()
{
    if (!found() && !m_begun && !m_candidate.isEmpty()) {
        // The earlier request's reply never came.
        m_late.settle(m_format, m_candidate);
        m_found = m_candidate;
    }
    return m_found;
}
