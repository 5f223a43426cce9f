/*
 * Picks the serial port for a Bluetooth address by reducing both sides to bare hexadecimal digits
 * before comparing them.
 */
#include "BluetoothPortFinder.h"

#include <QDebug>

BluetoothPortFinder::BluetoothPortFinder(std::shared_ptr<const BluetoothPortSource> source)
    : m_source(std::move(source))
{
}

// "aa:bb-01" becomes "AABB01". The length is not checked, and text without such digits gives an
// empty string, which the caller has to rule out.
QString BluetoothPortFinder::normalizeAddress(const QString &address)
{
    QString digits;
    digits.reserve(12);
    for (const QChar c : address) {
        if (c.isDigit() || (c.toUpper() >= QLatin1Char('A') && c.toUpper() <= QLatin1Char('F')))
            digits += c.toUpper();
    }
    return digits;
}

// The direction takes no part in the choice: if an incoming and an outgoing port share the
// address, the later in the list wins. The loop runs on after a match, so that every port is
// logged.
QString BluetoothPortFinder::choosePort(const QList<BluetoothPortInfo> &ports, const QString &address)
{
    const QString wanted = normalizeAddress(address);
    QString chosen;
    for (const BluetoothPortInfo &port : ports) {
        qInfo().noquote() << "端口名称    :" << port.portName;
        qInfo().noquote() << "显示名称    :" << port.friendlyName;
        qInfo().noquote() << "真实设备名  :" << port.deviceName;
        qInfo().noquote() << "蓝牙地址    :" << port.address;
        qInfo().noquote() << "方向        :" << (port.incoming ? "传入 (耳机→电脑)" : "传出 (电脑→耳机)");
        qInfo().noquote() << "实例ID      :" << port.instanceId;
        qInfo().noquote() << QString(40, QLatin1Char('-'));
        // Equality of whole addresses: a port with no known address must not match every device.
        if (!wanted.isEmpty() && normalizeAddress(port.address) == wanted)
            chosen = port.portName;
    }
    return chosen;
}
