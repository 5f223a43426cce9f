#pragma once

#include "ReplyFormat.h"

#include <QByteArray>
#include <QtGlobal>

// The three request frame families of the Bluetooth models, where their replies keep command and length,
// and reading values at fixed reply positions (a byte the reply does not hold reads as 0).
class HeadphoneFrame
{
public:
    // FF 04 00 len 00 1D group command payload
    static QByteArray brin(quint8 group, quint8 command, const QByteArray &payload = QByteArray());
    // 11 00 00 command lenHi lenLo 00 00 00 payload
    static QByteArray tavi(quint8 command, const QByteArray &payload = QByteArray());
    // FF A1 len+1 command payload AA
    static QByteArray zundOlva(quint8 command, const QByteArray &payload = QByteArray());

    static ReplyFormat brinReplies();
    static ReplyFormat taviReplies();
    static ReplyFormat zundOlvaReplies();

    static int signedAt(const QByteArray &reply, int pos);
    static quint8 unsignedAt(const QByteArray &reply, int pos);
    // Big-endian.
    static quint16 unsigned16At(const QByteArray &reply, int pos);
};
