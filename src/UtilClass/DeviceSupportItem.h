#pragma once

#include <QJsonObject>
#include <QString>

// One earphone of a device's support list.
struct DeviceSupportItem
{
    QString id;
    QString deviceName;
    QString displayName; // deviceName without the brand prefix
    bool tnmls = false;
    bool wendmoor2 = false;
    QString deviceImage;
    int isSelect = 0;
    QString createTime;

    static DeviceSupportItem fromJson(const QJsonObject &object);
    // The name with a leading "HALVORIS-" (exact case) removed.
    static QString withoutBrandPrefix(const QString &name);
};
