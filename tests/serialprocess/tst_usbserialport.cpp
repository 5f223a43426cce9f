/*
 * Tests how USBSerialPort finds, opens, reads, writes and closes a port, and how
 * QtSerialPortEnumerator judges a sysfs tree, all without hardware. A scripted enumerator supplies
 * the port listing, a PtyPeer plays the device behind the listed path, and a temporary folder
 * plays the USB tree of the kernel. In the tests with a live port, listing puts the peer's path
 * under the ids that openBootloaderPort asks for, so opening goes through the same search by ids
 * as the lookup tests. Results are checked by return value, by the status of a read and by the
 * signals, whose order SignalLog keeps.
 */
#include "PtyPeer.h"
#include "QtSerialPortEnumerator.h"
#include "ScriptedSerialPortEnumerator.h"
#include "TestHelpers.h"
#include "TestRegistry.h"
#include "USBDevice/USBSerialPort.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <memory>
#include <utility>

using TestHelpers::waitUntil;

// QTest columns and QFETCH pass values through QVariant, which needs these types declared; the
// macro has to stand outside any namespace.
Q_DECLARE_METATYPE(SerialPortRecord)
Q_DECLARE_METATYPE(PtyPeer::ReplyTiming)

namespace {

const quint16 GLOB_Vid = 0x8888;
const quint16 GLOB_Pid = 0xCDC0;

// Answers every line ending in '\n' with "OK:" and the line.
QByteArray answerLines(QByteArray &pending)
{
    QByteArray reply;
    int end;
    // Only whole lines are answered, and an unfinished one stays in pending for the next call:
    // "ping\npo" gives "OK:ping\n" and leaves "po".
    while ((end = pending.indexOf('\n')) >= 0) {
        reply += "OK:" + pending.left(end + 1);
        pending.remove(0, end + 1);
    }
    return reply;
}

// The path serves as both name and location of the single port, and the default ids are those
// openBootloaderPort looks for.
std::shared_ptr<ScriptedSerialPortEnumerator> listing(const QString &path, quint16 vid = GLOB_Vid,
                                                      quint16 pid = GLOB_Pid)
{
    auto enumerator = std::make_shared<ScriptedSerialPortEnumerator>();
    enumerator->addPort({ path, path, vid, pid });
    return enumerator;
}

// A USB device folder as sysfs has it: ids as the kernel writes them, four hex digits and a new line.
bool writeUsbDevice(const QString &folder, const QString &vendorId, const QString &productId)
{
    // An existing folder is accepted too, so a second call rewrites the ids in place without
    // making a new entry.
    if (!QDir().mkpath(folder))
        return false;
    for (const auto &[file, id] : { std::pair { "/idVendor", vendorId }, std::pair { "/idProduct", productId } }) {
        QFile out(folder + QLatin1String(file));
        if (!out.open(QIODevice::WriteOnly) || out.write(id.toLatin1() + '\n') < 0)
            return false;
    }
    return true;
}

// The ids must equal the defaults of listing, or the search finds no port and the open fails
// before any device is touched.
bool openBootloaderPort(USBSerialPort &port)
{
    return port.openPortByVidPid(GLOB_Vid, GLOB_Pid, 115200, QSerialPort::Data8, QSerialPort::NoParity,
                                 QSerialPort::OneStop);
}

// Records the port's signals in the order they came, for as long as the log lives.
struct SignalLog
{
    // Declare the log after the port: it then goes first, and what the port emits while being
    // destroyed is not recorded.
    explicit SignalLog(USBSerialPort &port)
    {
        QObject::connect(&port, &USBSerialPort::portOpened, &context,
                         [this](bool open) { events << (open ? QStringLiteral("opened") : QStringLiteral("closed")); });
        QObject::connect(&port, &USBSerialPort::errorOccurred, &context,
                         [this](const QString &text) { events << QStringLiteral("error: ") + text; });
    }

