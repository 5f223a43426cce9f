#include "BTSerialPortComm.h"

#include "BluetoothPortFinder.h"
#include "ReplySearch.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSerialPort>

namespace {

constexpr int GLOB_FirstByteWaitMs = 100;
constexpr int GLOB_FirstByteWaits = 3;
constexpr int GLOB_CollectSliceMs = 10;
// Without a header that announces the length, a reply of this size is taken as complete.
constexpr int GLOB_UnframedReplySize = 9;

} // namespace

BTSerialPortComm::BTSerialPortComm(QObject *parent)
    : QObject(parent)
    , m_firstByteWaitMs(GLOB_FirstByteWaitMs)
    , m_serialPort(new QSerialPort(this))
    , m_portFinder(std::make_unique<BluetoothPortFinder>(BluetoothPortSource::system()))
{
    connect(m_serialPort, &QSerialPort::errorOccurred, this, &BTSerialPortComm::closeHungUpLine);
}

BTSerialPortComm::~BTSerialPortComm()
{
    if (m_serialPort->isOpen())
        m_serialPort->close();
}

void BTSerialPortComm::setPortSource(std::shared_ptr<const BluetoothPortSource> source)
{
    m_portFinder->setSource(std::move(source));
}

bool BTSerialPortComm::isOpen() const
{
    return m_serialPort->isOpen();
}

int BTSerialPortComm::openBTSerialDevice(const QBluetoothAddress &address)
{
    const QString wanted = address.isNull() ? QString() : address.toString();
    const QString chosen = BluetoothPortFinder::choosePort(m_portFinder->listPorts(), wanted);
    if (chosen.isEmpty()) {
        qWarning() << "当前未找到蓝牙端口";
        return 0;
    }
    if (!m_portFinder->isBluetoothPort(chosen)) {
        qWarning() << "openBTSerialDevice: port" << chosen << "is not a Bluetooth port";
        return 0;
    }
    const bool opened
        = openPort(chosen, 0, QSerialPort::Baud9600, QSerialPort::Data8, QSerialPort::NoParity, QSerialPort::OneStop);
    qInfo() << "connect serial " << chosen << opened;
    if (!opened)
        return 0;
    if (!m_probeFrameBuilder) {
        qWarning() << "openBTSerialDevice: no probe frame for" << chosen;
        closeBTSerialDevice();
        return 0;
    }

    const QByteArray probe = m_probeFrameBuilder();
    qInfo().noquote() << "senddata : " << probe.toHex(' ');
    QByteArray reply;
    const int code = syncTransfer(probe, &reply, GLOB_ProbeTimeoutMs);
    qInfo().noquote() << " syncTransfer " << code << reply.toHex(' ');
    if (code == TransferDone && !reply.isEmpty())
        return 1;
    closeBTSerialDevice();
    return (code == TransferDone || code == TransferNoReply) ? 0 : code;
}

bool BTSerialPortComm::openPort(const QString &name, int matchMode, int baudRate, int dataBits, int parity,
                                int stopBits)
{
    if (m_serialPort->isOpen())
        closeBTSerialDevice();

    if (matchMode == 1) {
        qWarning() << "Use openPortByVidPid() for VID/PID mode";
        return false;
    }
    QSerialPortInfo found;
    bool matched = false;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
        if ((matchMode == 0 && (info.portName() == name || info.systemLocation() == name))
            || (matchMode == 2 && info.description() == name)) {
            found = info;
            matched = true;
            break;
        }
    }
    if (matched) {
        m_serialPort->setPort(found);
    } else if (matchMode == 0 && QFileInfo(name).isAbsolute() && QFileInfo::exists(name)) {
        // Bound RFCOMM ports and pseudo-terminals are not in the system's list; they open by path.
        m_serialPort->setPortName(name);
    } else {
        emit errorOccurred(tr("Port not found"));
        return false;
    }
    m_portInfo = found;

    m_portName = name;
    m_serialPort->setBaudRate(baudRate, QSerialPort::AllDirections);
    m_serialPort->setDataBits(QSerialPort::DataBits(dataBits));
    m_serialPort->setParity(QSerialPort::Parity(parity));
    m_serialPort->setStopBits(QSerialPort::StopBits(stopBits));
    m_serialPort->setFlowControl(QSerialPort::NoFlowControl);
    if (!m_serialPort->open(QIODevice::ReadWrite)) {
        qWarning() << "openPort: opening" << name << "failed:" << m_serialPort->errorString();
        emit errorOccurred(m_serialPort->errorString());
        return false;
    }
    emit portOpened(true);
    return true;
}

