/*
 * Checks the plain records that describe a device: the id text built from their fields, their
 * default values, the display names derived from a USB record, and equality of supported-device
 * rows. The USB tests are table driven: a slot ending in _data fills the rows, and the slot of the
 * same name without that ending runs once per row. Nothing here needs a monitor, a bus or a
 * thread.
 */
#include "TestRegistry.h"

#include "Monitor/DeviceInfo.h"
#include "Monitor/SupportedUsbDevice.h"
#include "Monitor/UsbDeviceInfo.h"

#include <QTest>

class TestDeviceRecords : public QObject
{
    Q_OBJECT

private slots:
    void usbIdsAreFilledUpperCaseHex_data()
    {
        QTest::addColumn<int>("vendor");
        QTest::addColumn<int>("product");
        QTest::addColumn<int>("interface");
        QTest::addColumn<int>("points");
        QTest::addColumn<QString>("id");
        QTest::newRow("register dongle") << 0x31B2 << 0x0111 << 2 << 5 << "USB_31B2_0111_2_5";
        QTest::newRow("dac") << 0x2FC6 << 0xF0F0 << 0 << 0 << "USB_2FC6_F0F0_0_0";
        // Vendor and product are padded to four digits, so 0x000a becomes 000A. The interface and
        // the point count stay decimal and unpadded, which is why -1 shows up as it is.
        QTest::newRow("short ids, no interface") << 0x000a << 0x00bc << -1 << 10 << "USB_000A_00BC_-1_10";
    }

    void usbIdsAreFilledUpperCaseHex()
    {
        QFETCH(int, vendor);
        QFETCH(int, product);
        QFETCH(int, interface);
        QFETCH(int, points);
        QFETCH(QString, id);
        // The same id has to come out of the free function, the UsbDeviceInfo constructor and
        // DeviceInfo::makeDeviceId(), since ids are compared as plain text.
        QCOMPARE(makeUsbDeviceId(quint16(vendor), quint16(product), interface, points), id);
        const UsbDeviceInfo usb(quint16(vendor), quint16(product), interface, points);
        QCOMPARE(usb.deviceId, id);
        DeviceInfo info;
        info.connectionType = DeviceInfo::ConnectionUsb;
        info.usbInfo = usb;
        QCOMPARE(info.makeDeviceId(), id);
    }

    void defaultsAndOtherIdForms()
    {
        const UsbDeviceInfo usb;
        QCOMPARE(usb.interfaceNumber, -1);
        QCOMPARE(usb.eqPointCount, 5);
        DeviceInfo info;
        QCOMPARE(info.connectionType, 0);
        QCOMPARE(info.bluetoothInfo.eqPointCount, 5);
        QVERIFY(info.makeDeviceId().startsWith(QLatin1String("UNKNOWN_")));
        bool numeric = false;
        // "UNKNOWN_" is eight characters long, so mid(8) leaves what follows it, and that must
        // parse as a whole number.
        info.makeDeviceId().mid(8).toLongLong(&numeric);
        QVERIFY(numeric);

        info.connectionType = DeviceInfo::ConnectionBluetooth;
        info.deviceName = QStringLiteral("HALVORIS-TAVI i");
        info.bluetoothInfo.bluetoothAddress = QStringLiteral("12:34:56:78:9a:bc");
        info.bluetoothInfo.eqPointCount = 10;
        // makeDeviceId() raises the name as well as the address to upper case, while
        // makeBluetoothDeviceId() below keeps the small i of the name it is given.
        QCOMPARE(info.makeDeviceId(), QStringLiteral("BT_HALVORIS-TAVI I_12:34:56:78:9A:BC_10"));
        QCOMPARE(makeBluetoothDeviceId(info.deviceName, QStringLiteral("12:34:56:78:9A:BC"), 10),
                 QStringLiteral("BT_HALVORIS-TAVI i_12:34:56:78:9A:BC_10"));
    }

    void usbPresenceRecordNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("deviceName");
        QTest::addColumn<QString>("shortName");
        QTest::newRow("prefixed") << "HALVORIS-TNML S"
                                  << "HALVORIS-TNML S"
                                  << "TNML S";
        QTest::newRow("own full name") << "TELRUNE-Steadfast Edition"
                                       << "TELRUNE-Steadfast Edition"
                                       << "Steadfast Edition";
        QTest::newRow("no dash") << "GERVA FOR GAMING"
                                 << "GERVA FOR GAMING"
                                 << "GERVA FOR GAMING";
        // The short name is the second piece between dashes with its blanks trimmed: "A", " mid ",
        // "C" gives "mid".
        QTest::newRow("three pieces, blanks") << "A- mid -C"
                                              << "A- mid -C"
                                              << "mid";
        // Splitting "-X" gives an empty piece and "X". If empty pieces were dropped, "X" would no
        // longer be the second one.
        QTest::newRow("empty piece kept") << "-X"
                                          << "-X"
                                          << "X";
        QTest::newRow("no name gives the id") << ""
                                              << "USB_31B2_1124_2_5"
                                              << "USB_31B2_1124_2_5";
    }

    void usbPresenceRecordNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, deviceName);
        QFETCH(QString, shortName);
        // These numbers produce the id that the nameless row above expects, so change both
        // together.
        UsbDeviceInfo usb(0x31B2, 0x1124, 2, 5);
        usb.deviceName = name;
        usb.lastSeen = QDateTime::currentDateTime();
        const DeviceInfo info = DeviceInfo::fromUsb(usb.deviceId, usb);
        QCOMPARE(info.deviceId, usb.deviceId);
        QCOMPARE(info.connectionType, int(DeviceInfo::ConnectionUsb));
        QCOMPARE(info.deviceName, deviceName);
        QCOMPARE(info.shortName, shortName);
        QCOMPARE(info.lastSeen, usb.lastSeen);
    }

    void supportedRowsIgnoreEqPointCount()
    {
        // The extra parentheses keep the preprocessor from splitting the braced values at their
        // commas.
        QCOMPARE((SupportedUsbDevice { 0x31B2, 0x0111, 2, 5 }), (SupportedUsbDevice { 0x31B2, 0x0111, 2, 8 }));
        QVERIFY((SupportedUsbDevice { 0x31B2, 0x0111, 2, 5 }) != (SupportedUsbDevice { 0x31B2, 0x0111, 3, 5 }));
    }
};

HALVORIS_TEST_CLASS(TestDeviceRecords)
#include "tst_devicerecords.moc"
