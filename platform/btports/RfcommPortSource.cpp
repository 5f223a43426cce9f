/*
 * Finds bound RFCOMM ports by scanning the tty class directory for rfcommN entries and reading
 * each entry's address file. Confirming a name repeats that scan, so the answer follows ports
 * bound or released since the last listing.
 */
#include "RfcommPortSource.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>

RfcommPortSource::RfcommPortSource(const QString &ttyClassDir, const QString &deviceDir)
    : m_ttyClassDir(ttyClassDir)
    , m_deviceDir(deviceDir)
{
}

QList<BluetoothPortInfo> RfcommPortSource::listPorts() const
{
    // The digits start at index 6, which the sort below relies on: rfcomm10 sorts by 10.
    static const QRegularExpression ttyName(QStringLiteral("^rfcomm(\\d+)$"));
    static const QRegularExpression addressForm(QStringLiteral("^([0-9A-F]{2}:){5}[0-9A-F]{2}$"));

    QStringList names;
    for (const QString &name : QDir(m_ttyClassDir).entryList(QDir::Dirs | QDir::System | QDir::NoDotAndDotDot)) {
        if (ttyName.match(name).hasMatch())
            names << name;
    }
    // rfcomm2 before rfcomm10
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return a.mid(6).toInt() < b.mid(6).toInt(); });

    QList<BluetoothPortInfo> ports;
    for (const QString &name : names) {
        QFile addressFile(m_ttyClassDir + QLatin1Char('/') + name + QStringLiteral("/address"));
        QString address;
        if (addressFile.open(QIODevice::ReadOnly))
            address = QString::fromLatin1(addressFile.readAll()).trimmed().toUpper();
        BluetoothPortInfo port;
        port.portName = m_deviceDir + QLatin1Char('/') + name;
        port.friendlyName = name;
        // The form check accepts upper-case hex only, hence the earlier toUpper(). A port whose
        // address is unreadable or malformed stays listed, with an empty address.
        port.address = addressForm.match(address).hasMatch() ? address : QString();
        port.instanceId = QStringLiteral("RFCOMM\\") + name.toUpper();
        port.incoming = false;
        ports << port;
    }
    return ports;
}

bool RfcommPortSource::confirmsBluetoothPort(const QString &portName) const
{
    const QList<BluetoothPortInfo> ports = listPorts();
    // Compares the full path exactly: with the default directories /dev/rfcomm0 matches and
    // rfcomm0 does not.
    return std::any_of(ports.cbegin(), ports.cend(),
                       [&](const BluetoothPortInfo &port) { return port.portName == portName; });
}