    QStringList events;
    // Receiver of both connections. Being the last member it is destroyed first, which cuts the
    // connections before the list they write to is gone.
    QObject context;
};

// Puts the Simplified Chinese catalogue in place for the life of the object.
class ChineseCatalogue
{
public:
    // Only texts translated while the object lives are affected. If the catalogue cannot be
    // loaded, nothing is installed and isLoaded stays false, so a test should check that before it
    // compares texts.
    ChineseCatalogue()
    {
        m_loaded = m_translator.load(QStringLiteral(":/translations/HalvorisSoftware_zh.qm"))
            && QCoreApplication::installTranslator(&m_translator);
    }
    ~ChineseCatalogue() { QCoreApplication::removeTranslator(&m_translator); }
    bool isLoaded() const { return m_loaded; }

private:
    QTranslator m_translator;
    bool m_loaded = false;
};

} // namespace

// The tests share no members: each builds its own enumerator, port and peer, so they can run alone
// or in any order.
class TestUsbSerialPort : public QObject
{
    Q_OBJECT

private slots:
    void findsPortsByIds_data()
    {
        QTest::addColumn<SerialPortRecord>("port");
        QTest::addColumn<QString>("friendlyName");
        QTest::addColumn<QString>("hardwareId");
        QTest::addColumn<bool>("matches");
        // The listing is the first source of ids and the Ports class the second; this column says
        // whether the second one has to be consulted.
        QTest::addColumn<bool>("readsPortsClass");

        const QString com12 = QStringLiteral("\\\\.\\COM12");
        const QString usbIds = QStringLiteral("USB\\VID_8888&PID_CDC0&REV_0100");
        const QString ownName = QStringLiteral("USB Serial Device (COM12)");
        // The hardware id here names other ids, so the match can only come from the listing.
        QTest::newRow("listed ids") << SerialPortRecord { "COM3", "\\\\.\\COM3", GLOB_Vid, GLOB_Pid } << ownName
                                    << QStringLiteral("USB\\VID_1111&PID_2222") << true << false;
        // The Ports class entry would match, so finding nothing shows that ids in the listing take
        // precedence over it.
        QTest::newRow("other listed ids")
            << SerialPortRecord { "COM12", com12, 0x1234, 0x5678 } << ownName << usbIds << false << false;
        QTest::newRow("ids from the Ports class")
            << SerialPortRecord { "COM12", com12, 0, 0 } << ownName << usbIds << true << true;
        QTest::newRow("name inside a longer one")
            << SerialPortRecord { "COM12", com12, 0, 0 } << QStringLiteral("My USB Serial Device (COM12) #2") << usbIds
            << true << true;
        // "COM12" is also the beginning of "COM123", so comparing the bare name as a substring
        // would wrongly match here.
        QTest::newRow("COM123 is not COM12") << SerialPortRecord { "COM12", com12, 0, 0 }
                                             << QStringLiteral("USB Serial Device (COM123)") << usbIds << false << true;
        QTest::newRow("hardware id without ids")
            << SerialPortRecord { "COM12", com12, 0, 0 } << ownName << QStringLiteral("ACPI\\PNP0501") << false << true;
        // The missing product id alone does not lead to the Ports class: the name is not a COM
        // name, and the matching hardware id goes unread.
        QTest::newRow("one id only, not a COM port")
            << SerialPortRecord { "ttyACM0", "/dev/ttyACM0", GLOB_Vid, 0 } << ownName << usbIds << false << false;
    }

