/*
 * Runs DACAMPDevice against a simulated amplifier on a simulated USB bus and checks return codes,
 * the bytes sent and the values read back. For each test, init() plugs a fresh amplifier and
 * builds a fresh device object; the test then opens it, issues commands and compares what the
 * simulator recorded. Commands that share a check are wrapped as DacCall values, so one test body
 * serves a table of rows. The bus is a singleton shared by the tests, so it is reset before and
 * after each one.
 */
#include "SimDacAmp.h"
#include "SimUsbBus.h"
#include "TestRegistry.h"
#include "USBDevice/DACAMPDevice.h"

#include <QTest>
#include <cerrno>
#include <functional>
#include <future>
#include <memory>

using DacCall = std::function<int(DACAMPDevice &)>;
// QTest keeps column values in QVariant, so this type must be declared as a metatype, at global
// scope, before addColumn and QFETCH can use it.
Q_DECLARE_METATYPE(DacCall)

namespace {

// Used both for plugging the amplifier and for opening it. The scan test relies on 0xF0A2 being a
// different id.
constexpr quint16 PRODUCT = 0xF0A1;

// QByteArray::fromHex skips characters that are not hex digits, so a mistyped digit gives a
// shorter or shifted block rather than an error.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// Every command once, for the closed-object check.
QList<QPair<const char *, DacCall>> everyCommand()
{
    // The getters write into throwaway locals because the check looks only at the return code. The
    // names become the row names of the test.
    return {
        { "getFirmwareVer",
          [](DACAMPDevice &d) {
              quint8 a;
              return d.getFirmwareVer(a);
          } },
        { "getSampleRate",
          [](DACAMPDevice &d) {
              quint8 a;
              return d.getSampleRate(a);
          } },
        { "getVolumeAndBalance",
          [](DACAMPDevice &d) {
              quint8 a, b, c;
              return d.getVolumeAndBalance(a, b, c);
          } },
        { "getFilterLevelLedDepop",
          [](DACAMPDevice &d) {
              quint8 a, b, c, e;
              return d.getFilterLevelLedDepop(a, b, c, e);
          } },
        { "getDacOutputAndDREMode",
          [](DACAMPDevice &d) {
              quint8 a, b;
              return d.getDacOutputAndDREMode(a, b);
          } },
        { "setFilterType", [](DACAMPDevice &d) { return d.setFilterType(1); } },
        { "setGainLevel", [](DACAMPDevice &d) { return d.setGainLevel(1); } },
        { "setVolumeValue", [](DACAMPDevice &d) { return d.setVolumeValue(1); } },
        { "setChannelBalance", [](DACAMPDevice &d) { return d.setChannelBalance(1, 2); } },
        { "setLedStatus", [](DACAMPDevice &d) { return d.setLedStatus(2); } },
        { "setDacOutputMode", [](DACAMPDevice &d) { return d.setDacOutputMode(1); } },
        { "setDREMode", [](DACAMPDevice &d) { return d.setDREMode(1); } },
    };
}

} // namespace

class TestDACAMPDevice : public QObject
{
    Q_OBJECT

    std::shared_ptr<SimDacAmp> m_amp;
    // Held by pointer so that init() can build it after the amplifier is plugged and cleanup() can
    // destroy it before the bus is reset.
    std::unique_ptr<DACAMPDevice> m_dev;

private slots:
    // QTest calls this before each test function and again before each data row, so no row sees
    // requests or values left by another.
    void init()
    {
        SimUsbBus::instance().reset();
        m_amp = std::make_shared<SimDacAmp>(PRODUCT);
        SimUsbBus::instance().plug(m_amp);
        // Must come after plug(): a device object opens only what was on the bus when it was
        // constructed, so the reverse order would make each open in these tests return -12.
        m_dev = std::make_unique<DACAMPDevice>();
        // Takes out the wait between request and answer to keep the tests quick.
        // concurrentReadsKeepTheirAnswers() raises it again.
        m_dev->setMaxPause(0);
    }

