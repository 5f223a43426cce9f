/*
 * Finds a serial port by its USB vendor and product ids, opens it and exchanges bytes with it
 * through blocking calls. openPortByVidPid closes the old port, picks a record from
 * findPortsByVidPid and opens it; sendData and readResponse then work on that port. QSerialPort's
 * errors arrive in handleError, which closes the port when the device is gone. A wait can
 * therefore end with the port closed, which is why the code checks isOpen again after waiting.
 */
#include "USBSerialPort.h"

#include "DeviceAccess.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QtDebug>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <poll.h>
#endif

namespace {

const int GLOB_WriteDrainTimeoutMs = 1000;
const int GLOB_ReadWaitSliceMs = 50;
const int GLOB_EventSliceMs = 10;

} // namespace

USBSerialPort::USBSerialPort(QObject *parent)
    : USBSerialPort(SerialPortEnumerator::system(), parent)
{
}

USBSerialPort::USBSerialPort(std::shared_ptr<const SerialPortEnumerator> enumerator, QObject *parent)
    : QObject(parent)
    , m_serialPort(new QSerialPort(this))
    , m_enumerator(std::move(enumerator))
{
    // Sender and receiver live in one thread, so handleError runs inside the QSerialPort call that
    // failed, and the port may already be closed when that call returns.
    connect(m_serialPort, &QSerialPort::errorOccurred, this, &USBSerialPort::handleError);
}

USBSerialPort::~USBSerialPort()
{
    // m_serialPort is a child object and still exists here; an open port still announces
    // portOpened(false).
    closePort();
}

QList<SerialPortRecord> USBSerialPort::findPortsByVidPid(quint16 vid, quint16 pid) const
{
    QList<SerialPortRecord> found;
    if (!m_enumerator->mayListUsbDevice(vid, pid))
        return found;
    const QList<SerialPortRecord> ports = m_enumerator->availablePorts();
    for (const SerialPortRecord &port : ports) {
        // A record with either id 0 cannot be compared directly. Only Windows COM locations then
        // get a second chance through the Ports class; other records are skipped.
        if (port.vendorId != 0 && port.productId != 0) {
            if (port.vendorId == vid && port.productId == pid)
                found << port;
        } else if (port.systemLocation.startsWith(QLatin1String("\\\\.\\COM"))) {
            quint16 portVid = 0;
            quint16 portPid = 0;
            if (lookupVidPidByPortName(port.portName, portVid, portPid) && portVid == vid && portPid == pid)
                found << port;
        }
    }
    return found;
}

bool USBSerialPort::lookupVidPidByPortName(const QString &portName, quint16 &vid, quint16 &pid) const
{
    const int comAt = portName.lastIndexOf(QLatin1String("COM"));
    if (comAt < 0)
        return false;
    // COM12 gives "USB Serial Device (COM12)". The closing bracket matters: without it a search
    // for COM1 would also match COM12.
    const QString friendlyName = QStringLiteral("USB Serial Device (COM%1)").arg(portName.mid(comAt + 3));
    static const QRegularExpression idPattern(QStringLiteral("vid_([0-9a-f]{4})&pid_([0-9a-f]{4})"));

    const QList<PortsClassDevice> devices = m_enumerator->portsClassDevices();
    for (const PortsClassDevice &device : devices) {
        if (!device.friendlyName.contains(friendlyName))
            continue;
        // The pattern knows only lower-case letters, hence toLower. VID_1234&PID_ABCD gives 0x1234
        // and 0xABCD; a device without such ids is passed over and the search goes on.
        const QRegularExpressionMatch match = idPattern.match(device.firstHardwareId.toLower());
        if (match.hasMatch()) {
            vid = quint16(match.captured(1).toUShort(nullptr, 16));
            pid = quint16(match.captured(2).toUShort(nullptr, 16));
            return true;
        }
    }
    return false;
}

