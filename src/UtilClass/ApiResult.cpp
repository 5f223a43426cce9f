/*
 * Looks up a reply's text fields, with a fallback.
 */
#include "ApiResult.h"

QString ApiResult::getString(const QString &key, const QString &defaultValue) const
{
    const QJsonValue value = data.value(key);
    // A missing key is Undefined and, like null or a number, gives defaultValue.
    return value.isString() ? value.toString() : defaultValue;
}
