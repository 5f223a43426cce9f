/*
 * Checks plain functions and a record class by calling them directly, with no page, device or
 * network behind them. Most checks are tables: a slot ending in _data names the columns and adds
 * rows, and Qt Test runs the slot of the same name without the ending once per row, where QFETCH
 * reads the columns by name and type. Three slots have no table because they first build
 * something: a temporary folder, an ApiResult, a simulated registry. The slots share no state, so
 * their order does not matter and a new case is usually just one more row.
 */
#include "ApiResult.h"
#include "DeviceFamily.h"
#include "FirmwareModelTables.h"
#include "FolderPath.h"
#include "FirmwareVersionRecord.h"
#include "SimRegistryAccess.h"
#include "SoundCardDfu.h"
#include "TestRegistry.h"
#include "UsbDriverCheck.h"
#include "VersionString.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

// A test column travels as a QVariant, so the enum has to be a declared metatype. This must stand
// at global scope and before the class, whose addColumn and QFETCH use the type.
Q_DECLARE_METATYPE(FirmwareModelTables::VersionOrder)

// The firmware area's widget-free rules: model tables, version comparison, the version record,
// file-name safety, the driver lookup and the DFU bar values.
class TestFirmwareRules : public QObject
{
    Q_OBJECT

private slots:
    // The digits read as one number once the dots are gone, so "1.2.10" gives 1210. Text that is
    // empty or holds a letter gives -1.
    void versionStringToInt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("dotted") << "1.0.0.1" << 1001;
        QTest::newRow("two-digit part") << "1.2.10" << 1210;
        QTest::newRow("empty") << "" << -1;
        QTest::newRow("letters") << "1.2a" << -1;
        // Without its dot this is 9999999999, above the largest int, 2147483647, so the answer has
        // to be -1 and not a wrapped number.
        QTest::newRow("too large") << "99999.99999" << -1;
    }
    void versionStringToInt()
    {
        QFETCH(QString, text);
        QFETCH(int, value);
        // The leading :: is needed: inside the class the bare name finds this slot, which takes no
        // arguments and hides the free function.
        QCOMPARE(::versionStringToInt(text), value);
    }

    void createPathMakesParents()
    {
        QTemporaryDir dir;
        const QString nested = dir.filePath("a/b/firmware");
        QVERIFY(createPath(nested));
        QVERIFY(QFileInfo(nested).isDir());
        // Asking again for a folder that is already there must succeed too.
        QVERIFY(createPath(nested));
        // A regular file where a parent folder is needed makes the path impossible, and createPath
        // has to report that.
        QFile blocker(dir.filePath("file"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        QVERIFY(!createPath(dir.filePath("file/sub")));
    }

    // The family number chooses how both texts are read. Unknown means that no comparison was
    // possible, which is kept apart from NotOlder.
    void versionRules_data()
    {
        using Order = FirmwareModelTables::VersionOrder;
        QTest::addColumn<int>("family");
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("newest");
        QTest::addColumn<Order>("order");
        // The parts compare as numbers, 9 before 10; compared as text, "1.2.9" would come last.
        QTest::newRow("family 0: 1.2.9 before 1.2.10") << 0 << "1.2.9" << "1.2.10" << Order::Older;
        QTest::newRow("family 0: equal") << 0 << "1.2.10" << "1.2.10" << Order::NotOlder;
        // No published version means nothing newer, so the answer is NotOlder, while unreadable
        // text such as "v1.0.1" gives Unknown.
        QTest::newRow("family 0: empty newest") << 0 << "0" << "" << Order::NotOlder;
        QTest::newRow("family 0: newest no version") << 0 << "1.0.0" << "v1.0.1" << Order::Unknown;
        // Here the text counts as a decimal number: 1.10 is 1.1 and so below 1.9, the reverse of
        // what comparing part by part would give.
        QTest::newRow("family 1: 1.10 reads as 1.1") << 1 << "1.10" << "1.9" << Order::Older;
        QTest::newRow("family 1: 1.9 newest already") << 1 << "1.9" << "1.10" << Order::NotOlder;
        // A device version without dots is set against a dotted one as if the dots were gone:
        // 1.0.9 counts as 109, so 101 is older and 110 in the next row is not.
        QTest::newRow("family 1: 101 before dotted 1.0.9") << 1 << "101" << "1.0.9" << Order::Older;
        QTest::newRow("family 1: 110 after dotted 1.0.9") << 1 << "110" << "1.0.9" << Order::NotOlder;
        QTest::newRow("family 1: empty newest") << 1 << "101" << " " << Order::NotOlder;
        QTest::newRow("family 1: newest no version") << 1 << "101" << "new" << Order::Unknown;
        QTest::newRow("family 2: byte 5, newest 6") << 2 << "5" << "6" << Order::Older;
        QTest::newRow("family 2: byte 6") << 2 << "6" << "6" << Order::NotOlder;
        // This family compares single whole numbers, so a dotted newest version cannot be set
        // against 5.
        QTest::newRow("family 2: dotted newest") << 2 << "5" << "1.0.9" << Order::Unknown;
        // Although 1 is below 9, this family gets no verdict from the version texts.
        QTest::newRow("sound card never") << 7 << "1" << "9" << Order::Unknown;
    }
    void versionRules()
    {
        QFETCH(int, family);
        QFETCH(QString, device);
        QFETCH(QString, newest);
        QFETCH(FirmwareModelTables::VersionOrder, order);
        QCOMPARE(FirmwareModelTables::compareDeviceVersion(family, device, newest), order);
    }

    // The model is looked for anywhere inside the USB name, so the order of the candidates decides
    // when several fit. No match gives an empty string.
    void waitingModels_data()
    {
        QTest::addColumn<QString>("usbName");
        QTest::addColumn<QString>("model");
        QTest::newRow("DRAVOM") << "HALVORIS-DRAVOM" << "DRAVOM";
        // The name contains "TELRUNE" as well, so the longer model must be tried first or this
        // device would be taken for the plain one.
        QTest::newRow("Steadfast before TELRUNE") << "TELRUNE-Steadfast Edition" << "TELRUNE-Steadfast Edition";
        QTest::newRow("TELRUNE") << "HALVORIS-TELRUNE" << "TELRUNE";
        QTest::newRow("YEKO BRASOL before YEKO") << "YEKO BRASOL X" << "YEKO BRASOL";
        QTest::newRow("NUVO contains UVO") << "NUVO" << "UVO";
        QTest::newRow("unknown") << "SOMETHING" << "";
    }
    void waitingModels()
    {
        QFETCH(QString, usbName);
        QFETCH(QString, model);
        QCOMPARE(FirmwareModelTables::waitingModelFor(usbName), model);
    }

    void loaderModels_data()
    {
        QTest::addColumn<int>("vendorId");
        QTest::addColumn<int>("productId");
        QTest::addColumn<QString>("flowName");
        QTest::addColumn<QString>("pageName");
        QTest::newRow("OLVA ZY DSP") << 0x3302 << 0xC235 << "OLVA ZY DSP" << "OLVA ZY DSP";
        QTest::newRow("WENDMOOR II both ids") << 0x3302 << 0x43D4 << "WENDMOOR II" << "WENDMOOR II";
        QTest::newRow("KYRAL PRO ZY") << 0x3302 << 0x4307 << "KYRAL PRO ZY" << "KYRAL PRO ZY";
        // The two lookups differ only here: a known vendor with an unknown product gives no flow
        // name, yet the page still gets a name to show. With another vendor both stay empty, even
        // for a product id that is known under 0x3302.
        QTest::newRow("unknown product") << 0x3302 << 0x1234 << "" << "KYRAL PRO";
        QTest::newRow("other vendor") << 0x31B2 << 0xC235 << "" << "";
    }
    void loaderModels()
    {
        QFETCH(int, vendorId);
        QFETCH(int, productId);
        QFETCH(QString, flowName);
        QFETCH(QString, pageName);
        QCOMPARE(FirmwareModelTables::loaderModelName(quint16(vendorId), quint16(productId)), flowName);
        QCOMPARE(FirmwareModelTables::loaderModelNameForPage(quint16(vendorId), quint16(productId)), pageName);
    }

    void versionRecordReadsAnyJsonTypeAndChoosesNotes()
    {
        ApiResult result;
        result.code = 0;
        // The version comes as a JSON number and must still be read, as the text "6".
        result.data = QJsonObject { { "version", 6 },
                                    { "url", "fw/dac.bin" },
                                    { "fileKey", "abcdef" },
                                    { "remarkZh", "简" },
                                    { "remarkZhHant", "繁" },
                                    { "remarkEn", "en" },
                                    { "remarkJa", "ja" } };
        const FirmwareVersionRecord record = FirmwareVersionRecord::fromApiResult(result);
        QVERIFY(record.queried);
        QCOMPARE(record.version, QStringLiteral("6"));
        QCOMPARE(record.fileName(), QStringLiteral("dac.bin"));
        // The key is turned to capitals, so a checksum compared with it has to be in capitals as
        // well.
        QCOMPARE(record.expectedMd5(), QStringLiteral("ABCDEF"));
        // Languages 0 to 3 pick remarkZh, remarkEn, remarkJa and remarkZhHant in that order; an
        // index outside them, here 9, falls back to remarkZh.
        const QStringList notes { record.notes(0), record.notes(1), record.notes(2), record.notes(3), record.notes(9) };
        QCOMPARE(notes, (QStringList { "简", "en", "ja", "繁", "简" }));

        ApiResult unreadable;
        QVERIFY(!FirmwareVersionRecord::fromApiResult(unreadable).queried);
        FirmwareVersionRecord blank;
        // A url of spaces alone counts as no file on offer.
        blank.url = QStringLiteral("   ");
        QVERIFY(!blank.offersFile());
    }

    void fileNameSafety_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("safe");
        QTest::newRow("plain") << "KYRAL_V6.bin" << true;
        QTest::newRow("parent path") << "../x.bin" << false;
        QTest::newRow("backslash") << "a\\b.bin" << false;
        QTest::newRow("dot dot") << ".." << false;
        QTest::newRow("dot") << "." << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("control character") << QStringLiteral("a\nb.bin") << false;
        // Reserved names are matched without regard to case, since on Windows both spellings name
        // the same file.
        QTest::newRow("the tool in capitals") << "HALVORIS_TOOL_V1.2.EXE" << false;
        QTest::newRow("the setup program") << "halvoris driver_setup_whql.exe" << false;
    }
    void fileNameSafety()
    {
        QFETCH(QString, name);
        QFETCH(bool, safe);
        const QStringList reserved { "halvoris_Tool_V1.2.exe", "HALVORIS DRIVER_setup_WHQL.exe" };
        QCOMPARE(isSafeFirmwareFileName(name, reserved), safe);
    }

    void driverLookup()
    {
        SimRegistryAccess registry;
        const QString base = "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Enum\\USB\\VID_2FC6&PID_F0A1&MI_00";
        QVERIFY(!isUsbDeviceUsingDriver(registry, "VID_2FC6&PID_F0A1&MI_00", "SXUAC2", "Service"));
        // One device can have several instance keys. The first holds another driver, so the lookup
        // has to go on to the second to find "sxuac2".
        registry.setValue(base + "\\5&1", "Service", "usbaudio");
        registry.setValue(base + "\\6&2", "Service", "sxuac2");
        // A value may be a list as well as a single string; one matching entry is enough, and case
        // is ignored in both forms.
        registry.setValue(base + "\\6&2", "UpperFilters", QStringList { "other", "LIBUSB0" });
        QVERIFY(isUsbDeviceUsingDriver(registry, "VID_2FC6&PID_F0A1&MI_00", "SXUAC2", "Service"));
        QVERIFY(isUsbDeviceUsingDriver(registry, "VID_2FC6&PID_F0A1&MI_00", "libusb0", "UpperFilters"));
        QVERIFY(!isUsbDeviceUsingDriver(registry, "VID_2FC6&PID_F0A2&MI_00", "SXUAC2", "Service"));
    }

    // State 3 maps the bytes onto 10 to 90 as 10 + 80 * done / total, so 32768 of 65536 gives 50.
    // The other states have fixed values around that range, and -1 means there is no value to
    // show.
    void dfuProgress_data()
    {
        QTest::addColumn<uint>("state");
        QTest::addColumn<uint>("done");
        QTest::addColumn<uint>("total");
        QTest::addColumn<int>("value");
        QTest::newRow("idle") << 0u << 0u << 0u << -1;
        QTest::newRow("initializing") << 1u << 0u << 0u << 5;
        QTest::newRow("entering DFU mode") << 2u << 0u << 0u << 10;
        QTest::newRow("0 of 65536") << 3u << 0u << 65536u << 10;
        QTest::newRow("half") << 3u << 32768u << 65536u << 50;
        QTest::newRow("65536 of 65536") << 3u << 65536u << 65536u << 90;
        // A total of 0 must give the start of the range and not a division by zero.
        QTest::newRow("total 0") << 3u << 0u << 0u << 10;
        // 80 * 100000000 is 8000000000, more than 32 bits hold, so the product has to be formed in
        // 64 bits.
        QTest::newRow("100 MB image, past 32 bits") << 3u << 100000000u << 100000000u << 90;
        QTest::newRow("entering app mode") << 4u << 0u << 0u << 95;
        QTest::newRow("finished") << 5u << 0u << 0u << 100;
        QTest::newRow("failed") << 6u << 0u << 0u << 0;
        QTest::newRow("unknown") << 9u << 0u << 0u << -1;
    }
    void dfuProgress()
    {
        QFETCH(uint, state);
        QFETCH(uint, done);
        QFETCH(uint, total);
        QFETCH(int, value);
        QCOMPARE(SoundCardDfu::progressFor(state, done, total), value);
    }
};

// The class is defined in a source file, so its moc output has to be included after it.
HALVORIS_TEST_CLASS(TestFirmwareRules)
#include "tst_firmwarerules.moc"
