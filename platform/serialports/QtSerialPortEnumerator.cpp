#include "QtSerialPortEnumerator.h"

#include <QSerialPortInfo>

QList<SerialPortRecord> QtSerialPortEnumerator::availablePorts() const
{
    QList<SerialPortRecord> ports;
    const QList<QSerialPortInfo> infos = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &info : infos) {
        SerialPortRecord record;
        record.portName = info.portName();
        record.systemLocation = info.systemLocation();
        if (info.hasVendorIdentifier())
            record.vendorId = info.vendorIdentifier();
        if (info.hasProductIdentifier())
            record.productId = info.productIdentifier();
        ports << record;
    }
    return ports;
}

QList<PortsClassDevice> QtSerialPortEnumerator::portsClassDevices() const
{
    return {};
}
