/*
 * Drives simulated HID devices through the hidapi functions and checks both ends: what the caller
 * gets back and what the device recorded. A test plugs a device on the shared SimHidBus, opens the
 * path that plug() returns and exchanges reports over the handle. EchoDevice turns a write into a
 * reply, while queueInput() on a plain device supplies input without one. The bus is one for the
 * process, so init() and cleanup() reset it around each test. Reads with a time-out of 0 look at
 * what is due without waiting.
 */
#include "SimHidBus.h"
#include "SimHidDevice.h"
#include "TestRegistry.h"

#include <hidapi.h>

#include <QSemaphore>
#include <QTest>

#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Answers every output report with the same bytes and an "A" in front.
class EchoDevice : public SimHidDevice
{
public:
    using SimHidDevice::SimHidDevice;

protected:
    // The report arrives with its id byte still in front, so writing K1 queues AK1.
    void handleOutputReport(const QByteArray &report) override { queueInput("A" + report); }
};

// Calls with the same arguments give equal identities, so a test that plugs two of them changes a
// field or tells them apart by path. The accented letter makes the string checks cover text beyond
// ASCII.
SimHidDevice::Identity dongle(quint16 product = 0x0111, int interface = 0)
{
    SimHidDevice::Identity id(0x31B2, product, interface);
    id.manufacturer = QStringLiteral("Maker");
    id.product = QStringLiteral("Dongle \u00e9");
    id.serialNumber = QStringLiteral("SN-01");
    id.releaseNumber = 0x0213;
    return id;
}

// A failed read gives the text "error" and a time-out an empty array, so the two stay distinct.
// The buffer is cut to the n bytes read, so the result never carries the zero padding.
QByteArray readReport(hid_device *dev, int timeoutMs, size_t capacity = 64)
{
    QByteArray buffer(int(capacity), '\0');
    const int n = hid_read_timeout(dev, reinterpret_cast<unsigned char *>(buffer.data()), capacity, timeoutMs);
    return n < 0 ? QByteArray("error") : buffer.left(n);
}

// Hands back hid_write's own result, -1 on failure, so that tests can check refused writes as well
// as good ones.
int writeReport(hid_device *dev, const QByteArray &report)
{
    return hid_write(dev, reinterpret_cast<const unsigned char *>(report.constData()), size_t(report.size()));
}

} // namespace

class TestSimHid : public QObject
{
    Q_OBJECT

private slots:
    // A failed check returns from the test at once and skips its last lines, so the bus is cleared
    // here and in cleanup() rather than by the tests themselves.
    void init() { SimHidBus::instance().reset(); }
    void cleanup() { SimHidBus::instance().reset(); }

    void enumerationFollowsPlugAndUnplug()
    {
        QCOMPARE(hid_init(), 0);
        // Differs from the other device in vendor, product and interface, so the vendor filter
        // below has something to leave out.
        auto first = std::make_shared<SimHidDevice>(dongle(0x0111, 2));
        auto other = std::make_shared<SimHidDevice>(SimHidDevice::Identity(0x3302, 0x4307, 1));
        const QString path = SimHidBus::instance().plug(first);
        SimHidBus::instance().plug(other);

        // Product 0 matches any product, so the vendor alone selects here.
        hid_device_info *list = hid_enumerate(0x31B2, 0);
        QVERIFY(list);
        QCOMPARE(QString::fromUtf8(list->path), path);
        QCOMPARE(list->vendor_id, quint16(0x31B2));
        QCOMPARE(list->product_id, quint16(0x0111));
        QCOMPARE(list->interface_number, 2);
        QCOMPARE(list->release_number, quint16(0x0213));
        QCOMPARE(QString::fromWCharArray(list->serial_number), QStringLiteral("SN-01"));
        QCOMPARE(QString::fromWCharArray(list->manufacturer_string), QStringLiteral("Maker"));
        QCOMPARE(QString::fromWCharArray(list->product_string), QStringLiteral("Dongle \u00e9"));
        QVERIFY(!list->next);
        hid_free_enumeration(list);

        // Zero for both ids lists everything plugged, in plug order: product 0x0111 first, then
        // 0x4307.
        list = hid_enumerate(0, 0);
        QVERIFY(list && list->next && !list->next->next);
        QCOMPARE(list->next->product_id, quint16(0x4307));
        hid_free_enumeration(list);

        SimHidBus::instance().unplug(first);
        // No match gives null rather than an empty list, so there is nothing to free. The other
        // device is still plugged, but under another vendor.
        QVERIFY(!hid_enumerate(0x31B2, 0x0111));
        QVERIFY(!hid_open_path(path.toUtf8().constData()));
        // A failed open leaves no handle to ask, so its error is read with a null one.
        QVERIFY(QString::fromWCharArray(hid_error(nullptr)) != QLatin1String("Success"));
        QCOMPARE(hid_exit(), 0);
    }

