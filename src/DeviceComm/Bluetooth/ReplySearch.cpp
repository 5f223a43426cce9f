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

bool LateReplies::settle(const ReplyFormat &format, const QByteArray &reply)
{
    const auto request = oldestOf(format, reply);
    if (request == m_requests.end())
        return false;
    qDebug().noquote() << "late reply to" << request->frame.toHex(' ') << ":" << reply.toHex(' ');
    m_requests.erase(request);
    return true;
}

void LateReplies::settleAmong(const ReplyFormat &format, const QByteArray &request, const QByteArray &bytes)
{
    int pos = 0;
    while (pos < bytes.size()) {
        const int length = format.frameAt(bytes, pos, request).length;
        if (length <= 0 || bytes.size() - pos < length) {
            ++pos;
            continue;
        }
        settle(format, bytes.mid(pos, length));
        pos += length;
    }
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
        // Bytes that start no frame of the model are passed over one at a time; a frame, ours or another
        // command's, is taken whole, so that nothing inside another command's reply passes for ours.
        if (frame.length < 0) {
            ++m_pos;
            continue;
        }
        const bool ours = m_format.sameCommand(received, m_pos, m_request);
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
    // The first reply of the command answers the earliest request that still waits for one; ours is the next.
    if (!m_late.settle(m_format, frame))
        m_found = frame;
}