    void cleanup()
    {
        m_dev.reset();
        SimUsbBus::instance().reset();
    }

    void closedObjectSendsNothing_data()
    {
        QTest::addColumn<DacCall>("call");
        for (const auto &command : everyCommand())
            QTest::newRow(command.first) << command.second;
    }

    void closedObjectSendsNothing()
    {
        QFETCH(DacCall, call);
        // The command is refused with -12 both before the first open and after a close. The
        // request count of 0 at the end also shows that opening and closing send no control
        // request themselves.
        QCOMPARE(call(*m_dev), -12);
        QCOMPARE(m_dev->openDacAmpDevice(0x2FC6, PRODUCT, 0), 0);
        QCOMPARE(m_dev->closeDacAmpDevice(), 0);
        QCOMPARE(call(*m_dev), -12);
        QCOMPARE(m_amp->requestCount(), 0);
    }

    void openKeepsTheFirstHandle()
    {
        QCOMPARE(m_dev->openDacAmpDevice(0x2FC6, PRODUCT, 0), 0);
        // A second open succeeds without taking another handle, so the count stays at 1 and a
        // single close brings it to 0. Closing once more is harmless and still returns 0.
        QCOMPARE(m_dev->openDacAmpDevice(0x2FC6, PRODUCT, 0), 0);
        QCOMPARE(m_amp->openHandleCount(), 1);
        QCOMPARE(m_dev->closeDacAmpDevice(), 0);
        QCOMPARE(m_amp->openHandleCount(), 0);
        QCOMPARE(m_dev->closeDacAmpDevice(), 0);
    }

    void openFindsOnlyDevicesOfTheConstructionScan()
    {
        QCOMPARE(m_dev->openDacAmpDevice(0x2FC6, 0xF0A2, 0), -12);
        auto later = std::make_shared<SimDacAmp>(0xF0A2);
        SimUsbBus::instance().plug(later, 2);
        // The amplifier is on the bus by now, but m_dev still works from its own earlier scan.
        // Only an object constructed after the plug finds it.
        QCOMPARE(m_dev->openDacAmpDevice(0x2FC6, 0xF0A2, 0), -12);
        DACAMPDevice fresh;
        QCOMPARE(fresh.openDacAmpDevice(0x2FC6, 0xF0A2, 0), 0);
        QCOMPARE(later->openHandleCount(), 1);
    }

    void writesSendTheirBlock_data()
    {
        QTest::addColumn<DacCall>("call");
        QTest::addColumn<QByteArray>("block");
        // The parameter type turns each lambda into a DacCall. Streaming the bare lambda into the
        // row would not match the column type.
        auto row = [](const char *name, DacCall call, const char *block) { QTest::newRow(name) << call << hex(block); };
        // A write block has seven bytes: c1 a5, the command number, two value bytes and two zeros.
        // A single value fills the first value byte, so setFilterType(3) gives 01 03 00 after the
        // prefix.
        row(
            "filter", [](DACAMPDevice &d) { return d.setFilterType(3); },
            "c1a5010300"
            "0000");
        row(
            "gain level", [](DACAMPDevice &d) { return d.setGainLevel(1); },
            "c1a5020100"
            "0000");
        row(
            "volume", [](DACAMPDevice &d) { return d.setVolumeValue(0xEC); },
            "c1a504ec00"
            "0000");
        // The one write with two values: the first argument goes before the second, giving 00 ff.
        // Using both ends of the byte range shows that neither is clamped.
        row(
            "balance 0 255", [](DACAMPDevice &d) { return d.setChannelBalance(0, 255); },
            "c1a50500ff"
            "0000");
        row(
            "light", [](DACAMPDevice &d) { return d.setLedStatus(2); },
            "c1a5060200"
            "0000");
        row(
            "output mode", [](DACAMPDevice &d) { return d.setDacOutputMode(1); },
            "c1a5080100"
            "0000");
        row(
            "dre mode", [](DACAMPDevice &d) { return d.setDREMode(1); },
            "c1a5090100"
            "0000");
    }

