#pragma once

#include <QJsonObject>
#include <QString>

// How the cloud replies' fields are read: a key of the wrong JSON type reads as the default.
namespace JsonRead {

// A JSON string, else empty (numbers are not converted).
QString text(const QJsonObject &object, const QString &key);
// A JSON number, else 0.
int integer(const QJsonObject &object, const QString &key);
// A JSON number, else 0.
double real(const QJsonObject &object, const QString &key);
// The envelope's "code": a number or a numeric string; -1 when it is missing or anything else,
// so that a reply without a usable code never reads as success (0).
int code(const QJsonObject &object);
// A yes/no flag sent either as the text "1" or as a number: true when its value is above 0.
bool flag(const QJsonObject &object, const QString &key);
// A JSON string as it stands, else the integer value as decimal text ("0" when not a number, or
// not a whole number in the 64-bit range).
QString id(const QJsonObject &object, const QString &key);
// The object under the key; empty when the key is missing or holds another type.
QJsonObject object(const QJsonObject &object, const QString &key);

} // namespace JsonRead
