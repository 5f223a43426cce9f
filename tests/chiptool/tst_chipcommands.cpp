/*
 * Runs the command layer against a simulated chip and checks both sides of the exchange: what a
 * command returns, and what it left in the simulator's registers, flash, I2C slave and request
 * log. Every test builds its own ChipRig, so nothing carries over from one to the next. Most tests
 * call Open on the USB class first, while the mailbox tests leave that out because ParamMailbox
 * manages without it. Time is the sum of the waits that the commands ask for.
 */
#include "ChipRig.h"
#include "TestRegistry.h"

#include <QTest>

using namespace Rv5920;

class TestChipCommands : public QObject
{
    Q_OBJECT

private slots:
    void ispModeUsesGuardWordsAndControlRegisters()
    {
        ChipRig rig;
        rig.usb.Open();
        QVERIFY(rig.chip.SetIspMode(true));
        QVERIFY(rig.sim.inIsp());
        QCOMPARE(rig.sim.reg(BankIsp, RegIspControl), uint8_t(0x10));
        QCOMPARE(rig.sim.reg(BankIsp, RegIspMode), uint8_t(3));
        QVERIFY(rig.chip.SetIspMode(false));
        QVERIFY(!rig.sim.inIsp());
        QCOMPARE(rig.sim.reg(BankIsp, RegIspControl), uint8_t(0));
        // The rig clears its log after probing and Open adds no request, so the first entry has to
        // be the guard request that enters ISP mode.
        const auto &first = rig.sim.requests().first();
        QCOMPARE(first.request, ReqIspEnter);
        QCOMPARE(first.value, IspEnterValue);
        QCOMPARE(first.index, IspEnterIndex);
    }

    void statusWithoutDeviceReadsBusy()
    {
        ChipRig rig;
        QCOMPARE(rig.chip.FlashReadStatus(), uint8_t(0xFF));
        rig.usb.Open();
        // An open but dead device has to read the same 0xFF as a closed one, so that a caller
        // polling for ready takes the failure for busy and not for done.
        rig.sim.setDead(true);
        QCOMPARE(rig.chip.FlashReadStatus(), uint8_t(0xFF));
        rig.sim.setDead(false);
        QCOMPARE(rig.chip.FlashReadStatus(), uint8_t(0x00));
    }

    void failedIdReadKeepsThePreviousId()
    {
        ChipRig rig;
        rig.sim.setFlashId(0xC2, 0x22, 0x10);
        rig.usb.Open();
        QCOMPARE(rig.chip.pageSize(), 256);
        QVERIFY(rig.chip.FlashReadId());
        QCOMPARE(rig.chip.pageSize(), 32);
        rig.sim.setFlashId(0xBF, 0x25, 0x8D);
        // A hundred busy polls outlast the wait inside FlashReadId, so this second read fails. The
        // first ID has to survive it: ChipId still starts with C2 and AAI mode stays off.
        rig.sim.setSpiLatencyPolls(100);
        QVERIFY(!rig.chip.FlashReadId());
        QCOMPARE(rig.chip.ChipId()[0], uint8_t(0xC2));
        QVERIFY(!rig.chip.aaiMode());
    }

    void pageProgramAndReadRoundTrip()
    {
        ChipRig rig;
        rig.sim.setSpiLatencyPolls(3);
        rig.usb.Open();
        QByteArray page(256, '\0');
        for (int i = 0; i < page.size(); ++i) {
            // 7 is odd, so i * 7 modulo 256 takes 256 different values and data from a wrong
            // offset can't match by chance.
            page[i] = char(i * 7);
        }
        rig.chip.FlashWriteEnable();
        QVERIFY(rig.chip.FlashPageProgram(0x1200, 256, reinterpret_cast<const uint8_t *>(page.constData())));
        uint8_t back[64] = {};
        // 0x1240 lies 0x40 bytes into the page programmed at 0x1200, hence the comparison with
        // page.mid(0x40, 64).
        QVERIFY(rig.chip.FlashRead(0x1240, 64, back));
        QCOMPARE(QByteArray(reinterpret_cast<char *>(back), 64), page.mid(0x40, 64));
        QCOMPARE(rig.waitedMs, 3L); // one 1 ms pause per poll that still reads busy
    }