    void writesSendTheirBlock()
    {
        QFETCH(DacCall, call);
        QFETCH(QByteArray, block);
        QCOMPARE(m_dev->openDacAmpDevice(0x2FC6, PRODUCT, 0), 0);
        QCOMPARE(call(*m_dev), 0);
        const QList<SimUsbDevice::ControlRequest> requests = m_amp->requests();
        // Exactly one request: a write does not fetch an answer.
        QCOMPARE(requests.size(), 1);
        const SimUsbDevice::ControlRequest &sent = requests.first();
        // In USB terms 0x43 is a vendor request from host to device; the 0xC3 expected for fetches
        // is the same with the direction bit set.
        QCOMPARE(sent.requestType, 0x43);
        QCOMPARE(sent.request, 0xA0);
        QCOMPARE(sent.value, 0);
        QCOMPARE(sent.index, 0x09A0);
        QCOMPARE(sent.timeout, 5000);
        QCOMPARE(sent.data, block);
    }

    void readsDecodeTheirAnswer_data()
    {
        QTest::addColumn<DacCall>("call");
        QTest::addColumn<QByteArray>("block");
        QTest::addColumn<QByteArray>("values");
        // A read sends the same kind of block with a command number from a0 to a4 and zero value
        // bytes. The last column lists the expected values in the order of the getter's
        // parameters.
        auto row = [](const char *name, DacCall call, const char *block, const char *values) {
            QTest::newRow(name) << call << hex(block) << hex(values);
        };
        // Each call returns its values packed into a QByteArray through the captured array.
        row(
            "firmware", [](DACAMPDevice &d) { return d.getFirmwareVer(*scratch()); },
            "c1a5a00000"
            "0000",
            "17");
        row(
            "sample rate", [](DACAMPDevice &d) { return d.getSampleRate(*scratch()); },
            "c1a5a10000"
            "0000",
            "05");
        // Volume 0x32, then left 5 and right 6, as set in the test body.
        row(
            "volume and balance",
            [](DACAMPDevice &d) { return d.getVolumeAndBalance(scratch()[0], scratch()[1], scratch()[2]); },
            "c1a5a20000"
            "0000",
            "320506");
        row(
            "filter level light depop",
            [](DACAMPDevice &d) {
                return d.getFilterLevelLedDepop(scratch()[0], scratch()[1], scratch()[2], scratch()[3]);
            },
            "c1a5a30000"
            "0000",
            "03010201");
        row(
            "output and dre", [](DACAMPDevice &d) { return d.getDacOutputAndDREMode(scratch()[0], scratch()[1]); },
            "c1a5a40000"
            "0000",
            "0100");
    }

