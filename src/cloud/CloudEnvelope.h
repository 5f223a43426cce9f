#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

// The {code, msg, data} object every cloud reply comes in.
struct CloudEnvelope
{
    int code = -1;
    QString msg;
    QJsonObject data;
    QJsonDocument document;
};

// Never fails: an unreadable body gives code -1, the parser's error in msg and a null document.
CloudEnvelope parseCloudEnvelope(const QByteArray &body);
