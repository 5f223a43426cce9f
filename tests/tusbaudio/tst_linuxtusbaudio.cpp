#include "TUsbAudioApiDll.h"
#include "TestHelpers.h"
#include "TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <sys/stat.h>

using TestHelpers::readFile;

namespace {

const QString GLOB_Guid = QStringLiteral("{3A1B7C52-9E64-4F0D-8C21-5D7E9A0B4F16}");
const char *const GLOB_RootVariable = "HALVORIS_TUSBAUDIO_ROOT";
const char *const GLOB_CardPath = "sys/bus/usb/devices/1-2";
const char *const GLOB_StreamPath = "proc/asound/card1/stream0";

bool writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// A kernel file replaced by a pipe nobody writes to, whose opening would wait for a writer.
bool makePipe(const QString &path)
{
    return QFile::remove(path) && ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

// A kernel file replaced by one that never ends.
bool makeEndless(const QString &path)
{
    return QFile::remove(path) && QFile::link(QStringLiteral("/dev/zero"), path);
}

// A change to the fixture machine, made in a copy of it.
using MachineChange = std::function<bool(const QDir &machine)>;

// The sound card's second unit of the same model at another bus position, stopped.
bool plugSecondCard(const QDir &machine)
{
    const QString second = machine.filePath(QStringLiteral("sys/bus/usb/devices/1-4"));
    return TestHelpers::copyTree(machine.filePath(GLOB_CardPath), second) && writeFile(second + "/devnum", "7\n")
        && writeFile(second + "/serial", "QN2026000456\n")
        && writeFile(machine.filePath("proc/asound/card2/usbid"), "152a:8979\n")
        && writeFile(machine.filePath("proc/asound/card2/usbbus"), "001/007\n")
        && writeFile(machine.filePath("proc/asound/card2/stream0"),
                     readFile(TestHelpers::dataPath("tusbaudio/stream0-stopped")));
}

QString hex(uint32_t status)
{
    return QStringLiteral("0x") + QStringLiteral("%1").arg(status, 8, 16, QLatin1Char('0')).toUpper();
}

} // namespace

Q_DECLARE_METATYPE(MachineChange)

// The stand-in over what Linux shows of the plugged sound cards, read from a copy of the kernel's files.
class TestLinuxTUsbAudio : public QObject
{
    Q_OBJECT

private:
    TUsbAudioApiDll m_api;
    std::unique_ptr<QTemporaryDir> m_machine;
    // The suite's own root, a machine without cards, for the tests after these.
    const QByteArray m_suiteRoot = qgetenv(GLOB_RootVariable);

    // A copy of the fixture machine, changed as given, seen by the stand-in (no simulation named).
    bool useMachine(const MachineChange &change = {})
    {
        m_machine = std::make_unique<QTemporaryDir>();
        const QDir machine(m_machine->path());
        if (!TestHelpers::copyTree(TestHelpers::dataPath(QStringLiteral("tusbaudio/linux")), machine.path())
            || (change && !change(machine)))
            return false;
        qputenv(GLOB_RootVariable, QFile::encodeName(machine.path()));
        qputenv(TUsbAudioApiDll::LibraryPathVariable, TUSBAUDIO_STANDIN_LIBRARY);
        return m_api.LoadByGUID(GLOB_Guid, true, 5, 16) == TUSBAUDIO_STATUS_SUCCESS
            && m_api.TUSBAUDIO_EnumerateDevices() == TUSBAUDIO_STATUS_SUCCESS;
    }

    QString path(const char *relative) const { return QDir(m_machine->path()).filePath(relative); }

