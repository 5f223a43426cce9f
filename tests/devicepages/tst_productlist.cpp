/*
 * Checks how device reports become entries of the product list, how the list counts its entries by
 * type, and how the check for the USB filter driver decides whether to run the install tool.
 * Entries are made by static functions of ProductList from a report, a link flag and a user name,
 * or for Bluetooth from a report and a number. The expected names and equalizer sizes show which
 * values come from the report and which are fixed by the product. The filter driver case works on
 * a simulated registry and records the tool runs in order, as the order of the commands matters.
 */
#include "DevicePagesRig.h"
#include "FilterDriverCheck.h"
#include "Globals.h"
#include "ProductList.h"
#include "TestRegistry.h"

#include <QTest>

// Only the last case builds a rig, because it needs the simulated registry and tool runner. The
// other cases call static functions or a local list.
class TestProductList : public QObject
{
    Q_OBJECT

private slots:
    // The equalizer column holds what the entry must end up with, not what the report says. An
    // empty user stands for being logged out, and an empty display text means that the entry gets
    // no text of its own.
    void usbEntriesAreNamedByVendor_data()
    {
        QTest::addColumn<int>("vid");
        QTest::addColumn<int>("pid");
        QTest::addColumn<int>("interfaceNumber");
        QTest::addColumn<QString>("productString");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("productName");
        QTest::addColumn<QString>("modelName");
        QTest::addColumn<QString>("displayText");
        QTest::addColumn<QString>("pictureModel");
        QTest::addColumn<int>("eqPoints");

        // This row and the next differ in the user alone, which adds "Ann's " in front of the
        // display text. Product and model name differ here: DRAVOM is shown as the product, while
        // the model stays TNML S.
        QTest::newRow("dravom, logged in") << 0x31B2 << 0x0111 << 2 << "HALVORIS-TNML S"
                                           << "Ann"
                                           << "HALVORIS-DRAVOM"
                                           << "TNML S"
                                           << "Ann's HALVORIS-DRAVOM"
                                           << "TNML S" << 5;
        QTest::newRow("dravom, logged out") << 0x31B2 << 0x0111 << 2 << "HALVORIS-TNML S"
                                            << ""
                                            << "HALVORIS-DRAVOM"
                                            << "TNML S"
                                            << "HALVORIS-DRAVOM"
                                            << "TNML S" << 5;
        // The user is set, yet the display text stays empty, so being logged in is not enough to
        // get one.
        QTest::newRow("keyword model") << 0x31B2 << 0x0111 << 3 << "YEKO BRASOL"
                                       << "Ann"
                                       << "HALVORIS-YEKO"
                                       << "YEKO"
                                       << ""
                                       << "YEKO" << 5;
        // Neither the product ID nor the string "Cable" is known, so the entry falls back to YEKO
        // BRASOL.
        QTest::newRow("unlisted register dongle") << 0x31B2 << 0x7777 << 2 << "Cable"
                                                  << ""
                                                  << "HALVORIS-YEKO BRASOL"
                                                  << "YEKO BRASOL"
                                                  << ""
                                                  << "YEKO BRASOL" << 5;
        QTest::newRow("vexa") << 0x2FC6 << 0xF072 << 0 << "HALVORIS-VEXA"
                              << ""
                              << "HALVORIS-VEXA"
                              << "VEXA"
                              << "HALVORIS-VEXA"
                              << "VEXA" << 0;
        // An amp with an unknown ID and string stays nameless: every text is empty, and no other
        // amp's name is borrowed.
        QTest::newRow("unnamed dac") << 0x2FC6 << 0xF0A1 << 0 << "Amp"
                                     << ""
                                     << ""
                                     << ""
                                     << ""
                                     << "" << 0;
        // The ten bands belong to the product ID, as the report passes 5. The next row gets 8 in
        // the same way.
        QTest::newRow("dsp with ten bands") << 0x3302 << 0x4367 << 3 << "DSP Dongle"
                                            << ""
                                            << "HALVORIS-KYRAL PRO"
                                            << "KYRAL PRO"
                                            << ""
                                            << "KYRAL PRO" << 10;
        QTest::newRow("dsp with eight bands") << 0x3302 << 0xC222 << 3 << "DSP Dongle"
                                              << ""
                                              << "HALVORIS-GRELO"
                                              << "GRELO"
                                              << ""
                                              << "GRELO" << 8;
        // The string "Card" names no product, but the vendor and product ID are enough for the
        // name and for the user's prefix.
        QTest::newRow("sound card") << 0x152A << 0x8979 << 4 << "Card"
                                    << "Bo"
                                    << "HALVORIS-QUARNEL"
                                    << "QUARNEL"
                                    << "Bo's HALVORIS-QUARNEL"
                                    << "QUARNEL" << 0;
    }

