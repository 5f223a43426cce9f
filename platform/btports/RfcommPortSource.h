#pragma once

#include "BluetoothPortSource.h"

// The bound RFCOMM ports of Linux (/dev/rfcommN), with the remote address the kernel shows for each
// in sysfs. Bound ports are opened by the computer, so every one is outgoing. No port: an empty list.
class RfcommPortSource : public BluetoothPortSource
{
public:
    explicit RfcommPortSource(const QString &ttyClassDir = QStringLiteral("/sys/class/tty"),
                              const QString &deviceDir = QStringLiteral("/dev"));

    QList<BluetoothPortInfo> listPorts() const override;
    bool confirmsBluetoothPort(const QString &portName) const override;

private:
    QString m_ttyClassDir;
    QString m_deviceDir;
};
