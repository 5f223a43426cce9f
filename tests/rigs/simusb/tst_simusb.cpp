/*
 * Drives the simulated bus through the plain libusb-0.1 calls and checks both ends: what the
 * caller gets back and what the device recorded. Each test plugs in a device, scans, finds its
 * node by vendor and product id, opens it and sends requests. The bus is one shared instance, so
 * it is reset around each test. Plugging has to come before the scan and the scan before the open,
 * because the list changes only on a scan.
 */
#include "SimUsbBus.h"
#include "SimUsbDevice.h"
#include "TestRegistry.h"

#include <usb.h>

#include <QTest>

#include <cerrno>
#include <memory>

namespace {

// Keeps the last block sent and answers reads with it, cut to answerLength bytes.
class MirrorDevice : public SimUsbDevice
{
public:
    using SimUsbDevice::SimUsbDevice;
    int answerLength = 7;

protected:
    int handleControlRequest(int requestType, int, int, int, char *bytes, int size, int) override
    {
        if (!(requestType & USB_ENDPOINT_IN)) {
            m_block = QByteArray(bytes, size);
            return size;
        }
        // The smallest of three limits wins: a 7-byte read with answerLength 3 and a 7-byte block
        // gives 3. Before anything has been written the block is empty and a read gives 0 bytes.
        const int count = qMin(qMin(size, answerLength), int(m_block.size()));
        memcpy(bytes, m_block.constData(), size_t(count));
        return count;
    }

private:
    QByteArray m_block;
};

struct usb_device *findListed(quint16 vendorId, quint16 productId)
{
    for (usb_bus *bus = usb_get_busses(); bus; bus = bus->next) {
        for (struct usb_device *dev = bus->devices; dev; dev = dev->next) {
            if (dev->descriptor.idVendor == vendorId && dev->descriptor.idProduct == productId)
                return dev;
        }
    }
    return nullptr;
}

// Buses are scanned first, since devices are listed under the buses already found. Returns null
// when the device is not listed or cannot be opened.
usb_dev_handle *scanAndOpen(quint16 vendorId, quint16 productId)
{
    usb_find_busses();
    usb_find_devices();
    struct usb_device *node = findListed(vendorId, productId);
    return node ? usb_open(node) : nullptr;
}

const char BLOCK[7] = { char(0xC1), char(0xA5), char(0x05), 0x00, char(0xFF), 0x00, 0x00 };

} // namespace

class TestSimUsb : public QObject
{
    Q_OBJECT

private slots:
    // Reset both before and after, because a failed QVERIFY or QCOMPARE returns from the test at
    // once and skips whatever clean-up stood at its end.
    void init() { SimUsbBus::instance().reset(); }
    void cleanup() { SimUsbBus::instance().reset(); }

