#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QVariant>

#include <type_traits>

// Typed reads through QVariant conversion: a numeric string gives its number, a number its
// decimal text, and a value that does not convert gives the type's default.

// element[key] of every object element, in order; other elements are skipped, so lists read
// with different keys over an array of objects stay parallel.
template<typename T> QList<T> jsonArrayFieldList(const QJsonArray &array, const QString &key)
{
    static_assert(std::is_same_v<T, int> || std::is_same_v<T, double> || std::is_same_v<T, QString>,
                  "jsonArrayFieldList reads int, double or QString");
    QList<T> values;
    values.reserve(array.size());
    for (const QJsonValue &element : array) {
        if (element.isObject())
            values.append(element.toObject().value(key).toVariant().value<T>());
    }
    return values;
}

template<typename T> T jsonValueAs(const QJsonObject &object, const QString &key)
{
    static_assert(std::is_same_v<T, QJsonObject> || std::is_same_v<T, QString>,
                  "jsonValueAs reads QJsonObject or QString");
    const QJsonValue value = object.value(key);
    if constexpr (std::is_same_v<T, QJsonObject>)
        return value.toObject();
    else
        return value.toVariant().toString();
}