    void findsPortsByIds()
    {
        QFETCH(SerialPortRecord, port);
        QFETCH(QString, friendlyName);
        QFETCH(QString, hardwareId);
        QFETCH(bool, matches);
        QFETCH(bool, readsPortsClass);
        auto enumerator = std::make_shared<ScriptedSerialPortEnumerator>();
        enumerator->addPort(port);
        enumerator->addPortsClassDevice({ friendlyName, hardwareId });
        USBSerialPort serial(enumerator);

        const QList<SerialPortRecord> found = serial.findPortsByVidPid(GLOB_Vid, GLOB_Pid);
        // QCOMPARE leaves the test function on a mismatch, so first() below is not reached with an
        // empty list.
        QCOMPARE(found.size(), matches ? 1 : 0);
        if (matches)
            QCOMPARE(found.first().systemLocation, port.systemLocation);
        // Checked for the negative rows as well: not finding a port must not by itself cause a
        // read of the Ports class.
        QCOMPARE(enumerator->portsClassReads() > 0, readsPortsClass);
    }

    void looksUpIdsByPortName()
    {
        auto enumerator = std::make_shared<ScriptedSerialPortEnumerator>();
        // The product id is missing from this entry, so the lookup must not settle for the vendor
        // id alone.
        enumerator->addPortsClassDevice(
            { QStringLiteral("USB Serial Device (COM7)"), QStringLiteral("USB\\VID_1A2B") });
        enumerator->addPortsClassDevice(
            { QStringLiteral("USB Serial Device (COM7)"), QStringLiteral("USB\\VID_8888&PID_CDC0&MI_00") });
        USBSerialPort serial(enumerator);
        quint16 vid = 0;
        quint16 pid = 0;
        // The first device of that name has no ids; the walk goes on to the next.
        QVERIFY(serial.lookupVidPidByPortName(QStringLiteral("COM7"), vid, pid));
        QCOMPARE(vid, GLOB_Vid);
        QCOMPARE(pid, GLOB_Pid);
        // Neither name has an entry. The variables still hold the ids found above, so the return
        // value is what tells failure.
        QVERIFY(!serial.lookupVidPidByPortName(QStringLiteral("COM8"), vid, pid));
        QVERIFY(!serial.lookupVidPidByPortName(QStringLiteral("ttyS0"), vid, pid));
    }

    void noPortNamesTheIds()
    {
        USBSerialPort serial(std::make_shared<ScriptedSerialPortEnumerator>());
        SignalLog log(serial);
        QVERIFY(!openBootloaderPort(serial));
        QVERIFY(!serial.isOpen());
        // The ids appear as four lower-case hex digits, although the constant is written 0xCDC0.
        QCOMPARE(log.events, QStringList(QStringLiteral("error: No port found with VID: 0x8888, PID: 0xcdc0")));

        // Installed while the port already exists: the text has to be looked up when the error is
        // raised, not when the port is built.
        ChineseCatalogue chinese;
        QVERIFY(chinese.isLoaded());
        QVERIFY(!openBootloaderPort(serial));
        QCOMPARE(log.events.last(), QStringLiteral("error: 未找到 VID: 0x8888, PID: 0xcdc0 的端口"));
    }

    // The cheap look at the USB devices before the full port listing; entries are "folder=vendor:product".
    void sysfsTellsWhetherTheIdsCanBeListed_data()
    {
        QTest::addColumn<QStringList>("devices");
        QTest::addColumn<bool>("expected");
        QTest::newRow("no devices") << QStringList() << false;
        // Another device comes with the wanted one, so a mismatch on one entry must not end the
        // search.
        QTest::newRow("the device") << QStringList { "usb1=1d6b:0002", "1-2=8888:cdc0" } << true;
        QTest::newRow("same vendor, other product") << QStringList { "1-2=8888:cdc1" } << false;
        QTest::newRow("other vendor, same product") << QStringList { "1-2=8889:cdc0" } << false;
        // In sysfs a name with a colon is an interface of a device, here of 1-2, and ids found
        // there must not count.
        QTest::newRow("ids only on an interface") << QStringList { "1-2:1.0=8888:cdc0" } << false;
        // "zz" is no hex number, and ":" yields two empty ids, so those files hold just a new
        // line. Both must be passed over as no match.
        QTest::newRow("unreadable ids") << QStringList { "1-2=zz:cdc0", "1-3=:" } << false;
    }

