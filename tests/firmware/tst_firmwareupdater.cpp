/*
 * Checks the firmware upgrade end to end against simulated devices, and its packet builders on
 * their own. A run test sets up a serial bootloader and usually an earphone on the HID bus, hands
 * the updater the bootloader's port enumerator and calls runUpgrade, which starts the run on a
 * worker thread and collects its signals into an Outcome. The test then compares that Outcome with
 * what the simulators recorded: steps, packets, image, switches. The updater and the HID bus are
 * single instances shared by the tests, so init() sets the timings before each row and cleanup()
 * empties the bus and drops the enumerator after it.
 */
#include "Crc32.h"
#include "FirmwareUpdater.h"
#include "SimHidBus.h"
#include "SimRegisterDongle.h"
#include "SimSerialBootloader.h"
#include "SimUsbPlaces.h"
#include "TestRegistry.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <functional>
#include <optional>
#include <stdexcept>

using Step = SimSerialBootloader::Step;
using Fault = SimSerialBootloader::Fault;

// Lets the two enums be column types of a test table and be read back with QFETCH. The macro has
// to stand at global scope, so it comes before the unnamed namespace.
Q_DECLARE_METATYPE(Step)
Q_DECLARE_METATYPE(Fault)

namespace {

// Bounds the wait for the worker thread: a run still going after this long leaves Outcome::ended
// false, which the tests check first.
constexpr int RUN_LIMIT_MS = 30000;
// The cap init() puts on the updater's reply time-outs. It is 50 times the quiet one below, so
// that a command the simulator does answer is not timed out on a slow machine.
constexpr int REPLY_CAP_MS = 1000;
// Only for a command nothing answers: its time-out is what the row checks.
constexpr int QUIET_REPLY_CAP_MS = 20;

// An image of `size` bytes with a recognisable pattern; byte 15 chooses the address base.
QByteArray makeImage(int size, bool highBase)
{
    // Left uninitialised because the loop writes every byte; with size 0 it writes none and the
    // image is empty.
    QByteArray image(size, Qt::Uninitialized);
    // i * 7 alone repeats every 256 bytes, which would make all 1024-byte pages equal. The i / 251
    // term shifts them: byte 0 is 0 and byte 1024 is (7168 + 4) & 0xFF = 4, so swapped or repeated
    // pages show up in a comparison.
    for (int i = 0; i < size; ++i)
        image[i] = char((i * 7 + i / 251) & 0xFF);
    // The tests also ask for images of 0 and 15 bytes, which have no byte 15 to set.
    if (size >= 16)
        image[15] = highBase ? '1' : '0';
    return image;
}

// What one run reported, recorded as the signals came.
struct Outcome
{
    // The text of each status with the number sent along with it.
    QList<QPair<QString, int>> statuses;
    QStringList errors;
    // A list rather than one flag, so that a run that reports its end twice, or a refused second
    // run, can be seen.
    QList<bool> finished;
    // Packets done and packets in total, in the order reported.
    QList<QPair<qlonglong, qlonglong>> progress;
    bool ended = false;
};

// A register-protocol earphone running its application, plugged in; onSwitch runs when it takes the switch.
std::shared_ptr<SimRegisterDongle> plugApplication(quint16 productId, int interfaceNumber,
                                                   std::function<void()> onSwitch = nullptr, bool answers = true)
{
    // With answers false the earphone still takes the switch and the hook still runs; only its
    // reply is missing.
    auto application = std::make_shared<SimRegisterDongle>(productId, interfaceNumber);
    application->setAnswersSwitch(answers);
    // Switched, the earphone leaves the bus as its application; its bootloader comes where it was plugged in.
    const std::weak_ptr<SimRegisterDongle> unit = application;
    // The unit keeps this hook, so the hook holds it weakly: a shared pointer here would make the
    // unit own itself and never be freed.
    application->setSwitchHook([unit, onSwitch] {
        if (const std::shared_ptr<SimRegisterDongle> leaving = unit.lock())
            SimHidBus::instance().unplug(leaving);
        // Comes after the unplugging, so a bootloader port that onSwitch makes appear comes once
        // the earphone has left the bus. An empty std::function would throw when called, hence the
        // test.
        if (onSwitch)
            onSwitch();
    });
    SimHidBus::instance().plug(application);
    return application;
}

// A target for an earphone still running its application. With the default empty path no node is
// named, and the updater has to choose the unit by product id and interface.
FirmwareUpdater::RunTarget switchTarget(quint16 productId, int interfaceNumber = 2, const QString &path = {})
{
    FirmwareUpdater::RunTarget target;
    target.productId = productId;
    target.interfaceNumber = interfaceNumber;
    target.path = path.toLocal8Bit();
    return target;
}

// A target for an earphone already in its bootloader. Only the port is set; without a product id
// the run sends no HID switch.
FirmwareUpdater::RunTarget waitingAt(const QString &port)
{
    FirmwareUpdater::RunTarget target;
    target.port = port;
    return target;
}

// Runs startUpgrade on a thread of its own, as the program does, and waits for it: for the target, else for the
// earphone at the first bootloader port.
Outcome runUpgrade(const QString &path, const std::optional<FirmwareUpdater::RunTarget> &target = std::nullopt)
{
    FirmwareUpdater &updater = FirmwareUpdater::instance();
    // The spies are connected before the thread starts, so no early signal is missed. They record
    // directly on the emitting thread, and their lists are read only after the wait below.
    QSignalSpy statuses(&updater, &FirmwareUpdater::statusMessage);
    QSignalSpy errors(&updater, &FirmwareUpdater::errorOccurred);
    QSignalSpy finished(&updater, &FirmwareUpdater::upgradeFinished);
    QSignalSpy progress(&updater, &FirmwareUpdater::progressUpdated);
    // Path and target are captured by value, so the thread does not depend on the caller's
    // arguments; the updater is the shared instance and can go by reference.
    std::unique_ptr<QThread> worker(QThread::create([&updater, path, target] {
        if (target)
            updater.startUpgrade(path, *target);
        else
            updater.startUpgrade(path);
    }));
    worker->start();
    Outcome outcome;
    outcome.ended = worker->wait(RUN_LIMIT_MS);
    for (const QList<QVariant> &args : statuses)
        outcome.statuses << qMakePair(args.at(0).toString(), args.at(1).toInt());
    for (const QList<QVariant> &args : errors)
        outcome.errors << args.at(0).toString();
    for (const QList<QVariant> &args : finished)
        outcome.finished << args.at(0).toBool();
    for (const QList<QVariant> &args : progress)
        outcome.progress << qMakePair(args.at(0).toLongLong(), args.at(1).toLongLong());
    return outcome;
}

} // namespace