    void openByIdsPicksTheMatchingSerial_data()
    {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<int>("expectedInterface"); // -1: nothing opens
        // A null QString, not an empty one: the test passes a null pointer to hid_open only when
        // isNull() holds.
        QTest::newRow("any serial takes the first") << QString() << 0;
        QTest::newRow("second serial") << QStringLiteral("SN-02") << 1;
        QTest::newRow("unknown serial") << QStringLiteral("SN-99") << -1;
    }

    void openByIdsPicksTheMatchingSerial()
    {
        QFETCH(QString, serial);
        QFETCH(int, expectedInterface);
        SimHidDevice::Identity second = dongle(0x0111, 1);
        second.serialNumber = QStringLiteral("SN-02");
        // Plugged first, with the right vendor but another product: an open that ignored the
        // product would return interface 5 instead of 0.
        SimHidBus::instance().plug(std::make_shared<SimHidDevice>(SimHidDevice::Identity(0x31B2, 0x0222, 5)));
        SimHidBus::instance().plug(std::make_shared<SimHidDevice>(dongle(0x0111, 0)));
        SimHidBus::instance().plug(std::make_shared<SimHidDevice>(second));

        const std::wstring wide = serial.toStdWString();
        // A null serial takes the first device that matches both ids. The wide string is a named
        // variable because c_str() points into it during the call.
        hid_device *dev = hid_open(0x31B2, 0x0111, serial.isNull() ? nullptr : wide.c_str());
        if (expectedInterface < 0) {
            QVERIFY(!dev);
            return;
        }
        QVERIFY(dev);
        QCOMPARE(hid_get_device_info(dev)->interface_number, expectedInterface);
        hid_close(dev);
    }

    void stringsAndReleaseNumberOfAnOpenHandle()
    {
        SimHidDevice::Identity noSerial = dongle();
        // The identity still holds SN-01 as its serial; the flag alone makes the serial request
        // below fail, while the manufacturer string is still returned.
        noSerial.hasSerialNumber = false;
        auto device = std::make_shared<SimHidDevice>(dongle());
        auto bare = std::make_shared<SimHidDevice>(noSerial);
        hid_device *dev = hid_open_path(SimHidBus::instance().plug(device).toUtf8().constData());
        hid_device *bareDev = hid_open_path(SimHidBus::instance().plug(bare).toUtf8().constData());
        QVERIFY(dev && bareDev);

        wchar_t text[255] = {};
        QCOMPARE(hid_get_manufacturer_string(dev, text, 255), 0);
        QCOMPARE(QString::fromWCharArray(text), QStringLiteral("Maker"));
        QCOMPARE(hid_get_product_string(dev, text, 255), 0);
        QCOMPARE(QString::fromWCharArray(text), QStringLiteral("Dongle \u00e9"));
        QCOMPARE(hid_get_serial_number_string(dev, text, 255), 0);
        QCOMPARE(QString::fromWCharArray(text), QStringLiteral("SN-01"));
        // The length counts wide characters including the terminator, so 4 leaves room for three
        // letters.
        QCOMPARE(hid_get_product_string(dev, text, 4), 0); // cut and terminated
        QCOMPARE(QString::fromWCharArray(text), QStringLiteral("Don"));
        QCOMPARE(hid_get_device_info(dev)->release_number, quint16(0x0213));

        QCOMPARE(hid_get_serial_number_string(bareDev, text, 255), -1);
        QVERIFY(QString::fromWCharArray(hid_error(bareDev)) != QLatin1String("Success"));
        QCOMPARE(hid_get_manufacturer_string(bareDev, text, 255), 0);
        hid_close(dev);
        hid_close(bareDev);
    }

