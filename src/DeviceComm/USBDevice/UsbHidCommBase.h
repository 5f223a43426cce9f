#pragma once

#include "DevicePauseCap.h"
#include "DeviceTimeoutCap.h"
#include "HidApiGuard.h"

#include <QMutex>
#include <QString>
#include <QThread>

#include <functional>

struct hid_device_;

// One HID interface of a device and one synchronous exchange at a time: drop what is queued, write an output
// report, then, when a reply is expected, wait for the input report that answers it and pass it to the
// subclass's reply check. Reports that answer other requests are skipped.
// Derives from QThread for the device maps' sake but never runs as a thread; every call runs in the
// caller's thread.
//
// Results: 0 success, -1 hidapi write or read error, -2 open failed, -3 not open, -7 no usable reply in
// time, or the reply check's own negative code.
class UsbHidCommBase : public QThread
{
    Q_OBJECT

public:
    // Checks a reply in place; may move bytes within the buffer and change the length. Returns 0 or a
    // negative code.
    using ReplyCallback = int (*)(unsigned char *reply, int *length);
    // Whether a report answers another request than request, the report written as the subclass built it (a
    // request that gave up earlier, or a stray one); such a report is skipped and the wait goes on. Without
    // this check every report is taken.
    using OtherReplyCheck = bool (*)(const unsigned char *request, const unsigned char *report, int length);

    explicit UsbHidCommBase(QObject *parent = nullptr);
    ~UsbHidCommBase() override;

    // Opens the interface by vendor id, product id and interface number, replacing any open one.
    int openHidDevice(quint16 vendorId, quint16 productId, quint16 interfaceNumber);
    // Opens the interface at this node, while it is still that interface of a device with these ids.
    int openHidPath(const QByteArray &path, quint16 vendorId, quint16 productId, quint16 interfaceNumber);
    // The unit the monitor follows among units of the same ids: at its node when one is known, else by the ids.
    int openHidUnit(const QByteArray &path, quint16 vendorId, quint16 productId, quint16 interfaceNumber);

    // The reply length is stored only when data arrived and a reply check is installed.
    int interruptTransfer(const unsigned char *report, int reportLength, unsigned char *reply, int replyCapacity,
                          int *replyLength, int timeoutMs);

    void setReplyCallback(ReplyCallback callback) { m_replyCallback = callback; }
    void setOtherReplyCheck(OtherReplyCheck check) { m_answersOther = check; }
    void setExpectReply(bool expectReply) { m_expectReply = expectReply; }

    // Empties the queued input and releases the handle; always 0.
    virtual int closeHidDevice();

    // Caps every exchange's time-out, so that tests need not wait the devices' long ones; 0 removes it.
    void setMaxTimeout(int ms) { m_timeoutCap.set(ms); }
    // Caps the pauses a device needs between commands, for simulated devices that need none; negative
    // removes it.
    void setMaxPause(int ms) { m_pauseCap.set(ms); }

    bool isOpen() const;
    int vendorId() const { return m_vendorId; }
    int productId() const { return m_productId; }
    int interfaceNumber() const { return m_interfaceNumber; }
    int releaseNumber() const { return m_releaseNumber; }
    QString manufacturer() const { return m_manufacturer; }
    QString product() const { return m_product; }
    QString serialNumber() const { return m_serialNumber; }

protected:
    // Sleeps for ms, or for the pause cap when that is shorter.
    void devicePause(int ms) const { m_pauseCap.pause(ms); }

private:
    // Releases any open handle and forgets its device; then takes the handle opener gives, when it gives one.
    int open(quint16 vendorId, quint16 productId, quint16 interfaceNumber,
             const std::function<hid_device_ *()> &opener);
    void releaseHandle();

    HidApiGuard m_hidApi;
    hid_device_ *m_handle = nullptr;
    ReplyCallback m_replyCallback = nullptr;
    OtherReplyCheck m_answersOther = nullptr;
    int m_vendorId = 0;
    int m_productId = 0;
    int m_interfaceNumber = 0;
    int m_releaseNumber = 0;
    QString m_manufacturer;
    QString m_product;
    QString m_serialNumber;
    bool m_expectReply = true;
    DeviceTimeoutCap m_timeoutCap;
    DevicePauseCap m_pauseCap;
    QMutex m_stateMutex;
    mutable QMutex m_ioMutex;
};