    // "serial: rates, current rate" of the card at an index, as the program reads them.
    QString describe(uint32_t index)
    {
        TUsbAudioHandle handle = 0;
        if (m_api.TUSBAUDIO_OpenDeviceByIndex(index, &handle) != TUSBAUDIO_STATUS_SUCCESS)
            return QStringLiteral("not opened");
        TUsbAudioDeviceProperties properties {};
        m_api.TUSBAUDIO_GetDeviceProperties(handle, &properties);
        uint32_t rates[32] = {};
        uint32_t count = 0;
        const uint32_t ratesStatus = m_api.TUSBAUDIO_GetSupportedSampleRates(handle, 32, rates, &count);
        QStringList listed;
        for (uint32_t i = 0; i < count; ++i)
            listed << QString::number(rates[i]);
        uint32_t current = 0;
        const uint32_t currentStatus = m_api.TUSBAUDIO_GetCurrentSampleRate(handle, &current);
        m_api.TUSBAUDIO_CloseDevice(handle);
        return QStringLiteral("%1: %2 [%3], %4")
            .arg(QString::fromUtf16(properties.serialNumberString), hex(ratesStatus), listed.join(QLatin1Char(',')),
                 currentStatus == TUSBAUDIO_STATUS_SUCCESS ? QString::number(current) : hex(currentStatus));
    }

private slots:
    void cleanup()
    {
        m_api.unload();
        qunsetenv(TUsbAudioApiDll::LibraryPathVariable);
        qputenv(GLOB_RootVariable, m_suiteRoot);
    }

    void readsTheCardsLinuxShows_data()
    {
        QTest::addColumn<MachineChange>("change");
        QTest::addColumn<QStringList>("cards");

        const auto replaceStream = [](const QByteArray &from, const QByteArray &to) {
            return MachineChange([from, to](const QDir &machine) {
                return writeFile(machine.filePath(GLOB_StreamPath),
                                 readFile(machine.filePath(GLOB_StreamPath)).replace(from, to));
            });
        };
        const QString listed = QStringLiteral("0x00000000 [44100,48000,88200,96000,192000]");
        // Playing at a momentary 96002 Hz on the altsetting that lists 96000.
        QTest::newRow("running") << MachineChange() << QStringList { "QN2026000123: " + listed + ", 96000" };
        // The rate is the playing application's: a card that plays nothing has none.
        QTest::newRow("stopped: no rate") << MachineChange([](const QDir &machine) {
            return writeFile(machine.filePath(GLOB_StreamPath),
                             readFile(TestHelpers::dataPath("tusbaudio/stream0-stopped")));
        }) << QStringList { "QN2026000123: " + listed + ", 0xEE000004" };
        QTest::newRow("continuous range")
            << replaceStream("Rates: 192000, 96000, 88200, 48000, 44100", "Rates: 32000 - 96000 (continuous)")
            << QStringList { "QN2026000123: 0x00000000 [32000,44100,48000,64000,88200,96000], 96000" };
        QTest::newRow("momentary rate nearest the lower rate")
            << replaceStream("Momentary freq = 96002 Hz (0xc.0010)", "Momentary freq = 88198 Hz (0xb.0656)")
            << QStringList { "QN2026000123: " + listed + ", 88200" };
        // A number that is no rate, as from a text cut short, is left out; 44100 stays listed by altsetting 1.
        QTest::newRow("rate cut short") << replaceStream("Rates: 192000, 96000, 88200, 48000, 44100",
                                                         "Rates: 192000, 96000, 88200, 48000, 44")
                                        << QStringList { "QN2026000123: " + listed + ", 96000" };
        // Only ALSA's own rates are rates: a number cut to another's digits (96000 to 9600), or one between its
        // rates, is none; with no rate left the list answers as the current rate does when there is none.
        QTest::newRow("rate cut to another number")
            << replaceStream("Rates: 192000, 96000, 88200, 48000, 44100", "Rates: 44100, 48000, 88200, 9600")
            << QStringList { "QN2026000123: 0x00000000 [44100,48000,88200,96000], 96000" };
        QTest::newRow("number that is no rate")
            << replaceStream("Rates: 192000, 96000, 88200, 48000, 44100", "Rates: 192000, 96000, 88200, 48000, 700000")
            << QStringList { "QN2026000123: " + listed + ", 96000" };
        const MachineChange firstCut = replaceStream("Rates: 44100, 48000, 96000", "Rates: 9600");
        const MachineChange secondCut = replaceStream("Rates: 192000, 96000, 88200, 48000, 44100", "Rates: 700000");
        QTest::newRow("no rate left") << MachineChange([firstCut, secondCut](const QDir &machine) {
            return firstCut(machine) && secondCut(machine);
        }) << QStringList { "QN2026000123: 0xEE000004 [], 0xEE000004" };
        QTest::newRow("momentary frequency cut short")
            << replaceStream("Momentary freq = 96002 Hz (0xc.0010)", "Momentary freq = 9")
            << QStringList { "QN2026000123: " + listed + ", 0xEE000004" };
        QTest::newRow("momentary frequency far from every listed rate")
            << replaceStream("Momentary freq = 96002 Hz (0xc.0010)", "Momentary freq = 60000 Hz (0x7.8000)")
            << QStringList { "QN2026000123: " + listed + ", 0xEE000004" };
        // Kernel files are read without waiting and only so far: an ALSA card whose id never ends matches none.
        QTest::newRow("usbid that never ends") << MachineChange([](const QDir &machine) {
            return makeEndless(machine.filePath(QStringLiteral("proc/asound/card1/usbid")));
        }) << QStringList { "QN2026000123: 0xEE000004 [], 0xEE000004" };
        QTest::newRow("serial that is a pipe") << MachineChange([](const QDir &machine) {
            return makePipe(machine.filePath(QStringLiteral("%1/serial").arg(GLOB_CardPath)));
        }) << QStringList { ": " + listed + ", 96000" };
        QTest::newRow("missing stream0") << MachineChange([](const QDir &machine) {
            return QFile::remove(machine.filePath(GLOB_StreamPath));
        }) << QStringList { "QN2026000123: 0xEE000004 [], 0xEE000004" };
        // Left: the maker's USB DAC, an audio device outside the program's table, and the root hub.
        QTest::newRow("only a card outside the table") << MachineChange([](const QDir &machine) {
            return QDir(machine.filePath(GLOB_CardPath)).removeRecursively();
        }) << QStringList();
        QTest::newRow("two cards of one model")
            << MachineChange(plugSecondCard)
            << QStringList { "QN2026000123: " + listed + ", 96000", "QN2026000456: " + listed + ", 0xEE000004" };
    }