    // The reply is already queued when hid_write returns, which is why reads with a time-out of 0
    // find it.
    void writeReachesTheHandlerAndTheReplyIsRead()
    {
        auto device = std::make_shared<EchoDevice>(dongle());
        hid_device *dev = hid_open_path(SimHidBus::instance().plug(device).toUtf8().constData());
        QVERIFY(dev);

        QCOMPARE(writeReport(dev, "K\x01\x02"), 3); // the count includes the report id byte
        QCOMPARE(device->writes(), QList<QByteArray>({ "K\x01\x02" }));
        QCOMPARE(readReport(dev, 0), QByteArray("AK\x01\x02"));

        // The reply is the 8 bytes AK123456, of which the short read takes three. The empty read
        // that follows shows that the other five do not come back as a report of their own.
        QCOMPARE(writeReport(dev, "K123456"), 7);
        QCOMPARE(readReport(dev, 0, 3), QByteArray("AK1")); // the rest of the report is dropped
        QCOMPARE(readReport(dev, 0), QByteArray());
        QCOMPARE(device->writeCount(), 2);
        hid_close(dev);
        QCOMPARE(device->openHandleCount(), 0);
    }

    void writeFailures_data()
    {
        QTest::addColumn<int>("failures");
        QTest::addColumn<QByteArray>("report");
        QTest::addColumn<int>("failedWrites");
        QTest::addColumn<int>("after"); // good writes before the failures
        QTest::newRow("next write fails") << 1 << QByteArray("K\x05") << 1 << 0;
        QTest::newRow("every write fails") << int(SimHidDevice::Always) << QByteArray("K\x05") << 3 << 0;
        // Nothing is injected in this row: a report with no byte after its id is refused by each
        // of the three writes on its own.
        QTest::newRow("report id alone is refused") << 0 << QByteArray("K") << 3 << 0;
        QTest::newRow("the third write fails") << 1 << QByteArray("K\x05") << 1 << 2;
    }

    // Tries the same write three times. With failures 1 and after 2, the writes at i = 0 and 1
    // succeed and the one at i = 2 fails, so failed is 1 and writeCount() is 2.
    void writeFailures()
    {
        QFETCH(int, failures);
        QFETCH(QByteArray, report);
        QFETCH(int, failedWrites);
        QFETCH(int, after);
        auto device = std::make_shared<EchoDevice>(dongle());
        hid_device *dev = hid_open_path(SimHidBus::instance().plug(device).toUtf8().constData());
        device->failNextWrites(failures, after);

        int failed = 0;
        for (int i = 0; i < 3; ++i) {
            if (writeReport(dev, report) == -1) {
                // Checks the position of a failure; the total alone would also fit a failure that
                // came too early.
                QVERIFY(i >= after);
                ++failed;
                QVERIFY(QString::fromWCharArray(hid_error(dev)) != QLatin1String("Success"));
            }
        }
        QCOMPARE(failed, failedWrites);
        QCOMPARE(device->writeCount(), 3 - failedWrites); // failed writes reach neither record nor handler
        // One echoed reply is enough to make this read non-empty, so it is empty only when all
        // three writes failed.
        QCOMPARE(readReport(dev, 0).isEmpty(), failedWrites == 3);
        hid_close(dev);
    }

