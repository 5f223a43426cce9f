#pragma once

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <condition_variable>
#include <mutex>

// One simulated USB device, seen by the product through the libusb-0.1 functions of this rig.
//
// A test (or a subclass that speaks a device protocol) creates it with std::make_shared and plugs it into
// SimUsbBus. The product sees it after its next usb_find_busses/usb_find_devices scan, as libusb-0.1 does.
//
// Control transfers: every usb_control_msg on an open handle of a plugged-in device reaches
// handleControlRequest() on the caller's thread (calls of one device never overlap) and is recorded with
// its result. A fault set with failNextRequests() answers instead of the handler, at once: a time-out
// (-ETIMEDOUT) does not wait out the caller's time-out, so tests stay fast; the record keeps the time-out.
//
// Unplugging makes every later call on an old handle fail with -ENODEV, as libusb-0.1 reports a device
// that has gone. Plugging the same object in again starts afresh; handles from before stay dead.
//
// Thread-safe: any thread may send, read the record or change faults at any time.
//
// Example, a device that answers every read request with three bytes:
//     class Amp : public SimUsbDevice {
//     public:
//         Amp() : SimUsbDevice(0x2FC6, 0xF0F0) { }
//     protected:
//         int handleControlRequest(int type, int, int, int, char *bytes, int size, int) override
//         {
//             if (!(type & 0x80))
//                 return size;
//             const int n = qMin(size, 3);
//             memcpy(bytes, "\x01\x02\x03", size_t(n));
//             return n;
//         }
//     };
//     SimUsbBus::instance().plug(std::make_shared<Amp>());  // then the product scans, opens and asks
// Test programs link simusb after the product libraries: LIBS halvoris_devicecomm simusb.
class SimUsbDevice
{
public:
    // Count for failNextRequests: the fault applies to every request until set to 0.
    static constexpr int Always = -1;

    struct ControlRequest
    {
        int requestType;
        int request;
        int value;
        int index;
        int size; // wLength as the caller gave it
        int timeout; // milliseconds as the caller gave it
        QByteArray data; // bytes sent (host to device) or answered (device to host)
        int result; // what usb_control_msg returned
    };

    SimUsbDevice(quint16 vendorId, quint16 productId, quint16 releaseNumber = 0x0100);
    virtual ~SimUsbDevice();
    SimUsbDevice(const SimUsbDevice &) = delete;
    SimUsbDevice &operator=(const SimUsbDevice &) = delete;

    quint16 vendorId() const { return m_vendorId; }
    quint16 productId() const { return m_productId; }
    quint16 releaseNumber() const { return m_releaseNumber; }
    bool isPlugged() const;
    // Handles opened and not yet closed since the device was last plugged in.
    int openHandleCount() const;

    // The next count requests (or Always) fail with error, a negative errno value such as -EPIPE or
    // -ETIMEDOUT, without reaching the handler.
    void failNextRequests(int count, int error);

    // The next count opens (or Always) are refused, as a device held by another driver refuses them.
    void refuseNextOpens(int count);
    // Opens tried since the device was made, refused ones included.
    int openAttempts() const;
    // Record of the control requests that reached the device, oldest first.
    QList<ControlRequest> requests() const;
    int requestCount() const;
    void clearRequests();
    // Waits until at least count requests have been answered; false on time-out.
    bool waitForRequests(int count, int timeoutMs = 5000) const;

    // Host side, called by the libusb-0.1 functions of this rig and by SimUsbBus.
    void setPlugged(bool plugged);
    quint64 hostOpen(); // 0 when not plugged in
    void hostClose(quint64 handle);
    bool hostAlive(quint64 handle) const;
    int hostControl(quint64 handle, int requestType, int request, int value, int index, char *bytes, int size,
                    int timeout);

protected:
    // Answers one control request: bytes holds size bytes, sent by the host when bit 7 of requestType is
    // clear, else to be filled in. Returns the number of bytes transferred or a negative errno value.
    // Default: accepts what is sent and answers nothing (0 bytes).
    virtual int handleControlRequest(int requestType, int request, int value, int index, char *bytes, int size,
                                     int timeout);

private:
    const quint16 m_vendorId;
    const quint16 m_productId;
    const quint16 m_releaseNumber;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::mutex m_handlerMutex; // serialises requests and handler calls, taken before m_mutex
    bool m_plugged = false;
    quint64 m_generation = 0; // which plug-in the handles belong to
    int m_openHandles = 0;
    int m_refusedOpens = 0;
    int m_openAttempts = 0;
    QList<ControlRequest> m_requests;
    int m_failures = 0;
    int m_failureError = 0;
};