    void readsTheCardsLinuxShows()
    {
        QFETCH(MachineChange, change);
        QFETCH(QStringList, cards);
        QVERIFY(useMachine(change));
        QCOMPARE(m_api.TUSBAUDIO_GetDeviceCount(), uint32_t(cards.size()));
        QStringList read;
        for (int i = 0; i < cards.size(); ++i)
            read << describe(uint32_t(i));
        QCOMPARE(read, cards);
        TUsbAudioHandle handle = 0;
        QCOMPARE(m_api.TUSBAUDIO_OpenDeviceByIndex(uint32_t(cards.size()), &handle),
                 uint32_t(TUSBAUDIO_STATUS_NO_DEVICE));
    }

    void describesTheCardFromSysfs()
    {
        QVERIFY(useMachine());
        TUsbAudioHandle handle = 0;
        QCOMPARE(m_api.TUSBAUDIO_OpenDeviceByIndex(0, &handle), uint32_t(TUSBAUDIO_STATUS_SUCCESS));
        TUsbAudioDeviceProperties properties {};
        QCOMPARE(m_api.TUSBAUDIO_GetDeviceProperties(handle, &properties), uint32_t(TUSBAUDIO_STATUS_SUCCESS));
        QCOMPARE(properties.usbVendorId, 0x152Au);
        QCOMPARE(properties.usbProductId, 0x8979u);
        QCOMPARE(properties.usbRevisionId, 0x0A05u);
        QCOMPARE(QString::fromUtf16(properties.manufacturerString), QStringLiteral("Quarnel"));
        QCOMPARE(QString::fromUtf16(properties.productString), QStringLiteral("QUARNEL USB Audio"));

        // The driver is the kernel's.
        TUsbAudioDriverInfo driver {};
        QCOMPARE(m_api.TUSBAUDIO_GetDriverInfo(&driver), uint32_t(TUSBAUDIO_STATUS_SUCCESS));
        QCOMPARE(QList<uint32_t>({ driver.apiVersionMajor, driver.apiVersionMinor, driver.driverVersionMajor,
                                   driver.driverVersionMinor, driver.driverVersionSub }),
                 QList<uint32_t>({ 5, 16, 6, 1, 0 }));

        // The stream formats: every altsetting; the current one only where a stream runs.
        TUsbAudioStreamFormat formats[4] = {};
        uint32_t count = 0;
        QCOMPARE(m_api.TUSBAUDIO_GetSupportedStreamFormats(handle, 0, 4, formats, &count),
                 uint32_t(TUSBAUDIO_STATUS_SUCCESS));
        QCOMPARE(count, 2u);
        QCOMPARE(QString::fromUtf16(formats[1].formatNameString), QStringLiteral("S24_3LE, 2 channels"));
        TUsbAudioStreamFormat current {};
        QCOMPARE(m_api.TUSBAUDIO_GetCurrentStreamFormat(handle, 0, &current), uint32_t(TUSBAUDIO_STATUS_SUCCESS));
        QCOMPARE(QList<uint32_t>({ current.formatId, current.bitsPerSample, current.numberOfChannels }),
                 QList<uint32_t>({ 2, 24, 2 }));
        QCOMPARE(m_api.TUSBAUDIO_GetSupportedStreamFormats(handle, 1, 4, formats, &count),
                 uint32_t(TUSBAUDIO_STATUS_SUCCESS));
        QCOMPARE(count, 1u);
        QCOMPARE(formats[0].numberOfChannels, 4u);
        QCOMPARE(m_api.TUSBAUDIO_GetCurrentStreamFormat(handle, 1, &current), uint32_t(TUSBAUDIO_STATUS_NO_DEVICE));

        // Room for fewer rates than listed: as many as fit, and the status says so.
        uint32_t rates[2] = {};
        QCOMPARE(m_api.TUSBAUDIO_GetSupportedSampleRates(handle, 2, rates, &count),
                 uint32_t(TUSBAUDIO_STATUS_BUFFER_TOO_SMALL));
        QCOMPARE(QList<uint32_t>(rates, rates + count), QList<uint32_t>({ 44100, 48000 }));
    }