bool USBSerialPort::openPortByVidPid(quint16 vid, quint16 pid, qint32 baudRate, int dataBits, int parity, int stopBits,
                                     const QString &location)
{
    closePort();

    QList<SerialPortRecord> ports = findPortsByVidPid(vid, pid);
    if (!location.isEmpty()) {
        ports.erase(std::remove_if(ports.begin(), ports.end(),
                                   [&](const SerialPortRecord &port) { return port.systemLocation != location; }),
                    ports.end());
    }
    if (ports.isEmpty()) {
        const QString text = tr("No port found with VID: 0x%1, PID: 0x%2")
                                 .arg(vid, 4, 16, QLatin1Char('0'))
                                 .arg(pid, 4, 16, QLatin1Char('0'));
        // Not logged: the firmware page asks every two seconds whether the bootloader is there, and no port is
        // the usual answer. A caller that needed the port logs its own failure.
        emit errorOccurred(text);
        return false;
    }

    // Stored before the open, because handleError logs this location when the open fails.
    m_portInfo = ports.first();
    m_serialPort->setPortName(m_portInfo.systemLocation);
    m_serialPort->setBaudRate(baudRate, QSerialPort::AllDirections);
    m_serialPort->setDataBits(QSerialPort::DataBits(dataBits));
    m_serialPort->setParity(QSerialPort::Parity(parity));
    m_serialPort->setStopBits(QSerialPort::StopBits(stopBits));
    m_serialPort->setFlowControl(QSerialPort::NoFlowControl);
    // A failed open has already been reported and logged through handleError.
    if (!m_serialPort->open(QIODevice::ReadWrite)) {
        if (m_serialPort->error() == QSerialPort::PermissionError)
            DeviceAccess::reportDenied(m_portInfo.systemLocation, vid, pid);
        emit errorOccurred(m_serialPort->errorString());
        return false;
    }
    emit portOpened(true);
    return true;
}

// Returns the number of bytes QSerialPort accepted. A drain that times out is reported through
// errorOccurred but does not change the result, so a non-negative value does not prove that the
// bytes have left.
qint64 USBSerialPort::sendData(const QByteArray &data)
{
    if (!m_serialPort->isOpen()) {
        const QString text = tr("Port is not open");
        qWarning() << "USBSerialPort: write of" << data.size() << "bytes:" << text;
        emit errorOccurred(text);
        return -1;
    }
    const qint64 written = m_serialPort->write(data);
    if (written < 0) {
        qWarning() << "USBSerialPort: write failed:" << m_serialPort->errorString();
        emit errorOccurred(m_serialPort->errorString());
        return -1;
    }
    // An unplugged device closes the port while we wait; that is reported as a disconnection, not a time-out.
    if (m_serialPort->bytesToWrite() > 0 && !m_serialPort->waitForBytesWritten(GLOB_WriteDrainTimeoutMs)
        && m_serialPort->isOpen()) {
        const QString text = tr("Write operation timed out");
        qWarning() << "USBSerialPort:" << text << m_portInfo.systemLocation;
        emit errorOccurred(text);
    }
    return written;
}

