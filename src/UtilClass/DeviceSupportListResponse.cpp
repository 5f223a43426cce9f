/*
 * Picks display names out of a support list by device family, keeping the order and duplicates of
 * the list.
 */
#include "DeviceSupportListResponse.h"

QStringList DeviceSupportListResponse::supportedDeviceNames(const QString &deviceKey) const
{
    const QString key = deviceKey.toLower();
    const bool byWendmoor2 = key == QLatin1String("wendmoor2");
    const bool byTnmls = !byWendmoor2 && (key == QLatin1String("tnmls") || deviceKey == QLatin1String("dsp"));
    QStringList names;
    for (const DeviceSupportItem &item : content) {
        // With neither flag set, every item passes.
        if ((byWendmoor2 && !item.wendmoor2) || (byTnmls && !item.tnmls))
            continue;
        names << item.displayName;
    }
    return names;
}