    // What only the Windows driver does is refused with the API's own status, whatever the handle.
    void refusesWhatLinuxDoesNotDo()
    {
        QVERIFY(useMachine());
        TUsbAudioHandle handle = 0;
        QCOMPARE(m_api.TUSBAUDIO_OpenDeviceByIndex(0, &handle), uint32_t(TUSBAUDIO_STATUS_SUCCESS));
        uint32_t value = 0xABCD;
        TUsbAudioASIOInstanceInfo info {};
        TUsbAudioASIOInstanceDetails details {};
        const QString image = TestHelpers::dataPath(QStringLiteral("tusbaudio/card.ini"));
        uint32_t state = 0, done = 0, total = 0, completion = 0;
        const QList<QPair<const char *, uint32_t>> refused {
            { "GetASIORelation", m_api.TUSBAUDIO_GetASIORelation(handle, &value) },
            { "GetASIOInstanceInfo", m_api.TUSBAUDIO_GetASIOInstanceInfo(0, &info) },
            { "GetASIOInstanceDetails", m_api.TUSBAUDIO_GetASIOInstanceDetails(0, &details) },
            { "SetASIOBufferPreferredSize", m_api.TUSBAUDIO_SetASIOBufferPreferredSize(0, 48000, 256, 0x10001) },
            { "ClearPreferredASIODevice", m_api.TUSBAUDIO_ClearPreferredASIODevice(0) },
            { "SetSampleRate", m_api.TUSBAUDIO_SetSampleRate(handle, 48000) },
            { "GetStreamFormatSelectionMode", m_api.TUSBAUDIO_GetStreamFormatSelectionMode(handle, &value) },
            { "LoadFirmwareImageFromFile", m_api.TUSBAUDIO_LoadFirmwareImageFromFile(image, 0) },
            { "StartDfuDownload", m_api.TUSBAUDIO_StartDfuDownload(0, 0, 0) },
            { "GetDfuStatus", m_api.TUSBAUDIO_GetDfuStatus(&state, &done, &total, &completion) },
            { "EndDfuProc", m_api.TUSBAUDIO_EndDfuProc() },
            { "UnloadFirmwareImage", m_api.TUSBAUDIO_UnloadFirmwareImage() },
        };
        for (const auto &[name, status] : refused)
            QVERIFY2(status == TUSBAUDIO_STATUS_NOT_AVAILABLE, qPrintable(QLatin1String(name) + ' ' + hex(status)));
        QCOMPARE(value, 0xABCDu);
        QCOMPARE(m_api.TUSBAUDIO_GetASIOInstanceCount(), 0u);
    }

