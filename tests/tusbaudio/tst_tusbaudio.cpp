#include "TUsbAudioApiDll.h"
#include "TUsbAudioCustomIni.h"
#include "TestHelpers.h"
#include "TestRegistry.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

namespace {

// The fixture tusbaudio/custom.ini has to hold this same GUID, as customIniNamesTheInterface()
// compares the two.
const QString GLOB_Guid = QStringLiteral("{3A1B7C52-9E64-4F0D-8C21-5D7E9A0B4F16}");
// Set to the path of a card file, or to an empty value for a simulation without a card.
const char *const GLOB_SimVariable = "HALVORIS_TUSBAUDIO_SIM";

// Without a length argument fromUtf16() reads up to the terminating zero, so the array must
// contain one.
QString text(const TUsbAudioChar *chars)
{
    return QString::fromUtf16(chars);
}

// Copies the first `count` values in their given order, so comparisons also check the order.
// `count` must not exceed the size of the array behind `values`.
QList<uint32_t> numbers(const uint32_t *values, uint32_t count)
{
    return QList<uint32_t>(values, values + count);
}

// One API call as the callers make it; its result as a number.
using ApiCall = std::function<uint32_t(const TUsbAudioApiDll &)>;

// Pairs each wrapped function with a call that has plausible arguments, so that a test can run
// them all in a loop. A function added to the wrapper is covered by that loop once it has an entry
// here. The names matter too: unavailableResult() derives the expected result from them.
QVector<QPair<const char *, ApiCall>> everyCall()
{
    // The output buffers are static because the lambdas run after this function has returned. It
    // also lets them use the buffers without a capture. The calls share `values`, so its content
    // means nothing from one call to the next.
    static TUsbAudioHandle handle;
    static uint32_t values[4];
    static TUsbAudioDeviceProperties properties;
    static TUsbAudioDriverInfo driverInfo;
    static TUsbAudioStreamFormat formats[2];
    static TUsbAudioASIOInstanceInfo asioInfo;
    static TUsbAudioASIOInstanceDetails asioDetails;
    // The capacities passed below match the buffers: at most 3 rates go to values[0] to values[2]
    // while values[3] takes the count, and at most 2 stream formats go to formats[2].
    return {
        { "GetApiVersion", [](const TUsbAudioApiDll &api) { return api.TUSBAUDIO_GetApiVersion(); } },
        { "EnumerateDevices", [](const TUsbAudioApiDll &api) { return api.TUSBAUDIO_EnumerateDevices(); } },
        { "GetDeviceCount", [](const TUsbAudioApiDll &api) { return api.TUSBAUDIO_GetDeviceCount(); } },
        { "OpenDeviceByIndex", [](const TUsbAudioApiDll &api) { return api.TUSBAUDIO_OpenDeviceByIndex(0, &handle); } },
        { "CloseDevice", [](const TUsbAudioApiDll &api) { return api.TUSBAUDIO_CloseDevice(1); } },
        { "GetDeviceProperties",
          [](const TUsbAudioApiDll &api) { return api.TUSBAUDIO_GetDeviceProperties(1, &properties); } },
        { "GetDriverInfo", [](const TUsbAudioApiDll &api) { return api.TUSBAUDIO_GetDriverInfo(&driverInfo); } },
        { "GetSupportedSampleRates",
          [](const TUsbAudioApiDll &api) { return api.TUSBAUDIO_GetSupportedSampleRates(1, 3, values, &values[3]); } },
        { "GetCurrentSampleRate",
          [](const TUsbAudioApiDll &api) { return api.TUSBAUDIO_GetCurrentSampleRate(1, values); } },
        { "SetSampleRate", [](const TUsbAudioApiDll &api) { return api.TUSBAUDIO_SetSampleRate(1, 48000); } },
        { "GetSupportedStreamFormats",
          [](const TUsbAudioApiDll &api) {
              return api.TUSBAUDIO_GetSupportedStreamFormats(1, 0, 2, formats, values);
          } },
        { "GetCurrentStreamFormat",
          [](const TUsbAudioApiDll &api) { return api.TUSBAUDIO_GetCurrentStreamFormat(1, 0, formats); } },
        { "GetStreamFormatSelectionMode",
          [](const TUsbAudioApiDll &api) { return api.TUSBAUDIO_GetStreamFormatSelectionMode(1, values); } },
        { "GetASIOInstanceCount", [](const TUsbAudioApiDll &api) { return api.TUSBAUDIO_GetASIOInstanceCount(); } },
        { "GetASIOInstanceInfo",
          [](const TUsbAudioApiDll &api) { return api.TUSBAUDIO_GetASIOInstanceInfo(0, &asioInfo); } },
        { "GetASIOInstanceDetails",
          [](const TUsbAudioApiDll &api) { return api.TUSBAUDIO_GetASIOInstanceDetails(0, &asioDetails); } },
        { "GetASIORelation", [](const TUsbAudioApiDll &api) { return api.TUSBAUDIO_GetASIORelation(1, values); } },
        { "SetASIOBufferPreferredSize",
          [](const TUsbAudioApiDll &api) { return api.TUSBAUDIO_SetASIOBufferPreferredSize(0, 48000, 256, 0); } },
        { "ClearPreferredASIODevice",
          [](const TUsbAudioApiDll &api) { return api.TUSBAUDIO_ClearPreferredASIODevice(0); } },
        { "LoadFirmwareImageFromFile",
          [](const TUsbAudioApiDll &api) { return api.TUSBAUDIO_LoadFirmwareImageFromFile(QString(), 0); } },
        { "UnloadFirmwareImage", [](const TUsbAudioApiDll &api) { return api.TUSBAUDIO_UnloadFirmwareImage(); } },
        { "StartDfuDownload", [](const TUsbAudioApiDll &api) { return api.TUSBAUDIO_StartDfuDownload(0, 0, 0); } },
        { "GetDfuStatus",
          [](const TUsbAudioApiDll &api) {
              return api.TUSBAUDIO_GetDfuStatus(&values[0], &values[1], &values[2], &values[3]);
          } },
        { "EndDfuProc", [](const TUsbAudioApiDll &api) { return api.TUSBAUDIO_EndDfuProc(); } },
    };
}

// Version and count queries read 0 when unavailable; the others the loader's status.
uint32_t unavailableResult(const QByteArray &name)
{
    // The conditional operator binds last, so either name test selects 0. "GetDeviceCount" and
    // "GetASIOInstanceCount" end in "Count" and give 0, while "GetDriverInfo" gives
    // TUSBAUDIO_STATUS_NOT_AVAILABLE.
    return name == "GetApiVersion" || name.endsWith("Count") ? 0u : uint32_t(TUSBAUDIO_STATUS_NOT_AVAILABLE);
}

} // namespace

