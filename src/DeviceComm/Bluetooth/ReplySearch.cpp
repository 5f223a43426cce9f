#include "ReplySearch.h"

#include <QDebug>

ReplySearch::ReplySearch(const ReplyFormat &format, const QByteArray &request)
    : m_format(format)
    , m_request(request)
{
}

void ReplySearch::scan(const QByteArray &received)
{
    m_begun = false;
    while (m_pos < received.size()) {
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
    if (!ours) {
        qDebug().noquote() << "reply to another request skipped:" << frame.toHex(' ');
        return;
    }
    if (!m_found.isEmpty())
        qDebug().noquote() << "reply to an earlier request of the command passed over:" << m_found.toHex(' ');
    m_found = frame;
}
