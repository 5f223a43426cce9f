#pragma once

#include "ReplyFormat.h"

#include <QBluetoothAddress>
#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <QString>

#include <functional>
#include <memory>

class BluetoothPortFinder;
class BluetoothPortSource;

// The serial (SPP) transport of the Bluetooth models: finds the port of a Bluetooth address, opens it,
// probes the model and runs synchronous request/reply exchanges. GUI thread only; no locks. An exchange waits
// on the port alone: no other event of the thread runs inside it.
class BTSerialPortComm : public QObject
{
    Q_OBJECT

public:
    // The model's probe frame.
    using ProbeFrameBuilder = QByteArray (*)();

    // Results of syncTransfer.
    enum TransferResult {
        TransferDone = 0,
        TransferNoReply = 1,
        TransferNotOpen = 2,
        TransferPortError = 3,
        TransferWriteFailed = -1,
    };

    // A getter's result for a reply of its own command that came cut short (its announced length never arrived),
    // holds fewer bytes than the values the getter reads, or holds a value outside its field; the outputs stay as
    // they were.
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
    // Sends the request and appends what comes back, as it comes; see TransferResult.
    int syncTransfer(const QByteArray &request, QByteArray *reply, int timeoutMs);
    virtual int closeBTSerialDevice();
    bool isOpen() const;

    void setProbeFrameBuilder(ProbeFrameBuilder builder) { m_probeFrameBuilder = builder; }
    // Where the model's replies keep their command and length.
    void setReplyFormat(const ReplyFormat &format) { m_replyFormat = format; }
    // How long each of the three waits for a reply's first byte lasts; for earphones that stay silent. A model
    // command's own reply that has not begun within the three together is none, whatever other bytes came; the
    // rest of a reply that has begun is awaited as long as the three together after its last bytes.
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

    // A model command whose reply is not looked at: -1 when the port is closed, else the exchange's code. It
    // still waits for its own reply, so that the reply cannot be taken for a later request's.
    int sendCommand(const QByteArray &frame);
    // A model command that reads values: as sendCommand, but only a reply of the request's command is decoded.
    // Bytes left over from earlier exchanges are discarded before the request goes out; what comes back around
    // its reply (a stray byte, noise, another command's reply) is passed over, and never lengthens the wait: a
    // reply that has not begun within the waits for a first byte is none. An earlier request's late reply that
    // comes ahead of the request's own is passed over too, and when it comes alone it is taken, as it answers the
    // same question. Its header may differ from ours in one marking byte, as an earphone may set a bit there. No
    // reply of its own gives 1 (no reply) instead of values; one cut short of its announced length, one with fewer
    // than minimumReply bytes, or one whose value decode refuses (decode returns false, writing nothing) gives
    // GLOB_ReplyUnusable and writes nothing.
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
    // How far the bytes collected so far have come towards the reply.
    enum class ReplyProgress { NotBegun, Begun, Complete };
    // Tells how far the bytes collected so far have come; `quiet` after a slice of waiting brought nothing.
    using ReplyTracker = std::function<ReplyProgress(const QByteArray &received, bool quiet)>;

    int runQuery(const QByteArray &frame, QByteArray *reply);
    // Sends a model command and waits for its own reply (empty when none came whole); -1 when the port is closed,
    // else the exchange's code. `cutShort` tells whether a reply began but none came whole.
    int exchange(const QByteArray &frame, QByteArray *reply, bool *cutShort);
    int transfer(const QByteArray &request, QByteArray *received, int timeoutMs, const ReplyTracker &track);
    static int unusableReply(const QByteArray &frame, const QByteArray &reply);
    bool waitForFirstBytes();
    void collectReply(QByteArray *received, qint64 deadline, const QElapsedTimer &clock, const ReplyTracker &track);
    // Any byte begins the reply. Without the model's frame at its start, a reply is taken as complete at nine
    // bytes or when nothing more came.
    ReplyProgress replyProgress(const QByteArray &request, const QByteArray &reply, bool quiet) const;
    void closeHungUpLine(QSerialPort::SerialPortError error);

    QString m_portName;
    ProbeFrameBuilder m_probeFrameBuilder = nullptr;
    ReplyFormat m_replyFormat;
    int m_firstByteWaitMs;
    QSerialPort *m_serialPort = nullptr;
    QSerialPortInfo m_portInfo;
    std::unique_ptr<BluetoothPortFinder> m_portFinder;
    bool m_exchangeRunning = false;
};