    void busScanListsPluggedDevices()
    {
        auto amp = std::make_shared<SimUsbDevice>(0x2FC6, 0xF0F0, 0x0102);
        auto other = std::make_shared<SimUsbDevice>(0x152A, 0x8750);
        SimUsbBus::instance().plug(amp, 3);
        SimUsbBus::instance().plug(other, 1);
        usb_init();
        QVERIFY(!usb_get_busses()); // nothing until a scan

        QCOMPARE(usb_find_busses(), 2);
        QCOMPARE(usb_find_devices(), 2);
        QCOMPARE(usb_get_busses(), usb_busses);
        // Buses are listed by number and not in plug order: bus 1 got its device second but comes
        // first.
        QCOMPARE(QByteArray(usb_busses->dirname), QByteArray("001"));
        QCOMPARE(QByteArray(usb_busses->next->dirname), QByteArray("003"));
        struct usb_device *node = findListed(0x2FC6, 0xF0F0);
        QVERIFY(node);
        QCOMPARE(node->bus, usb_busses->next);
        QCOMPARE(node->descriptor.bcdDevice, quint16(0x0102));
        QCOMPARE(node->descriptor.bLength, quint8(USB_DT_DEVICE_SIZE));
        // The first device plugged into a bus has number 2, written with three digits.
        QCOMPARE(QByteArray(node->filename), QByteArray("002"));

        // The list is a snapshot: changes show after the next scan only.
        auto late = std::make_shared<SimUsbDevice>(0x2FC6, 0x0001);
        SimUsbBus::instance().plug(late, 3);
        SimUsbBus::instance().unplug(amp);
        QVERIFY(!findListed(0x2FC6, 0x0001));
        QCOMPARE(findListed(0x2FC6, 0xF0F0), node);
        QVERIFY(!usb_open(node)); // its device has gone
        QVERIFY(QByteArray(usb_strerror()) != "No error");
        // No bus is new: the late device went into bus 3, which is already listed and stays there
        // after a device leaves it.
        QCOMPARE(usb_find_busses(), 0);
        // Two changes: one node removed for the pulled device and one added for the late one. With
        // nothing changed since, the scan after it returns 0.
        QCOMPARE(usb_find_devices(), 2);
        QVERIFY(!findListed(0x2FC6, 0xF0F0));
        QVERIFY(findListed(0x2FC6, 0x0001));
        QCOMPARE(usb_find_devices(), 0);
    }

    void controlRequestsReachTheHandlerAndAnswersComeBack()
    {
        auto amp = std::make_shared<MirrorDevice>(0x2FC6, 0xF0F0);
        SimUsbBus::instance().plug(amp);
        usb_dev_handle *handle = scanAndOpen(0x2FC6, 0xF0F0);
        QVERIFY(handle);
        QCOMPARE(amp->openHandleCount(), 1);

        char block[7];
        memcpy(block, BLOCK, sizeof block);
        // Bit 7 of the request type sets the direction: 0x43 has it clear and sends the block,
        // 0xC3 has it set and reads the block back.
        QCOMPARE(usb_control_msg(handle, 0x43, 0xA0, 0, 0x09A0, block, 7, 5000), 7);
        char answer[7] = {};
        QCOMPARE(usb_control_msg(handle, 0xC3, 0xA1, 0, 0x09A0, answer, 7, 2000), 7);
        QCOMPARE(QByteArray(answer, 7), QByteArray(BLOCK, 7));
        amp->answerLength = 3;
        QCOMPARE(usb_control_msg(handle, 0xC3, 0xA1, 0, 0x09A0, answer, 7, 2000), 3);

        const QList<SimUsbDevice::ControlRequest> requests = amp->requests();
        QCOMPARE(requests.size(), 3);
        QCOMPARE(requests[0].requestType, 0x43);
        QCOMPARE(requests[0].request, 0xA0);
        QCOMPARE(requests[0].value, 0);
        QCOMPARE(requests[0].index, 0x09A0);
        QCOMPARE(requests[0].size, 7);
        QCOMPARE(requests[0].timeout, 5000);
        QCOMPARE(requests[0].data, QByteArray(BLOCK, 7));
        QCOMPARE(requests[0].result, 7);
        // The record holds the 3 bytes answered and not the whole 7-byte buffer, whose tail still
        // has the bytes of the read before.
        QCOMPARE(requests[2].data, QByteArray(BLOCK, 3));
        QCOMPARE(requests[2].result, 3);
        // With a time-out of 0 this passes only because the three requests are already recorded;
        // nothing is waited for.
        QVERIFY(amp->waitForRequests(3, 0));

        QCOMPARE(usb_close(handle), 0);
        QCOMPARE(amp->openHandleCount(), 0);
    }