class TestTUsbAudio : public QObject
{
    Q_OBJECT

private:
    // Tests reuse file names such as card.ini and firmware.bin in here, each writing its own
    // content first. The folder is deleted together with the test object.
    QTemporaryDir m_dir;
    // One wrapper serves all tests; cleanup() unloads it, so a test has to load a library itself
    // before it can expect anything but unavailable results.
    TUsbAudioApiDll m_api;

    // Loads the stand-in and lets it simulate the card described by `card` (a simulation without a card when
    // empty).
    void useCard(const QString &card)
    {
        // The library path has to be in the environment before LoadByGUID(), which looks it up
        // there.
        qputenv(TUsbAudioApiDll::LibraryPathVariable, TUSBAUDIO_STANDIN_LIBRARY);
        QCOMPARE(m_api.LoadByGUID(GLOB_Guid, true, 5, 16), uint32_t(TUSBAUDIO_STATUS_SUCCESS));
        qputenv(GLOB_SimVariable, QFile::encodeName(card));
        QCOMPARE(m_api.TUSBAUDIO_EnumerateDevices(), uint32_t(TUSBAUDIO_STATUS_SUCCESS));
    }

    // Returns the full path, or an empty string when the file can't be opened or written
    // completely. An existing file of that name is replaced. The file is closed when the function
    // returns, so buffered content has reached it before a caller passes the path on.
    QString writeFile(const QString &name, const QByteArray &content)
    {
        QFile file(m_dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            return QString();
        return file.fileName();
    }

    // Gives an empty array when the fixture can't be read; a card built from that lacks the values
    // the tests compare with.
    static QByteArray fixtureCard()
    {
        QFile fixture(TestHelpers::dataPath(QStringLiteral("tusbaudio/card.ini")));
        return fixture.open(QIODevice::ReadOnly) ? fixture.readAll() : QByteArray();
    }

    // The fixture card with extra lines appended; lines before a section header belong to its last section, [Dfu].
    QString writeCard(const QByteArray &extra)
    {
        // The newline in between keeps `extra` from running into the fixture's last line if that
        // line has no line end of its own.
        return writeFile(QStringLiteral("card.ini"), fixtureCard() + '\n' + extra);
    }

    // Returns 0 when opening fails, so callers check for a handle other than 0 before they use it.
    TUsbAudioHandle openCard()
    {
        TUsbAudioHandle handle = 0;
        const TUsbAudioStatus status = m_api.TUSBAUDIO_OpenDeviceByIndex(0, &handle);
        return status == TUSBAUDIO_STATUS_SUCCESS ? handle : 0;
    }

    // Polls the download to its end; "state/done" per poll, as in "3/4096".
    QStringList pollDfuToEnd(uint32_t *completion)
    {
        QStringList seen;
        // The limit keeps a download that doesn't finish from hanging the test run. The longest
        // expected sequence has 8 polls.
        for (int poll = 0; poll < 100; ++poll) {
            // The preset 99 is none of the states 1 to 6 in the expected lists, so a query that
            // succeeds without writing the state shows up as a mismatch.
            uint32_t state = 99, done = 0, total = 0;
            *completion = TUSBAUDIO_STATUS_COMPLETION_NOT_SET;
            // The text added here matches no expected "state/done" entry, so a failed query makes
            // the comparison of the lists fail and shows why.
            if (m_api.TUSBAUDIO_GetDfuStatus(&state, &done, &total, completion) != TUSBAUDIO_STATUS_SUCCESS)
                return seen << QStringLiteral("query failed");
            seen << QStringLiteral("%1/%2").arg(state).arg(done);
            // This test comes before the check on the completion value, because in a final state
            // the completion is meant to be written. In the states before that it must still hold
            // the value preset above.
            if (state == TUSBAUDIO_DFU_FINISHED || state == TUSBAUDIO_DFU_FAILED)
                break;
            if (*completion != TUSBAUDIO_STATUS_COMPLETION_NOT_SET)
                return seen << QStringLiteral("completion written while running");
        }
        return seen;
    }

    // Leaves no download or image behind for the next test.
    void endDfu()
    {
        // A running download can't be ended, so it is polled to its end first and then ended. With
        // no download at all the call reports another status, which needs no action.
        if (m_api.TUSBAUDIO_EndDfuProc() == TUSBAUDIO_STATUS_BUSY) {
            uint32_t completion = 0;
            pollDfuToEnd(&completion);
            m_api.TUSBAUDIO_EndDfuProc();
        }
        // The image goes last, because unloading it is refused as busy while a download runs. The
        // result is ignored: having no image loaded is fine here.
        m_api.TUSBAUDIO_UnloadFirmwareImage();
    }

private slots:
    // Runs once before the other tests. If it fails, Qt Test skips them, so they can rely on a
    // usable temporary folder.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Qt Test runs this after every test function and every data row, also after a failed one.
    // That is why it can't assume that a library is loaded or that a download has ended.
    void cleanup()
    {
        // endDfu() has to come before unload(), as its calls need the loaded library.
        if (m_api.isLoaded())
            endDfu();
        m_api.unload();
        qunsetenv(TUsbAudioApiDll::LibraryPathVariable);
        qunsetenv(GLOB_SimVariable);
    }

    void loadByGuid_data()
    {
        QTest::addColumn<QString>("guid");
        QTest::addColumn<QByteArray>("library");
        QTest::addColumn<bool>("checkVersion");
        QTest::addColumn<uint>("major");
        QTest::addColumn<uint>("minor");
        QTest::addColumn<uint>("expected");

        const QByteArray standin = TUSBAUDIO_STANDIN_LIBRARY;
        const QByteArray oldApi = TUSBAUDIO_OLDAPI_LIBRARY;
        QTest::newRow("stand-in") << GLOB_Guid << standin << true << 5u << 16u << uint(TUSBAUDIO_STATUS_SUCCESS);
        QTest::newRow("older minor expected")
            << GLOB_Guid << standin << true << 5u << 10u << uint(TUSBAUDIO_STATUS_SUCCESS);
        QTest::newRow("newer minor expected")
            << GLOB_Guid << standin << true << 5u << 17u << uint(TUSBAUDIO_STATUS_VERSION_MISMATCH);
        QTest::newRow("other major expected")
            << GLOB_Guid << standin << true << 6u << 0u << uint(TUSBAUDIO_STATUS_VERSION_MISMATCH);
        QTest::newRow("old library, checked")
            << GLOB_Guid << oldApi << true << 5u << 16u << uint(TUSBAUDIO_STATUS_VERSION_MISMATCH);
        // The same library fails the check in the row above and loads here, which shows that the
        // version is compared only on request.
        QTest::newRow("old library, unchecked")
            << GLOB_Guid << oldApi << false << 5u << 16u << uint(TUSBAUDIO_STATUS_SUCCESS);
        QTest::newRow("no library") << GLOB_Guid << QByteArray() << true << 5u << 16u
                                    << uint(TUSBAUDIO_STATUS_NOT_AVAILABLE);
        QTest::newRow("configured file missing") << GLOB_Guid << QByteArray("/nonexistent/libtusbaudioapi.so") << true
                                                 << 5u << 16u << uint(TUSBAUDIO_STATUS_NOT_AVAILABLE);
        // The file exists but is a text file, so this covers a load failure that differs from a
        // missing path.
        QTest::newRow("not a library") << GLOB_Guid << QFile::encodeName(TestHelpers::dataPath("tusbaudio/card.ini"))
                                       << true << 5u << 16u << uint(TUSBAUDIO_STATUS_NOT_AVAILABLE);
        // The library itself would load, so the expected status can come only from the empty GUID.
        QTest::newRow("no interface GUID")
            << QString() << standin << true << 5u << 16u << uint(TUSBAUDIO_STATUS_INVALID_PARAMETER);
    }

    void loadByGuid()
    {
        QFETCH(QString, guid);
        QFETCH(QByteArray, library);
        QFETCH(bool, checkVersion);
        QFETCH(uint, major);
        QFETCH(uint, minor);
        QFETCH(uint, expected);

        // An empty entry leaves the variable unset, which is the case where no library is
        // configured.
        if (!library.isEmpty())
            qputenv(TUsbAudioApiDll::LibraryPathVariable, library);
        QCOMPARE(uint(m_api.LoadByGUID(guid, checkVersion, major, minor)), expected);
        // A refused version must also leave the wrapper unloaded, even though the library file
        // could be opened.
        QCOMPARE(m_api.isLoaded(), expected == TUSBAUDIO_STATUS_SUCCESS);
        // The path is filled exactly while a library is loaded, so a failed load must not leave
        // one behind.
        QCOMPARE(m_api.libraryPath().isEmpty(), !m_api.isLoaded());
    }

    void unavailableFunctionsAreNotCalled_data()
    {
        QTest::addColumn<QByteArray>("library");
        // Names the functions that the library does export; the loop in the test leaves these out.
        QTest::addColumn<QStringList>("provided");
        QTest::newRow("library absent") << QByteArray() << QStringList();
        QTest::newRow("library lacks functions")
            << QByteArray(TUSBAUDIO_OLDAPI_LIBRARY) << QStringList { "GetApiVersion", "EnumerateDevices" };
    }

    void unavailableFunctionsAreNotCalled()
    {
        QFETCH(QByteArray, library);
        QFETCH(QStringList, provided);
        if (!library.isEmpty())
            qputenv(TUsbAudioApiDll::LibraryPathVariable, library);
        // The result isn't compared, since the row without a library has to fail here. The version
        // check is off so that the old library does load and its missing functions can be tried
        // one by one.
        m_api.LoadByGUID(GLOB_Guid, false, 5, 16);

        for (const auto &[name, call] : everyCall()) {
            // A function that the library provides gives an answer of its own, so the value for an
            // unavailable function doesn't apply to it.
            if (!provided.contains(QLatin1String(name)))
                QVERIFY2(call(m_api) == unavailableResult(name), name);
        }
        // An unavailable function must not write to its output parameter either. The odd starting
        // value would reveal a write, even one of 0.
        uint32_t untouched = 0xABCD;
        QCOMPARE(m_api.TUSBAUDIO_GetCurrentSampleRate(1, &untouched), uint32_t(TUSBAUDIO_STATUS_NOT_AVAILABLE));
        QCOMPARE(untouched, 0xABCDu);
    }

    void withoutCardThereIsNoDevice()
    {
        useCard(QString());
        QCOMPARE(m_api.TUSBAUDIO_GetDeviceCount(), 0u);
        QCOMPARE(m_api.TUSBAUDIO_GetASIOInstanceCount(), 0u);
        TUsbAudioHandle handle = 0;
        QCOMPARE(m_api.TUSBAUDIO_OpenDeviceByIndex(0, &handle), uint32_t(TUSBAUDIO_STATUS_NO_DEVICE));
        TUsbAudioASIOInstanceInfo info {};
        QCOMPARE(m_api.TUSBAUDIO_GetASIOInstanceInfo(0, &info), uint32_t(TUSBAUDIO_STATUS_NO_DEVICE));
        TUsbAudioDriverInfo driver {};
        // The driver information doesn't depend on a card, unlike the device and ASIO queries
        // above.
        QCOMPARE(m_api.TUSBAUDIO_GetDriverInfo(&driver), uint32_t(TUSBAUDIO_STATUS_SUCCESS));
        QCOMPARE(driver.apiVersionMajor, 5u);
        QCOMPARE(driver.apiVersionMinor, 16u);
    }

    void simulatedCardReadsBack()
    {
        // The expected values below come from the fixture card.ini, so a change there needs the
        // same change here.
        useCard(TestHelpers::dataPath(QStringLiteral("tusbaudio/card.ini")));
        QCOMPARE(m_api.TUSBAUDIO_GetApiVersion(), tusbAudioApiVersion(5, 16));
        QCOMPARE(m_api.TUSBAUDIO_GetDeviceCount(), 1u);
        // With one card, index 1 is out of range and the pointer is null as well; the status
        // expected is the one for a bad parameter, not the one for a missing device.
        QCOMPARE(m_api.TUSBAUDIO_OpenDeviceByIndex(1, nullptr), uint32_t(TUSBAUDIO_STATUS_INVALID_PARAMETER));
        const TUsbAudioHandle handle = openCard();
        QVERIFY(handle != 0);

        TUsbAudioDeviceProperties properties {};
        QCOMPARE(m_api.TUSBAUDIO_GetDeviceProperties(handle, &properties), uint32_t(TUSBAUDIO_STATUS_SUCCESS));
        QCOMPARE(properties.usbVendorId, 0x152Au);
        QCOMPARE(properties.usbProductId, 0x8750u);
        QCOMPARE(properties.usbRevisionId, 0x0A05u);
        QCOMPARE(text(properties.serialNumberString), QStringLiteral("QN2026000123"));
        QCOMPARE(text(properties.productString), QStringLiteral("QUARNEL USB Audio"));

        TUsbAudioDriverInfo driver {};
        QCOMPARE(m_api.TUSBAUDIO_GetDriverInfo(&driver), uint32_t(TUSBAUDIO_STATUS_SUCCESS));
        QCOMPARE(QList<uint32_t>({ driver.driverVersionMajor, driver.driverVersionMinor, driver.driverVersionSub }),
                 QList<uint32_t>({ 4, 59, 2 }));

        uint32_t rates[32] = {};
        uint32_t count = 0;
        QCOMPARE(m_api.TUSBAUDIO_GetSupportedSampleRates(handle, 32, rates, &count),
                 uint32_t(TUSBAUDIO_STATUS_SUCCESS));
        // The rates are expected in this unsorted order, so code that uses the list can't take it
        // as ascending.
        QCOMPARE(numbers(rates, count), QList<uint32_t>({ 96000, 44100, 48000 }));
        // There is room for 2 of the 3 rates: the call reports the small buffer, and `count` gives
        // the 2 that fit rather than the 3 that exist.
        QCOMPARE(m_api.TUSBAUDIO_GetSupportedSampleRates(handle, 2, rates, &count),
                 uint32_t(TUSBAUDIO_STATUS_BUFFER_TOO_SMALL));
        QCOMPARE(count, 2u);
        uint32_t rate = 0;
        QCOMPARE(m_api.TUSBAUDIO_GetCurrentSampleRate(handle, &rate), uint32_t(TUSBAUDIO_STATUS_SUCCESS));
        QCOMPARE(rate, 48000u);

        TUsbAudioStreamFormat formats[4] {};
        QCOMPARE(m_api.TUSBAUDIO_GetSupportedStreamFormats(handle, 0, 4, formats, &count),
                 uint32_t(TUSBAUDIO_STATUS_SUCCESS));
        QCOMPARE(count, 2u);
        // The last of the two formats is checked, which shows that the array is filled beyond its
        // first element.
        QCOMPARE(formats[1].bitsPerSample, 16u);
        QCOMPARE(formats[1].numberOfChannels, 8u);
        TUsbAudioStreamFormat current {};
        // The second argument is 1 here and 0 in the list query above, so this format need not be
        // one of those two.
        QCOMPARE(m_api.TUSBAUDIO_GetCurrentStreamFormat(handle, 1, &current), uint32_t(TUSBAUDIO_STATUS_SUCCESS));
        QCOMPARE(current.bitsPerSample, 24u);
        QCOMPARE(current.numberOfChannels, 4u);
        QVERIFY(!text(current.formatNameString).isEmpty());
        uint32_t mode = 0;
        QCOMPARE(m_api.TUSBAUDIO_GetStreamFormatSelectionMode(handle, &mode), uint32_t(TUSBAUDIO_STATUS_SUCCESS));
        QCOMPARE(mode, 1u);

        // The expected instance is 0, so the variable starts at 99 to show that the call really
        // wrote it.
        uint32_t instance = 99;
        QCOMPARE(m_api.TUSBAUDIO_GetASIORelation(handle, &instance), uint32_t(TUSBAUDIO_STATUS_SUCCESS));
        QCOMPARE(instance, 0u);
        QCOMPARE(m_api.TUSBAUDIO_GetASIOInstanceCount(), 1u);
        TUsbAudioASIOInstanceDetails details {};
        QCOMPARE(m_api.TUSBAUDIO_GetASIOInstanceDetails(instance, &details), uint32_t(TUSBAUDIO_STATUS_SUCCESS));
        QCOMPARE(text(details.driverNameString), QStringLiteral("QUARNEL USB ASIO"));
        TUsbAudioASIOInstanceInfo info {};
        QCOMPARE(m_api.TUSBAUDIO_GetASIOInstanceInfo(instance, &info), uint32_t(TUSBAUDIO_STATUS_SUCCESS));
        QCOMPARE(info.currentSampleRate, 48000u);
        QCOMPARE(info.preferredSize, 256u);
        QCOMPARE(numbers(info.supportedSizes, info.supportedSizesCount), QList<uint32_t>({ 1024, 64, 128, 256 }));
        QCOMPARE(info.inputLatency, 300u);
        QCOMPARE(info.outputLatency, 420u);
        QCOMPARE(m_api.TUSBAUDIO_ClearPreferredASIODevice(instance), uint32_t(TUSBAUDIO_STATUS_SUCCESS));

        QCOMPARE(m_api.TUSBAUDIO_CloseDevice(handle), uint32_t(TUSBAUDIO_STATUS_SUCCESS));
        // Closing ends the handle at once: a second close and any later query with it are refused.
        QCOMPARE(m_api.TUSBAUDIO_CloseDevice(handle), uint32_t(TUSBAUDIO_STATUS_INVALID_HANDLE));
        QCOMPARE(m_api.TUSBAUDIO_GetCurrentSampleRate(handle, &rate), uint32_t(TUSBAUDIO_STATUS_INVALID_HANDLE));
    }

    void settingsAreKeptAndChecked()
    {
        useCard(TestHelpers::dataPath(QStringLiteral("tusbaudio/card.ini")));
        const TUsbAudioHandle handle = openCard();
        QVERIFY(handle != 0);

        // The card starts at 48000, so reading back 96000 at the end proves that this call took
        // effect and lasted.
        QCOMPARE(m_api.TUSBAUDIO_SetSampleRate(handle, 96000), uint32_t(TUSBAUDIO_STATUS_SUCCESS));
        QCOMPARE(m_api.TUSBAUDIO_SetASIOBufferPreferredSize(0, 96000, 1024, 0x10001),
                 uint32_t(TUSBAUDIO_STATUS_SUCCESS));
        // Refused values leave the settings as they were.
        QCOMPARE(m_api.TUSBAUDIO_SetSampleRate(handle, 22050), uint32_t(TUSBAUDIO_STATUS_INVALID_PARAMETER));
        // 44100 is a rate the card supports, so the refusal must come from the unknown handle.
        QCOMPARE(m_api.TUSBAUDIO_SetSampleRate(handle + 100, 44100), uint32_t(TUSBAUDIO_STATUS_INVALID_HANDLE));
        // The three refusals have different causes: 100 isn't among the supported sizes 1024, 64,
        // 128 and 256, a rate of 0 isn't valid, and instance 1 doesn't exist.
        QCOMPARE(m_api.TUSBAUDIO_SetASIOBufferPreferredSize(0, 96000, 100, 0),
                 uint32_t(TUSBAUDIO_STATUS_INVALID_PARAMETER));
        QCOMPARE(m_api.TUSBAUDIO_SetASIOBufferPreferredSize(0, 0, 64, 0), uint32_t(TUSBAUDIO_STATUS_INVALID_PARAMETER));
        QCOMPARE(m_api.TUSBAUDIO_SetASIOBufferPreferredSize(1, 96000, 64, 0), uint32_t(TUSBAUDIO_STATUS_NO_DEVICE));

        TUsbAudioASIOInstanceInfo info {};
        QCOMPARE(m_api.TUSBAUDIO_GetASIOInstanceInfo(0, &info), uint32_t(TUSBAUDIO_STATUS_SUCCESS));
        // Both rates read 96000 because the rate set on the device and the rate passed with the
        // buffer size are the same here.
        QCOMPARE(info.currentSampleRate, 96000u);
        QCOMPARE(info.referenceSampleRate, 96000u);
        QCOMPARE(info.preferredSize, 1024u);
        // The options come back as the whole value that was passed in, and the safe mode option is
        // among its bits.
        QCOMPARE(info.options, 0x10001u);
        QVERIFY(info.options & TUSBAUDIO_ASIO_OPTION_SAFE_MODE);

        // Enumerating the same card again keeps its state and handles.
        QCOMPARE(m_api.TUSBAUDIO_EnumerateDevices(), uint32_t(TUSBAUDIO_STATUS_SUCCESS));
        uint32_t rate = 0;
        QCOMPARE(m_api.TUSBAUDIO_GetCurrentSampleRate(handle, &rate), uint32_t(TUSBAUDIO_STATUS_SUCCESS));
        QCOMPARE(rate, 96000u);
    }

    void enumerationFollowsTheConfiguredCard()
    {
        useCard(writeCard(QByteArray()));
        const TUsbAudioHandle handle = openCard();
        QVERIFY(handle != 0);

        // A changed description is a different card: the old handle is gone, values come afresh,
        // even when the file keeps its size.
        QByteArray changed = fixtureCard();
        // The replacement has the same length as the original, and the newline added in the next
        // line matches the one from writeCard(). The file therefore keeps its name and size, and
        // its content alone tells the two cards apart.
        changed.replace("Current=48000", "Current=44100");
        qputenv(GLOB_SimVariable, QFile::encodeName(writeFile(QStringLiteral("card.ini"), changed + '\n')));
        QCOMPARE(m_api.TUSBAUDIO_EnumerateDevices(), uint32_t(TUSBAUDIO_STATUS_SUCCESS));
        uint32_t rate = 0;
        QCOMPARE(m_api.TUSBAUDIO_GetCurrentSampleRate(handle, &rate), uint32_t(TUSBAUDIO_STATUS_INVALID_HANDLE));
        const TUsbAudioHandle second = openCard();
        // The new card must not get the old handle's number, or a caller still holding that handle
        // would reach the new card without noticing.
        QVERIFY(second != 0 && second != handle);
        QCOMPARE(m_api.TUSBAUDIO_GetCurrentSampleRate(second, &rate), uint32_t(TUSBAUDIO_STATUS_SUCCESS));
        QCOMPARE(rate, 44100u);

        // Unplugged: nothing to open, the ASIO instance is gone.
        qputenv(GLOB_SimVariable, QByteArray());
        QCOMPARE(m_api.TUSBAUDIO_EnumerateDevices(), uint32_t(TUSBAUDIO_STATUS_SUCCESS));
        QCOMPARE(m_api.TUSBAUDIO_GetDeviceCount(), 0u);
        QCOMPARE(m_api.TUSBAUDIO_GetCurrentSampleRate(second, &rate), uint32_t(TUSBAUDIO_STATUS_INVALID_HANDLE));
        QCOMPARE(m_api.TUSBAUDIO_ClearPreferredASIODevice(0), uint32_t(TUSBAUDIO_STATUS_NO_DEVICE));
    }

    void dfuRunsThroughItsStates_data()
    {
        QTest::addColumn<QByteArray>("dfu");
        QTest::addColumn<QStringList>("polls");
        QTest::addColumn<uint>("completion");

        // The image has 10000 bytes and moves in steps of 4096, one step per poll: 0, 4096, 8192,
        // then 10000, as the last step has 1808 bytes left. The states go from 1 to 5, and 5 is
        // the finished one.
        QTest::newRow("success") << QByteArray() << QStringList { "1/0",    "2/0",     "3/0",     "3/4096",
                                                                  "3/8192", "3/10000", "4/10000", "5/10000" }
                                 << 0u;
        // Byte 5000 lies in the second step, from 4096 to 8192. The failure therefore shows at
        // 8192, in state 6, with the status given in the card file.
        QTest::newRow("fails during the transfer")
            << QByteArray("FailAtByte=5000\nFailStatus=0xEE0000F1\n")
            << QStringList { "1/0", "2/0", "3/0", "3/4096", "6/8192" } << 0xEE0000F1u;
        // A failure at byte 0 takes the place of the first "3/0" poll. No FailStatus line is added
        // here, so the general download error is expected.
        QTest::newRow("fails before the first byte")
            << QByteArray("FailAtByte=0\n") << QStringList { "1/0", "2/0", "6/0" }
            << uint(TUSBAUDIO_STATUS_DFU_DOWNLOAD_FAILED);
    }

    void dfuRunsThroughItsStates()
    {
        QFETCH(QByteArray, dfu);
        QFETCH(QStringList, polls);
        QFETCH(uint, completion);

        useCard(writeCard(dfu));
        // The size of this file sets the total and the byte counts in the expected polls; the
        // content of the bytes plays no part in the checks.
        const QString image = writeFile(QStringLiteral("firmware.bin"), QByteArray(10000, '\x5A'));
        QCOMPARE(m_api.TUSBAUDIO_LoadFirmwareImageFromFile(image, 0), uint32_t(TUSBAUDIO_STATUS_SUCCESS));
        QCOMPARE(m_api.TUSBAUDIO_StartDfuDownload(0, 0, 0), uint32_t(TUSBAUDIO_STATUS_SUCCESS));

        uint32_t reported = 0;
        QCOMPARE(pollDfuToEnd(&reported), polls);
        QCOMPARE(reported, completion);
        uint32_t state = 99, done = 0, total = 0;
        // A finished or failed download can still be queried until it is ended, and it keeps its
        // total and its last state.
        QCOMPARE(m_api.TUSBAUDIO_GetDfuStatus(&state, &done, &total, &reported), uint32_t(TUSBAUDIO_STATUS_SUCCESS));
        QCOMPARE(total, 10000u);
        // The last poll holds the final state before the slash: "5/10000" gives 5 and "6/8192"
        // gives 6.
        QCOMPARE(state, polls.last().section(QLatin1Char('/'), 0, 0).toUInt());

        // The process has to be ended before the image is unloaded. After both, the state is idle
        // again and there is nothing left to end.
        QCOMPARE(m_api.TUSBAUDIO_EndDfuProc(), uint32_t(TUSBAUDIO_STATUS_SUCCESS));
        QCOMPARE(m_api.TUSBAUDIO_UnloadFirmwareImage(), uint32_t(TUSBAUDIO_STATUS_SUCCESS));
        QCOMPARE(m_api.TUSBAUDIO_GetDfuStatus(&state, &done, &total, &reported), uint32_t(TUSBAUDIO_STATUS_SUCCESS));
        QCOMPARE(state, uint32_t(TUSBAUDIO_DFU_IDLE));
        QCOMPARE(m_api.TUSBAUDIO_EndDfuProc(), uint32_t(TUSBAUDIO_STATUS_NO_DFU_PROCESS));
    }

    void dfuRefusesCallsOutOfOrder()
    {
        useCard(TestHelpers::dataPath(QStringLiteral("tusbaudio/card.ini")));
        const QString image = writeFile(QStringLiteral("firmware.bin"), QByteArray(5000, '\x01'));
        const QString empty = writeFile(QStringLiteral("empty.bin"), QByteArray());

        // An empty path, a missing file and a folder all count as file errors. The empty file can
        // be opened but holds no image, so it has a status of its own.
        QCOMPARE(m_api.TUSBAUDIO_LoadFirmwareImageFromFile(QString(), 0), uint32_t(TUSBAUDIO_STATUS_FILE_ERROR));
        QCOMPARE(m_api.TUSBAUDIO_LoadFirmwareImageFromFile(m_dir.filePath("none.bin"), 0),
                 uint32_t(TUSBAUDIO_STATUS_FILE_ERROR));
        QCOMPARE(m_api.TUSBAUDIO_LoadFirmwareImageFromFile(m_dir.path(), 0), uint32_t(TUSBAUDIO_STATUS_FILE_ERROR));
        QCOMPARE(m_api.TUSBAUDIO_LoadFirmwareImageFromFile(empty, 0), uint32_t(TUSBAUDIO_STATUS_INVALID_IMAGE));
        // None of the refused loads may leave an image behind, so both starting and unloading find
        // none.
        QCOMPARE(m_api.TUSBAUDIO_StartDfuDownload(0, 0, 0), uint32_t(TUSBAUDIO_STATUS_NO_IMAGE));
        QCOMPARE(m_api.TUSBAUDIO_UnloadFirmwareImage(), uint32_t(TUSBAUDIO_STATUS_NO_IMAGE));

        QCOMPARE(m_api.TUSBAUDIO_LoadFirmwareImageFromFile(image, 0), uint32_t(TUSBAUDIO_STATUS_SUCCESS));
        // A start refused for its device index leaves the image loaded, and the next start uses
        // it.
        QCOMPARE(m_api.TUSBAUDIO_StartDfuDownload(1, 0, 0), uint32_t(TUSBAUDIO_STATUS_NO_DEVICE));
        QCOMPARE(m_api.TUSBAUDIO_StartDfuDownload(0, 0, 0), uint32_t(TUSBAUDIO_STATUS_SUCCESS));
        // While the download runs nothing may start, end or replace it.
        QCOMPARE(m_api.TUSBAUDIO_StartDfuDownload(0, 0, 0), uint32_t(TUSBAUDIO_STATUS_BUSY));
        QCOMPARE(m_api.TUSBAUDIO_EndDfuProc(), uint32_t(TUSBAUDIO_STATUS_BUSY));
        QCOMPARE(m_api.TUSBAUDIO_UnloadFirmwareImage(), uint32_t(TUSBAUDIO_STATUS_BUSY));
        QCOMPARE(m_api.TUSBAUDIO_LoadFirmwareImageFromFile(image, 0), uint32_t(TUSBAUDIO_STATUS_BUSY));

        // The card goes away mid-download: the download fails with that reason.
        qputenv(GLOB_SimVariable, QByteArray());
        QCOMPARE(m_api.TUSBAUDIO_EnumerateDevices(), uint32_t(TUSBAUDIO_STATUS_SUCCESS));
        uint32_t completion = 0;
        // Just the state before the slash is compared, as the number of bytes done at the moment
        // of failure isn't the point here.
        QCOMPARE(pollDfuToEnd(&completion).last().section(QLatin1Char('/'), 0, 0).toUInt(),
                 uint32_t(TUSBAUDIO_DFU_FAILED));
        QCOMPARE(completion, uint32_t(TUSBAUDIO_STATUS_DEVICE_REMOVED));
        // An ended process must be ended before the next start; without a card none starts.
        QCOMPARE(m_api.TUSBAUDIO_EndDfuProc(), uint32_t(TUSBAUDIO_STATUS_SUCCESS));
        // The image is still loaded at this point, so the refusal is due to the missing card. The
        // successful unload that follows confirms this.
        QCOMPARE(m_api.TUSBAUDIO_StartDfuDownload(0, 0, 0), uint32_t(TUSBAUDIO_STATUS_NO_DEVICE));
        QCOMPARE(m_api.TUSBAUDIO_UnloadFirmwareImage(), uint32_t(TUSBAUDIO_STATUS_SUCCESS));
    }

    // The program reads custom.ini from its driver folder, as the driver installs it; the stand-in puts its own there.
    void standInIsFoundThroughCustomIniBesideTheProgram()
    {
        const QString programDir = QFileInfo(QString::fromUtf8(TUSBAUDIO_STANDIN_LIBRARY)).absolutePath();
        const QString path = TUsbAudioCustomIni::defaultPath(programDir);
        TUsbAudioCustomIni ini;
        QVERIFY2(ini.load(path) >= 0, qPrintable(path));
        // QSettings reads the same file as an independent reference for what TUsbAudioCustomIni
        // found.
        QSettings settings(path, QSettings::IniFormat);
        const QString guid = settings.value(QStringLiteral("DriverInterface/InterfaceGUID")).toString();
        // Without this check, a file that lacks the key would give an empty reference value and
        // the real cause would be harder to see.
        QVERIFY(!guid.isEmpty());
        QCOMPARE(ini.interfaceGuid(), guid);
        qputenv(TUsbAudioApiDll::LibraryPathVariable, TUSBAUDIO_STANDIN_LIBRARY);
        QCOMPARE(m_api.LoadByGUID(guid, true, 5, 16), uint32_t(TUSBAUDIO_STATUS_SUCCESS));
    }

    void customIniNamesTheInterface_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("loads");
        QTest::addColumn<QString>("guid");
        QTest::newRow("with GUID") << "tusbaudio/custom.ini" << true << GLOB_Guid;
        // A file without the key still loads. In this row and the next the GUID reads "default",
        // so that value alone doesn't tell whether a file was found.
        QTest::newRow("without key") << "tusbaudio/custom-nokey.ini" << true << "default";
        QTest::newRow("missing file") << "tusbaudio/absent.ini" << false << "default";
    }

    void customIniNamesTheInterface()
    {
        QFETCH(QString, file);
        QFETCH(bool, loads);
        QFETCH(QString, guid);
        TUsbAudioCustomIni ini;
        // load() reports failure by a negative number; 0 and above count as loaded.
        QCOMPARE(ini.load(TestHelpers::dataPath(file)) >= 0, loads);
        QCOMPARE(ini.interfaceGuid(), guid);
    }
};

// The class with Q_OBJECT is defined in this .cpp file, so the moc output has to be included after
// it for the meta-object code to see the class.
HALVORIS_TEST_CLASS(TestTUsbAudio)
#include "tst_tusbaudio.moc"
