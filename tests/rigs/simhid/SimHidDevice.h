#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <map>
#include <mutex>
#include <string>

// One simulated HID interface, seen by the product through the hidapi functions of this rig.
//
// A test (or a subclass that speaks a device protocol) creates it with std::make_shared, plugs it into
// SimHidBus and pulls it out again at run time. Each plugged device is one hid_enumerate entry; a product
// with several HID interfaces is several devices with the same ids and different interface numbers.
//
// Output reports: every successful hid_write hands the report (report id at byte 0, as written) to
// handleOutputReport() on the writer's thread and then records it, all before hid_write returns, so a reply
// that the handler queues is there for the product's next read. Writes of one device never overlap.
//
// Input reports: queueInput() delivers a report to every handle open on the device, optionally after a
// delay; reports become readable in order of their due time. While no handle is open, reports wait for
// the next one opened. A read copies at most the caller's length and drops the rest of that report, as
// hidraw does.
//
// hid_write returns the whole length written, report id byte included, and refuses reports shorter than
// two bytes, as hidraw does.
//
// Unplugging wakes blocked readers: reads and writes on the device's handles then fail with -1, while
// hid_close still releases them. Plugging the same object in again starts afresh; old handles stay dead.
//
// Thread-safe: any thread may write, read, queue or read the record at any time.
//
// Example, a device that acknowledges every command:
//     class AckDongle : public SimHidDevice {
//     public:
//         AckDongle() : SimHidDevice(Identity(0x31B2, 0x0111, 2)) { }
//     protected:
//         void handleOutputReport(const QByteArray &report) override { queueInput(report.left(2) + "OK"); }
//     };
//     auto dongle = std::make_shared<AckDongle>();
//     SimHidBus::instance().plug(dongle);   // ... the product opens, writes and reads ...
//     QCOMPARE(dongle->writes().value(0), QByteArray::fromHex("4b01"));
// Test programs link simhid after the product libraries: LIBS halvoris_devicecomm simhid.
class SimHidDevice
{
public:
    // Count for the fault methods: the fault applies to every call until set to 0.
    static constexpr int Always = -1;

    struct Identity
    {
        Identity(quint16 vendor = 0, quint16 product = 0, int interface = 0)
            : vendorId(vendor)
            , productId(product)
            , interfaceNumber(interface)
        {
        }

        quint16 vendorId;
        quint16 productId;
        int interfaceNumber;
        quint16 releaseNumber = 0x0100; // bcdDevice
        QString manufacturer;
        QString product;
        QString serialNumber;
        // False: enumeration shows an empty serial number and hid_get_serial_number_string fails (-1).
        bool hasSerialNumber = true;
    };

    explicit SimHidDevice(const Identity &identity);
    virtual ~SimHidDevice();
    SimHidDevice(const SimHidDevice &) = delete;
    SimHidDevice &operator=(const SimHidDevice &) = delete;

    const Identity &identity() const { return m_identity; }
    // Where the device is plugged in (see UsbPlaces), such as "1-2"; empty, cannot be told, until set. It stays with
    // the device when it is pulled out and plugged in again, as a device put back in its socket.
    void setPlace(const QString &place);
    QString place() const;
    bool isPlugged() const;
    // Handles opened and not yet closed since the device was last plugged in.
    int openHandleCount() const;
    // Handles opened since the device was last plugged in, closed or not.
    int openCount() const;

    // Device side: sends an input report to the host after delayMs (plus any delay set below).
    // Discarded while the device is not plugged in.
    void queueInput(const QByteArray &report, int delayMs = 0);

    // Faults. Counts are "the next n calls", or Always.
    // hid_write returns -1, nothing recorded or handled, for count writes after the next `after` good ones.
    void failNextWrites(int count, int after = 0);
    void dropNextInputs(int count); // queued input reports vanish
    void setInputDelay(int delayMs); // every input report arrives this much later
    void setInputLengthLimit(int length); // input reports are cut to this length; -1 for none
    // The next input reports queued come, one entry each in order, this much later (on top of any delay set):
    // a reply answered late.
    void delayNextInputs(const QList<int> &delaysMs);
    // Before the next count writes (or Always) are handled, these reports go to the host first, as from a
    // device that sends something else before its answer.
    void precedeAnswers(const QList<QByteArray> &reports, int count = 1);

    // Record of the output reports that were written, oldest first.
    QList<QByteArray> writes() const;
    int writeCount() const;
    void clearWrites();
    // Waits until at least count reports have been written and handled; false on time-out.
    bool waitForWrites(int count, int timeoutMs = 5000) const;
    // The time-outs the host's reads were given, oldest first, leaving out polls (time-out 0); -1 waits for ever.
    QList<int> readTimeouts() const;

    // Host side, called by the hidapi functions of this rig and by SimHidBus.
    void setPlugged(bool plugged);
    quint64 hostOpen(); // 0 when not plugged in
    void hostClose(quint64 reader);
    int hostWrite(const unsigned char *data, size_t length, std::wstring &error);
    int hostRead(quint64 reader, unsigned char *data, size_t length, int timeoutMs, std::wstring &error);

protected:
    // Called once for every written output report, report id at byte 0. Default: nothing.
    virtual void handleOutputReport(const QByteArray &report);

private:
    using Clock = std::chrono::steady_clock;
    struct Pending
    {
        Clock::time_point due;
        QByteArray report;
    };
    using Queue = std::deque<Pending>;

    static void insertByDue(Queue &queue, Pending pending);
    static bool takeFault(int &count);

    const Identity m_identity;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::mutex m_handlerMutex; // serialises writes and handler calls, taken before m_mutex
    QString m_place;
    bool m_plugged = false;
    int m_opensSincePlug = 0;
    quint64 m_nextReader = 1;
    std::map<quint64, Queue> m_readers;
    Queue m_unclaimed;
    QList<QByteArray> m_writes;
    QList<int> m_readTimeouts;
    int m_writeFailures = 0;
    int m_writesBeforeFailures = 0;
    int m_inputDrops = 0;
    int m_inputDelayMs = 0;
    int m_inputLengthLimit = -1;
    std::deque<int> m_nextInputDelays;
    QList<QByteArray> m_precedingReports;
    int m_precededWrites = 0;
};