    void sysfsTellsWhetherTheIdsCanBeListed()
    {
        QFETCH(QStringList, devices);
        QFETCH(bool, expected);
        QTemporaryDir root;
        // Made before the loop, so that the row without devices tests an empty tree rather than a
        // missing one, which is checked at the end.
        QVERIFY(QDir(root.path()).mkpath(QStringLiteral("usb")));
        const QString usb = root.filePath(QStringLiteral("usb"));
        for (const QString &device : devices) {
            // Only the part after '=' is split at the colon, so a folder name may contain one:
            // "1-2:1.0=8888:cdc0" gives folder "1-2:1.0" and the ids "8888" and "cdc0".
            const QStringList ids = device.section(QLatin1Char('='), 1).split(QLatin1Char(':'));
            QVERIFY(writeUsbDevice(usb + QLatin1Char('/') + device.section(QLatin1Char('='), 0, 0), ids.value(0),
                                   ids.value(1)));
        }
        QCOMPARE(QtSerialPortEnumerator(usb).mayListUsbDevice(GLOB_Vid, GLOB_Pid), expected);
        // A kernel without USB has no such tree, and no port with USB ids either.
        QVERIFY(!QtSerialPortEnumerator(root.filePath(QStringLiteral("none"))).mayListUsbDevice(GLOB_Vid, GLOB_Pid));
    }

    // The ids are read again only when the listing changed, or for other ids: a device switched into its
    // bootloader comes back under the same name, as a new entry, and is found on the next look.
    void sysfsIdsAreReadAgainWhenTheListingChanged()
    {
        QTemporaryDir root;
        const QString usb = root.filePath(QStringLiteral("usb"));
        const QString device = usb + QStringLiteral("/1-2");
        QVERIFY(writeUsbDevice(device, QStringLiteral("31b2"), QStringLiteral("0111")));
        QtSerialPortEnumerator enumerator(usb);
        // Three looks at the same listing with alternating ids: an answer kept for one pair must
        // not be given for the other.
        QVERIFY(!enumerator.mayListUsbDevice(GLOB_Vid, GLOB_Pid));
        QVERIFY(enumerator.mayListUsbDevice(0x31B2, 0x0111));
        QVERIFY(!enumerator.mayListUsbDevice(GLOB_Vid, GLOB_Pid));

        // Made beside the old one and then put in its place, so that it cannot reuse the old entry's inode.
        QVERIFY(writeUsbDevice(usb + QStringLiteral("/next"), QStringLiteral("8888"), QStringLiteral("cdc0")));
        // The old folder has to go first, because QDir::rename does not replace an existing entry.
        QVERIFY(QDir(device).removeRecursively());
        QVERIFY(QDir(usb).rename(QStringLiteral("next"), QStringLiteral("1-2")));
        QVERIFY(enumerator.mayListUsbDevice(GLOB_Vid, GLOB_Pid));

        // Under an unchanged listing the ids are not read again: the kernel never changes them in place.
        QVERIFY(writeUsbDevice(device, QStringLiteral("31b2"), QStringLiteral("0111")));
        // The files now hold 31b2 and 0111, so a true answer shows that the earlier result was
        // kept.
        QVERIFY(enumerator.mayListUsbDevice(GLOB_Vid, GLOB_Pid));

        // Removing the entry changes the listing, so the kept answer must be dropped.
        QVERIFY(QDir(device).removeRecursively());
        QVERIFY(!enumerator.mayListUsbDevice(GLOB_Vid, GLOB_Pid));
    }

    void mapsPortErrorsToTexts_data()
    {
        QTest::addColumn<QSerialPort::SerialPortError>("error");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("chinese");
        QTest::newRow("not found") << QSerialPort::DeviceNotFoundError << "Device not found"
                                   << "未找到设备";
        QTest::newRow("permission") << QSerialPort::PermissionError << "Permission denied"
                                    << "权限不足";
        QTest::newRow("open") << QSerialPort::OpenError << "Device is already open"
                              << "设备已打开";
        QTest::newRow("resource") << QSerialPort::ResourceError << "Device was disconnected"
                                  << "设备已断开连接";
        QTest::newRow("not open") << QSerialPort::NotOpenError << "Device is not open"
                                  << "设备未打开";
    }