    void lateReplyIsReadByALaterRead()
    {
        auto device = std::make_shared<SimHidDevice>(dongle());
        hid_device *dev = hid_open_path(SimHidBus::instance().plug(device).toUtf8().constData());
        // The delay belongs to the report, not to the queue: the second report has none and is
        // read first. The two reads with a time-out of 0 must run within these 150 ms, or the
        // second would already find this report.
        device->queueInput("late", 150);
        device->queueInput("early");
        QCOMPARE(readReport(dev, 0), QByteArray("early"));
        QCOMPARE(readReport(dev, 0), QByteArray()); // a time-out reads 0 bytes
        QCOMPARE(readReport(dev, 5000), QByteArray("late"));

        hid_set_nonblocking(dev, 1);
        unsigned char byte = 0;
        // In non-blocking mode a read with nothing due returns 0 at once instead of waiting.
        QCOMPARE(hid_read(dev, &byte, 1), 0);
        hid_set_nonblocking(dev, 0);
        device->queueInput("x", 50);
        QCOMPARE(hid_read(dev, &byte, 1), 1); // blocking read waits for it
        QCOMPARE(byte, 'x');
        hid_close(dev);
    }

    // A length limit of -1 leaves reports whole, while 2 cuts "one" to "on" and "two" to "tw". A
    // drop count of 1 swallows the first report only.
    void inputFaults_data()
    {
        QTest::addColumn<int>("drops");
        QTest::addColumn<int>("lengthLimit");
        QTest::addColumn<QList<QByteArray>>("read");
        QTest::newRow("none") << 0 << -1 << QList<QByteArray>({ "one", "two" });
        QTest::newRow("next dropped") << 1 << -1 << QList<QByteArray>({ "two" });
        QTest::newRow("all dropped") << int(SimHidDevice::Always) << -1 << QList<QByteArray>();
        QTest::newRow("short reports") << 0 << 2 << QList<QByteArray>({ "on", "tw" });
    }

    void inputFaults()
    {
        QFETCH(int, drops);
        QFETCH(int, lengthLimit);
        QFETCH(QList<QByteArray>, read);
        auto device = std::make_shared<SimHidDevice>(dongle());
        hid_device *dev = hid_open_path(SimHidBus::instance().plug(device).toUtf8().constData());
        // Both faults are set before anything is queued, so they apply from the first report on.
        device->dropNextInputs(drops);
        device->setInputLengthLimit(lengthLimit);
        device->queueInput("one");
        device->queueInput("two");

        QList<QByteArray> got;
        // Drains the handle: an empty array means that no further report is due.
        for (QByteArray report; !(report = readReport(dev, 0)).isEmpty();)
            got << report;
        QCOMPARE(got, read);
        hid_close(dev);
    }

    // The delay covers replies queued by the handler too: the write returns before the reply is
    // due, and the reply becomes readable after 150 ms. The 5000 is only an upper bound, as the
    // read ends when the report is there.
    void inputDelayHoldsRepliesBack()
    {
        auto device = std::make_shared<EchoDevice>(dongle());
        hid_device *dev = hid_open_path(SimHidBus::instance().plug(device).toUtf8().constData());
        device->setInputDelay(150);
        QCOMPARE(writeReport(dev, "K1"), 2);
        QCOMPARE(readReport(dev, 0), QByteArray());
        QCOMPARE(readReport(dev, 5000), QByteArray("AK1"));
        hid_close(dev);
    }