int BTSerialPortComm::asyncTransfer(const QByteArray &frame, int timeoutMs)
{
    if (!m_serialPort->isOpen()) {
        qWarning() << "asyncTransfer: port is not open";
        emit errorOccurred(tr("Port is not open"));
        return -1;
    }
    // A late reply to an earlier request, buffered here or still in the driver, must not answer this one.
    if (m_serialPort->bytesAvailable() > 0)
        m_serialPort->readAll();
    m_serialPort->clear(QSerialPort::Input);

    qDebug().noquote() << "asyncTransfer >> [ " << frame.toHex(' ') << " ]";
    const qint64 written = m_serialPort->write(frame);
    if (written == -1) {
        qWarning() << "asyncTransfer: write failed:" << m_serialPort->errorString();
        emit errorOccurred(m_serialPort->errorString());
    } else if (!m_serialPort->waitForBytesWritten(timeoutMs)) {
        qWarning() << "asyncTransfer: write not finished within" << timeoutMs << "ms";
        emit errorOccurred(tr("Write operation timed out"));
    }
    m_serialPort->flush();
    return int(written);
}

int BTSerialPortComm::syncTransfer(const QByteArray &request, QByteArray *reply, int timeoutMs)
{
    const int start = reply->size();
    return transfer(request, reply, timeoutMs, [this, &request, start](const QByteArray &received, bool quiet) {
        return replyProgress(request, received.mid(start), quiet);
    });
}

int BTSerialPortComm::transfer(const QByteArray &request, QByteArray *received, int timeoutMs,
                               const ReplyTracker &track)
{
    m_exchangeRunning = true;
    const auto release = qScopeGuard([this] { m_exchangeRunning = false; });

    if (asyncTransfer(request, GLOB_WriteTimeoutMs) == -1)
        return TransferWriteFailed;
    if (!m_serialPort->isOpen())
        return TransferNotOpen;

    QElapsedTimer clock;
    clock.start();
    if (!waitForFirstBytes()) {
        qWarning() << "Failed after several retries, check the device connection.";
        m_serialPort->close();
        if (!m_serialPort->open(QIODevice::ReadWrite)) {
            qWarning() << "syncTransfer: reopening" << m_portName << "failed:" << m_serialPort->errorString();
            return TransferNotOpen;
        }
    }

    const int start = received->size();
    collectReply(received, timeoutMs, clock, track);
    qDebug().noquote() << "syncTransfer << [ " << received->mid(start).toHex(' ') << " ]";

    if (received->size() == start && clock.elapsed() >= timeoutMs) {
        qWarning() << "Serial port read timeout";
        return TransferNoReply;
    }
    if (m_serialPort->error() != QSerialPort::NoError) {
        qWarning() << "Serial port errorcode : " << m_serialPort->error()
                   << " errormsg : " << m_serialPort->errorString();
        m_serialPort->clearError();
        return TransferPortError;
    }
    return TransferDone;
}

// False after three waits without a byte.
bool BTSerialPortComm::waitForFirstBytes()
{
    for (int failed = 0; failed < GLOB_FirstByteWaits; ++failed) {
        if (m_serialPort->bytesAvailable() > 0 || m_serialPort->waitForReadyRead(m_firstByteWaitMs))
            return true;
        qWarning() << "Waiting for response timeout, retrying...";
        m_serialPort->clearError();
    }
    return false;
}