    void mapsPortErrorsToTexts()
    {
        QFETCH(QSerialPort::SerialPortError, error);
        QFETCH(QString, english);
        QFETCH(QString, chinese);
        USBSerialPort serial(std::make_shared<ScriptedSerialPortEnumerator>());
        QSignalSpy errors(&serial, &USBSerialPort::errorOccurred);
        // handleError is called directly on a port that was never opened, which tests the texts
        // without provoking real errors. No catalogue is installed yet, so this one comes out in
        // English.
        serial.handleError(error);
        {
            // The block limits the catalogue to this one call, and its end restores the
            // untranslated texts.
            ChineseCatalogue catalogue;
            QVERIFY(catalogue.isLoaded());
            serial.handleError(error);
        }
        // The wait's own time-out is no failure of the port.
        serial.handleError(QSerialPort::TimeoutError);
        serial.handleError(QSerialPort::NoError);
        // Two signals for four calls: the time-out and NoError must have emitted nothing.
        QCOMPARE(errors.size(), 2);
        QCOMPARE(errors.at(0).at(0).toString(), english);
        QCOMPARE(errors.at(1).at(0).toString(), chinese);
    }

    void closedPortRefusesWritesAndReads()
    {
        USBSerialPort serial(std::make_shared<ScriptedSerialPortEnumerator>());
        SignalLog log(serial);
        QCOMPARE(serial.sendData("ping"), qint64(-1));
        QCOMPARE(log.events, QStringList(QStringLiteral("error: Port is not open")));
        // Starts at a value of its own, so the comparison below passes only if the read really
        // sets the status.
        int status = -1;
        QVERIFY(serial.readResponse(100, 1, &status).isEmpty());
        QCOMPARE(status, int(USBSerialPort::ReadNotOpen));
        // The status pointer is optional, and a null one must be accepted.
        QVERIFY(serial.readResponse(100, 1, nullptr).isEmpty());
    }

    void openFailureGivesTheMappedThenThePortText()
    {
        QTemporaryDir dir;
        // The file is never created, so the search by ids succeeds and the failure comes from
        // opening the path.
        USBSerialPort serial(listing(dir.filePath(QStringLiteral("ttyGone"))));
        SignalLog log(serial);
        QVERIFY(!openBootloaderPort(serial));
        QVERIFY(!serial.isOpen());
        // Two errors are expected, the mapped text first and then the port's own. The wording of
        // the second is not fixed here; it only has to differ from the first.
        QCOMPARE(log.events.size(), 2);
        QCOMPARE(log.events.first(), QStringLiteral("error: Device not found"));
        QVERIFY(log.events.last() != log.events.first());
    }

    void opensWritesReadsAndReopens()
    {
        PtyPeer peer;
        QVERIFY(peer.open());
        peer.setResponder(answerLines);
        {
            USBSerialPort serial(listing(peer.slavePath()));
            SignalLog log(serial);
            QVERIFY(openBootloaderPort(serial));
            QVERIFY(serial.isOpen());
            QCOMPARE(serial.sendData("ping\n"), qint64(5));
            int status = -1;
            // The minimum of 8 is the full length of "OK:ping\n", so the read cannot return with
            // part of the answer.
            QCOMPARE(serial.readResponse(5000, 8, &status), QByteArray("OK:ping\n"));
            QCOMPARE(status, int(USBSerialPort::ReadDone));
            QCOMPARE(peer.received(), QByteArray("ping\n"));

            // Opening an open port closes it first, which puts "closed" between the two "opened"
            // entries.
            QVERIFY(openBootloaderPort(serial));
            QCOMPARE(log.events, QStringList({ "opened", "closed", "opened" }));
            QCOMPARE(serial.sendData("again\n"), qint64(6));
            QCOMPARE(serial.readResponse(5000, 9, &status), QByteArray("OK:again\n"));

            // portOpened also reports closing, with false as its argument. The second closePort
            // finds the port closed and must stay silent, hence one signal for two calls.
            QSignalSpy closed(&serial, &USBSerialPort::portOpened);
            serial.closePort();
            serial.closePort();
            QCOMPARE(closed.size(), 1);
        }
        // Destruction closes an open port and says so.
        auto serial = std::make_unique<USBSerialPort>(listing(peer.slavePath()));
        QVERIFY(openBootloaderPort(*serial));
        // The spy outlives the port and keeps what it recorded, so the signal sent during
        // destruction can be read after the reset.
        QSignalSpy finalClose(serial.get(), &USBSerialPort::portOpened);
        serial.reset();
        QCOMPARE(finalClose.size(), 1);
        QCOMPARE(finalClose.first().first().toBool(), false);
    }

