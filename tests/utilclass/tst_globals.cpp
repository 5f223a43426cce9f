/*
 * Checks the starting values of the program's globals, the choice of cloud addresses, the guarded
 * device containers and the masking of secrets. Several slots work on the real globals or on
 * environment variables, which outlive a slot, so they put back what they change and
 * initialState() runs first. The container slots use local maps and values with fake devices, but
 * the race test also switches the real device family while a second thread reads it.
 */
#include "Globals.h"
#include "SecretMask.h"
#include "TestHelpers.h"
#include "TestRegistry.h"

#include <QTest>
#include <QThread>
#include <memory>

namespace {

// Has no members because the maps only need a QObject whose deletion a QPointer can notice.
class FakeDevice : public QObject
{
};

// Unsets both variables when the slot is left, also by a failing check, so that the next row
// starts without them.
struct EnvRestore
{
    ~EnvRestore()
    {
        qunsetenv("HALVORIS_API_BASE_URL");
        qunsetenv("HALVORIS_FILE_BASE_URL");
    }
};

} // namespace

class TestGlobals : public QObject
{
    Q_OBJECT

private slots:
    // Has to run before slots that assign globals, as it expects the values set at program start.
    void initialState()
    {
        QCOMPARE(int(GLOB_CurrDeviceFamily), int(DeviceFamily::None));
        QVERIFY(GLOB_CurrConnDeviceInfo.isNull());
        QVERIFY(GLOB_map_gerva_hid.isEmpty());
        QVERIFY(GLOB_map_zove_hid.isEmpty());
        QVERIFY(GLOB_map_ruz_libusb.isEmpty());
        QVERIFY(GLOB_map_soundcard_libusb.isEmpty());
        QVERIFY(!GLOB_is_dacamp_on_operate_state && !GLOB_is_dsp_ear_on_upgrade_state
                && !GLOB_is_wendmoor2_on_upgrade_state && !GLOB_is_filter_driver_on_install_state);
        QVERIFY(GLOB_ShowDeviceToast);
        QCOMPARE(GLOB_DspEqPresetIndex, 0u);
        QCOMPARE(GLOB_CurrLanguage, -1);

        QVERIFY(!GLOB_IsLogged);
        QCOMPARE(GLOB_CurrUserInfo.userId, QStringLiteral("-1"));
        QVERIFY(!GLOB_CurrUserInfo.tokenExpiry.isValid());
        QVERIFY(GLOB_LoginAuthorization.isEmpty() && GLOB_UserName.isEmpty() && GLOB_CurrUserAvatar.isEmpty());
        QVERIFY(GLOB_AppUpdateUrl.isNull());

        // The same colours as the slider style's gradient, in reverse: 209, 221, 233 is #D1DDE9,
        // its stop 1, and 235, 219, 196 is #EBDBC4, its stop 0.
        QCOMPARE(GLOB_AccentGradientStart, QColor(209, 221, 233, 255));
        QCOMPARE(GLOB_AccentGradientEnd, QColor(235, 219, 196, 255));
        QCOMPARE(GLOB_AppUniqueName, QStringLiteral("AppUniqueName_Halvoris"));
        QCOMPARE(GLOB_SupportedEarModels.size(), 20);
        QCOMPARE(GLOB_SupportedEarModels.first(), QStringLiteral("TALVEK"));
        QCOMPARE(GLOB_SupportedEarModels.at(10), QStringLiteral("GERVA"));
        QCOMPARE(GLOB_SupportedEarModels.last(), QStringLiteral("OTHER"));
        QVERIFY(GLOB_DriverIni.IsEmpty());
    }

    void cloudLinesHaveTheRequiredForm()
    {
        QCOMPARE(GLOB_CloudLines.size(), 2);
        for (const CloudLine &line : GLOB_CloudLines) {
            QVERIFY2(line.apiBaseUrl.startsWith(QLatin1String("https://")), qPrintable(line.apiBaseUrl));
            QVERIFY2(line.apiBaseUrl.endsWith(QLatin1String("/api/")), qPrintable(line.apiBaseUrl));
            QVERIFY2(line.fileBaseUrl.startsWith(QLatin1String("https://")), qPrintable(line.fileBaseUrl));
            QVERIFY2(line.fileBaseUrl.endsWith(QLatin1Char('/')), qPrintable(line.fileBaseUrl));
        }
        QVERIFY(GLOB_CloudLines.at(0).apiBaseUrl != GLOB_CloudLines.at(1).apiBaseUrl);
        QCOMPARE(GLOB_ApiBaseUrl, GLOB_CloudLines.first().apiBaseUrl);
        QCOMPARE(GLOB_FileBaseUrl, GLOB_CloudLines.first().fileBaseUrl);
    }