    void usbEntriesAreNamedByVendor()
    {
        QFETCH(int, vid);
        QFETCH(int, pid);
        QFETCH(int, interfaceNumber);
        QFETCH(QString, productString);
        QFETCH(QString, user);
        // The report says 5 equalizer points in every row. Rows that expect 0, 8 or 10 therefore
        // prove that the entry does not simply copy the number.
        const DeviceInfo report
            = DevicePagesRig::usbReport(quint16(vid), quint16(pid), interfaceNumber, 5, productString);
        const ProductDisplayInfo entry = ProductList::makeUsbEntry(report, true, user);
        QTEST(entry.productName, "productName");
        QTEST(entry.modelName, "modelName");
        QTEST(entry.displayText, "displayText");
        QTEST(entry.pictureModel, "pictureModel");
        QTEST(entry.eqPointCount, "eqPoints");
        QCOMPARE(entry.connectionType, QStringLiteral("USB"));
        QVERIFY(entry.productLinkStatus);
    }

    // Covers the order in which a register dongle's model is settled: keywords in the product
    // string, the product ID, and the name passed in as a fallback.
    void registerDongleKeywordsLaterMatchWins()
    {
        // The string contains both YEKO and BRASOL. BRASOL alone gives "YEKO BRASOL", so the
        // result "YEKO" shows that the YEKO match comes later and replaces the other.
        QCOMPARE(ProductList::registerDongleModel(0x0111, 3, QStringLiteral("YEKO BRASOL"), {}),
                 QStringLiteral("YEKO"));
        QCOMPARE(ProductList::registerDongleModel(0x0111, 3, QStringLiteral("BRASOL"), {}),
                 QStringLiteral("YEKO BRASOL"));
        // No keyword matches and the ID adds nothing, so the last argument comes back unchanged.
        QCOMPARE(ProductList::registerDongleModel(0x1123, 2, QStringLiteral("cable"), QStringLiteral("KEEP")),
                 QStringLiteral("KEEP"));
        // The product ID alone decides here, as both the string and the fallback are empty.
        QCOMPARE(ProductList::registerDongleModel(0x1113, 2, {}, {}), QStringLiteral("MIREH"));
    }

    // A known Bluetooth name takes its equalizer size from the product table, and an unknown one
    // keeps the value of its report.
    void bluetoothEntriesTakeTheProductTable()
    {
        const DeviceInfo zy = DevicePagesRig::bluetoothReport(QStringLiteral("HALVORIS-TAVI ZY"),
                                                              QStringLiteral("12:34:56:78:9A:BC"), 5);
        // The two entries differ in the second argument alone, 0 or 1, and must still share one
        // picture.
        const ProductDisplayInfo light = ProductList::makeBluetoothEntry(zy, 0);
        const ProductDisplayInfo dark = ProductList::makeBluetoothEntry(zy, 1);
        QCOMPARE(light.picturePath, dark.picturePath);
        // The report says 5, so the 10 comes from the table.
        QCOMPARE(light.eqPointCount, 10);
        QCOMPARE(light.connectionType, QStringLiteral("BLUETOOTH"));
        QCOMPARE(light.bluetoothAddress.toString(), QStringLiteral("12:34:56:78:9A:BC"));

        const DeviceInfo brin
            = DevicePagesRig::bluetoothReport(QStringLiteral("HALVORIS-BRIN"), QStringLiteral("12:34:56:78:9A:BD"), 5);
        // Zero is a valid table value and must replace the reported 5; it must not be taken for
        // "not set".
        QCOMPARE(ProductList::makeBluetoothEntry(brin, 0).eqPointCount, 0);
        const DeviceInfo other
            = DevicePagesRig::bluetoothReport(QStringLiteral("Speaker"), QStringLiteral("12:34:56:78:9A:BE"), 7);
        // An unknown name gets no picture, and its 7 reported points are kept.
        QVERIFY(ProductList::makeBluetoothEntry(other, 0).picturePath.isEmpty());
        QCOMPARE(ProductList::makeBluetoothEntry(other, 0).eqPointCount, 7);
    }