    // The read waits for a late answer and gathers pieces until it has the minimum, then returns without
    // waiting for what comes later; at the time-out it returns what it has. It waits on the port alone: an event
    // that falls due meanwhile runs after it.
    void readsWithMinimumAndTimeOut_data()
    {
        QTest::addColumn<PtyPeer::ReplyTiming>("timing");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("minBytes");
        QTest::addColumn<int>("timeoutMs");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<int>("status");
        QTest::newRow("late answer") << PtyPeer::ReplyTiming::late(50) << QByteArray("A") << 1 << 5000
                                     << QByteArray("A") << int(USBSerialPort::ReadDone);
        // The six bytes come as three pieces of two, so the read has to wait again after the first
        // and the second to reach its minimum.
        QTest::newRow("answer in pieces") << PtyPeer::ReplyTiming::chunked(2, 20) << QByteArray("ABCDEF") << 6 << 5000
                                          << QByteArray("ABCDEF") << int(USBSerialPort::ReadDone);
        // The rest comes well within the time-out, so a read that went on past its minimum would have it too.
        QTest::newRow("minimum before the rest") << PtyPeer::ReplyTiming::chunked(2, 10000) << QByteArray("ABCD") << 2
                                                 << 30000 << QByteArray("AB") << int(USBSerialPort::ReadDone);
        // One byte of the wanted two still counts as ReadDone; callers who need the minimum must
        // check the size themselves. ReadTimedOut is kept for a read that got nothing, as in the
        // next row.
        QTest::newRow("short answer at the time-out") << PtyPeer::ReplyTiming::atOnce() << QByteArray("A") << 2 << 50
                                                      << QByteArray("A") << int(USBSerialPort::ReadDone);
        QTest::newRow("no answer") << PtyPeer::ReplyTiming::silent() << QByteArray() << 1 << 50 << QByteArray()
                                   << int(USBSerialPort::ReadTimedOut);
    }

    void readsWithMinimumAndTimeOut()
    {
        QFETCH(PtyPeer::ReplyTiming, timing);
        QFETCH(QByteArray, answer);
        QFETCH(int, minBytes);
        QFETCH(int, timeoutMs);
        QFETCH(QByteArray, expected);
        QFETCH(int, status);
        PtyPeer peer;
        QVERIFY(peer.open());
        // Any request is consumed whole and gets the same answer; the reply timing set below
        // decides when and in what pieces it arrives.
        peer.setResponder([answer](QByteArray &pending) {
            pending.clear();
            return answer;
        });
        peer.setReplyTiming(timing);
        USBSerialPort serial(listing(peer.slavePath()));
        QVERIFY(openBootloaderPort(serial));
        QSignalSpy errors(&serial, &USBSerialPort::errorOccurred);

        QCOMPARE(serial.sendData("?"), qint64(1));
        bool ran = false;
        // A timer of zero is due as soon as an event loop runs, so it would fire during the read
        // if the read ran one.
        QTimer::singleShot(0, &serial, [&] { ran = true; });
        int got = -1;
        QCOMPARE(serial.readResponse(timeoutMs, minBytes, &got), expected);
        QCOMPARE(got, status);
        QVERIFY(!ran);
        // Running into the time-out is a normal end of a read: it must neither raise an error nor
        // close the port.
        QVERIFY(errors.isEmpty());
        QVERIFY(serial.isOpen());
        // Shows that the timer was really pending, since otherwise the check that it had not run
        // would prove nothing.
        QVERIFY(waitUntil([&] { return ran; }));
    }

