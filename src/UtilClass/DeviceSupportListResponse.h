#pragma once

#include "DeviceSupportItem.h"

#include <QList>
#include <QString>
#include <QStringList>

struct DeviceSupportListResponse
{
    QString msg;
    int code = 0;
    QList<DeviceSupportItem> content;

    // Names of the earphones that the device family named by deviceKey supports, brand prefix removed.
    QStringList supportedDeviceNames(const QString &deviceKey) const;
};