    // Link flags are mixed on purpose, since the counts must cover linked and unlinked entries
    // alike.
    void countsFollowTheList()
    {
        ProductList list;
        auto add = [&](quint16 vid, quint16 pid, int interfaceNumber, const QString &name, bool linked) {
            ProductDisplayInfo entry
                = ProductList::makeUsbEntry(DevicePagesRig::usbReport(vid, pid, interfaceNumber, 5, name), linked, {});
            list.append(entry);
        };
        add(0x2FC6, 0xF070, 0, QStringLiteral("x"), true);
        add(0x2FC6, 0xF072, 0, QStringLiteral("x"), false);
        add(0x31B2, 0x0111, 2, QStringLiteral("TNML S"), false);
        add(0x31B2, 0x1112, 2, QStringLiteral("x"), false);
        add(0x3302, 0xC222, 3, QStringLiteral("x"), false);
        add(0x3302, 0x4367, 3, QStringLiteral("x"), true);
        add(0x152A, 0x8979, 4, QStringLiteral("x"), false);
        list.append(ProductList::makeBluetoothEntry(
            DevicePagesRig::bluetoothReport(QStringLiteral("HALVORIS-ZUND"), QStringLiteral("01:02:03:04:05:06"), 8),
            0));
        // The order is Bluetooth, amps, dongles, sound card. The two 0x31B2 and two 0x3302 entries
        // are counted together as 4. The extra parentheses keep the macro from splitting the
        // braced list at its commas.
        QCOMPARE(list.deviceTypeCounts(), (QVector<int> { 1, 2, 4, 1 }));
        // The Bluetooth entry was appended last, so removing the last one must bring the first
        // count to zero.
        list.removeAt(list.size() - 1);
        QCOMPARE(list.deviceTypeCounts().at(0), 0);
    }

    // The two texts format the same IDs differently. The tool's argument uses lower case padded to
    // four digits, 00f0, while the registry ID uses upper case without padding, F0.
    void filterDriverTexts()
    {
        QCOMPARE(FilterDriverCheck::deviceArgument(0x2FC6, 0x00F0), QStringLiteral("--device=USB\\VID_2fc6&PID_00f0"));
        QCOMPARE(FilterDriverCheck::registryHardwareId(0x2FC6, 0x00F0), QStringLiteral("VID_2FC6&PID_F0&MI_00"));
    }

    // Runs the check three times: with the filter present, with it missing and the tool
    // succeeding, and with it missing and the tool failing.
    void filterDriverCheckRunsToolsOnlyWhenTheFilterIsMissing()
    {
        DevicePagesRig rig;
        const QString key = QStringLiteral(
            "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Enum\\USB\\VID_2FC6&PID_F070&MI_00\\6&1a2b");
        rig.registry.addKey(key);
        // The value is in upper case, so the check must recognise the filter by name whatever the
        // case.
        rig.registry.setValue(key, QStringLiteral("UpperFilters"), QStringList { QStringLiteral("LIBUSB0") });
        QStringList installs;
        // The callback records its arguments and returns false, which sends the check down the
        // path of a failed filter install.
        FilterDriverCheck check(QStringLiteral("/d/"),
                                [&](const QString &vid, const QString &pid, const QString &path) {
                                    installs.append(vid + QLatin1Char(' ') + pid + QLatin1Char(' ') + path);
                                    return false;
                                });
        QVERIFY(check.checkAudioDeviceDriver(0x2FC6, 0xF070));
        QVERIFY(rig.tools.runs.isEmpty());
        QVERIFY(installs.isEmpty());
        QVERIFY(!GLOB_is_filter_driver_on_install_state);

        // Missing: two uninstalls, one install, the filter, then the registry editor after the failed filter;
        // the install run's exit code decides.
        rig.registry.removeKey(key);
        // Still true although the callback failed, because the tool's exit code is 0.
        QVERIFY(check.checkAudioDeviceDriver(0x2FC6, 0xF070));
        QCOMPARE(
            rig.tools.runs,
            (QStringList { "install-filter.exe uninstall --device=USB\\VID_2fc6&PID_f070",
                           "install-filter.exe uninstall --device=USB\\VID_2fc6&PID_f070",
                           "install-filter.exe install --device=USB\\VID_2fc6&PID_f070",
                           "reg add HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Applets\\RegEdit /v LastKey "
                           "/d HKEY_CURRENT_USER /f" }));
        // The callback gets bare upper-case hex IDs, and the file name is appended to the
        // directory given to the constructor.
        QCOMPARE(installs, QStringList { QStringLiteral("2FC6 F070 /d/libusb0.sys") });
        QVERIFY(GLOB_is_filter_driver_on_install_state);
        // The registry key is still missing, so the tool runs again and its exit code of 1 now
        // makes the check return false.
        rig.tools.exitCode = 1;
        QVERIFY(!check.checkAudioDeviceDriver(0x2FC6, 0xF070));
    }
};

HALVORIS_TEST_CLASS(TestProductList)
#include "tst_productlist.moc"
