#include "HeadphoneFrame.h"

#include "HeadphoneEqCodec.h"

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

// FF 04 00 len 00 1D group command: the group and the command name the reply.
ReplyFormat HeadphoneFrame::brinReplies()
{
    ReplyFormat format;
    format.headerSize = 8;
    format.commandAt = { 6, 7 };
    format.marksAt = { 0, 1, 2, 4, 5 };
    format.lengthAt = 3;
    format.lengthBase = 8;
    // Its version and name replies are texts of any length its one length byte can announce.
    format.maxLength = format.lengthBase + 0xFF;
    return format;
}

// 11 00 00 command lenHi lenLo 00 00 00; the last three bytes are not taken as marks, as earphones may use them.
ReplyFormat HeadphoneFrame::taviReplies()
{
    ReplyFormat format;
    format.headerSize = 9;
    format.commandAt = { 3 };
    format.marksAt = { 0, 1, 2 };
    format.lengthAt = 4;
    format.lengthSize = 2;
    format.lengthBase = 9;
    // Its longest reply is the curve of its ten bands.
    format.maxLength = format.lengthBase + 10 * HeadphoneEqCodec::GLOB_PointSize;
    return format;
}

// FF A1 len+1 command payload AA
ReplyFormat HeadphoneFrame::zundOlvaReplies()
{
    ReplyFormat format;
    format.headerSize = 4;
    format.commandAt = { 3 };
    format.marksAt = { 0, 1, -1 };
    format.lengthAt = 2;
    format.lengthBase = 4;
    // Its longest reply is a curve: a count, then up to thirteen points (the band indexes 0 to 12 both models
    // take), and the end byte.
    format.maxLength = format.lengthBase + 1 + 1 + 13 * HeadphoneEqCodec::GLOB_PointSize;
    return format;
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
