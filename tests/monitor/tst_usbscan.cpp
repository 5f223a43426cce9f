/*
 * Drives the USB scan of DeviceMonitorThread against a simulated HID bus and checks which reports
 * come out and what the device records in them hold. A test plugs simulated devices into the bus,
 * calls scanUsbDevices() itself and then reads what the MonitorRecorder has collected. The bus is
 * one shared instance, so it is reset before and after every test function and data row. Within a
 * test the order counts: plug or unplug first, then scan, then compare. The last test leaves the
 * bus alone and looks at the monitor's table of Bluetooth names.
 */
#include "TestRegistry.h"

#include "Monitor/DeviceMonitorThread.h"
#include "MonitorRecorder.h"
#include "SimHidBus.h"
#include "SimHidDevice.h"

#include <QTest>

#include <memory>

namespace {

// Puts a simulated device on the shared bus and returns it, so that a test can later unplug or
// replug that same object. Manufacturer and serial number are the same for all devices made here.
// Two calls with equal ids therefore give units that cannot be told apart by serial number, which
// the test of identical units relies on.
std::shared_ptr<SimHidDevice> plug(quint16 vendor, quint16 product, int interface, const QString &productString = {})
{
    SimHidDevice::Identity identity(vendor, product, interface);
    identity.product = productString;
    identity.manufacturer = QStringLiteral("Maker");
    identity.serialNumber = QStringLiteral("SN1");
    auto device = std::make_shared<SimHidDevice>(identity);
    SimHidBus::instance().plug(device);
    return device;
}

// A running monitor whose timer stays out of the way: the tests call the scan themselves.
std::unique_ptr<DeviceMonitorThread> makeMonitor(MonitorRecorder &recorder)
{
    auto monitor = std::make_unique<DeviceMonitorThread>();
    // One day in milliseconds, set before the monitor starts so that no timed scan mixes its
    // reports with those of the scans called by hand.
    monitor->setUsbScanInterval(24 * 3600 * 1000);
    // Attached before the start, so that reports made from then on are recorded. The tests declare
    // the recorder ahead of the monitor; locals are destroyed in reverse order, so the recorder
    // outlives the monitor that reports to it.
    recorder.attach(monitor.get());
    monitor->startMonitoring();
    return monitor;
}

} // namespace

