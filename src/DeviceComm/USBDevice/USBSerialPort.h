#pragma once

#include "SerialPortEnumerator.h"

#include <QByteArray>
#include <QObject>
#include <QSerialPort>

#include <memory>

// The virtual COM port of a USB device chosen by vendor and product id, with blocking writes and
// time-limited blocking reads. Belongs to the thread that creates it; no locks.
class USBSerialPort : public QObject
{
    Q_OBJECT

public:
    // Status codes of readResponse.
    enum ReadStatus {
        ReadDone = 0, // data returned, possibly fewer bytes than asked for
        ReadTimedOut = 1, // no data at all before the time-out
        ReadNotOpen = 2,
        ReadPortError = 3, // data returned, but the port reports an error state
    };

    explicit USBSerialPort(QObject *parent = nullptr);
    // Finds ports through the given enumerator instead of the system's.
    explicit USBSerialPort(std::shared_ptr<const SerialPortEnumerator> enumerator, QObject *parent = nullptr);
    ~USBSerialPort() override;

    // dataBits, parity and stopBits take QSerialPort's enumeration values. With a location, the port of these ids
    // there and no other; else the first port of these ids.
    bool openPortByVidPid(quint16 vid, quint16 pid, qint32 baudRate, int dataBits, int parity, int stopBits,
                          const QString &location = QString());
    // Bytes accepted, or -1; waits up to 1000 ms for them to leave.
    qint64 sendData(const QByteArray &data);
    // Collects until minBytes have come or timeoutMs has passed; status may be null.
    QByteArray readResponse(int timeoutMs, int minBytes, int *status);
    void closePort();
    bool isOpen() const;

    QList<SerialPortRecord> findPortsByVidPid(quint16 vid, quint16 pid) const;
    // Ids of a COMn port from the Ports setup class, through its "USB Serial Device (COMn)" friendly name.
    bool lookupVidPidByPortName(const QString &portName, quint16 &vid, quint16 &pid) const;

signals:
    void dataReceived(QByteArray data);
    void portOpened(bool status);
    void errorOccurred(QString errorString);

public slots:
    // Not connected to the port: reads go through readResponse, which this would rob.
    void handleReadyRead();
    void handleError(QSerialPort::SerialPortError error);

private:
    bool deviceHungUp() const;

    QSerialPort *m_serialPort;
    SerialPortRecord m_portInfo;
    std::shared_ptr<const SerialPortEnumerator> m_enumerator;
};
