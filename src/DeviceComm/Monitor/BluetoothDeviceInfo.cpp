/*
 * Builds the text key under which a discovered Bluetooth device is tracked.
 */
#include "BluetoothDeviceInfo.h"

QString makeBluetoothDeviceId(const QString &name, const QString &address, int eqPointCount)
{
    return QStringLiteral("BT_%1_%2_%3").arg(name, address, QString::number(eqPointCount));
}