class TestUsbScan : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls init() and cleanup() around each data row too, so a device left plugged by one
    // row, or by a failed check that returned early, does not show up in the next.
    void init() { SimHidBus::instance().reset(); }
    void cleanup() { SimHidBus::instance().reset(); }

    // Interfaces of one product are separate devices with separate ids. Of the four plugged here
    // three are listed; interface 7 of 0xC20C is not, so the scan must pass over it.
    void eachInterfaceIsOneDevice()
    {
        MonitorRecorder recorder;
        auto monitor = makeMonitor(recorder);
        plug(0x3302, 0xC222, 2, QStringLiteral("Grelo"));
        plug(0x3302, 0xC222, 3, QStringLiteral("Grelo"));
        plug(0x3302, 0xC20C, 2, QStringLiteral("Aze"));
        plug(0x3302, 0xC20C, 7, QStringLiteral("not a listed interface"));

        monitor->scanUsbDevices();
        QCOMPARE(recorder.count(MonitorRecorder::Online), 3);
        // The trailing 8 is the equalizer point count from the table of supported devices. The
        // simulated device does not supply it.
        QCOMPARE(recorder.count(MonitorRecorder::Online, QStringLiteral("USB_3302_C222_2_8")), 1);
        QCOMPARE(recorder.count(MonitorRecorder::Online, QStringLiteral("USB_3302_C222_3_8")), 1);
        QCOMPARE(recorder.count(MonitorRecorder::Online, QStringLiteral("USB_3302_C20C_2_8")), 1);
        QCOMPARE(recorder.count(MonitorRecorder::StatusOnline), 3);
        // Non-reboot products are not followed by a reconnect report.
        QCOMPARE(recorder.count(MonitorRecorder::Reconnected), 0);

        // The report carries a full record, so the strings given to the bus in plug() must have
        // reached it.
        const DeviceInfo info = recorder.last(MonitorRecorder::Online, QStringLiteral("USB_3302_C222_2_8")).info;
        QCOMPARE(info.usbInfo.manufacturer, QStringLiteral("Maker"));
        QCOMPARE(info.usbInfo.serialNumber, QStringLiteral("SN1"));
        QVERIFY(info.usbInfo.isOnline);
        QVERIFY(info.lastSeen.isValid());

        // A later scan that still finds them reports nothing.
        monitor->scanUsbDevices();
        QCOMPARE(recorder.count(MonitorRecorder::Online), 3);
        QCOMPARE(recorder.count(MonitorRecorder::Offline), 0);
    }

    // Restates the table of supported devices as the tests expect it, one row per product with its
    // interfaces, point count, reboot behaviour and model word. A product added to or changed in
    // the monitor's table needs the same change here, since the rows are not read from the
    // monitor.
    void everySupportedProductIsScanned_data()
    {
        QTest::addColumn<int>("vendor");
        QTest::addColumn<int>("product");
        QTest::addColumn<QList<int>>("interfaces");
        QTest::addColumn<int>("points");
        // Whether each interface that comes online is also followed by a reconnect report. In the
        // rows below this holds for vendor 0x31B2 alone.
        QTest::addColumn<bool>("reboots");
        // Model word on the first interface, for the product string "Dongle".
        QTest::addColumn<QString>("model");

        // The interface pair shared by most products; the rows that differ spell out their own
        // list.
        const QList<int> upper { 2, 3 };
        struct Row
        {
            int vendor;
            int product;
            QList<int> interfaces;
            int points;
            bool reboots;
            const char *model;
        };
        // An empty model means that the name depends on a keyword in the product string, and
        // "Dongle" contains none. The 0x0666 row shows "Dongle" itself because that product takes
        // its model from the string.
        const Row rows[] = {
            { 0x31B2, 0x0111, upper, 5, true, "TNML S" },
            { 0x31B2, 0x0119, upper, 5, true, "YEKO BRASOL" },
            { 0x31B2, 0x1112, upper, 5, true, "GERVA" },
            { 0x31B2, 0x1113, upper, 5, true, "MIREH" },
            { 0x31B2, 0x0113, upper, 5, true, "YEKO BRASOL" },
            { 0x31B2, 0x0101, upper, 5, true, "TELRUNE-Steadfast Edition" },
            { 0x31B2, 0x1119, upper, 5, true, "TELRUNE" },
            { 0x31B2, 0x1124, upper, 5, true, "" },
            { 0x31B2, 0x1121, upper, 5, true, "NUVO" },
            { 0x31B2, 0x1123, upper, 5, true, "" },
            { 0x3302, 0x43D4, upper, 8, false, "WENDMOOR II" },
            { 0x3302, 0xF3D4, upper, 8, false, "WENDMOOR II" },
            { 0x3302, 0x129D, upper, 8, false, "TNML M" },
            { 0x3302, 0xC20C, upper, 8, false, "AZE II" },
            { 0x3302, 0xC222, upper, 8, false, "GRELO" },
            { 0x3302, 0xC23C, upper, 8, false, "GERVA DSP+" },
            { 0x3302, 0xC226, upper, 8, false, "GERVA FOR GAMING" },
            { 0x3302, 0xC22A, upper, 8, false, "OLVA DSP" },
            { 0x3302, 0xC235, upper, 8, false, "OLVA ZY DSP" },
            { 0x3302, 0x4307, { 0, 1 }, 10, false, "KYRAL PRO ZY" },
            { 0x3302, 0x4367, { 0, 1 }, 10, false, "KYRAL PRO" },
            { 0x3302, 0x4381, { 0, 1 }, 10, false, "KYRAL II" },
            { 0x2FC6, 0xF070, { 0, 2 }, 0, false, "KYRAL" },
            { 0x2FC6, 0xF072, { 0, 2 }, 0, false, "VEXA" },
            { 0x2FC6, 0xF0F0, { 0, 2 }, 0, false, "VEXA ZY" },
            { 0x0666, 0x0888, { 0 }, 0, false, "Dongle" },
            { 0x152A, 0x8979, { 4 }, 0, false, "QUARNEL" },
        };
        int total = 0;
        for (const Row &row : rows) {
            // The row name is the id pair in hex, such as 31B2_0111, so a failure names the
            // product.
            QTest::addRow("%04X_%04X", row.vendor, row.product)
                << row.vendor << row.product << row.interfaces << row.points << row.reboots
                << QString::fromUtf8(row.model);
            total += row.interfaces.size();
        }
        // Guards against a row or an interface lost in editing. The count is of interfaces, not
        // products: 25 products with two interfaces and 2 with one make 52.
        QCOMPARE(total, 52);
    }

    // Every listed interface of a product is found under its own id, and no other interface is.
    void everySupportedProductIsScanned()
    {
        QFETCH(int, vendor);
        QFETCH(int, product);
        QFETCH(QList<int>, interfaces);
        QFETCH(int, points);
        QFETCH(bool, reboots);
        QFETCH(QString, model);

        MonitorRecorder recorder;
        auto monitor = makeMonitor(recorder);
        QStringList expected;
        for (int interface : interfaces) {
            plug(quint16(vendor), quint16(product), interface, QStringLiteral("Dongle"));
            // The id is put together by hand instead of with makeUsbDeviceId(), so the two check
            // each other. arg() writes hex in lower case, 31b2, and toUpper() turns the whole text
            // into USB_31B2_0111_2_5.
            expected << QStringLiteral("USB_%1_%2_%3_%4")
                            .arg(vendor, 4, 16, QLatin1Char('0'))
                            .arg(product, 4, 16, QLatin1Char('0'))
                            .arg(interface)
                            .arg(points)
                            .toUpper();
        }
        // No row lists interface 6, so this device must stay out of the online list compared
        // below.
        plug(quint16(vendor), quint16(product), 6, QStringLiteral("Dongle"));

        monitor->scanUsbDevices();
        QStringList online;
        for (const MonitorRecorder::Event &event : recorder.events()) {
            if (event.kind == MonitorRecorder::Online)
                online << event.id;
        }
        // Comparing whole lists also checks the order of the reports and catches duplicates or
        // extra ids, which a count per id would miss.
        QCOMPARE(online, expected);
        QCOMPARE(recorder.count(MonitorRecorder::Reconnected), reboots ? interfaces.size() : 0);
        // The model column is for the first interface, and the name can depend on the interface:
        // 0x1113 is MIREH on 2 but YEKO BRASOL on 3.
        const DeviceInfo first = recorder.last(MonitorRecorder::Online, expected.first()).info;
        QCOMPARE(first.usbInfo.modelName, model);
        QCOMPARE(first.usbInfo.eqPointCount, points);
    }

    // The record stands for the unit the scan finds first, and its node says which. Pulling that unit while another
    // of the same ids stays is that unit's removal: the id goes offline, and the next scan brings it back at the
    // other unit's node, so that whoever talked to the pulled unit starts again with the one there. Pulling the other
    // unit reports nothing.
    void identicalUnitsShareOneId_data()
    {
        QTest::addColumn<bool>("recordedPulled");
        QTest::newRow("the unit recorded pulled") << true;
        QTest::newRow("the other unit pulled") << false;
    }

    void identicalUnitsShareOneId()
    {
        QFETCH(bool, recordedPulled);
        MonitorRecorder recorder;
        auto monitor = makeMonitor(recorder);
        const QString id = QStringLiteral("USB_3302_C222_2_8");
        const auto first = plug(0x3302, 0xC222, 2, QStringLiteral("unit one"));
        // The newest entry is at the back, so the path has to be read before the second unit is
        // plugged. QByteArray copies the text and does not depend on the entry afterwards.
        const QByteArray firstNode = SimHidBus::instance().entries().back().path.c_str();
        const auto second = plug(0x3302, 0xC222, 2, QStringLiteral("unit two"));
        const QByteArray secondNode = SimHidBus::instance().entries().back().path.c_str();

        monitor->scanUsbDevices();
        QCOMPARE(recorder.count(MonitorRecorder::Online), 1);
        const DeviceInfo online = recorder.last(MonitorRecorder::Online, id).info;
        // The strings "unit one" and "unit two" do not reach the name, because this product has a
        // fixed one. The node path is what tells the units apart.
        QCOMPARE(online.deviceName, QStringLiteral("HALVORIS-GRELO"));
        QCOMPARE(online.usbInfo.devicePath, firstNode);
        QCOMPARE(monitor->devicePath(id), firstNode);

        SimHidBus::instance().unplug(recordedPulled ? first : second);
        monitor->scanUsbDevices();
        // The second scan is needed when the recorded unit was pulled: the first reports the id
        // offline, and this one finds the remaining unit and reports it online.
        monitor->scanUsbDevices();
        if (recordedPulled) {
            QCOMPARE(recorder.count(MonitorRecorder::Offline), 1);
            // The offline report still carries the node of the unit that left, not that of the one
            // which stays.
            QCOMPARE(recorder.last(MonitorRecorder::Offline, id).info.usbInfo.devicePath, firstNode);
            QCOMPARE(recorder.count(MonitorRecorder::Online), 2);
            QCOMPARE(recorder.last(MonitorRecorder::Online, id).info.usbInfo.devicePath, secondNode);
            QCOMPARE(monitor->devicePath(id), secondNode);
        } else {
            // The record already points at the first unit, so losing the second changes neither
            // the reports nor the path.
            QCOMPARE(recorder.count(MonitorRecorder::Offline), 0);
            QCOMPARE(recorder.count(MonitorRecorder::Online), 1);
            QCOMPARE(monitor->devicePath(id), firstNode);
        }
        SimHidBus::instance().reset();
        monitor->scanUsbDevices();
        // With the bus empty the id goes offline, and an id that is not online has an empty path.
        QCOMPARE(monitor->devicePath(id), QByteArray());
    }

    // Covers how a name is chosen: fixed by product, fixed by product and interface, or found by a
    // keyword in the product string. Each row gives the full name, the model word and the short
    // name. Where no name is found, the first two are empty and the short name falls back to the
    // device id.
    void namesFollowProductAndInterface_data()
    {
        QTest::addColumn<int>("vendor");
        QTest::addColumn<int>("product");
        QTest::addColumn<int>("interface");
        QTest::addColumn<QString>("productString");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("shortName");

        // The string contains a keyword, yet interface 2 of this product has a fixed name. The
        // next rows use interface 3, where the string decides.
        QTest::newRow("interface 2 whatever the string") << 0x31B2 << 0x0111 << 2 << "YEKO"
                                                         << "HALVORIS-TNML S"
                                                         << "TNML S"
                                                         << "TNML S";
        // Both YEKO and BRASOL occur in the string, and the result is YEKO alone. The row after it
        // shows that BRASOL by itself gives the longer name, so the order of the keyword checks
        // matters.
        QTest::newRow("last keyword wins, any case") << 0x31B2 << 0x0111 << 3 << "yeko brasol"
                                                     << "HALVORIS-YEKO"
                                                     << "YEKO"
                                                     << "YEKO";
        QTest::newRow("brasol alone") << 0x31B2 << 0x0111 << 3 << "Brasol"
                                      << "HALVORIS-YEKO BRASOL"
                                      << "YEKO BRASOL"
                                      << "YEKO BRASOL";
        QTest::newRow("no keyword") << 0x31B2 << 0x0111 << 3 << "Dongle"
                                    << ""
                                    << ""
                                    << "USB_31B2_0111_3_5";
        QTest::newRow("1113 other interface") << 0x31B2 << 0x1113 << 2 << "x"
                                              << "HALVORIS-MIREH"
                                              << "MIREH"
                                              << "MIREH";
        // Same product and string as the row above; the interface alone changes the name.
        QTest::newRow("1113 interface 3") << 0x31B2 << 0x1113 << 3 << "x"
                                          << "HALVORIS-YEKO BRASOL"
                                          << "YEKO BRASOL"
                                          << "YEKO BRASOL";
        // The string matches two keywords, and the one checked later replaces the earlier result
        // instead of being added to it.
        QTest::newRow("1123 later keyword replaces") << 0x31B2 << 0x1123 << 2 << "Kavel Nuvo"
                                                     << "HALVORIS-NUVO"
                                                     << "NUVO"
                                                     << "NUVO";
        QTest::newRow("1123 kavel") << 0x31B2 << 0x1123 << 2 << "Pelmo Kavel"
                                    << "HALVORIS-PELMO KAVEL"
                                    << "PELMO KAVEL"
                                    << "PELMO KAVEL";
        QTest::newRow("1124 named") << 0x31B2 << 0x1124 << 3 << "Talvek ZY"
                                    << "HALVORIS-TALVEK ZY"
                                    << "TALVEK ZY"
                                    << "TALVEK ZY";
        // "Talvek" without "ZY" is not enough for a match, so the device stays unnamed.
        QTest::newRow("1124 unnamed") << 0x31B2 << 0x1124 << 2 << "Talvek"
                                      << ""
                                      << ""
                                      << "USB_31B2_1124_2_5";
        // A name with its own brand gets no HALVORIS- prefix. The model keeps the whole text,
        // while the short name is the piece after the dash.
        QTest::newRow("own full name") << 0x31B2 << 0x0101 << 2 << "x"
                                       << "TELRUNE-Steadfast Edition"
                                       << "TELRUNE-Steadfast Edition"
                                       << "Steadfast Edition";
        QTest::newRow("register vendor fallback") << 0x31B2 << 0x0119 << 2 << "x"
                                                  << "HALVORIS-YEKO BRASOL"
                                                  << "YEKO BRASOL"
                                                  << "YEKO BRASOL";
        QTest::newRow("dsp fixed") << 0x3302 << 0x43D4 << 3 << "x"
                                   << "HALVORIS-WENDMOOR II"
                                   << "WENDMOOR II"
                                   << "WENDMOOR II";
        QTest::newRow("dsp without prefix") << 0x3302 << 0xC226 << 2 << "x"
                                            << "GERVA FOR GAMING"
                                            << "GERVA FOR GAMING"
                                            << "GERVA FOR GAMING";
        // For an unlisted product of this vendor the product string becomes the name. Its pieces
        // are HALVORIS, NEW and X, and the second one serves as model and short name.
        QTest::newRow("dsp unknown, dashed") << 0x3302 << 0x9999 << 2 << "HALVORIS-NEW-X"
                                             << "HALVORIS-NEW-X"
                                             << "NEW"
                                             << "NEW";
        // Without a dash there is no second piece: the model stays empty, but the short name falls
        // back to the whole name.
        QTest::newRow("dsp unknown, plain") << 0x3302 << 0x9999 << 2 << "Solo"
                                            << "Solo"
                                            << ""
                                            << "Solo";
        QTest::newRow("dac") << 0x2FC6 << 0xF0F0 << 2 << "x"
                             << "HALVORIS-VEXA ZY"
                             << "VEXA ZY"
                             << "VEXA ZY";
        // Unlike the unlisted 0x3302 product above, this vendor's unknown product does not take
        // its name from the string.
        QTest::newRow("dac unknown") << 0x2FC6 << 0x1111 << 0 << "x"
                                     << ""
                                     << ""
                                     << "USB_2FC6_1111_0_0";
        QTest::newRow("sound card") << 0x152A << 0x8979 << 4 << "x"
                                    << "HALVORIS-QUARNEL"
                                    << "QUARNEL"
                                    << "QUARNEL";
        QTest::newRow("loader uses its string") << 0x0666 << 0x0888 << 0 << "WENDMOOR OTA"
                                                << "HALVORIS-WENDMOOR OTA"
                                                << "WENDMOOR OTA"
                                                << "WENDMOOR OTA";
        // An empty product string leaves even 0xC222 unnamed, although any other string in these
        // tests gives it the name GRELO.
        QTest::newRow("no product string") << 0x3302 << 0xC222 << 2 << ""
                                           << ""
                                           << ""
                                           << "USB_3302_C222_2_8";
    }

    void namesFollowProductAndInterface()
    {
        QFETCH(int, vendor);
        QFETCH(int, product);
        QFETCH(int, interface);
        QFETCH(QString, productString);
        QFETCH(QString, name);
        QFETCH(QString, model);
        QFETCH(QString, shortName);

        MonitorRecorder recorder;
        auto monitor = makeMonitor(recorder);
        // Listed rows stay as they are; unlisted products get a row so the scan looks for them.
        const int points = vendor == 0x3302 ? 8 : (vendor == 0x31B2 ? 5 : 0);
        // Must come before the scan, which looks for listed rows. The point count ends up in the
        // id, so it has to match the ids in the rows above, such as USB_2FC6_1111_0_0 for the
        // unlisted product with 0 points.
        monitor->addSupportedDevice(quint16(vendor), quint16(product), interface, points);
        plug(quint16(vendor), quint16(product), interface, productString);

        monitor->scanUsbDevices();
        const QList<MonitorRecorder::Event> events = recorder.events();
        QCOMPARE(recorder.count(MonitorRecorder::Online), 1);
        const DeviceInfo info = events.first().info;
        QCOMPARE(info.usbInfo.deviceName, name);
        QCOMPARE(info.usbInfo.reportedName, name);
        QCOMPARE(info.usbInfo.modelName, model);
        // The USB record keeps the empty name, while the device record shows the id in its place,
        // so both sides are checked.
        QCOMPARE(info.deviceName, name.isEmpty() ? info.deviceId : name);
        QCOMPARE(info.shortName, shortName);
    }

    // A row can be taken out of the table and put back while the monitor runs. The online state of
    // a device outlives its row, so the test follows the report counts through three steps:
    // leaving and returning unseen, leaving while listed, and returning while unlisted.
    void loaderRowCanBeRemovedAndAddedAgain()
    {
        MonitorRecorder recorder;
        auto monitor = makeMonitor(recorder);
        const QString loader = QStringLiteral("USB_0666_0888_0_0");
        const auto device = plug(0x0666, 0x0888, 0, QStringLiteral("OTA"));
        monitor->scanUsbDevices();
        QCOMPARE(recorder.count(MonitorRecorder::Online, loader), 1);

        // While the row is out, the loader is neither reported offline nor online.
        monitor->removeSupportedDevice(0x0666, 0x0888, 0, 0);
        // The loader leaves and comes back with a scan after each step. As its row is out, both
        // scans must leave its recorded state untouched.
        SimHidBus::instance().unplug(device);
        monitor->scanUsbDevices();
        SimHidBus::instance().plug(device);
        monitor->scanUsbDevices();
        QCOMPARE(recorder.count(MonitorRecorder::Offline, loader), 0);
        QCOMPARE(recorder.count(MonitorRecorder::Online, loader), 1);

        // Back in the table: still known as online, so no second report.
        monitor->addSupportedDevice(0x0666, 0x0888, 0, 0);
        // The repeated call checks that adding a row already present does no harm: the next scan
        // still reports nothing new.
        monitor->addSupportedDevice(0x0666, 0x0888, 0, 0);
        monitor->scanUsbDevices();
        QCOMPARE(recorder.count(MonitorRecorder::Online, loader), 1);
        SimHidBus::instance().unplug(device);
        monitor->scanUsbDevices();
        QCOMPARE(recorder.count(MonitorRecorder::Offline, loader), 1);

        // A loader that left while the row was out is reported again once the row returns.
        monitor->removeSupportedDevice(0x0666, 0x0888, 0, 0);
        // The loader was reported offline just before, so its return counts as news, but it is
        // held back until the row is there again. That makes the second online report below, with
        // the offline count still at 1.
        SimHidBus::instance().plug(device);
        monitor->scanUsbDevices();
        QCOMPARE(recorder.count(MonitorRecorder::Online, loader), 1);
        monitor->addSupportedDevice(0x0666, 0x0888, 0, 0);
        monitor->scanUsbDevices();
        QCOMPARE(recorder.count(MonitorRecorder::Online, loader), 2);
        QCOMPARE(recorder.count(MonitorRecorder::Offline, loader), 1);
    }

    // Names are matched by contained text and with regard to case. A name that matches nothing
    // gives 0 points, the same value as a listed text whose count is 0.
    void bluetoothNameTableTakesFirstContainedText_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("points");
        QTest::newRow("tavi i from the first row") << "HALVORIS-TAVI i" << 10;
        QTest::newRow("olva") << "HALVORIS-OLVA" << 12;
        QTest::newRow("brin") << "HALVORIS-BRIN" << 0;
        QTest::newRow("unknown model") << "HALVORIS-OTHER" << 0;
        QTest::newRow("case matters") << "halvoris-zund" << 0;
    }

    void bluetoothNameTableTakesFirstContainedText()
    {
        QFETCH(QString, name);
        QFETCH(int, points);
        // The monitor is never started: the name table can be queried as soon as the object
        // exists.
        DeviceMonitorThread monitor;
        QCOMPARE(monitor.bluetoothEqPointCount(name), points);
        // A text already present keeps its count.
        monitor.addBluetoothNamePrefix(QStringLiteral("HALVORIS-BRIN"), 7);
        // The answer stays 0 and does not become 7, which shows that HALVORIS-BRIN is listed with
        // 0 points and is not just an unknown name.
        QCOMPARE(monitor.bluetoothEqPointCount(QStringLiteral("HALVORIS-BRIN")), 0);
    }
};

HALVORIS_TEST_CLASS(TestUsbScan)
#include "tst_usbscan.moc"
