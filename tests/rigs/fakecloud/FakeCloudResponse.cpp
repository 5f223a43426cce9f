/*
 * Builds the replies that routes hand back, as JSON envelopes or raw bytes; ok and failure both go
 * through envelope.
 */
#include "FakeCloudResponse.h"

#include <QJsonDocument>
#include <QJsonObject>

// Without data the "data" key is still written, as a JSON null.
FakeCloudResponse FakeCloudResponse::envelope(int code, const QString &msg, const QJsonValue &data)
{
    QJsonObject root;
    root.insert(QStringLiteral("code"), code);
    root.insert(QStringLiteral("msg"), msg);
    root.insert(QStringLiteral("data"), data);
    FakeCloudResponse response;
    response.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json;charset=UTF-8")));
    response.body = QJsonDocument(root).toJson(QJsonDocument::Compact);
    return response;
}

FakeCloudResponse FakeCloudResponse::ok(const QJsonValue &data)
{
    return envelope(0, QStringLiteral("success"), data);
}

FakeCloudResponse FakeCloudResponse::file(const QByteArray &bytes, Framing framing)
{
    FakeCloudResponse response;
    response.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/octet-stream")));
    response.body = bytes;
    response.framing = framing;
    return response;
}

// envelope leaves the HTTP status at 200, so it is set here too: 404 gives status 404, code 404
// and msg "HTTP 404".
FakeCloudResponse FakeCloudResponse::failure(int status)
{
    FakeCloudResponse response = envelope(status, QStringLiteral("HTTP %1").arg(status));
    response.status = status;
    return response;
}
