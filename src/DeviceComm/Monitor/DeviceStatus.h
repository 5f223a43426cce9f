/*
 * Gives a device an offline or online state that QVariant can carry.
 */
#pragma once

#include <QMetaType>

enum DeviceStatus { StatusOffline = 0, StatusOnline = 1 };

Q_DECLARE_METATYPE(DeviceStatus)
