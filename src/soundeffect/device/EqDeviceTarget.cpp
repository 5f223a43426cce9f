/*
 * Reads two fields of the connected record, with fallbacks when it is null.
 */
#include "EqDeviceTarget.h"

#include "Monitor/UsbDeviceInfo.h"

QString EqDeviceTarget::modelName() const
{
    return info ? info->modelName : QString();
}

quint16 EqDeviceTarget::productId() const
{
    return info ? info->productId : 0;
}