    // A null array means the variable is not set, an empty one that it is set to nothing; neither
    // may replace the address. Each variable acts on its own, as the row with just the API address
    // shows.
    void environmentOverridesFirstLine_data()
    {
        QTest::addColumn<QByteArray>("api");
        QTest::addColumn<QByteArray>("files");
        QTest::addColumn<bool>("apiReplaced");
        QTest::addColumn<bool>("filesReplaced");
        QTest::newRow("none") << QByteArray() << QByteArray() << false << false;
        QTest::newRow("empty values") << QByteArray("") << QByteArray("") << false << false;
        QTest::newRow("api only") << QByteArray("http://127.0.0.1:4711/api/") << QByteArray() << true << false;
        QTest::newRow("both") << QByteArray("http://127.0.0.1:4711/api/") << QByteArray("http://127.0.0.1:4711/")
                              << true << true;
    }

    void environmentOverridesFirstLine()
    {
        QFETCH(QByteArray, api);
        QFETCH(QByteArray, files);
        QFETCH(bool, apiReplaced);
        QFETCH(bool, filesReplaced);
        EnvRestore restore;
        if (!api.isNull())
            qputenv("HALVORIS_API_BASE_URL", api);
        if (!files.isNull())
            qputenv("HALVORIS_FILE_BASE_URL", files);

        // Called once the variables are set, because the environment has to be read on this call
        // and not just at program start.
        const QVector<CloudLine> lines = cloudLines();
        QCOMPARE(lines.size(), 2);
        // Without an override the right side is an empty string, so the expected false also proves
        // that the line kept a non-empty address.
        QCOMPARE(lines.at(0).apiBaseUrl == QString::fromUtf8(api), apiReplaced);
        QCOMPARE(lines.at(0).fileBaseUrl == QString::fromUtf8(files), filesReplaced);
        // The second line never changes.
        QCOMPARE(lines.at(1).apiBaseUrl, GLOB_CloudLines.at(1).apiBaseUrl);
        QCOMPARE(lines.at(1).fileBaseUrl, GLOB_CloudLines.at(1).fileBaseUrl);
    }

    void secondLineChoiceIsNotKeptAcrossStarts()
    {
        // Still the first line's addresses, so they serve both as the expected result and as the
        // values to put back.
        const QString api = GLOB_ApiBaseUrl, files = GLOB_FileBaseUrl;
        GLOB_ApiBaseUrl = GLOB_CloudLines.at(1).apiBaseUrl;
        GLOB_FileBaseUrl = GLOB_CloudLines.at(1).fileBaseUrl;
        // A new start takes its first line from the table again, whatever was chosen before.
        QCOMPARE(cloudLines().first().apiBaseUrl, api);
        QCOMPARE(cloudLines().first().fileBaseUrl, files);
        GLOB_ApiBaseUrl = api;
        GLOB_FileBaseUrl = files;
    }

    void mapEntriesAreNulledNeverRemoved()
    {
        // The map holds guarded pointers and owns nothing; the unique_ptrs below own the devices.
        GuardedDeviceMap<FakeDevice> map;
        const QString id = QStringLiteral("USB_2FC6_0101_0_5");
        QVERIFY(!map.contains(id));
        QVERIFY(map.value(id).isNull());
        QVERIFY2(!map.contains(id), "a lookup must not insert");

        auto first = std::make_unique<FakeDevice>();
        map.assign(id, first.get());
        QCOMPARE(map.value(id).data(), first.get());

        // The device goes away: its entry stays, holding null.
        map.setNull(id);
        // The first device is still alive here, so the null comes from setNull() and not from a
        // deletion.
        QVERIFY(map.contains(id));
        QVERIFY(map.value(id).isNull());
        QCOMPARE(map.size(), 1);

        // Plugged in again: a new object for the same entry.
        auto second = std::make_unique<FakeDevice>();
        map.assign(id, second.get());
        QCOMPARE(map.value(id).data(), second.get());
        // Assigning to a nulled entry reuses it, so plugging in again adds no second key.
        QCOMPARE(map.keys(), QStringList { id });

        // A deleted object reads as null through its guarded pointer.
        second.reset();
        // No setNull() this time: QPointer clears itself when the object is destroyed, and the key
        // stays.
        QVERIFY(map.value(id).isNull());
        QVERIFY(map.contains(id));
    }

