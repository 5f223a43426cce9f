/*
 * Turns the body of a match reply into an EqMatchReply: a body that cannot be read as a JSON
 * object returns early with code -1, otherwise the status comes from the root and the preset from
 * its "data" object.
 */
#include "EqMatchReply.h"

#include "JsonRead.h"

#include <QDebug>
#include <QJsonDocument>

EqMatchReply parseEqMatchReply(const QByteArray &body)
{
    EqMatchReply reply;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError) {
        qWarning() << "JSON parse error:" << error.errorString();
        reply.msg = QStringLiteral("JSON parse error");
        reply.code = -1;
        return reply;
    }
    if (!document.isObject()) {
        qWarning() << "JSON is not an object";
        reply.msg = QStringLiteral("Invalid JSON format");
        reply.code = -1;
        return reply;
    }
    const QJsonObject root = document.object();
    reply.msg = JsonRead::text(root, QStringLiteral("msg"));
    // The server leaves "code" out of some successful replies; a code that is present but
    // unreadable is a failure, never a success.
    reply.code = root.contains(QStringLiteral("code")) ? JsonRead::code(root) : 0;
    // Success depends on the code alone. A body of {"msg":"x"} gives code 0 and ok true with an
    // empty eqGroup, which EqMatchRules::describe() shows as a view without a header.
    reply.ok = reply.code == 0;
    const QJsonObject data = JsonRead::object(root, QStringLiteral("data"));
    if (!data.isEmpty()) {
        reply.eqGroup = JsonRead::text(data, QStringLiteral("eqGroup"));
        reply.content = parseCloudEQRecord(JsonRead::object(data, QStringLiteral("content")));
    }
    return reply;
}
