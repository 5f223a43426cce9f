#include "HeadphoneFrame.h"

QByteArray HeadphoneFrame::brin(quint8 group, quint8 command, const QByteArray &payload)
{
    QByteArray frame;
    frame.reserve(8 + payload.size());
    frame.append(char(0xFF)).append(char(0x04)).append(char(0x00)).append(char(payload.size()));
    frame.append(char(0x00)).append(char(0x1D)).append(char(group)).append(char(command));
    return frame.append(payload);
}

QByteArray HeadphoneFrame::tavi(quint8 command, const QByteArray &payload)
{
    QByteArray frame(9, '\0');
    frame[0] = char(0x11);
    frame[3] = char(command);
    frame[4] = char(payload.size() >> 8);
    frame[5] = char(payload.size());
    return frame.append(payload);
}

QByteArray HeadphoneFrame::zundOlva(quint8 command, const QByteArray &payload)
{
    QByteArray frame;
    frame.reserve(5 + payload.size());
    frame.append(char(0xFF)).append(char(0xA1)).append(char(payload.size() + 1)).append(char(command));
    return frame.append(payload).append(char(0xAA));
}

int HeadphoneFrame::brinReplyLength(const QByteArray &reply)
{
    if (reply.isEmpty() || unsignedAt(reply, 0) != 0xFF)
        return -1;
    return reply.size() < 4 ? 0 : 8 + unsignedAt(reply, 3);
}

int HeadphoneFrame::taviReplyLength(const QByteArray &reply)
{
    if (reply.isEmpty() || unsignedAt(reply, 0) != 0x11)
        return -1;
    return reply.size() < 6 ? 0 : 9 + unsigned16At(reply, 4);
}

int HeadphoneFrame::zundOlvaReplyLength(const QByteArray &reply)
{
    if (reply.isEmpty() || unsignedAt(reply, 0) != 0xFF || (reply.size() >= 2 && unsignedAt(reply, 1) != 0xA1))
        return -1;
    return reply.size() < 3 ? 0 : 4 + unsignedAt(reply, 2);
}

int HeadphoneFrame::signedAt(const QByteArray &reply, int pos)
{
    return pos >= 0 && pos < reply.size() ? int(qint8(reply.at(pos))) : 0;
}

quint8 HeadphoneFrame::unsignedAt(const QByteArray &reply, int pos)
{
    return pos >= 0 && pos < reply.size() ? quint8(reply.at(pos)) : 0;
}

quint16 HeadphoneFrame::unsigned16At(const QByteArray &reply, int pos)
{
    return quint16(unsignedAt(reply, pos) << 8 | unsignedAt(reply, pos + 1));
}