    // The reader thread copies the guarded values in a loop while this thread keeps replacing
    // them. A record is either null or 16 bytes long, so any other size counts as torn.
    void checkerStyleReaderRacesGuiAssignments()
    {
        // Same lock as the real globals; the record type is a stand-in for the device record.
        GuardedDeviceValue<QSharedPointer<QByteArray>> info;
        GuardedDeviceMap<FakeDevice> map;
        const QString id = QStringLiteral("USB_3302_4307_3_8");
        FakeDevice device;
        std::atomic_bool stop { false };
        std::atomic<int> reads { 0 };
        std::atomic<int> torn { 0 };

        std::unique_ptr<QThread> reader(QThread::create([&] {
            while (!stop) {
                const DeviceSnapshot snapshot = currentDeviceSnapshot();
                // The copy shares ownership, so the record stays alive while its size is read,
                // even if the other thread replaces it meanwhile.
                const QSharedPointer<QByteArray> record = info;
                if (record && record->size() != 16)
                    ++torn;
                if (snapshot.family == DeviceFamily::DspDongle) {
                    // Fetched but not checked for null: the family and the map entry change in two
                    // separate steps, so a reader can see DspDongle while the entry is still null.
                    const QPointer<FakeDevice> object = map.value(id);
                    Q_UNUSED(object);
                }
                ++reads;
            }
        }));
        reader->start();
        // Waits for the first read, as the assignments could otherwise be over before the thread
        // gets going.
        QVERIFY(TestHelpers::waitUntil([&] { return reads > 0; }));
        // The remainders by 2 and 3 run through all six mixes of family and record: i = 3 gives
        // DspDongle with a null record, i = 4 None with a full one.
        for (int i = 0; i < 20000; ++i) {
            GLOB_CurrDeviceFamily = (i % 2) ? DeviceFamily::DspDongle : DeviceFamily::None;
            info = (i % 3) ? QSharedPointer<QByteArray>::create(16, 'x') : QSharedPointer<QByteArray>();
            if (i % 2)
                map.assign(id, &device);
            else
                map.setNull(id);
        }
        // A further read after the last assignment shows that the reader is still running and not
        // stuck on a lock.
        const int readsBefore = reads;
        QVERIFY(TestHelpers::waitUntil([&] { return reads > readsBefore; }));
        stop = true;
        // The thread uses locals of this slot by reference, so it has to end before they go; after
        // that the torn count is final too.
        QVERIFY(reader->wait(5000));
        QCOMPARE(int(torn), 0);
        GLOB_CurrDeviceFamily = DeviceFamily::None;
        QCOMPARE(int(GLOB_CurrDeviceFamily), int(DeviceFamily::None));
    }

    void secretsAreMasked_data()
    {
        QTest::addColumn<QString>("secret");
        QTest::addColumn<QString>("shown");
        QTest::newRow("empty") << QString() << QStringLiteral("<none>");
        QTest::newRow("token") << QStringLiteral("Bearer eyJhbGciOi") << QStringLiteral("Bear…");
        QTest::newRow("short") << QStringLiteral("abc") << QStringLiteral("a…");
        QTest::newRow("one char") << QStringLiteral("x") << QStringLiteral("…");
    }

    void secretsAreMasked()
    {
        QFETCH(QString, secret);
        QFETCH(QString, shown);
        QCOMPARE(maskSecret(secret), shown);
    }
};

HALVORIS_TEST_CLASS(TestGlobals)
#include "tst_globals.moc"