    // A hung-up pty stands for an unplugged device: the port closes, then says it was disconnected.
    void unpluggedDeviceClosesThePort_data()
    {
        QTest::addColumn<bool>("duringRead");
        QTest::newRow("idle") << false;
        QTest::newRow("during a read") << true;
    }

    void unpluggedDeviceClosesThePort()
    {
        QFETCH(bool, duringRead);
        PtyPeer peer;
        QVERIFY(peer.open());
        USBSerialPort serial(listing(peer.slavePath()));
        QVERIFY(openBootloaderPort(serial));
        // Created after the open, so the list starts with what the hang-up causes and has no
        // "opened" entry.
        SignalLog log(serial);

        peer.hangUp();
        if (duringRead) {
            int status = -1;
            // The read itself has to notice the loss and report ReadNotOpen; a mere lack of data
            // would give ReadTimedOut.
            QVERIFY(serial.readResponse(3000, 1, &status).isEmpty());
            QCOMPARE(status, int(USBSerialPort::ReadNotOpen));
        } else {
            // With no read running, the port must find out by itself while the wait lets events
            // through.
            QVERIFY(waitUntil([&] { return !serial.isOpen(); }, 3000));
        }
        // The port is already closed when the error arrives, so a handler of the error finds
        // isOpen false.
        QCOMPARE(log.events, QStringList({ "closed", "error: Device was disconnected" }));

        QCOMPARE(serial.sendData("x"), qint64(-1));
        QCOMPARE(log.events.last(), QStringLiteral("error: Port is not open"));
        int status = -1;
        serial.readResponse(100, 1, &status);
        QCOMPARE(status, int(USBSerialPort::ReadNotOpen));
    }

    // Only a hung-up device counts as unplugged; any other read error leaves the port open.
    void readErrorOfAPresentDeviceKeepsThePortOpen()
    {
        PtyPeer peer;
        QVERIFY(peer.open());
        USBSerialPort serial(listing(peer.slavePath()));
        QVERIFY(openBootloaderPort(serial));
        SignalLog log(serial);
        // The error is injected by hand while the peer is still connected, so the port cannot go
        // by the error code alone and has to tell this case from an unplugged device.
        serial.handleError(QSerialPort::ReadError);
        QVERIFY(serial.isOpen());
        QCOMPARE(log.events.size(), 1);
        QVERIFY(log.events.first() != QStringLiteral("error: Device was disconnected"));
    }

    void readyReadSlotEmitsWhatArrived()
    {
        PtyPeer peer;
        QVERIFY(peer.open());
        USBSerialPort serial(listing(peer.slavePath()));
        QVERIFY(openBootloaderPort(serial));
        QByteArray collected;
        // Appends, because the five bytes may arrive in more than one piece.
        connect(&serial, &USBSerialPort::dataReceived, this, [&](const QByteArray &data) { collected += data; });
        peer.send("hello");
        QVERIFY(waitUntil(
            [&] {
                // Each poll calls the slot directly, so a poll before the data has arrived must do
                // no harm.
                serial.handleReadyRead();
                return collected == "hello";
            },
            3000));
    }
};

// The include that follows brings in the meta-object code for the Q_OBJECT class, which is defined
// in a source file rather than a header, so it has to come after the class.
HALVORIS_TEST_CLASS(TestUsbSerialPort)
#include "tst_usbserialport.moc"
