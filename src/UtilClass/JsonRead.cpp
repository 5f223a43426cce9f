/*
 * Looks a key up and checks the value's JSON type before converting it. A missing key gives an
 * undefined value that fails the same type checks, so absence needs no test of its own.
 */
#include "JsonRead.h"

#include <QJsonValue>
#include <cmath>

namespace JsonRead {

QString text(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    return value.isString() ? value.toString() : QString();
}

int integer(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    // A number that is not a whole int also gives 0, as with 2.5 or 10000000000.
    return value.isDouble() ? value.toInt() : 0;
}

double real(const QJsonObject &object, const QString &key)
{
    return object.value(key).toDouble(0.0);
}

int code(const QJsonObject &object)
{
    const QJsonValue value = object.value(QStringLiteral("code"));
    if (value.isDouble())
        return value.toInt(-1);
    // Surrounding blanks are accepted, so " 200 " reads as 200, while an empty string fails to
    // convert and gives -1.
    if (value.isString()) {
        bool ok = false;
        const int number = value.toString().trimmed().toInt(&ok);
        return ok ? number : -1;
    }
    return -1;
}

bool flag(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (value.isDouble())
        return value.toDouble() > 0;
    // Text that is not an integer converts to 0, so "true" reads as false.
    return value.isString() && value.toString().toInt() > 0;
}

QString id(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (value.isString())
        return value.toString();
    // Converting a double outside the 64-bit range is undefined; such ids read as a missing one.
    const double number = value.toDouble();
    const bool whole = value.isDouble() && std::trunc(number) == number && number >= -0x1p63 && number < 0x1p63;
    return QString::number(whole ? qint64(number) : 0);
}

QJsonObject object(const QJsonObject &object, const QString &key)
{
    return object.value(key).toObject();
}

} // namespace JsonRead