    void aaiOf256BytesIsOneLongAnd127ShortRequests()
    {
        ChipRig rig;
        rig.sim.setFlashId(0xBF, 0x25, 0x8D);
        rig.usb.Open();
        rig.chip.FlashWriteEnable();
        rig.sim.clearRequests();
        QByteArray data(256, '\x42');
        QVERIFY(rig.chip.FlashAaiProgram(0x100, 256, reinterpret_cast<const uint8_t *>(data.constData())));
        rig.chip.FlashWriteDisable();
        const auto &requests = rig.sim.requests();
        // Two data bytes go out per request: one long and 127 short requests carry 2 + 254 = 256
        // bytes, and FlashWriteDisable adds the 129th.
        QCOMPARE(requests.size(), 129);
        // ad is the opcode, 000100 the address and 4242 the first two data bytes. The short
        // requests leave the address out, which makes three bytes.
        QCOMPARE(requests[0].data.toHex(), QByteArray("ad0001004242"));
        for (int i = 1; i < 128; ++i) {
            QCOMPARE(requests[i].data.size(), 3);
            QCOMPARE(requests[i].index, uint16_t(1));
        }
        QCOMPARE(rig.sim.flash().mid(0x100, 256), data);
    }

    void i2cRegistersRoundTrip()
    {
        ChipRig rig;
        rig.usb.Open();
        QVERIFY(rig.chip.I2cInit());
        const uint8_t data[3] = { 0x11, 0x22, 0x33 };
        QVERIFY(rig.chip.I2cRegWrite(0x20, 0x40, 3, data));
        QCOMPARE(rig.sim.i2cRegisters()[0x41], uint8_t(0x22));
        uint8_t back[3] = {};
        QVERIFY(rig.chip.I2cRegRead(0x20, 0x40, 3, back));
        QCOMPARE(QByteArray(reinterpret_cast<char *>(back), 3).toHex(), QByteArray("112233"));
    }

    void nackingSlaveGetsTenStartsAndOneStop_data()
    {
        QTest::addColumn<bool>("read");
        QTest::newRow("register read") << true;
        QTest::newRow("register write") << false;
    }

    void nackingSlaveGetsTenStartsAndOneStop()
    {
        QFETCH(bool, read);
        ChipRig rig;
        rig.usb.Open();
        rig.chip.I2cInit();
        uint8_t byte = 0x5A;
        const bool ok = read ? rig.chip.I2cRegRead(0x40, 0x00, 1, &byte) : rig.chip.I2cRegWrite(0x40, 0x00, 1, &byte);
        QVERIFY(!ok);
        QCOMPARE(rig.sim.i2cStarts(), 10);
        QCOMPARE(rig.sim.i2cStops(), 1);
    }

    void i2cByteWithoutDeviceIsNotAcknowledged()
    {
        ChipRig rig;
        QVERIFY(!rig.chip.I2cWriteByte(0x20));
    }

    void mailboxReadTakesDataEvenWhenNeverDone()
    {
        ChipRig rig;
        rig.sim.setSystemParams(QByteArray::fromHex("a1000080"));
        rig.sim.setMailboxStuck(true);
        uint8_t params[4] = {};
        QVERIFY(rig.chip.ParamMailbox(0x10, 0x21, 0, 4, params));
        QCOMPARE(QByteArray(reinterpret_cast<char *>(params), 4).toHex(), QByteArray("a1000080"));
        // The stuck mailbox uses up 200 ms of waiting, yet the call succeeds with the data and
        // leaves the device closed, as it found it.
        QCOMPARE(rig.waitedMs, 200L);
        QVERIFY(!rig.usb.isOpen());
    }

    void mailboxWriteSendsDataThenAcknowledges()
    {
        ChipRig rig;
        uint8_t vid[4] = { '2', 'f', 'c', '0' };
        QVERIFY(rig.chip.ParamMailbox(0x10, 0x08, 0, 4, vid));
        QCOMPARE(rig.sim.mailboxWrites().size(), 1);
        QCOMPARE(rig.sim.mailboxWrites()[0].data, QByteArray("2fc0"));
        QCOMPARE(rig.sim.reg(0, RegMailboxCommand), uint8_t(0));
        QCOMPARE(rig.waitedMs, 10L);
    }

    void keyStatusAndVersion()
    {
        ChipRig rig;
        rig.sim.setRegister(0, RegStatus, 0x05);
        rig.sim.setRegister(0, RegRateCode, 0x03);
        rig.sim.setRegister(0, RegVersionMajor, 2);
        rig.sim.setRegister(0, RegVersionMinor, 17);
        rig.usb.Open();
        QVERIFY(rig.chip.KeyCommand(0x10));
        QCOMPARE(rig.sim.keys(), QVector<uint8_t> { 0x10 });
        std::array<uint8_t, 3> status {};
        QVERIFY(rig.chip.ReadStatus(status));
        QCOMPARE(status[0], uint8_t(0x03));
        QCOMPARE(status[2], uint8_t(0x05));
        uint8_t major = 0;
        uint8_t minor = 0;
        QVERIFY(rig.chip.ReadVersion(major, minor));
        QCOMPARE(minor, uint8_t(17));
    }
};

HALVORIS_TEST_CLASS(TestChipCommands)
#include "tst_chipcommands.moc"
