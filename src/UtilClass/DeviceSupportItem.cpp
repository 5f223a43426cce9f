/*
 * Turns a JSON object into one support list entry, deriving the display name from the device name,
 * which therefore has to be read first.
 */
#include "DeviceSupportItem.h"

#include "JsonRead.h"

DeviceSupportItem DeviceSupportItem::fromJson(const QJsonObject &object)
{
    DeviceSupportItem item;
    item.id = JsonRead::id(object, QStringLiteral("id"));
    item.deviceName = JsonRead::text(object, QStringLiteral("deviceName"));
    item.displayName = withoutBrandPrefix(item.deviceName);
    // Only the number 1 sets a flag; 0 or 2 leaves it false.
    item.tnmls = JsonRead::integer(object, QStringLiteral("tnmls")) == 1;
    item.wendmoor2 = JsonRead::integer(object, QStringLiteral("wendmoor2")) == 1;
    item.deviceImage = JsonRead::text(object, QStringLiteral("deviceImage"));
    item.isSelect = JsonRead::integer(object, QStringLiteral("isSelect"));
    item.createTime = JsonRead::text(object, QStringLiteral("createTime"));
    return item;
}

QString DeviceSupportItem::withoutBrandPrefix(const QString &name)
{
    static const QString prefix = QStringLiteral("HALVORIS-");
    // Only one prefix goes: "HALVORIS-HALVORIS-X" becomes "HALVORIS-X", and "halvoris-X" stays.
    return name.startsWith(prefix, Qt::CaseSensitive) ? name.mid(prefix.size()) : name;
}