    void aCardThatLeavesTheBusIsGoneFromItsHandle()
    {
        QVERIFY(useMachine());
        TUsbAudioHandle handle = 0;
        QCOMPARE(m_api.TUSBAUDIO_OpenDeviceByIndex(0, &handle), uint32_t(TUSBAUDIO_STATUS_SUCCESS));

        // Plugged again: the kernel gives it a new device number; the old handle does not reach it.
        QVERIFY(writeFile(path(GLOB_CardPath) + "/devnum", "9\n"));
        uint32_t rate = 0;
        QCOMPARE(m_api.TUSBAUDIO_GetCurrentSampleRate(handle, &rate), uint32_t(TUSBAUDIO_STATUS_DEVICE_REMOVED));
        QVERIFY(QDir(path(GLOB_CardPath)).removeRecursively());
        TUsbAudioDeviceProperties properties {};
        QCOMPARE(m_api.TUSBAUDIO_GetDeviceProperties(handle, &properties), uint32_t(TUSBAUDIO_STATUS_DEVICE_REMOVED));
        uint32_t rates[4] = {};
        uint32_t count = 7;
        QCOMPARE(m_api.TUSBAUDIO_GetSupportedSampleRates(handle, 4, rates, &count),
                 uint32_t(TUSBAUDIO_STATUS_DEVICE_REMOVED));
        QCOMPARE(count, 7u);
        QCOMPARE(m_api.TUSBAUDIO_CloseDevice(handle), uint32_t(TUSBAUDIO_STATUS_SUCCESS));
        QCOMPARE(m_api.TUSBAUDIO_CloseDevice(handle), uint32_t(TUSBAUDIO_STATUS_INVALID_HANDLE));

        // Until the next enumeration the list still names it, but it cannot be opened.
        QCOMPARE(m_api.TUSBAUDIO_OpenDeviceByIndex(0, &handle), uint32_t(TUSBAUDIO_STATUS_NO_DEVICE));
        QCOMPARE(m_api.TUSBAUDIO_EnumerateDevices(), uint32_t(TUSBAUDIO_STATUS_SUCCESS));
        QCOMPARE(m_api.TUSBAUDIO_GetDeviceCount(), 0u);
    }
};

HALVORIS_TEST_CLASS(TestLinuxTUsbAudio)
#include "tst_linuxtusbaudio.moc"