// Gathers data in short waits until minBytes are there; a time-out of 120 ms is waited out in
// slices of about 50, 50 and 20 ms. The result can be longer than minBytes, since whatever is
// buffered is taken. With minBytes 0 it still waits for the first bytes.
QByteArray USBSerialPort::readResponse(int timeoutMs, int minBytes, int *status)
{
    int statusValue = ReadNotOpen;
    QByteArray result;
    if (m_serialPort->isOpen()) {
        QElapsedTimer clock;
        clock.start();
        // Waits on the port alone: no other event of the thread runs inside a read.
        while (clock.elapsed() < timeoutMs && m_serialPort->isOpen()) {
            const int slice = int(qMin<qint64>(GLOB_ReadWaitSliceMs, timeoutMs - clock.elapsed()));
            // Bytes may already sit in the port's buffer, read in by the thread's event loop before the call.
            if (m_serialPort->bytesAvailable() > 0 || m_serialPort->waitForReadyRead(slice)) {
                result += m_serialPort->readAll();
                if (result.size() >= minBytes)
                    break;
            }
        }

        const QSerialPort::SerialPortError error = m_serialPort->error();
        // The waits' own time-outs leave TimeoutError behind; they are not a fault of the port.
        const bool portFault = error != QSerialPort::NoError && error != QSerialPort::TimeoutError;
        // Data already received is returned even after a fault, with ReadPortError as the warning.
        // Without data, the status tells a silent port from one that closed during the wait.
        if (result.isEmpty())
            statusValue = m_serialPort->isOpen() ? ReadTimedOut : ReadNotOpen;
        else if (portFault)
            statusValue = ReadPortError;
        else
            statusValue = ReadDone;
        if (statusValue == ReadPortError)
            qWarning() << "Serial port error:" << m_serialPort->errorString();
    }
    if (status)
        *status = statusValue;
    return result;
}

// The check keeps portOpened(false) to one signal for each open port. Closing comes first, so
// listeners already see isOpen() as false.
void USBSerialPort::closePort()
{
    if (!m_serialPort->isOpen())
        return;
    m_serialPort->close();
    emit portOpened(false);
}

bool USBSerialPort::isOpen() const
{
    return m_serialPort->isOpen();
}

// Collects input until the line has been quiet for 10 ms. There is no overall limit, so a steady
// stream keeps the caller here, and with nothing queued the signal carries an empty array.
void USBSerialPort::handleReadyRead()
{
    if (!m_serialPort->isOpen())
        return;
    QByteArray data = m_serialPort->readAll();
    while (m_serialPort->isOpen() && m_serialPort->waitForReadyRead(GLOB_EventSliceMs))
        data += m_serialPort->readAll();
    emit dataReceived(data);
}

// Asks the system without waiting. poll reports POLLHUP and POLLERR even though only POLLIN is
// requested. On systems other than Unix the answer is false, and handleError keeps the error it
// was given.
bool USBSerialPort::deviceHungUp() const
{
#ifdef Q_OS_UNIX
    if (!m_serialPort->isOpen())
        return false;
    pollfd descriptor {};
    descriptor.fd = int(m_serialPort->handle());
    descriptor.events = POLLIN;
    return ::poll(&descriptor, 1, 0) > 0 && (descriptor.revents & (POLLHUP | POLLERR)) != 0;
#else
    return false;
#endif
}

void USBSerialPort::handleError(QSerialPort::SerialPortError error)
{
    // TimeoutError only marks a wait of our own that ended without data.
    if (error == QSerialPort::NoError || error == QSerialPort::TimeoutError)
        return;

    qWarning() << "USBSerialPort:" << m_portInfo.systemLocation << "error" << error << m_serialPort->errorString();
    // Linux reports an unplugged device (a hung-up tty) as a read error, again at every read.
    if (error == QSerialPort::ReadError && deviceHungUp())
        error = QSerialPort::ResourceError;

    QString text;
    switch (error) {
    case QSerialPort::DeviceNotFoundError:
        text = tr("Device not found");
        break;
    case QSerialPort::PermissionError:
        text = tr("Permission denied");
        break;
    case QSerialPort::OpenError:
        text = tr("Device is already open");
        break;
    case QSerialPort::ResourceError:
        text = tr("Device was disconnected");
        break;
    case QSerialPort::NotOpenError:
        text = tr("Device is not open");
        break;
    default:
        text = m_serialPort->errorString();
        break;
    }
    // Closing stops further reads on the dead port. It also comes before the signal, so listeners
    // get portOpened(false) first and can reopen from errorOccurred.
    if (error == QSerialPort::ResourceError)
        closePort();
    emit errorOccurred(text);
}
