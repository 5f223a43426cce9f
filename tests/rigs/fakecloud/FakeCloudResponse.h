#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>

// What a route answers. Content-Length, Transfer-Encoding and Connection are added by the server
// from `framing`; everything else comes from `headers`.
struct FakeCloudResponse
{
    enum class Framing {
        ContentLength, // the usual keep-alive reply
        Chunked, // Transfer-Encoding: chunked, no length known to the client
        UntilClose, // no length at all: the body ends when the server closes the connection
    };

    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    Framing framing = Framing::ContentLength;

    // The cloud's JSON envelope {"code":..,"msg":..,"data":..} with HTTP status 200.
    static FakeCloudResponse envelope(int code, const QString &msg, const QJsonValue &data = QJsonValue());
    // Success envelope: code 0, msg "success".
    static FakeCloudResponse ok(const QJsonValue &data = QJsonValue());
    // Raw bytes, as a file from object storage.
    static FakeCloudResponse file(const QByteArray &bytes, Framing framing = Framing::ContentLength);
    // An HTTP error status whose body is an envelope with the status as its code.
    static FakeCloudResponse failure(int status);
};
