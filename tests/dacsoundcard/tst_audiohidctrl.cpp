/*
 * Drives AudioHidCtrl against a simulated sound card and checks the exact bytes it sends, the
 * results it returns and the status reports it passes on. A test prepares answers or stray frames
 * on the card's command interface, calls a command, then compares the writes and the result: 0 for
 * success, a positive status from the device, or a negative code for a fault on the host side.
 * Status reports take a second path, by a reader thread on an interface of its own or from among
 * the replies to commands, and arrive as queued signals, so the event loop must run before they
 * are seen. A fresh card and controller are made for each test; the device has to be opened before
 * commands, and the reader's interface set before its thread starts.
 */
#include "InstantCard.h"
#include "SimHidBus.h"
#include "SimSoundCard.h"
#include "SoundCardDeviceInfo.h"
#include "TestHelpers.h"
#include "TestRegistry.h"
#include "USBDevice/AudioHidCtrl.h"

#include <QTest>
#include <QThread>
#include <functional>
#include <memory>
#include <optional>

using CardCall = std::function<int(AudioHidCtrl &)>;
// Lets a CardCall travel inside a QVariant, which is how QTest stores its rows. It has to stand at
// global scope and ahead of the first addColumn with this type.
Q_DECLARE_METATYPE(CardCall)

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

QByteArray frame(quint8 tag, const char *dataHex = "", quint16 status = 0)
{
    return SimSoundCardControl::frame(tag, hex(dataHex), status);
}

// Collects the reader's reports in the test's thread.
class StatusCollector : public QObject
{
public:
    explicit StatusCollector(AudioHidCtrl &ctrl)
    {
        // With a queued connection and this object as context, the lambda runs in the collector's
        // thread once its event loop turns, not in the thread that emits. The list therefore needs
        // no lock, but a test that does not process events sees no reports.
        connect(
            &ctrl, &AudioHidCtrl::sigDeviceStatusDataArrived, this,
            [this](const QVector<quint8> &data) { reports.append(data); }, Qt::QueuedConnection);
    }
    QList<QVector<quint8>> reports;
};

// Gives the type the signal carries, so that expected and received reports can be compared
// directly.
QVector<quint8> bytes(const char *dataHex)
{
    QVector<quint8> result;
    for (char c : hex(dataHex))
        result.append(quint8(c));
    return result;
}

} // namespace

// Interface 4 carries the commands and interface 5 the status reports; the card and controller
// below are replaced around every test function.
class TestAudioHidCtrl : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimSoundCard> m_card;
    std::unique_ptr<AudioHidCtrl> m_ctrl;
    // Exists from initTestCase to cleanupTestCase rather than as long as the test object, hence
    // the optional.
    std::optional<InstantCard> m_instantCard;

    // A failing QCOMPARE leaves just this helper, not the test that called it, so the calls that
    // follow then fail as well, with -2 for a closed device.
    void open() { QCOMPARE(m_ctrl->OpenHidDevice(0x152A, 0x8979, 4), 0); }

    // Starts the reader and waits until it holds its interface.
    void startReader()
    {
        m_ctrl->setReaderInterfaceNumber(5);
        m_ctrl->start();
        // start() returns before the thread has opened its interface. Without this wait, a test
        // could close the device or count handles before the reader is there.
        QVERIFY(TestHelpers::waitUntil([&] { return m_card->status().openHandleCount() == 1; }));
    }

