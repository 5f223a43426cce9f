/*
 * Pins down the byte layout of the USB request blocks and the way SorivexUsb finds, opens and
 * talks to a chip. The block cases compare the RequestBlocks builders with literal hex, so a moved
 * field or a changed byte order fails at once. The other cases run SorivexUsb against a simulated
 * chip that lists plugged interfaces and records requests, set up by hand or through a ChipRig.
 * Mode 0 goes through the vendor driver and mode 1 through the audio driver; in both the order is
 * find, open, transfer, close.
 */
#include "ChipRig.h"
#include "RequestBlocks.h"
#include "TestRegistry.h"

#include <QTest>

namespace {
// Makes a deep copy with an explicit size, so a temporary block may die after the call and zero
// bytes inside it do not cut the array short.
QByteArray bytes(const RequestBlocks::VendorBlock &block)
{
    return QByteArray(reinterpret_cast<const char *>(block.data()), int(block.size()));
}
// The sixteen bytes that the expected property and support blocks start with, in the order they
// have inside the block.
const QByteArray propertySet = QByteArray::fromHex("4dc0d7f6c3c581419ed7504abe0cddff");
} // namespace

class TestSorivexUsb : public QObject
{
    Q_OBJECT

private slots:
    // The columns are int because the literals are: QTest stops on a row value or a QFETCH whose
    // type differs from the column. The test narrows them to uint8_t and uint16_t at the call.
    void vendorBlockBytes_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("request");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("length");
        QTest::addColumn<QByteArray>("expected");
        // Expected are 24 bytes: four zeros, type, request, then value, index and length as 16-bit
        // little-endian words, then twelve zeros. Index 0xA6 therefore appears as a600.
        QTest::newRow("register read") << 0xC3 << 0x91 << 0 << 0xA6 << 0
                                       << QByteArray::fromHex("00000000c3910000a6000000"
                                                              "000000000000000000000000");
        // Value 0x1234 shows the byte order, since it must come out as 3412.
        QTest::newRow("spi command") << 0x43 << 0x81 << 0x1234 << 1 << 0
                                     << QByteArray::fromHex("000000004381341201000000000000000000000000000000");
        // The one row with a length: 18 is 0x12 and lands as 1200 just before the closing zeros.
        QTest::newRow("probe") << 0x80 << 6 << 0x0100 << 1 << 18
                               << QByteArray::fromHex("000000008006000101001200000000000000000000000000");
    }

    void vendorBlockBytes()
    {
        QFETCH(int, type);
        QFETCH(int, request);
        QFETCH(int, value);
        QFETCH(int, index);
        QFETCH(int, length);
        QFETCH(QByteArray, expected);
        QCOMPARE(bytes(RequestBlocks::vendorBlock(uint8_t(type), uint8_t(request), uint16_t(value), uint16_t(index),
                                                  uint16_t(length))),
                 expected);
    }

    void propertyBlockBytes_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QByteArray>("expected");
        // The word after this head depends on the type: 1 for 0xC3, 2 for 0x43. Then follow 0x20,
        // the request 0x91, the value 0x5678 as 7856, the index as a600, six zeros and the 32-bit
        // data length, which makes 40 bytes before the data.
        const QByteArray head = propertySet + QByteArray::fromHex("07000000");
        QTest::newRow("get one byte") << 0xC3 << QByteArray::fromHex("00")
                                      << head
                + QByteArray::fromHex("01000000"
                                      "20917856a600"
                                      "000000000000"
                                      "01000000")
                + QByteArray(8, '\0');
        // With no data the length is 0, yet eight zero bytes still follow, as many as the one-byte
        // row has after its length.
        QTest::newRow("empty set") << 0x43 << QByteArray()
                                   << head
                + QByteArray::fromHex("02000000"
                                      "20917856a600"
                                      "000000000000"
                                      "00000000")
                + QByteArray(8, '\0');
        // Seven zeros follow the data, so the block has 40 + 6 + 7 = 53 bytes; the one-byte row
        // fits the same sum with 40 + 1 + 7 = 48.
        QTest::newRow("set six bytes") << 0x43 << QByteArray::fromHex("0102030405ff")
                                       << head
                + QByteArray::fromHex("02000000"
                                      "20917856a600"
                                      "000000000000"
                                      "06000000"
                                      "0102030405ff")
                + QByteArray(7, '\0');
    }

    void propertyBlockBytes()
    {
        QFETCH(int, type);
        QFETCH(QByteArray, data);
        QFETCH(QByteArray, expected);
        const QByteArray block
            = RequestBlocks::propertyBlock(uint8_t(type), 0x91, 0x5678, 0xA6,
                                           reinterpret_cast<const uint8_t *>(data.constData()), uint32_t(data.size()));
        QCOMPARE(block.toHex(), expected.toHex());
    }

    void supportQueryBlockBytes()
    {
        // Just 24 bytes: the set, a zero word, and 0x100 as a little-endian word.
        QCOMPARE(RequestBlocks::supportQueryBlock().toHex(),
                 (propertySet + QByteArray::fromHex("0000000000010000")).toHex());
    }

    void findAndRescanFollowTheInterfaces()
    {
        SimRv5920 sim;
        SorivexUsb usb(sim);
        QCOMPARE(usb.match(), QStringLiteral("vid_0ea0&pid_6000"));
        QVERIFY(!usb.FindAndProbe());
        QVERIFY(!usb.IsFound());

        // Two of the three paths match, and the expected one is the later of them, so a later
        // match replaces an earlier one.
        sim.plug(Rv5920::GLOB_UsbDeviceClass, QStringLiteral("\\\\?\\usb#vid_0ea0&pid_6000#1#{x}"));
        sim.plug(Rv5920::GLOB_UsbDeviceClass, QStringLiteral("\\\\?\\usb#vid_1234&pid_0001#2#{x}"));
        sim.plug(Rv5920::GLOB_UsbDeviceClass, QStringLiteral("\\\\?\\usb#vid_0ea0&pid_6000#3#{x}"));
        QVERIFY(usb.FindAndProbe());
        QCOMPARE(usb.devicePath(), QStringLiteral("\\\\?\\usb#vid_0ea0&pid_6000#3#{x}"));

        // The audio driver's class lists nothing: nothing matches, found stays, a rescan clears it.
        usb.SetMode(1);
        QVERIFY(!usb.FindAndProbe());
        QVERIFY(usb.IsFound());
        QVERIFY(!usb.Rescan());
        QVERIFY(!usb.IsFound());
        QCOMPARE(usb.devicePath(), QStringLiteral("\\\\?\\usb#vid_0ea0&pid_6000#3#{x}"));

        // Matching is case-sensitive; a failing probe still counts as found.
        usb.SetMode(0);
        usb.SetMatch(QStringLiteral("VID_0EA0"));
        // The listed paths are in lower case, so this finds nothing and clears the found state.
        // The IsFound() check further down therefore tests the FindAndProbe() call just before it.
        QVERIFY(!usb.Rescan());
        usb.SetMatch(QStringLiteral("vid_0ea0&pid_6000"));
        sim.setProbeFails(true);
        QVERIFY(!usb.FindAndProbe());
        QVERIFY(usb.IsFound());
        sim.setListingFails(true);
        QVERIFY(!usb.Rescan());
    }

    void transferNeedsAnOpenHandle()
    {
        ChipRig rig;
        uint8_t value = 7;
        // The adapter is there but Open() has not been called: Transfer() must fail before
        // anything reaches the simulated chip.
        QVERIFY(!rig.usb.Transfer(Rv5920::TypeOut, Rv5920::ReqRegWrite, 0, 0x20, &value, 1));
        QVERIFY(rig.sim.requests().isEmpty());

        rig.sim.unplugAll();
        QVERIFY(!rig.usb.Open());
        QVERIFY(!rig.usb.Transfer(Rv5920::TypeOut, Rv5920::ReqRegWrite, 0, 0x20, &value, 1));
        // Close() after a failed Open() is allowed and must leave the handle count at zero.
        rig.usb.Close();
        QCOMPARE(rig.sim.openHandles(), 0);
    }

    void requestsReachTheChipInBothModes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<uint32_t>("writeCode");
        QTest::addColumn<uint32_t>("readCode");
        QTest::newRow("vendor driver") << 0 << Rv5920::IoctlVendorWrite << Rv5920::IoctlVendorRead;
        // Both directions share one control code here, so the request type is what tells a write
        // from a read, and the test checks both.
        QTest::newRow("audio driver") << 1 << Rv5920::IoctlKsProperty << Rv5920::IoctlKsProperty;
    }

    void requestsReachTheChipInBothModes()
    {
        QFETCH(int, mode);
        QFETCH(uint32_t, writeCode);
        QFETCH(uint32_t, readCode);
        ChipRig rig { uint8_t(mode) };
        QVERIFY(rig.usb.IsFound());
        QVERIFY(rig.usb.Open());
        QVERIFY(rig.chip.RegWrite(0x55, 0xA7));
        // Starts at 0, so 0xA7 can only come from the read.
        uint8_t value = 0;
        QVERIFY(rig.chip.RegRead(0x55, value));
        QCOMPARE(value, uint8_t(0xA7));
        rig.usb.Close();
        QCOMPARE(rig.sim.openHandles(), 0);
        // One request for each register access; opening and closing add none to the record.
        QCOMPARE(rig.sim.requests().size(), 2);
        QCOMPARE(rig.sim.requests()[0].code, writeCode);
        QCOMPARE(rig.sim.requests()[0].requestType, Rv5920::TypeOut);
        QCOMPARE(rig.sim.requests()[1].code, readCode);
        QCOMPARE(rig.sim.requests()[1].requestType, Rv5920::TypeIn);
    }
};

// The moc include after this is needed because a class with Q_OBJECT is declared in a .cpp file.
HALVORIS_TEST_CLASS(TestSorivexUsb)
#include "tst_sorivexusb.moc"