// Waits on the port alone, in short slices, so that no other event of the thread runs inside an exchange.
// Only the reply's own bytes lengthen the wait: a reply that has not begun once the waits for a first byte are
// over (counted from the request, so a line that stayed silent through them is not awaited again) is none,
// however many other bytes come, and one whose rest does not follow as soon as a first byte would is not
// awaited any longer, as waiting out the whole time-out would only delay the failure.
void BTSerialPortComm::collectReply(QByteArray *received, qint64 deadline, const QElapsedTimer &clock,
                                    const ReplyTracker &track)
{
    const qint64 firstBytesMs = qint64(m_firstByteWaitMs) * GLOB_FirstByteWaits;
    qint64 lastReplyBytesAt = 0;
    bool quiet = false;
    for (;;) {
        const bool arrived = m_serialPort->bytesAvailable() > 0;
        if (arrived)
            received->append(m_serialPort->readAll());
        const ReplyProgress progress = track(*received, quiet);
        const qint64 now = clock.elapsed();
        if (arrived && progress != ReplyProgress::NotBegun)
            lastReplyBytesAt = now;
        const qint64 until = progress == ReplyProgress::NotBegun ? firstBytesMs : lastReplyBytesAt + firstBytesMs;
        if (progress == ReplyProgress::Complete || m_serialPort->error() != QSerialPort::NoError || now >= until
            || now >= deadline)
            return;
        const qint64 slice = qMin<qint64>(GLOB_CollectSliceMs, qMin(deadline, until) - now);
        quiet = !m_serialPort->waitForReadyRead(int(slice));
        // A slice that brought nothing is no fault of the port.
        if (quiet && m_serialPort->error() == QSerialPort::TimeoutError)
            m_serialPort->clearError();
    }
}

BTSerialPortComm::ReplyProgress BTSerialPortComm::replyProgress(const QByteArray &request, const QByteArray &reply,
                                                                bool quiet) const
{
    if (reply.isEmpty())
        return ReplyProgress::NotBegun;
    const int announced = m_replyFormat.frameAt(reply, 0, request).length;
    bool complete = false;
    if (announced > 0)
        complete = reply.size() >= announced;
    else if (announced < 0)
        complete = reply.size() >= GLOB_UnframedReplySize || quiet;
    return complete ? ReplyProgress::Complete : ReplyProgress::Begun;
}

int BTSerialPortComm::exchange(const QByteArray &frame, QByteArray *reply, bool *cutShort)
{
    if (!isOpen())
        return -1;
    // Replies of earlier requests that came since their exchanges ended are theirs: the transfer drops them unread.
    ReplySearch search(m_replyFormat, frame);
    QByteArray received;
    const int code = transfer(frame, &received, GLOB_CommandTimeoutMs, [&search](const QByteArray &bytes, bool) {
        search.scan(bytes);
        if (search.found())
            return ReplyProgress::Complete;
        return search.begun() ? ReplyProgress::Begun : ReplyProgress::NotBegun;
    });
    *reply = search.reply();
    *cutShort = reply->isEmpty() && search.begun();
    return code;
}

int BTSerialPortComm::sendCommand(const QByteArray &frame)
{
    QByteArray reply;
    bool cutShort = false;
    return exchange(frame, &reply, &cutShort);
}

int BTSerialPortComm::runQuery(const QByteArray &frame, QByteArray *reply)
{
    bool cutShort = false;
    const int code = exchange(frame, reply, &cutShort);
    if (code != TransferDone)
        return code;
    if (cutShort) {
        qWarning().noquote() << "command" << frame.toHex(' ') << "got a reply cut short of its announced length";
        return GLOB_ReplyUnusable;
    }
    if (reply->isEmpty()) {
        qWarning().noquote() << "command" << frame.toHex(' ') << "got no reply of its own";
        return TransferNoReply;
    }
    return code;
}

int BTSerialPortComm::unusableReply(const QByteArray &frame, const QByteArray &reply)
{
    qWarning().noquote() << "command" << frame.toHex(' ')
                         << "got a reply too short for its values or with a value outside its field:"
                         << reply.toHex(' ');
    return GLOB_ReplyUnusable;
}

// A line that has hung up (the earphone went out of reach) reports a read error on every turn of the
// event loop and never delivers again, so it is closed, as a failed reopen would close it. A running
// exchange reports the error itself and the next turn closes the line.
void BTSerialPortComm::closeHungUpLine(QSerialPort::SerialPortError error)
{
    if (error != QSerialPort::ReadError || m_exchangeRunning || !m_serialPort->isOpen())
        return;
    qWarning() << "BTSerialPortComm: port" << m_portName << "hung up, closed";
    m_serialPort->close();
}

int BTSerialPortComm::closeBTSerialDevice()
{
    if (m_serialPort && m_serialPort->isOpen()) {
        m_serialPort->close();
        emit portOpened(false);
    }
    return 0;
}