// QTest calls the private slots in turn, with init() and cleanup() around each row of a slot that
// has a _data table. A row can therefore change timings, enumerator and bus without passing the
// change on to the next.
class TestFirmwareUpdater : public QObject
{
    Q_OBJECT

private:
    // Returns the path of a new file holding the image, or an empty string if it could not be
    // opened or fully written. The counter gives each image its own name, starting at image1.bin,
    // and the file is closed on return, so its bytes are flushed before a run opens it.
    QString writeImage(const QByteArray &image)
    {
        const QString path = m_dir.filePath(QStringLiteral("image%1.bin").arg(++m_files));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(image) != image.size())
            return QString();
        return path;
    }

    // Removed with its files when the test object is destroyed.
    QTemporaryDir m_dir;
    int m_files = 0;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Serves the whole class; cleanupTestCase() takes it out again, so the simulated places do
        // not reach beyond these tests.
        UsbPlaces::install(&SimUsbPlaces::instance());
    }

    void cleanupTestCase() { UsbPlaces::install(nullptr); }

    void init()
    {
        // Set afresh for each row because some tests lower the reply cap in the middle of a run.
        // The fixed pauses are zero, as the simulators need no time to settle.
        FirmwareUpdater::Timings timings;
        timings.switchSettleMs = 0;
        timings.beforeStopMs = 0;
        timings.afterResetMs = 0;
        timings.replyTimeoutCapMs = REPLY_CAP_MS;
        // A switched earphone whose bootloader never shows up is waited for this long.
        timings.bootloaderWaitMs = 300;
        FirmwareUpdater::instance().setTimings(timings);
    }

    void cleanup()
    {
        // Units that were not switched are still plugged in here; left on the bus, they could be
        // found by the next test's run.
        SimHidBus::instance().reset();
        // The enumerator came from a loader local to the test function, which has returned by now.
        FirmwareUpdater::instance().setPortEnumerator(nullptr);
        QVERIFY(!FirmwareUpdater::instance().isUpgrading());
    }

    // The two variants give different results for the same nine bytes. The bootloader's starts at
    // 0 and inverts nothing, so empty input gives 0.
    void crcMatchesKnownValues()
    {
        QCOMPARE(Crc32::standard(QByteArray("123456789")), 0xCBF43926u);
        QCOMPARE(Crc32::bootloader(QByteArray("123456789")), 0x2DFD2D88u);
        QCOMPARE(Crc32::bootloader(QByteArray()), 0u);
    }

    void headerPacketLayout()
    {
        // The packet must carry these 16 bytes and nothing of the "body" appended below. After the
        // mark 0x69 and the length word come three address bytes, low byte first: 00 80 00 is
        // 0x8000. The CRC's four bytes close the packet.
        const QByteArray head = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f");
        // Length 16 with type 7 reads 0xE010; the CRC starts at 0 and is not inverted.
        QCOMPARE(FirmwareUpdater::buildHeaderPacket(0x8000, head + "body"),
                 QByteArray::fromHex("6910e0008000") + head + QByteArray::fromHex("451eb56f"));
    }

    // A packet that opens a group has the mode as its type, the others have 7. The rows pin down
    // both sides of a group's edge: in mode 1, packets 0, 32 and 64 open one and 31 does not,
    // while in mode 2 packet 32 is still inside a group and 64 opens the next.
    void packetTypeFollowsModeGroups_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("type");
        QTest::newRow("mode 1, packet 0") << 1 << 0 << 1;
        QTest::newRow("mode 1, packet 1") << 1 << 1 << 7;
        QTest::newRow("mode 1, packet 31") << 1 << 31 << 7;
        QTest::newRow("mode 1, packet 32") << 1 << 32 << 1;
        QTest::newRow("mode 1, packet 64") << 1 << 64 << 1;
        QTest::newRow("mode 0, packet 4") << 0 << 4 << 0;
        QTest::newRow("mode 0, packet 5") << 0 << 5 << 7;
        QTest::newRow("mode 2, packet 32") << 2 << 32 << 7;
        QTest::newRow("mode 2, packet 64") << 2 << 64 << 2;
    }

    void packetTypeFollowsModeGroups()
    {
        QFETCH(int, mode);
        QFETCH(int, index);
        QFETCH(int, type);
        // Large enough for packet 64 to be a full one: it ends at 65 * 1024 = 66560, below the
        // 71680 bytes here.
        const QByteArray image = makeImage(70 * 1024, false);
        const QByteArray packet = FirmwareUpdater::buildDataPacket(mode, index, 0, image);
        // Bytes 1 and 2 hold one 16-bit word, low byte first, with the type in its top three bits.
        QCOMPARE(quint8(packet.at(2)) >> 5, type);
        // The mask removes the type from the length: for type 7 and 1024 bytes, byte 2 is 0xE4,
        // and 0xE4 & 0x1F = 4 gives 4 << 8 = 1024. Packet 0 is 16 bytes shorter because the
        // image's first 16 bytes travel in the header packet.
        QCOMPARE(quint8(packet.at(1)) | (quint8(packet.at(2)) & 0x1F) << 8, index == 0 ? 1008 : 1024);
    }

    // Sizes on both sides of the edges. Packets follow the image's 1024-byte pages, not the body's
    // length: 2048 + 16 bytes make a third packet of 16, although the body without its header is
    // just 2048 bytes long.
    void dataPacketsCoverTheBody_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("highBase");
        QTest::addColumn<int>("packets");
        QTest::addColumn<int>("lastLength");
        QTest::newRow("header only") << 16 << false << 0 << 0;
        QTest::newRow("one byte of body") << 17 << false << 1 << 1;
        QTest::newRow("one page") << 1024 << false << 1 << 1008;
        QTest::newRow("two pages") << 2048 << true << 2 << 1024;
        QTest::newRow("pages and one byte") << 2049 << false << 3 << 1;
        QTest::newRow("pages and sixteen bytes") << 2048 + 16 << true << 3 << 16;
    }

    void dataPacketsCoverTheBody()
    {
        QFETCH(int, size);
        QFETCH(bool, highBase);
        QFETCH(int, packets);
        QFETCH(int, lastLength);
        const QByteArray image = makeImage(size, highBase);
        const quint32 base = FirmwareUpdater::addressBase(image);
        QCOMPARE(base, highBase ? 0x8000u : 0u);
        QCOMPARE(FirmwareUpdater::dataPacketCount(size), packets);

        QByteArray body;
        for (int k = 0; k < packets; ++k) {
            const QByteArray packet = FirmwareUpdater::buildDataPacket(1, k, base, image);
            const int length = quint8(packet.at(1)) | (quint8(packet.at(2)) & 0x1F) << 8;
            // Three address bytes, low byte first.
            const quint32 address = quint8(packet.at(3)) | quint8(packet.at(4)) << 8 | quint8(packet.at(5)) << 16;
            QCOMPARE(packet.at(0), char(0x69));
            // Six bytes before the data and four of CRC after it.
            QCOMPARE(packet.size(), 10 + length);
            // Addresses count from the start of the image, header included. With base 0x8000,
            // packet 0 goes to 0x8010 and packet 1 to 0x8400.
            QCOMPARE(address, base + quint32(k == 0 ? 16 : k * 1024));
            // The CRC covers the six leading bytes and the data, and is stored low byte first.
            // Each byte is widened to quint32 before its shift, since a quint8 would become a
            // signed int and 0x80 or more shifted by 24 would not fit.
            QCOMPARE(Crc32::bootloader(packet.constData(), 6 + length),
                     quint32(quint8(packet.at(6 + length))) | quint32(quint8(packet.at(7 + length))) << 8
                         | quint32(quint8(packet.at(8 + length))) << 16 | quint32(quint8(packet.at(9 + length))) << 24);
            if (k == packets - 1)
                QCOMPARE(length, lastLength);
            body += packet.mid(6, length);
        }
        // The joined data must be the image from byte 16 on, which rules out gaps, overlaps and a
        // wrong order between packets.
        QCOMPARE(body, image.mid(16));
    }

    void upgradeWritesTheImage_data()
    {
        QTest::addColumn<bool>("highBase");
        QTest::newRow("base 0") << false;
        QTest::newRow("base 0x8000") << true;
    }

    // 33 pages and 5 bytes: packet 32 starts a new group and the last carries the 5 bytes.
    void upgradeWritesTheImage()
    {
        QFETCH(bool, highBase);
        SimSerialBootloader loader;
        QVERIFY(loader.open());
        loader.setPresent(true);
        FirmwareUpdater &updater = FirmwareUpdater::instance();
        updater.setPortEnumerator(loader.ports());
        // A run for the earphone waiting at its port: a running one's HID interface must be left alone.
        const auto application = plugApplication(0x0111, 2);
        // Stays -1 if the hook never sees packet 1, so the check for 0 below also proves that the
        // question was asked.
        std::atomic_int presentDuringRun { -1 };
        // Asked while the run holds the port, the updater must say that no bootloader is present;
        // after the run the same call must say yes.
        loader.setPacketHook([&](int index) {
            if (index == 1)
                presentDuringRun = updater.isBootloaderPresent() ? 1 : 0;
        });

        const QByteArray image = makeImage(33 * 1024 + 5, highBase);
        const Outcome outcome = runUpgrade(writeImage(image), waitingAt(loader.portPath()));
        QVERIFY(outcome.ended);
        QCOMPARE(outcome.errors, QStringList());
        QCOMPARE(outcome.finished, QList<bool>() << true);
        QCOMPARE(loader.problems(), QStringList());
        QCOMPARE(loader.image(), image);
        QCOMPARE(loader.addressBase(), highBase ? 0x8000u : 0u);

        std::vector<Step> expected { Step::Handshake, Step::ChipId, Step::SetParameters, Step::SwitchClock,
                                     Step::StartProgramming };
        // 33 * 1024 + 5 bytes make 34 data packets. The header packet follows only after the last
        // of them, so a run broken off during the data has not written the header.
        expected.insert(expected.end(), 34, Step::DataPacket);
        expected.insert(expected.end(), { Step::HeaderPacket, Step::Stop, Step::Reset });
        QVERIFY(loader.steps() == expected);
        const std::vector<int> types = loader.packetTypes();
        for (int k = 0; k < int(types.size()); ++k)
            QCOMPARE(types[size_t(k)], k == 0 || k == 32 ? 1 : 7);

        // Progress counts the data packets only, from 0 of 34 to 34 of 34; the header packet does
        // not add to the total.
        QCOMPARE(outcome.progress.first(), qMakePair(qlonglong(0), qlonglong(34)));
        QCOMPARE(outcome.progress.last(), qMakePair(qlonglong(34), qlonglong(34)));
        QCOMPARE(outcome.statuses.last(), qMakePair(QStringLiteral("固件升级成功！"), 1));
        // The plugged earphone has ids a switch could go to, yet nothing may be written to it,
        // since the target names only a port.
        QCOMPARE(application->writeCount(), 0);
        QCOMPARE(int(presentDuringRun), 0);
        QVERIFY(updater.isBootloaderPresent());
    }

    // stepsSeen counts the commands the simulator received, the failing one included. Five come
    // before the data, so packet 1 is the seventh; the 3 KB image has three packets, which makes
    // the header ninth, the stop tenth and the reset eleventh.
    void refusalEndsTheRun_data()
    {
        QTest::addColumn<Step>("step");
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("stepsSeen");
        // The status shown just before the command nothing answers, from which the rig waits briefly; empty: none
        // (the reset follows the answered stop with no status in between).
        QTest::addColumn<QString>("quietFrom");
        QTest::newRow("handshake refused") << Step::Handshake << Fault::Refuse << "握手失败" << 1 << QString();
        QTest::newRow("handshake unanswered") << Step::Handshake << Fault::Silent << "握手失败" << 1 << "设备握手...";
        QTest::newRow("device gone at handshake") << Step::Handshake << Fault::HangUp << "握手失败" << 1 << QString();
        QTest::newRow("chip id unanswered")
            << Step::ChipId << Fault::Silent << "读取芯片信息失败" << 2 << "读取芯片信息...";
        QTest::newRow("parameters refused") << Step::SetParameters << Fault::Refuse << "设置参数失败" << 3 << QString();
        QTest::newRow("clock refused") << Step::SwitchClock << Fault::Refuse << "切换时钟失败" << 4 << QString();
        QTest::newRow("programming refused")
            << Step::StartProgramming << Fault::Refuse << "启动烧录失败" << 5 << QString();
        QTest::newRow("packet 1 refused")
            << Step::DataPacket << Fault::Refuse << "第 1 包数据未收到确认" << 7 << QString();
        QTest::newRow("device gone at packet 1")
            << Step::DataPacket << Fault::HangUp << "第 1 包数据未收到确认" << 7 << QString();
        QTest::newRow("header refused") << Step::HeaderPacket << Fault::Refuse << "固件头数据未收到确认" << 9
                                        << QString();
        QTest::newRow("stop refused") << Step::Stop << Fault::Refuse << "停止命令失败" << 10 << QString();
        QTest::newRow("reset unanswered") << Step::Reset << Fault::Silent << "复位命令失败" << 11 << QString();
    }

    void refusalEndsTheRun()
    {
        QFETCH(Step, step);
        QFETCH(Fault, fault);
        QFETCH(QString, error);
        QFETCH(int, stepsSeen);
        QFETCH(QString, quietFrom);
        SimSerialBootloader loader;
        QVERIFY(loader.open());
        loader.setPresent(true);
        // Only data packets repeat, so only they need an index: packet 0 is accepted and the fault
        // strikes at packet 1.
        loader.setFault(step, fault, step == Step::DataPacket ? 1 : -1);
        FirmwareUpdater &updater = FirmwareUpdater::instance();
        updater.setPortEnumerator(loader.ports());
        // Runs on the upgrade's thread, after the last answered command; init() restores the cap.
        QObject quietGuard;
        // Must be a direct connection: quietGuard belongs to the main thread, which is blocked in
        // runUpgrade, so a queued call would not run until the run was over. As a direct one it
        // lowers the cap before the next command is sent. When quietGuard goes out of scope the
        // connection ends with it, and the shared updater does not keep this lambda.
        connect(
            &updater, &FirmwareUpdater::statusMessage, &quietGuard,
            [&updater, quietFrom](const QString &text) {
                if (quietFrom.isEmpty() || text != quietFrom)
                    return;
                // Starts from the current timings so that only the cap changes.
                FirmwareUpdater::Timings timings = updater.timings();
                timings.replyTimeoutCapMs = QUIET_REPLY_CAP_MS;
                updater.setTimings(timings);
            },
            Qt::DirectConnection);

        const Outcome outcome = runUpgrade(writeImage(makeImage(3 * 1024, false)));
        QVERIFY(outcome.ended);
        // Exactly one error and one end are allowed: a failure must not be reported again by a
        // later stage.
        QCOMPARE(outcome.errors, QStringList() << error);
        QCOMPARE(outcome.finished, QList<bool>() << false);
        QCOMPARE(int(loader.steps().size()), stepsSeen);
        // The lock is free again and the port was given back.
        if (fault != Fault::HangUp)
            QVERIFY(updater.isBootloaderPresent());
    }

    // The 8 KB image has data packets 0 to 7. The packet being handled when the cancel comes still
    // counts as sent: cancelling at 2 leaves 3 sent, and at 7 all 8, with the header still to come
    // and not written.
    void cancelEndsTheRunQuietly_data()
    {
        QTest::addColumn<int>("cancelAt"); // data packet index; -1: during the HID switch
        QTest::addColumn<int>("packetsSent");
        QTest::newRow("before the commands") << -1 << 0;
        QTest::newRow("during the data") << 2 << 3;
        QTest::newRow("before the header") << 7 << 8;
    }

    void cancelEndsTheRunQuietly()
    {
        QFETCH(int, cancelAt);
        QFETCH(int, packetsSent);
        SimSerialBootloader loader;
        QVERIFY(loader.open());
        FirmwareUpdater &updater = FirmwareUpdater::instance();
        updater.setPortEnumerator(loader.ports());
        // The bootloader appears only once the switch is taken, and before the cancel. In the -1
        // row it is thus the cancel that ends the run, not a missing port, which would have given
        // an error.
        plugApplication(0x0111, 2, [&loader, &updater, cancelAt] {
            loader.setPresent(true);
            if (cancelAt < 0)
                updater.cancelUpgrade();
        });
        loader.setPacketHook([&updater, cancelAt](int index) {
            if (index == cancelAt)
                updater.cancelUpgrade();
        });

        const Outcome outcome = runUpgrade(writeImage(makeImage(8 * 1024, false)), switchTarget(0x0111));
        QVERIFY(outcome.ended);
        // A cancelled run ends with finished(false) and a status, but without an error.
        QCOMPARE(outcome.errors, QStringList());
        QCOMPARE(outcome.finished, QList<bool>() << false);
        QCOMPARE(outcome.statuses.last(), qMakePair(QStringLiteral("升级已取消"), 1));
        QCOMPARE(loader.count(Step::Handshake), cancelAt < 0 ? 0 : 1);
        QCOMPARE(loader.count(Step::DataPacket), packetsSent);
        QCOMPARE(loader.count(Step::HeaderPacket), 0);
        QVERIFY(updater.isBootloaderPresent());
    }

    void exceptionEndsTheRunAndFreesThePort_data()
    {
        QTest::addColumn<bool>("standard");
        QTest::addColumn<QString>("error");
        QTest::newRow("standard exception") << true << "升级过程发生异常: boom";
        QTest::newRow("other exception") << false << "升级过程发生未知异常";
    }

    // Thrown by a receiver while the run holds the port and its lock.
    void exceptionEndsTheRunAndFreesThePort()
    {
        QFETCH(bool, standard);
        QFETCH(QString, error);
        SimSerialBootloader loader;
        QVERIFY(loader.open());
        loader.setPresent(true);
        FirmwareUpdater &updater = FirmwareUpdater::instance();
        updater.setPortEnumerator(loader.ports());
        // Connected without a context object, the lambda runs on the emitting thread, so its
        // exception passes through the signal into the run itself. It also means that nothing
        // disconnects it automatically.
        const QMetaObject::Connection thrower
            = connect(&updater, &FirmwareUpdater::statusMessage, [standard](const QString &message, int) {
                  // At this status the handshake has been answered, so the port is open; the check
                  // below that no chip id command was sent shows that the run stopped right there.
                  if (message != QStringLiteral("握手成功"))
                      return;
                  if (standard)
                      throw std::runtime_error("boom");
                  // An int is not a std::exception, so it has to be caught by the run's other
                  // path, whose message has no detail to show.
                  throw 42;
              });

        const Outcome outcome = runUpgrade(writeImage(makeImage(2 * 1024, false)));
        // The updater outlives this test; left connected, the lambda would throw in the next run
        // that gets past its handshake.
        disconnect(thrower);
        QVERIFY(outcome.ended);
        QCOMPARE(outcome.errors, QStringList() << error);
        QCOMPARE(outcome.finished, QList<bool>() << false);
        QCOMPARE(loader.count(Step::ChipId), 0);
        QVERIFY(!updater.isUpgrading());
        QVERIFY(updater.isBootloaderPresent());
    }

    void secondRunIsRefusedWhileOneRuns()
    {
        SimSerialBootloader loader;
        QVERIFY(loader.open());
        loader.setPresent(true);
        FirmwareUpdater &updater = FirmwareUpdater::instance();
        updater.setPortEnumerator(loader.ports());
        const QString path = writeImage(makeImage(2 * 1024, false));
        // Calls startUpgrade from within the first run, at its packet 0. The second call has to
        // return at once with an error, because the first run cannot go on until the hook returns.
        loader.setPacketHook([&updater, path](int index) {
            if (index == 0)
                updater.startUpgrade(path);
        });

        const Outcome outcome = runUpgrade(path);
        QVERIFY(outcome.ended);
        QCOMPARE(outcome.errors, QStringList() << QStringLiteral("设备正在升级中，请等待完成"));
        // The refused call reports its end first, then the running upgrade finishes undisturbed.
        // Both use the same signals of the shared updater, so one Outcome holds the two.
        QCOMPARE(outcome.finished, QList<bool>() << false << true);
        QCOMPARE(loader.problems(), QStringList());
        QCOMPARE(loader.count(Step::Handshake), 1);
    }

    // The switch reaches the earphone the run is for and no other, by its node where known, else the first unit of
    // its ids on interface 2, then 3; a run for no earphone (one already waiting in the bootloader) sends none.
    // Answered or not, the earphone switched gets its time to become the bootloader, and the run goes on to it.
    void hidSwitchReachesOnlyItsEarphone_data()
    {
        QTest::addColumn<QList<int>>("plugged"); // product id and interface, pairwise, in plug order
        QTest::addColumn<int>("productId"); // the run's earphone; 0: none
        QTest::addColumn<int>("node"); // the plugged unit whose node the run names; -1: none, -2: a node gone
        QTest::addColumn<bool>("answers");
        QTest::addColumn<int>("switched"); // the plugged unit that gets the switch; -1: none
        // Each entry becomes one table row, or two if a unit is switched. In "interface 2 before
        // 3" the unit on interface 2 is plugged second, so index 1 is expected. In "its node now
        // another product's" the node belongs to unit 0, whose id does not match, and the run must
        // not fall back to unit 1, whose id does.
        const struct
        {
            const char *name;
            QList<int> plugged;
            int productId;
            int node;
            int switched;
        } rows[] = {
            { "interface 2", { 0x1123, 2 }, 0x1123, -1, 0 },
            { "interface 3 when 2 is missing", { 0x0113, 3 }, 0x0113, -1, 0 },
            { "interface 2 before 3", { 0x0111, 3, 0x0111, 2 }, 0x0111, -1, 1 },
            { "a product earlier in the list left alone", { 0x0111, 2, 0x1112, 2 }, 0x1112, -1, 1 },
            { "of two units of its ids, the one at its node", { 0x1112, 2, 0x1112, 2 }, 0x1112, 1, 1 },
            { "its node gone: no other unit", { 0x1112, 2 }, 0x1112, -2, -1 },
            { "its node now another product's", { 0x0111, 2, 0x1112, 2 }, 0x1112, 0, -1 },
            { "a product that takes no switch", { 0x1124, 2 }, 0x1124, -1, -1 },
            { "no earphone: a run for the one waiting", { 0x0111, 2 }, 0, -1, -1 },
        };
        for (const auto &row : rows) {
            for (const bool answers : { true, false }) {
                // Only a unit that gets the switch can answer it.
                if (row.switched < 0 && !answers)
                    continue;
                QTest::addRow("%s%s", row.name, answers ? "" : ", unanswered")
                    << row.plugged << row.productId << row.node << answers << row.switched;
            }
        }
    }

    void hidSwitchReachesOnlyItsEarphone()
    {
        QFETCH(QList<int>, plugged);
        QFETCH(int, productId);
        QFETCH(int, node);
        QFETCH(bool, answers);
        QFETCH(int, switched);
        SimSerialBootloader loader;
        QVERIFY(loader.open());
        FirmwareUpdater &updater = FirmwareUpdater::instance();
        updater.setPortEnumerator(loader.ports());
        std::vector<std::shared_ptr<SimRegisterDongle>> units;
        QStringList nodes;
        // Two numbers describe one unit, so units and nodes are indexed by half of i.
        for (int i = 0; i < plugged.size(); i += 2) {
            units.push_back(plugApplication(
                quint16(plugged[i]), plugged[i + 1], [&loader] { loader.setPresent(true); }, answers));
            // The unit just plugged is the last entry on the bus, so its node has to be read
            // before the next one is plugged.
            nodes << SimHidBus::instance().entries().back().path.c_str();
        }
        // value() returns an empty string for an index out of range, so -1 gives a target that
        // names no node.
        const QString path = node == -2 ? QStringLiteral("/dev/hidraw-gone") : nodes.value(node);
        // An unanswered switch is waited for briefly: that wait running out is part of the row.
        QObject quietGuard;
        connect(
            &updater, &FirmwareUpdater::statusMessage, &quietGuard,
            [&updater](const QString &text) {
                // The cap is lowered for the switch alone and raised again at the status that
                // follows it, so that the bootloader's replies get their full time.
                const bool switching = text == QStringLiteral("切换串口...");
                if (!switching && text != QStringLiteral("正在切换到升级状态，请勿断开设备"))
                    return;
                FirmwareUpdater::Timings timings = updater.timings();
                timings.replyTimeoutCapMs = switching ? QUIET_REPLY_CAP_MS : REPLY_CAP_MS;
                updater.setTimings(timings);
            },
            Qt::DirectConnection);

        const Outcome outcome
            = runUpgrade(writeImage(makeImage(1500, false)), switchTarget(quint16(productId), 2, path));
        QVERIFY(outcome.ended);
        // The port appears only through a switch hook, so a run that switches nothing finds no
        // port to open and fails there.
        QCOMPARE(outcome.errors, switched < 0 ? QStringList { QStringLiteral("打开串口失败") } : QStringList());
        QCOMPARE(outcome.finished, QList<bool>() << (switched >= 0));
        QCOMPARE(outcome.statuses.contains(qMakePair(QStringLiteral("正在切换到升级状态，请勿断开设备"), 3)),
                 switched >= 0);
        for (int i = 0; i < int(units.size()); ++i)
            QCOMPARE(units[size_t(i)]->switchCount(), i == switched ? 1 : 0);
        if (switched >= 0)
            QCOMPARE(loader.image(), makeImage(1500, false));
    }

    // Another earphone's bootloader is never written for a run: the earphone waiting at its port is written there,
    // and a switched one at the one port that came after its switch where it is plugged in, once it left the bus. A
    // bootloader does not say whose it is: a port there before the switch is another's, also when it goes and comes
    // back meanwhile, so is one at another place, and of two that came where the earphone is neither is known to be
    // its own. Where the earphone's place cannot be told, the one port that came is taken.
    void writesOnlyItsOwnPort_data()
    {
        QTest::addColumn<bool>("switched"); // else a run for the earphone waiting at its port
        // "before" is listed from the start and stays, "comes" appears during the switch, and
        // "back" is listed from the start, goes and returns during the switch.
        QTest::addColumn<QString>("other"); // the other port: there before, comes with the run's own, or comes back
        QTest::addColumn<QString>("otherPlace"); // where the other earphone is: elsewhere, or where the run's is
        QTest::addColumn<bool>("placesKnown");
        QTest::addColumn<bool>("ownComes");
        QTest::addColumn<bool>("leaves"); // the switched earphone leaves the bus, else it ignores the switch
        QTest::addColumn<bool>("written");
        QTest::newRow("waiting, another listed first") << false << "before"
                                                       << "elsewhere" << true << true << true << true;
        QTest::newRow("switched, another there before") << true << "before"
                                                        << "elsewhere" << true << true << true << true;
        QTest::newRow("switched, another there before, its own never comes")
            << true << "before"
            << "elsewhere" << true << false << true << false;
        // Exactly one port appears after the switch here, but it was already listed before it, so
        // it must not be taken for the earphone's own.
        QTest::newRow("places unknown, another there before, gone and back, its own never comes")
            << true << "back"
            << "" << false << false << true << false;
        QTest::newRow("switched, another coming with it elsewhere") << true << "comes"
                                                                    << "elsewhere" << true << true << true << true;
        QTest::newRow("switched, another coming elsewhere, its own never comes")
            << true << "comes"
            << "elsewhere" << true << false << true << false;
        // Both ports are new and both are at 1-4, so the place cannot decide between them and
        // neither is written.
        QTest::newRow("switched, another coming with it at its place") << true << "comes"
                                                                       << "same" << true << true << true << false;
        // The earphone is still on the bus, so no port that appears can be its bootloader.
        QTest::newRow("switched but staying, another coming elsewhere")
            << true << "comes"
            << "elsewhere" << true << false << false << false;
        QTest::newRow("places unknown, another coming with it") << true << "comes"
                                                                << "" << false << true << true << false;
        QTest::newRow("places unknown, another there before") << true << "before"
                                                              << "" << false << true << true << true;
        QTest::newRow("places unknown, staying, another coming") << true << "comes"
                                                                 << "" << false << false << false << false;
    }

    void writesOnlyItsOwnPort()
    {
        QFETCH(bool, switched);
        QFETCH(QString, other);
        QFETCH(QString, otherPlace);
        QFETCH(bool, placesKnown);
        QFETCH(bool, ownComes);
        QFETCH(bool, leaves);
        QFETCH(bool, written);
        // An empty place means that it cannot be told.
        const QString place = placesKnown ? QStringLiteral("1-4") : QString();
        SimSerialBootloader own;
        // Shares the first loader's port list, so the one enumerator given to the updater shows
        // both ports.
        SimSerialBootloader another(own.portList());
        QVERIFY(own.open());
        QVERIFY(another.open());
        own.setUsbPlace(place);
        another.setUsbPlace(otherPlace == QLatin1String("same") ? place
                                : otherPlace.isEmpty()          ? QString()
                                                                : QStringLiteral("1-7"));
        FirmwareUpdater &updater = FirmwareUpdater::instance();
        updater.setPortEnumerator(own.ports());
        if (!switched)
            own.setPresent(true);
        // Listed in front of the run's own port, so that a run which simply took the first port
        // would write to the wrong earphone.
        if (other != QLatin1String("comes"))
            another.setPresent(true, SimBootloaderPortList::Place::First);
        // Built here rather than with plugApplication, which unplugs the unit on every switch and
        // sets no place; these rows need a unit that may stay. Its place is set before it is
        // plugged in.
        const auto application = std::make_shared<SimRegisterDongle>(0x0111, 2);
        application->setPlace(place);
        // The order matters: the earphone leaves the bus before any port appears. For "back" the
        // other port is removed and then listed again within this one call.
        application->setSwitchHook([&] {
            if (leaves)
                SimHidBus::instance().unplug(application);
            if (other == QLatin1String("back"))
                another.setPresent(false);
            if (other != QLatin1String("before"))
                another.setPresent(true, SimBootloaderPortList::Place::First);
            if (ownComes)
                own.setPresent(true);
        });
        const QString node = SimHidBus::instance().plug(application);
        QSignalSpy found(&updater, &FirmwareUpdater::bootloaderFound);

        const QByteArray image = makeImage(1500, false);
        const Outcome outcome
            = runUpgrade(writeImage(image), switched ? switchTarget(0x0111, 2, node) : waitingAt(own.portPath()));
        QVERIFY(outcome.ended);
        QCOMPARE(outcome.errors, written ? QStringList() : QStringList { QStringLiteral("打开串口失败") });
        QCOMPARE(own.image(), written ? image : QByteArray());
        // Not even a handshake may reach the other earphone, whether or not the run succeeds.
        QVERIFY(another.steps().empty());
        // The signal is expected once, with the port's path, and only from a run that found its
        // port after a switch; a run for a waiting earphone already knows its port.
        QCOMPARE(found.size(), switched && written ? 1 : 0);
        if (!found.isEmpty())
            QCOMPARE(found.first().first().toString(), own.portPath());
    }

    // In the first three rows a bootloader is ready, so the error can only come from the file. 15
    // bytes is one short of the header. The last row has a usable image, and its run ends when no
    // port has appeared within the bootloader wait set in init().
    void runEndsBeforeTheDevice_data()
    {
        QTest::addColumn<int>("size"); // -1: no file
        QTest::addColumn<bool>("bootloaderPresent");
        QTest::addColumn<QString>("error");
        QTest::newRow("missing file") << -1 << true << "无法打开固件文件";
        QTest::newRow("shorter than its header") << 15 << true << "固件文件无效";
        QTest::newRow("empty file") << 0 << true << "固件文件无效";
        QTest::newRow("no device at all") << 2000 << false << "打开串口失败";
    }

    void runEndsBeforeTheDevice()
    {
        QFETCH(int, size);
        QFETCH(bool, bootloaderPresent);
        QFETCH(QString, error);
        SimSerialBootloader loader;
        QVERIFY(loader.open());
        loader.setPresent(bootloaderPresent);
        FirmwareUpdater::instance().setPortEnumerator(loader.ports());
        // Present only when the bootloader is not, as on a real device.
        const auto application
            = bootloaderPresent ? std::make_shared<SimRegisterDongle>(0x0111, 2) : plugApplication(0x0111, 2);

        // Images are named by number, so absent.bin is a name writeImage does not create.
        const QString path
            = size < 0 ? m_dir.filePath(QStringLiteral("absent.bin")) : writeImage(makeImage(size, false));
        const Outcome outcome = runUpgrade(path, switchTarget(0x0111));
        QVERIFY(outcome.ended);
        QCOMPARE(outcome.errors, QStringList() << error);
        QCOMPARE(outcome.finished, QList<bool>() << false);
        QVERIFY(loader.steps().empty());
        // The 2000-byte row is left out because its earphone is plugged in and can be sent the
        // switch.
        if (size < 16)
            QCOMPARE(application->writeCount(), 0);
    }
};

// The class with Q_OBJECT is defined in a .cpp, so its moc output is included at the very end,
// where the class is complete.
HALVORIS_TEST_CLASS(TestFirmwareUpdater)
#include "tst_firmwareupdater.moc"
