/*
 * Splits a cloud reply into code, message and data.
 */
#include "CloudEnvelope.h"

#include "JsonRead.h"

CloudEnvelope parseCloudEnvelope(const QByteArray &body)
{
    CloudEnvelope envelope;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError) {
        envelope.msg = QStringLiteral("JSON parse error: ") + error.errorString();
        return envelope;
    }
    // data can hold an object only, so a reply that carries an array there has to be read from the
    // document kept here.
    envelope.document = document;
    // An array or scalar document has no object, so its code stays -1.
    const QJsonObject root = document.object();
    envelope.code = JsonRead::code(root);
    envelope.msg = JsonRead::text(root, QStringLiteral("msg"));
    envelope.data = JsonRead::object(root, QStringLiteral("data"));
    return envelope;
}