    // Reading a report on one handle does not take it from the other. The report queued while
    // nothing was open goes to the first handle alone: b, opened second, reads "both" and then
    // nothing.
    void everyOpenHandleGetsEachReport()
    {
        auto device = std::make_shared<SimHidDevice>(dongle());
        const QByteArray path = SimHidBus::instance().plug(device).toUtf8();
        device->queueInput("before open"); // waits for the first handle
        hid_device *a = hid_open_path(path.constData());
        hid_device *b = hid_open_path(path.constData());
        device->queueInput("both");
        QCOMPARE(readReport(a, 0), QByteArray("before open"));
        QCOMPARE(readReport(a, 0), QByteArray("both"));
        QCOMPARE(readReport(b, 0), QByteArray("both"));
        QCOMPARE(readReport(b, 0), QByteArray());
        QCOMPARE(device->openHandleCount(), 2);
        hid_close(a);
        hid_close(b);
    }

    void unplugWakesABlockedReaderAndKillsTheHandle()
    {
        auto device = std::make_shared<SimHidDevice>(dongle());
        hid_device *dev = hid_open_path(SimHidBus::instance().plug(device).toUtf8().constData());
        QVERIFY(dev);
        QSemaphore reading;
        // The launch policy forces a thread of its own. A deferred call would run only at get(),
        // and wait_for() would never report it ready.
        std::future<int> blocked = std::async(std::launch::async, [&] {
            unsigned char buffer[64];
            reading.release();
            return hid_read_timeout(dev, buffer, sizeof buffer, 60000);
        });
        // Shows that the thread has come to the line before its read, not that it is already
        // blocked. Either way the read must end with -1, since the handle is dead after the
        // unplug.
        QVERIFY(reading.tryAcquire(1, 5000));
        SimHidBus::instance().unplug(device);
        // Five seconds is far below the reader's own time-out of 60000 ms, so being ready here
        // means that the unplug ended the read.
        QCOMPARE(blocked.wait_for(std::chrono::seconds(5)), std::future_status::ready);
        QCOMPARE(blocked.get(), -1);
        QVERIFY(QString::fromWCharArray(hid_error(dev)) != QLatin1String("Success"));

        QCOMPARE(writeReport(dev, "K1"), -1);
        QCOMPARE(readReport(dev, 0), QByteArray("error"));
        // Queued while the device is unplugged, this is not kept for a later handle, unlike a
        // report queued on a plugged device that nobody has opened. The empty read on the new
        // handle below checks it.
        device->queueInput("lost");

        // Plugged in again: a new path and new handles; the old handle stays dead.
        const QByteArray path = SimHidBus::instance().plug(device).toUtf8();
        QCOMPARE(readReport(dev, 0), QByteArray("error"));
        hid_close(dev);
        hid_device *again = hid_open_path(path.constData());
        QVERIFY(again);
        QCOMPARE(readReport(again, 0), QByteArray());
        QCOMPARE(writeReport(again, "K1"), 2);
        hid_close(again);
    }

    // Each thread opens its own handle to the same device and writes 50 reports, so 4 * 50 = 200
    // writes must be counted. An update lost between threads would leave the count short.
    void concurrentWritersAreAllHandled()
    {
        auto device = std::make_shared<EchoDevice>(dongle());
        const QByteArray path = SimHidBus::instance().plug(device).toUtf8();
        constexpr int threads = 4;
        constexpr int writesEach = 50;
        std::vector<std::thread> writers;
        for (int t = 0; t < threads; ++t) {
            writers.emplace_back([&] {
                hid_device *dev = hid_open_path(path.constData());
                for (int i = 0; i < writesEach; ++i)
                    writeReport(dev, "K" + QByteArray::number(i));
                hid_close(dev);
            });
        }
        QVERIFY(device->waitForWrites(threads * writesEach));
        for (std::thread &writer : writers)
            writer.join();
        // Compared after the joins, when no writer is left to add to the count, so a write counted
        // twice would show too.
        QCOMPARE(device->writeCount(), threads * writesEach);
    }
};

HALVORIS_TEST_CLASS(TestSimHid)
#include "tst_simhid.moc"
