#pragma once

#include <QBluetoothAddress>
#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <QString>

#include <memory>

class BluetoothPortFinder;
class BluetoothPortSource;

// The serial (SPP) transport of the Bluetooth models: finds the port of a Bluetooth address, opens it,
// probes the model and runs synchronous request/reply exchanges. GUI thread only; no locks.
class BTSerialPortComm : public QObject
{
    Q_OBJECT

public:
    // The model's probe frame.
    using ProbeFrameBuilder = QByteArray (*)();
    // The total length of a reply as its header announces it: 0 while the header is incomplete,
    // -1 when the bytes do not start like a reply of the model's frame family.
    using ReplyLengthReader = int (*)(const QByteArray &reply);

    // Results of syncTransfer.
    enum TransferResult {
        TransferDone = 0,
        TransferNoReply = 1,
        TransferNotOpen = 2,
        TransferPortError = 3,
        TransferWriteFailed = -1,
    };

    // A getter's result for a reply that came cut short (its announced length never arrived), holds fewer bytes
    // than the values the getter reads, or holds a value outside its field; the outputs stay as they were.
    static constexpr int GLOB_ReplyUnusable = 4;

    static constexpr int GLOB_ProbeTimeoutMs = 800;
    static constexpr int GLOB_WriteTimeoutMs = 2000;

    explicit BTSerialPortComm(QObject *parent = nullptr);
    ~BTSerialPortComm() override;

    // 1 connected; 0 not connected (no confirmed port, open failed, probe unanswered); 2, 3 or -1: the
    // probe exchange failed with that code.
    int openBTSerialDevice(const QBluetoothAddress &address);
    // Mode 0 by port name (a listed port's name or location, or the path of a device file), 1 by
    // vendor and product id (not supported here), 2 by port description.
    bool openPort(const QString &name, int matchMode, int baudRate, int dataBits, int parity, int stopBits);
    // Bytes written, or -1 (port not open, or the write failed).
    int asyncTransfer(const QByteArray &frame, int timeoutMs);
    // Sends the request and appends the reply; see TransferResult.
    int syncTransfer(const QByteArray &request, QByteArray *reply, int timeoutMs);
    virtual int closeBTSerialDevice();
    bool isOpen() const;

    void setProbeFrameBuilder(ProbeFrameBuilder builder) { m_probeFrameBuilder = builder; }
    void setReplyLengthReader(ReplyLengthReader reader) { m_replyLengthReader = reader; }
    // How long each of the three waits for a reply's first byte lasts; for earphones that stay silent. The rest
    // of a reply that has begun is awaited as long as the three together.
    void setFirstByteWait(int ms) { m_firstByteWaitMs = ms; }
    // Where the Bluetooth ports are looked up; the system's source by default.
    void setPortSource(std::shared_ptr<const BluetoothPortSource> source);

signals:
    void dataReceived(QByteArray data);
    void portOpened(bool status);
    void errorOccurred(QString errorString);

protected:
    static constexpr int GLOB_CommandTimeoutMs = 5000;
    // Getters that need "more than nine bytes" of reply.
    static constexpr int GLOB_LongReply = 10;

    // A model command whose reply is not looked at: -1 when the port is closed, else the exchange's code.
    int sendCommand(const QByteArray &frame);
    // A model command that reads values: as sendCommand, but an exchange that brought no byte at all gives 1
    // (no reply) instead of zeros. The reply is taken as it comes: its header is not checked, since an earphone
    // may set bits there that our frames leave clear, and bytes left over from an earlier exchange were
    // discarded before the request went out. It is decoded when it arrived whole and holds at least minimumReply
    // bytes; decode returns false, writing nothing, for a value outside its field. Otherwise the result is
    // GLOB_ReplyUnusable and nothing is written.
    template<typename Decode> int queryCommand(const QByteArray &frame, int minimumReply, Decode decode)
    {
        QByteArray reply;
        const int code = runQuery(frame, &reply);
        if (code != TransferDone)
            return code;
        if (reply.size() < minimumReply || !decode(reply))
            return unusableReply(frame, reply);
        return TransferDone;
    }

    static bool isBatteryLevel(int percent) { return percent >= 0 && percent <= 100; }

private:
    int runQuery(const QByteArray &frame, QByteArray *reply);
    static int unusableReply(const QByteArray &frame, const QByteArray &reply);
    // The total length the reply's header announces: -1 when the header is not the model's, 0 while incomplete.
    int announcedLength(const QByteArray &reply) const;
    bool waitForFirstBytes();
    void collectReply(QByteArray *reply, int start, qint64 deadline, const QElapsedTimer &clock);
    bool replyComplete(const QByteArray &reply, int start, bool quietSlice) const;
    void closeHungUpLine(QSerialPort::SerialPortError error);

    QString m_portName;
    ProbeFrameBuilder m_probeFrameBuilder = nullptr;
    ReplyLengthReader m_replyLengthReader = nullptr;
    int m_firstByteWaitMs;
    QSerialPort *m_serialPort = nullptr;
    QSerialPortInfo m_portInfo;
    std::unique_ptr<BluetoothPortFinder> m_portFinder;
    bool m_exchangeRunning = false;
};