    void failuresOnDemand_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("error");
        QTest::addColumn<int>("failed");
        QTest::newRow("one stall") << 1 << -EPIPE << 1;
        // The last column is how many of the three requests must fail. The int() makes a
        // temporary: the stream operator takes a reference, which before C++17 would need a
        // separate definition of the constant.
        QTest::newRow("time-outs from now on") << int(SimUsbDevice::Always) << -ETIMEDOUT << 3;
    }

    void failuresOnDemand()
    {
        QFETCH(int, count);
        QFETCH(int, error);
        QFETCH(int, failed);
        auto amp = std::make_shared<MirrorDevice>(0x2FC6, 0xF0F0);
        SimUsbBus::instance().plug(amp);
        usb_dev_handle *handle = scanAndOpen(0x2FC6, 0xF0F0);
        amp->failNextRequests(count, error);

        int errors = 0;
        for (int i = 0; i < 3; ++i) {
            char answer[7] = {};
            const int result = usb_control_msg(handle, 0xC3, 0xA1, 0, 0x09A0, answer, 7, 2000);
            // In the one-stall row the second and third reads return 0, since nothing was written
            // to the mirror. Zero bytes is a success and is not counted.
            if (result < 0) {
                QCOMPARE(result, error);
                // strerror takes the positive errno, hence the sign change.
                QVERIFY(QByteArray(usb_strerror()).endsWith(strerror(-error)));
                ++errors;
            }
        }
        QCOMPARE(errors, failed);
        const QList<SimUsbDevice::ControlRequest> requests = amp->requests();
        QCOMPARE(requests.size(), 3); // failed requests are recorded with their result and time-out
        QCOMPARE(requests[0].result, error);
        QCOMPARE(requests[0].timeout, 2000);
        QVERIFY(requests[0].data.isEmpty());
        usb_close(handle);
    }

    void unplugMakesRequestsFail()
    {
        auto amp = std::make_shared<MirrorDevice>(0x2FC6, 0xF0F0);
        SimUsbBus::instance().plug(amp);
        usb_dev_handle *handle = scanAndOpen(0x2FC6, 0xF0F0);
        QVERIFY(handle);
        QCOMPARE(usb_claim_interface(handle, 0), 0);
        SimUsbBus::instance().unplug(amp);

        char block[7];
        memcpy(block, BLOCK, sizeof block);
        QCOMPARE(usb_control_msg(handle, 0x43, 0xA0, 0, 0x09A0, block, 7, 5000), -ENODEV);
        QCOMPARE(usb_claim_interface(handle, 1), -ENODEV);
        // A request on a dead handle is turned away before the handler and leaves no record.
        QCOMPARE(amp->requestCount(), 0);

        // Plugged in again: found by a new scan; the old handle stays dead but still closes.
        SimUsbBus::instance().plug(amp);
        usb_dev_handle *again = scanAndOpen(0x2FC6, 0xF0F0);
        QVERIFY(again);
        // The device is plugged in again, but this handle belongs to the earlier plug-in, so it
        // still fails.
        QCOMPARE(usb_control_msg(handle, 0x43, 0xA0, 0, 0x09A0, block, 7, 5000), -ENODEV);
        QCOMPARE(usb_close(handle), 0);
        QCOMPARE(usb_control_msg(again, 0x43, 0xA0, 0, 0x09A0, block, 7, 5000), 7);
        // Only the new handle counts: closing the dead one must not lower the count of the present
        // plug-in.
        QCOMPARE(amp->openHandleCount(), 1);
        usb_close(again);
    }

    void releasingNeedsAClaim()
    {
        auto amp = std::make_shared<SimUsbDevice>(0x2FC6, 0xF0F0);
        SimUsbBus::instance().plug(amp);
        usb_dev_handle *handle = scanAndOpen(0x2FC6, 0xF0F0);
        // A release is valid only for a claimed interface, and one claim covers one release, so
        // the second release below fails as this one does.
        QCOMPARE(usb_release_interface(handle, 0), -EINVAL);
        QCOMPARE(usb_claim_interface(handle, 0), 0);
        QCOMPARE(usb_release_interface(handle, 0), 0);
        QCOMPARE(usb_release_interface(handle, 0), -EINVAL);
        usb_close(handle);
    }
};

HALVORIS_TEST_CLASS(TestSimUsb)
#include "tst_simusb.moc"