    void readsDecodeTheirAnswer()
    {
        QFETCH(DacCall, call);
        QFETCH(QByteArray, block);
        QFETCH(QByteArray, values);
        // The plain numbers are the command numbers of the write blocks: 0x04 is volume, as in
        // c1a504. Values set here must agree with the last column of the table.
        m_amp->setValue(SimDacAmp::FIRMWARE, 0x17);
        m_amp->setValue(SimDacAmp::SAMPLE_RATE, 0x05);
        m_amp->setValue(0x04, 0x32);
        m_amp->setBalance(5, 6);
        m_amp->setValue(0x01, 3);
        m_amp->setValue(0x02, 1);
        m_amp->setValue(0x06, 2);
        m_amp->setValue(SimDacAmp::DEPOP, 1);
        m_amp->setValue(0x08, 1);
        m_amp->setValue(0x09, 0);
        QCOMPARE(m_dev->openDacAmpDevice(0x2FC6, PRODUCT, 0), 0);
        // The scratch bytes are static and survive from row to row. Without the fill, a getter
        // that wrote nothing could pass on an old value, or on the initial zero where 00 is
        // expected.
        memset(scratch(), 0xEE, 4);
        QCOMPARE(call(*m_dev), 0);
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(scratch()), values.size()), values);

        const QList<SimUsbDevice::ControlRequest> requests = m_amp->requests();
        // A read is two transfers: the block goes out, then a separate request fetches a
        // seven-byte answer, with a shorter timeout than the write test expects for sending.
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests[0].requestType, 0x43);
        QCOMPARE(requests[0].data, block);
        QCOMPARE(requests[1].requestType, 0xC3);
        QCOMPARE(requests[1].request, 0xA1);
        QCOMPARE(requests[1].index, 0x09A0);
        QCOMPARE(requests[1].size, 7);
        QCOMPARE(requests[1].timeout, 2000);
    }

    // An answer that stops before the values asked for fails and leaves them untouched.
    void shortAnswerFails_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("result");
        QTest::newRow("empty") << 0 << -EIO;
        QTest::newRow("three bytes") << 3 << -EIO;
        // With 6 of 7 bytes only the last value is missing, yet volume must keep its 0xEE too: the
        // getter fills all its outputs or none.
        QTest::newRow("last value missing") << 6 << -EIO;
        QTest::newRow("whole") << 7 << 0;
    }

    void shortAnswerFails()
    {
        QFETCH(int, length);
        QFETCH(int, result);
        m_amp->setValue(0x04, 0x32);
        m_amp->setBalance(5, 6);
        m_amp->setAnswerLength(length);
        QCOMPARE(m_dev->openDacAmpDevice(0x2FC6, PRODUCT, 0), 0);
        quint8 volume = 0xEE, left = 0xEE, right = 0xEE;
        QCOMPARE(m_dev->getVolumeAndBalance(volume, left, right), result);
        // The cast is needed because the conditional yields an int, while QCOMPARE wants both
        // sides of the same type.
        QCOMPARE(volume, quint8(result == 0 ? 0x32 : 0xEE));
        QCOMPARE(right, quint8(result == 0 ? 6 : 0xEE));
    }

    // A value near the start of the answer does not need the whole block.
    void answerHoldingTheValueIsEnough()
    {
        m_amp->setValue(SimDacAmp::FIRMWARE, 0x21);
        m_amp->setAnswerLength(4);
        QCOMPARE(m_dev->openDacAmpDevice(0x2FC6, PRODUCT, 0), 0);
        quint8 version = 0;
        QCOMPARE(m_dev->getFirmwareVer(version), 0);
        QCOMPARE(version, quint8(0x21));
    }

    void transferErrorsPassThrough()
    {
        QCOMPARE(m_dev->openDacAmpDevice(0x2FC6, PRODUCT, 0), 0);
        quint8 rate = 0xEE;
        // Fails only the fetching half of the next read; failNextRequests() below fails the
        // sending half. Both error codes must reach the caller unchanged.
        m_amp->failNextFetches(1, -ETIMEDOUT);
        QCOMPARE(m_dev->getSampleRate(rate), -ETIMEDOUT);
        QCOMPARE(rate, quint8(0xEE));

        m_amp->failNextRequests(1, -EPIPE);
        QCOMPARE(m_dev->setGainLevel(1), -EPIPE);
        m_amp->failNextRequests(1, -EPIPE);
        QCOMPARE(m_dev->getSampleRate(rate), -EPIPE);
        // The one fetch counted is the timed-out one above.
        QCOMPARE(m_amp->fetchCount(), 1); // no fetch after a failed send

        // Unplugged while open: commands now report -ENODEV, but closing still succeeds.
        SimUsbBus::instance().unplug(m_amp);
        QCOMPARE(m_dev->setVolumeValue(0), -ENODEV);
        QCOMPARE(m_dev->closeDacAmpDevice(), 0);
    }

    // After a fetch that timed out, another thread's command gets the mutex.
    void mutexIsReleasedAfterATimeOut()
    {
        QCOMPARE(m_dev->openDacAmpDevice(0x2FC6, PRODUCT, 0), 0);
        m_amp->setValue(SimDacAmp::SAMPLE_RATE, 3);
        m_amp->failNextFetches(1, -ETIMEDOUT);
        quint8 rate = 0;
        QCOMPARE(m_dev->getSampleRate(rate), -ETIMEDOUT);
        // A forced new thread matters here: the calling thread might get back a lock it still
        // held, and a deferred task would never become ready. Any error maps to -1, so 3 can only
        // come from a successful read.
        auto other = std::async(std::launch::async, [&] {
            quint8 value = 0;
            return m_dev->getSampleRate(value) == 0 ? int(value) : -1;
        });
        QVERIFY(other.wait_for(std::chrono::seconds(5)) == std::future_status::ready);
        QCOMPARE(other.get(), 3);
    }

    // Two threads reading at once each get the answer to their own request.
    void concurrentReadsKeepTheirAnswers()
    {
        QCOMPARE(m_dev->openDacAmpDevice(0x2FC6, PRODUCT, 0), 0);
        // The pause between request and answer, kept short, is where the other thread's request would slip in.
        m_dev->setMaxPause(5);
        // The two values differ so that a swapped answer shows up as a wrong number.
        m_amp->setValue(SimDacAmp::FIRMWARE, 0x11);
        m_amp->setValue(SimDacAmp::SAMPLE_RATE, 0x22);
        // Readers report through a bool, so the QTest macros run only on the test's own thread.
        auto reader = [this](bool firmware) {
            for (int i = 0; i < 5; ++i) {
                quint8 value = 0;
                const int result = firmware ? m_dev->getFirmwareVer(value) : m_dev->getSampleRate(value);
                if (result != 0 || value != (firmware ? 0x11 : 0x22))
                    return false;
            }
            return true;
        };
        auto first = std::async(std::launch::async, reader, true);
        auto second = std::async(std::launch::async, reader, false);
        QVERIFY(first.get());
        QVERIFY(second.get());
    }

    // A device that has not yet prepared the answer still holds the one of the read before: that answer names
    // another command and fails the read, whose values stay as they were; the next read answered in time is
    // whole. A control transfer leaves nothing queued, so there is no late or stray answer to skip.
    void answerOfTheReadBeforeFails()
    {
        m_amp->setValue(SimDacAmp::FIRMWARE, 0x17);
        m_amp->setValue(0x04, 0x32);
        m_amp->setBalance(5, 6);
        QCOMPARE(m_dev->openDacAmpDevice(0x2FC6, PRODUCT, 0), 0);
        quint8 version = 0;
        // Leaves a firmware answer in the device, which the late read below then gets instead of
        // its own.
        QCOMPARE(m_dev->getFirmwareVer(version), 0);
        m_amp->answerLate(1);
        quint8 volume = 0xEE, left = 0xEE, right = 0xEE;
        QCOMPARE(m_dev->getVolumeAndBalance(volume, left, right), -EIO);
        QCOMPARE(QList<int>({ volume, left, right }), QList<int>({ 0xEE, 0xEE, 0xEE }));
        QCOMPARE(m_dev->getVolumeAndBalance(volume, left, right), 0);
        QCOMPARE(QList<int>({ volume, left, right }), QList<int>({ 0x32, 5, 6 }));
        QList<QByteArray> sent;
        for (const SimUsbDevice::ControlRequest &request : m_amp->requests()) {
            if (request.requestType == 0x43)
                sent << request.data;
        }
        // The failed read is not repeated internally: the two a2 blocks come from the two calls
        // made above.
        QCOMPARE(sent, QList<QByteArray>({ hex("c1a5a000000000"), hex("c1a5a200000000"), hex("c1a5a200000000") }));
    }

private:
    // A DacCall returns only its result code and runs after the data function has ended, so values
    // travel through this static array. Four bytes fit the widest getter,
    // getFilterLevelLedDepop().
    static quint8 *scratch()
    {
        static quint8 bytes[4];
        return bytes;
    }
};

// The class with Q_OBJECT lives in a .cpp file, so the generated moc code has to be included below
// it.
HALVORIS_TEST_CLASS(TestDACAMPDevice)
#include "tst_dacampdevice.moc"