private slots:
    // The simulated card answers at once: nothing is left over to wait for, and the reader need not wait
    // long between reads for its stop to be seen.
    void initTestCase()
    {
        // The queued status signal needs its argument type registered under this name, or Qt drops
        // the delivery with a warning.
        qRegisterMetaType<QVector<quint8>>("QVector<quint8>");
        m_instantCard.emplace();
    }

    void cleanupTestCase() { m_instantCard.reset(); }

    void init()
    {
        // The bus is one object for the whole process, so what an earlier test left on it would
        // carry over into this one.
        SimHidBus::instance().reset();
        m_card = std::make_unique<SimSoundCard>();
        m_ctrl = std::make_unique<AudioHidCtrl>();
    }

    void cleanup()
    {
        // The controller goes first: its destructor ends the reader, which still holds a handle on
        // the card.
        m_ctrl.reset();
        m_card.reset();
        SimHidBus::instance().reset();
    }

    void frameCheck_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("frameLength");
        // A frame is STX 02, LEN, two status bytes, the tag, the data and ETX 03. LEN counts from
        // the status to the end of the data, so the whole frame is LEN + 3 bytes: 02 05 00 00 a8
        // 00 00 03 has LEN 5 and 8 bytes.
        QTest::newRow("report id removed") << hex("0002050000a8000003") << 0 << 8;
        // The two status bytes are read with the high one first, and a device error is returned as
        // that positive number.
        QTest::newRow("device error") << hex("02051234a8000003") << 0x1234 << 8;
        // The status 12 00, with its second byte zero, counts as success, unlike 12 34 in the row
        // above.
        QTest::newRow("one status byte only") << hex("02051200a8000003") << 0 << 8;
        QTest::newRow("no data") << hex("020300005103") << 0 << 6;
        // HID reports may be padded, so the end is looked for where LEN puts it and not at the
        // last byte received.
        QTest::newRow("longer report") << hex("020300005103ffff") << 0 << 6;
        QTest::newRow("no STX") << hex("01050000a8000003") << -3 << 0;
        QTest::newRow("report id without STX") << hex("000305") << -3 << 0;
        QTest::newRow("empty") << QByteArray() << -3 << 0;
        QTest::newRow("wrong ETX") << hex("02050000a8000004") << -4 << 8;
        // LEN 9 asks for 12 bytes where 8 were given. The check has to fail on the size instead of
        // looking for the end byte outside the buffer.
        QTest::newRow("LEN beyond the reply") << hex("02090000a8000003") << -4 << 12;
        QTest::newRow("STX alone") << hex("02") << -4 << 2;
    }

    void frameCheck()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, result);
        QFETCH(int, frameLength);
        // checkFrame may change the buffer, so it works on a copy and the row's reply stays
        // available for the comparison below.
        QByteArray buffer = reply;
        int length = 0;
        QCOMPARE(AudioHidCtrl::checkFrame(reinterpret_cast<quint8 *>(buffer.data()), buffer.size(), length), result);
        // Without an STX there is no frame to measure, so the 0 in those rows is a filler that is
        // not compared.
        if (result != -3)
            QCOMPARE(length, frameLength);
        // A leading report id is removed by moving the frame one byte to the left. The last byte
        // of the buffer is then a leftover, so one byte less is compared.
        if (reply.startsWith(hex("0002")))
            QCOMPARE(buffer.left(reply.size() - 1), reply.mid(1));
    }

    void commandsSendTheirReport_data()
    {
        QTest::addColumn<CardCall>("call");
        QTest::addColumn<QByteArray>("command");
        // The CardCall parameter turns the lambda into a std::function. Streaming the lambda
        // itself would not match the column's type.
        auto row
            = [](const char *name, CardCall call, const char *command) { QTest::newRow(name) << call << hex(command); };
        row(
            "monitoring", [](AudioHidCtrl &c) { return c.enableMonitoring(5, 1); }, "a3050100");
        row(
            "phantom power", [](AudioHidCtrl &c) { return c.enablePhantomPower48V(2, 1); }, "a4020100");
        row(
            "instrument", [](AudioHidCtrl &c) { return c.enableInstrument(1, 0); }, "a5010000");
        row(
            "hardware gain", [](AudioHidCtrl &c) { return c.enableHardwareGain(3, 1); }, "a6030100");
        row(
            "hardware mute", [](AudioHidCtrl &c) { return c.enableHardwareMute(8, 1); }, "a7080100");
        row(
            "auto gain", [](AudioHidCtrl &c) { return c.enableAutoGain(4, 1); }, "a8040100");
        row(
            "software mute", [](AudioHidCtrl &c) { return c.enableSoftwareMute(9, 1); }, "d1090100");
        row(
            "solo", [](AudioHidCtrl &c) { return c.enableSoftwareSolo(9, 0); }, "d2090000");
        row(
            "antiphase", [](AudioHidCtrl &c) { return c.enableSoftwareAntiphase(2, 1); }, "d3020100");
        row(
            "stereo", [](AudioHidCtrl &c) { return c.enableStereo(6, 1); }, "d4060100");
        // The volume goes out as one signed byte in two's complement: 256 - 96 = 160, which is a0.
        row(
            "volume -96 dB", [](AudioHidCtrl &c) { return c.setVolumeValue(1, -96); }, "d501a000");
        row(
            "monitoring ratio", [](AudioHidCtrl &c) { return c.setMonitoringRatio(3, 100); }, "d6036400");
        // 57 is the highest mixer channel, sent as 39 in hex; channel 58 is refused in
        // rangeChecksSendNothing.
        row(
            "mixer ratio", [](AudioHidCtrl &c) { return c.setMixerLRRatio(57, 50); }, "d7393200");
        row(
            "restore defaults", [](AudioHidCtrl &c) { return c.restoreDefaultSettings(); }, "d9000000");
        row(
            "spdif", [](AudioHidCtrl &c) { return c.enableSPDIF(1); }, "da010000");
        // The mode is sent as given, 200 being c8, while the brightness commands refuse values
        // outside their range.
        row(
            "rgb mode unchecked", [](AudioHidCtrl &c) { return c.enableRGBLed(200); }, "dbc80000");
        row(
            "rgb brightness", [](AudioHidCtrl &c) { return c.setRGBLedBrightness(100); }, "dc640000");
        row(
            "rgb colour", [](AudioHidCtrl &c) { return c.setRGBLedColor(255, 128, 1); }, "ddff8001");
        row(
            "display brightness", [](AudioHidCtrl &c) { return c.setDisplayBrightness(16); }, "de100000");
        row(
            "display auto close", [](AudioHidCtrl &c) { return c.setDisplayAutoClose(3); }, "df030000");
        row(
            "key B", [](AudioHidCtrl &c) { return c.setKeyFunc(11, 15); }, "e00b0f00");
        row(
            "save B", [](AudioHidCtrl &c) { return c.saveConfigScheme(11); }, "b10b0000");
        // The first argument selects the command tag, 2 giving c6 and 1 giving c2, and only the
        // source travels as data.
        row(
            "output headphones", [](AudioHidCtrl &c) { return c.selectOutputAudioSource(2, 7); }, "c6070000");
        row(
            "output 3+4", [](AudioHidCtrl &c) { return c.selectOutputAudioSource(1, 7); }, "c2070000");
        row(
            "output spdif", [](AudioHidCtrl &c) { return c.selectOutputAudioSource3(0, 4); }, "c9040000");
        row(
            "output otg", [](AudioHidCtrl &c) { return c.selectOutputAudioSource4(0, 4); }, "c7040000");
        row(
            "monitor source", [](AudioHidCtrl &c) { return c.selectMonitorAudioSource(0, 16); }, "c8100000");
        row(
            "loopback 3", [](AudioHidCtrl &c) { return c.selectLoopbackAudioSource(2, 16); }, "c5100000");
        // Shares the tag b3 with getConfigSchemeName; the number 12 (0c) stands for the current
        // scheme.
        row(
            "current scheme name",
            [](AudioHidCtrl &c) {
                QString n;
                return c.getCurrConfigSchemeName(n);
            },
            "b30c0000");
        // The mixer's index is expressed by the tag ad and not by an argument, whereas the config
        // scheme read below sends its number, 12, as the first argument.
        row(
            "mixer D",
            [](AudioHidCtrl &c) {
                quint8 b[252];
                int l;
                return c.queryMixerSchemeStatus(3, b, 252, l);
            },
            "ad000000");
        row(
            "mixer config A",
            [](AudioHidCtrl &c) {
                quint8 b[252];
                int l;
                return c.getMixerConfigSchemeStatus(0, b, 252, l);
            },
            "ea000000");
        row(
            "config scheme C",
            [](AudioHidCtrl &c) {
                quint8 b[252];
                int l;
                return c.getConfigSchemeStatus(12, b, 252, l);
            },
            "e90c0000");
        row(
            "auto gain status",
            [](AudioHidCtrl &c) {
                int s;
                return c.queryAutoGainStatus(2, &s);
            },
            "af020000");
    }

    void commandsSendTheirReport()
    {
        QFETCH(CardCall, call);
        QFETCH(QByteArray, command);
        open();
        QCOMPARE(call(*m_ctrl), 0);
        // Shows the whole report for one call: enableMonitoring(5, 1) is sent as 00, 02 05, a3 05
        // 01 00, 00 03, that is the report id, STX and LEN, the command from the row, a zero byte
        // and ETX. Comparing the full list of writes also proves that the command went out once.
        QCOMPARE(m_card->control().writes(), QList<QByteArray>() << hex("000205") + command + hex("0003"));
    }

    void rangeChecksSendNothing_data()
    {
        QTest::addColumn<CardCall>("call");
        auto row = [](const char *name, CardCall call) { QTest::newRow(name) << call; };
        // Many of these values lie one step outside the allowed range, and
        // commandsSendTheirReport_data holds the accepted neighbour: brightness 16 is sent and 17
        // refused, mixer channel 57 is sent and 58 refused.
        row("display brightness 0", [](AudioHidCtrl &c) { return c.setDisplayBrightness(0); });
        row("display brightness 17", [](AudioHidCtrl &c) { return c.setDisplayBrightness(17); });
        row("rgb brightness 0", [](AudioHidCtrl &c) { return c.setRGBLedBrightness(0); });
        row("rgb brightness 101", [](AudioHidCtrl &c) { return c.setRGBLedBrightness(101); });
        row("auto close 4", [](AudioHidCtrl &c) { return c.setDisplayAutoClose(4); });
        row("key 12", [](AudioHidCtrl &c) { return c.setKeyFunc(12, 0); });
        row("key function 16", [](AudioHidCtrl &c) { return c.setKeyFunc(10, 16); });
        row("mixer channel 0", [](AudioHidCtrl &c) { return c.setMixerLRRatio(0, 50); });
        row("mixer channel 58", [](AudioHidCtrl &c) { return c.setMixerLRRatio(58, 50); });
        // Saving ends at scheme 11, although number 12 can be read, so the two operations need
        // separate limits.
        row("save scheme 12", [](AudioHidCtrl &c) { return c.saveConfigScheme(12); });
        row("scheme name 9", [](AudioHidCtrl &c) {
            QString n;
            return c.getConfigSchemeName(9, n);
        });
        row("monitor first 1", [](AudioHidCtrl &c) { return c.selectMonitorAudioSource(1, 3); });
        row("spdif first 1", [](AudioHidCtrl &c) { return c.selectOutputAudioSource3(1, 3); });
        row("otg first -1", [](AudioHidCtrl &c) { return c.selectOutputAudioSource4(-1, 3); });
        row("output 3", [](AudioHidCtrl &c) { return c.selectOutputAudioSource(3, 1); });
        row("loopback -1", [](AudioHidCtrl &c) { return c.selectLoopbackAudioSource(-1, 1); });
        row("mixer 4", [](AudioHidCtrl &c) {
            quint8 b[252];
            int l;
            return c.queryMixerSchemeStatus(4, b, 252, l);
        });
        row("config scheme 13", [](AudioHidCtrl &c) {
            quint8 b[252];
            int l;
            return c.getConfigSchemeStatus(13, b, 252, l);
        });
        row("mixer config -1", [](AudioHidCtrl &c) {
            quint8 b[252];
            int l;
            return c.getMixerConfigSchemeStatus(-1, b, 252, l);
        });
    }

    void rangeChecksSendNothing()
    {
        QFETCH(CardCall, call);
        // Opened first, so that -7 can only come from the range check; a closed device would
        // answer -2.
        open();
        QCOMPARE(call(*m_ctrl), -7);
        // The result alone is not enough: a bad value must be stopped before it reaches the card.
        QCOMPARE(m_card->control().writeCount(), 0);
    }

    void replyResults_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("result");
        QTest::newRow("good") << frame(0xD7) << 0;
        // The reply may arrive with its report id 00 in front, and the command must accept either
        // form.
        QTest::newRow("with report id") << QByteArray(1, '\0') + frame(0xD7) << 0;
        QTest::newRow("device error") << frame(0xD7, "", 0x0102) << 0x0102;
        QTest::newRow("no STX") << hex("03050000da000003") << -3;
        QTest::newRow("no reply") << QByteArray() << -3;
    }

    // Each row's answer is given to all four reads, so "no reply" means four silent ones.
    void replyResults()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, result);
        open();
        m_card->control().setRawAnswer(answer, SimHidDevice::Always);
        // Any command would do here; the good rows carry the tag d7 because that is the tag this
        // one sends, and a reply is accepted only with a matching tag.
        QCOMPARE(m_ctrl->setMixerLRRatio(1, 1), result);
    }

    void badEndIsLogged()
    {
        open();
        m_card->control().setRawAnswer(hex("02050000d7000004"));
        // The log names the byte found in place of ETX, here the 04 that ends the answer above.
        QTest::ignoreMessage(QtWarningMsg, "AC_ERR_ETX recvbuf[ETX] = 4");
        QCOMPARE(m_ctrl->setMixerLRRatio(1, 1), -4);
    }

    void failuresOfTheChannel()
    {
        // Commands on a device that is not open fail with -2 and write nothing.
        QCOMPARE(m_ctrl->enableSPDIF(1), -2);
        QCOMPARE(m_ctrl->restoreDefaultSettings(), -2);
        open();
        m_card->control().failNextWrites(1);
        // A write that fails gives -1, apart from the -3 for a reply that does not come.
        QCOMPARE(m_ctrl->enableSPDIF(1), -1);
        // A late reply of an earlier command is dropped before the next command is written.
        m_card->control().queueInput(frame(0xDA, "", 0x0909));
        // Had the late frame been taken, which even carries the right tag, the result would be its
        // status 0x0909 instead of 0.
        QCOMPARE(m_ctrl->enableSPDIF(1), 0);
        QCOMPARE(m_ctrl->CloseHidDevice(), 0);
        QCOMPARE(m_card->control().openHandleCount(), 0);
        QCOMPARE(m_ctrl->enableSPDIF(1), -2);
        // Of the five commands in this test just one reached the card: two came before opening,
        // one met the failing write and one came after closing.
        QCOMPARE(m_card->control().writeCount(), 1);
    }

    void openReadsTheIdentity()
    {
        // The card has no interface 6. The failed attempt leaves the object usable, as the next
        // open shows.
        QCOMPARE(m_ctrl->OpenHidDevice(0x152A, 0x8979, 6), -1);
        open();
        QCOMPARE(m_ctrl->getManufacturerString(), QStringLiteral("Quarnel"));
        QCOMPARE(m_ctrl->getProductString(), QStringLiteral("QUARNEL USB Audio"));
        QCOMPARE(m_ctrl->getSerialNumberString(), QStringLiteral("QN2026000123"));
        QCOMPARE(m_ctrl->getVendorId(), 0x152A);
        QCOMPARE(m_ctrl->getProductId(), 0x8979);
        QCOMPARE(m_ctrl->getCurrentFirmware(), 0x0105);
    }

    void dataReadsCopyTheData()
    {
        open();
        m_card->control().setData(0xA9, hex("0102030405"));
        quint8 buffer[AudioHidCtrl::DATA_MAX];
        int length = -1;
        QCOMPARE(m_ctrl->queryDeviceStatus(buffer, sizeof(buffer), length), 0);
        // The length counts the data alone, without STX, LEN, status, tag and ETX.
        QCOMPARE(length, 5);
        QCOMPARE(QByteArray(reinterpret_cast<char *>(buffer), length), hex("0102030405"));

        // An answer to another command is no answer, and leaves the length alone.
        m_card->control().setRawAnswer(frame(0xAA, "0909"));
        // Nothing acceptable will arrive, so the reads run out their time; a short timeout keeps
        // the test quick.
        m_ctrl->setMaxTimeout(20);
        // Set back to a value no reply could give, so that an untouched length can be recognised.
        length = -1;
        QCOMPARE(m_ctrl->queryDeviceStatus(buffer, sizeof(buffer), length), -3);
        QCOMPARE(length, -1);
    }

    // A buffer smaller than the reply's data receives what fits and nothing beyond it.
    void dataReadsKeepToTheCapacity()
    {
        open();
        const QByteArray data(200, '\x5A');
        m_card->control().setData(0xEA, data);
        // Twice the capacity that is passed to the call. The second half is filled with another
        // value than the data and serves as a guard area.
        QByteArray buffer(256, '\x11');
        int length = 0;
        QCOMPARE(m_ctrl->getMixerConfigSchemeStatus(0, reinterpret_cast<quint8 *>(buffer.data()), 128, length), 0);
        // The length is what was copied, 128, and not the 200 bytes the card sent, so a caller
        // cannot see from it that data was cut off.
        QCOMPARE(length, 128);
        QCOMPARE(buffer.left(128), data.left(128));
        QCOMPARE(buffer.mid(128), QByteArray(128, '\x11'));
    }

    void autoGainStatusIsByteSix_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("result");
        // The frame is 02 05 00 00 af 01 02 03; counted from zero, byte 6 is the second data byte,
        // 02.
        QTest::newRow("status 2") << frame(0xAF, "0102") << 2 << 0;
        // The byte is read as unsigned, so fe is 254 and not -2.
        QTest::newRow("status 0xFE unsigned") << frame(0xAF, "01fe") << 0xFE << 0;
        QTest::newRow("other tag") << frame(0xAE, "0102") << -1 << -3;
        // With one data byte, position 6 holds the ETX 03, which must not be taken for a status.
        // The call still returns 0, so callers need a start value that tells them nothing was
        // stored.
        QTest::newRow("no status byte") << frame(0xAF, "01") << -1 << 0;
    }

    void autoGainStatusIsByteSix()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, status);
        QFETCH(int, result);
        open();
        m_card->control().setRawAnswer(answer);
        int read = -1;
        QCOMPARE(m_ctrl->queryAutoGainStatus(1, &read), result);
        QCOMPARE(read, status);
    }

    void schemeNameEndsAtItsZero_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("name");
        // The explicit length keeps the bytes behind the zero, which a plain literal would lose.
        // They must not show up in the name.
        QTest::newRow("ended") << QByteArray("Studio\0xy", 9) << QStringLiteral("Studio");
        // Without a closing zero the name is empty, rather than whatever text happens to be in the
        // buffer.
        QTest::newRow("no end") << QByteArray("Studio") << QString();
        QTest::newRow("empty") << QByteArray(1, '\0') << QString();
    }

    void schemeNameEndsAtItsZero()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, name);
        open();
        m_card->control().setData(0xB3, data);
        // A start value that differs from the expected names shows that an empty name is really
        // written back and not just left alone.
        QString read = QStringLiteral("unchanged");
        QCOMPARE(m_ctrl->getConfigSchemeName(10, read), 0);
        QCOMPARE(read, name);
    }

    void deviceInfoTexts()
    {
        open();
        // Five texts lie one after another, each closed by a zero. The length 18 takes in the
        // literal's own final zero, which closes "SN9".
        m_card->control().setData(0xAE, QByteArray("V1.2\0V3\0\0QN-X\0SN9", 18));
        SoundCardDeviceInfo info;
        QCOMPARE(m_ctrl->queryDeviceInfo(info), 0);
        QCOMPARE(info.controllerFirmwareVersion, QStringLiteral("V1.2"));
        QCOMPARE(info.decoderFirmwareVersion, QStringLiteral("V3"));
        // Two zeros in a row are an empty text that keeps its place; were it skipped, the model
        // would move into the hardware version.
        QCOMPARE(info.hardwareVersion, QString());
        QCOMPARE(info.deviceModel, QStringLiteral("QN-X"));
        QCOMPARE(info.serialNumber, QStringLiteral("SN9"));
    }

    // Only good 'Q' frames come out; the others are skipped in order, so the last good one ends the wait.
    void readerEmitsOnlyStatusFrames()
    {
        open();
        StatusCollector collector(*m_ctrl);
        startReader();
        // Five frames follow: another command's tag, a wrong end byte, an error status, a good
        // report, and a good report with a leading report id and no data. The last two are to come
        // out.
        m_card->status().queueInput(frame(0xA9, "0101"));
        m_card->status().queueInput(hex("02050000510101") + hex("04"));
        m_card->status().queueInput(frame(0x51, "0102", 0x0101));
        m_card->sendStatus(hex("0a0b0c"));
        m_card->status().queueInput(QByteArray(1, '\0') + frame(0x51, ""));
        QVERIFY(TestHelpers::waitUntil([&] { return collector.reports.size() >= 2; }));
        QCOMPARE(collector.reports.value(0), bytes("0a0b0c"));
        // A status frame without data is still a report and arrives as an empty vector.
        QCOMPARE(collector.reports.value(1), QVector<quint8>());
        QCOMPARE(collector.reports.size(), 2);
    }

    void suspendTwiceResumes()
    {
        open();
        StatusCollector collector(*m_ctrl);
        startReader();
        m_ctrl->suspend();
        // The second call takes back the first; a reader left suspended would not deliver the
        // report sent below.
        m_ctrl->suspend();
        m_card->sendStatus(hex("01"));
        QVERIFY(TestHelpers::waitUntil([&] { return collector.reports.size() == 1; }));
    }

    // The reader keeps its own handle; closing ends its thread and releases both handles.
    void closeStopsTheReader()
    {
        // Closing an object that was never opened counts as success, and so does the second close
        // at the end of this test.
        QCOMPARE(AudioHidCtrl().CloseHidDevice(), 0);
        open();
        startReader();
        QCOMPARE(m_ctrl->CloseHidDevice(), 0);
        QVERIFY(m_ctrl->wait(5000));
        QCOMPARE(m_card->status().openHandleCount(), 0);
        QCOMPARE(m_card->control().openHandleCount(), 0);
        QCOMPARE(m_ctrl->CloseHidDevice(), 0);
    }

    // A card that comes back is opened on the closed object, whose reader then runs again.
    void closedObjectReopensWithItsReader()
    {
        open();
        startReader();
        QCOMPARE(m_ctrl->CloseHidDevice(), 0);
        open();
        StatusCollector collector(*m_ctrl);
        // QThread::start does nothing while the thread is still running, so this works only if the
        // close before it has ended the old run.
        startReader();
        m_card->sendStatus(hex("0506"));
        QVERIFY(TestHelpers::waitUntil([&] { return collector.reports.size() == 1; }));
        QCOMPARE(collector.reports.value(0), bytes("0506"));
    }

    void destructorWaitsForTheReader()
    {
        open();
        startReader();
        // Makes sure there is something to wait for; with a finished thread the test would pass
        // whatever the destructor does.
        QVERIFY(m_ctrl->isRunning());
        // Qt aborts the process when a QThread object is destroyed while its thread runs, so the
        // destructor has to stop the reader and wait.
        m_ctrl.reset();
        QCOMPARE(m_card->status().openHandleCount(), 0);
        QCOMPARE(m_card->control().openHandleCount(), 0);
    }

    void readerWithoutItsInterfaceLeavesCommandsWorking()
    {
        open();
        m_ctrl->setReaderInterfaceNumber(7);
        m_ctrl->start();
        // The card has no interface 7, so the thread must end by itself, without a call to
        // CloseHidDevice.
        QVERIFY(m_ctrl->wait(5000));
        QCOMPARE(m_ctrl->enableSPDIF(0), 0);
    }

    void plugOutWhileTheReaderRuns()
    {
        open();
        StatusCollector collector(*m_ctrl);
        startReader();
        m_card->unplug();
        // The write to the unplugged card fails, and closing afterwards must still succeed and end
        // the reader.
        QCOMPARE(m_ctrl->enableSPDIF(1), -1);
        QCOMPARE(m_ctrl->CloseHidDevice(), 0);
        QVERIFY(m_ctrl->wait(5000));
        // The reader's failing reads must not turn into reports.
        QVERIFY(collector.reports.isEmpty());
    }

    // Frames that are not the answer to the command waiting: the late answer of the command before, another
    // command's answer or a status report in its place, a stray one before it, a burst of them, a status report
    // left over from before the command. The command takes its own answer or fails; it never decodes another
    // command's, and only its own report is sent. The status reports among the frames are passed on as reports,
    // once the command is over, whichever interface brought them.
    void aReplyWaitingPastTheBudgetIsTaken_data()
    {
        QTest::addColumn<bool>("answered"); // else only another command's answer waits, which is not taken
        QTest::newRow("its own answer waits") << true;
        QTest::newRow("another command's answer waits") << false;
    }

    // The host is held up between its command and the first read for longer than all four reads may take.
    void aReplyWaitingPastTheBudgetIsTaken()
    {
        QFETCH(bool, answered);
        open();
        SimSoundCardControl &card = m_card->control();
        card.useModel(true);
        // Four reads of 5 ms allow 20 ms in total, and the hook below holds the host up for 60 ms,
        // so the time is over before the first read starts. A frame that already waits must be
        // looked at even then.
        m_ctrl->setMaxTimeout(5);
        card.afterCommand(0xD7, [&card, answered](SimSoundCardModel &) {
            if (!answered) {
                // The foreign answer is queued before the drop is set, so what gets lost is the
                // card's own answer and not this frame.
                card.queueInput(frame(0xE9, "0909"));
                card.dropNextInputs(1);
            }
            QThread::msleep(60);
        });
        QCOMPARE(m_ctrl->setMixerLRRatio(1, 1), answered ? 0 : -3);
        // The next command's answer is its own.
        QCOMPARE(m_ctrl->setMixerLRRatio(1, 1), 0);
        // The second command succeeds in both rows, so the counter shows the first one's failure
        // and nothing more.
        QCOMPARE(m_ctrl->failedCommandCount(), answered ? 0 : 1);
    }

    void commandsTakeOnlyTheirOwnAnswer_data()
    {
        QTest::addColumn<bool>("afterLateRead"); // a scheme read answered too late comes first
        QTest::addColumn<bool>("setting"); // the command turns S/PDIF on, which the card refuses, instead of a read
        QTest::addColumn<QList<QByteArray>>("leftOver"); // queued on the command interface before the command
        QTest::addColumn<QList<QByteArray>>("before"); // sent by the card ahead of its answer
        QTest::addColumn<bool>("answered");
        QTest::addColumn<int>("result");
        QTest::addColumn<QByteArray>("data"); // the status read; "unread" when nothing was copied
        QTest::addColumn<QList<QByteArray>>("reports"); // the data of the status reports passed on
        using Frames = QList<QByteArray>;
        const QByteArray schemeAnswer = frame(0xE9, "0909");
        const QByteArray statusReport = frame(0x51, "0a0b0c");
        const QByteArray reportData = hex("0a0b0c");
        // A long report with nonzero bytes at both ends, so that a cut or a shift by one byte
        // would show in the comparison.
        QByteArray wholeData(99, '\0');
        wholeData[0] = 1;
        wholeData[98] = char(0x7f);
        const QByteArray wholeReport = SimSoundCardControl::frame(0x51, wholeData);
        // Carries the tag da, so the status read in the burst row must pass over it, although its
        // error status would otherwise look like a failure.
        const QByteArray refusal = frame(0xDA, "", 0x0102);
        const QByteArray unread("unread");
        const QByteArray own = hex("0102030405");
        QTest::newRow("late answer of the read before")
            << true << false << Frames() << Frames() << true << 0 << own << Frames();
        QTest::newRow("another command's answer instead")
            << false << false << Frames() << Frames { schemeAnswer } << false << -3 << unread << Frames();
        // The command fails for want of its answer, yet the report found during the wait is not
        // lost.
        QTest::newRow("a status report instead")
            << false << false << Frames() << Frames { statusReport } << false << -3 << unread << Frames { reportData };
        QTest::newRow("stray answer first")
            << false << false << Frames() << Frames { schemeAnswer } << true << 0 << own << Frames();
        // Five frames stand ahead of the answer, more than the four reads of a command, so skipped
        // frames must not use up the attempts. Both status reports among them come out, in order.
        QTest::newRow("burst of other frames first")
            << false << false << Frames()
            << Frames { schemeAnswer, statusReport, refusal, QByteArray(1, '\0') + schemeAnswer, statusReport } << true
            << 0 << own << Frames { reportData, reportData };
        // The success with the tag db belongs to another setting. Taking it would hide the card's
        // refusal, which has to come back as 0x0102.
        QTest::newRow("a setting's refusal after another's success")
            << false << true << Frames() << Frames { frame(0xDB) } << true << 0x0102 << unread << Frames();
        QTest::newRow("a whole status report ahead of a setting's answer")
            << false << true << Frames() << Frames { wholeReport } << true << 0x0102 << unread << Frames { wholeData };
        // Emptying the queue before a command drops the old answer but keeps the status report and
        // passes it on.
        QTest::newRow("a status report and an answer left over from before")
            << false << false << Frames { statusReport, schemeAnswer } << Frames() << true << 0 << own
            << Frames { reportData };
    }

    void commandsTakeOnlyTheirOwnAnswer()
    {
        QFETCH(bool, afterLateRead);
        QFETCH(bool, setting);
        QFETCH(QList<QByteArray>, leftOver);
        QFETCH(QList<QByteArray>, before);
        QFETCH(bool, answered);
        QFETCH(int, result);
        QFETCH(QByteArray, data);
        QFETCH(QList<QByteArray>, reports);
        open();
        // No reader is started here, so the reports collected can come only from the command path.
        StatusCollector collector(*m_ctrl);
        SimSoundCardControl &card = m_card->control();
        card.setData(0xE9, hex("0909"));
        card.setData(0xA9, hex("0102030405"));
        card.setCommandStatus(0xDA, -1, 0x0102);
        // Four reads of 75 ms at most wait for each answer.
        m_ctrl->setMaxTimeout(75);
        QList<QByteArray> sent;
        // Four reads of 75 ms give up after about 300 ms, while the scheme answer is due at 400
        // ms. By then the status read is waiting, and its own answer follows 200 ms after its
        // command, at about 500 ms, still inside its own 300 ms. The late frame thus arrives in
        // the middle of the wrong command.
        if (afterLateRead) {
            // The scheme answer comes after its read gave up, while the status read waits for its own.
            card.delayNextInputs({ 400, 200 });
            quint8 scheme[AudioHidCtrl::DATA_MAX];
            int length = 0;
            QCOMPARE(m_ctrl->getConfigSchemeStatus(10, scheme, sizeof(scheme), length), -3);
            sent << hex("000205e90a00000003");
        }
        // Queued before the command is sent, unlike the frames in before, which the card sends in
        // response to it.
        for (const QByteArray &frame : leftOver)
            card.queueInput(frame);
        card.precedeAnswers(before);
        // An empty raw answer silences the command's own reply; the frames set to precede it still
        // arrive.
        if (!answered)
            card.setRawAnswer(QByteArray());
        QByteArray read = "unread";
        if (setting) {
            QCOMPARE(m_ctrl->enableSPDIF(1), result);
            sent << hex("000205da0100000003");
        } else {
            quint8 buffer[AudioHidCtrl::DATA_MAX];
            int length = -1;
            QCOMPARE(m_ctrl->queryDeviceStatus(buffer, sizeof(buffer), length), result);
            // The length stays at -1 when no answer was accepted, and read then keeps the text
            // "unread" that the failing rows expect.
            if (length >= 0)
                read = QByteArray(reinterpret_cast<const char *>(buffer), length);
            sent << hex("000205a90000000003");
        }
        QCOMPARE(read, data);
        // Compares the complete list of writes, so a command repeated after stray frames would
        // fail here.
        QCOMPARE(card.writes(), sent);
        // Passed on after the command, through the event loop: the command itself has delivered nothing.
        QVERIFY(collector.reports.isEmpty());
        QVERIFY(TestHelpers::waitUntil([&] { return collector.reports.size() >= reports.size(); }));
        // The wait above ends as soon as enough reports are in, at once when none are expected.
        // These rounds let a surplus report arrive as well, so that it fails the comparison.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QList<QByteArray> passedOn;
        for (const QVector<quint8> &report : qAsConst(collector.reports))
            passedOn << QByteArray(reinterpret_cast<const char *>(report.constData()), report.size());
        QCOMPARE(passedOn, reports);
    }
};

HALVORIS_TEST_CLASS(TestAudioHidCtrl)
#include "tst_audiohidctrl.moc"
