/*
 * Checks the registry's rules: adding announces a device by its connection type and fills in a
 * missing id, a known id is refused, and a removal succeeds once. Signal spies count the
 * announcements and hand over the stored record. The registry is one object for the whole process,
 * so each test removes what it added.
 */
#include "TestRegistry.h"

#include "Monitor/DeviceManager.h"

#include <QSignalSpy>
#include <QTest>

class TestDeviceManager : public QObject
{
    Q_OBJECT

private slots:
    // A spy keeps signal arguments as QVariant, so the pointer type has to be registered before
    // the first spy is used.
    void initTestCase() { qRegisterMetaType<QSharedPointer<DeviceInfo>>(); }

    void addAnnouncesByConnectionType()
    {
        DeviceManager *registry = DeviceManager::instance();
        QCOMPARE(DeviceManager::instance(), registry);
        QSignalSpy added(registry, &DeviceManager::deviceAdded);
        QSignalSpy usb(registry, &DeviceManager::usbDeviceDetected);
        QSignalSpy bluetooth(registry, &DeviceManager::bluetoothDeviceDetected);

        DeviceInfo earphone;
        earphone.connectionType = DeviceInfo::ConnectionBluetooth;
        earphone.deviceName = QStringLiteral("HALVORIS-ZUND");
        earphone.bluetoothInfo.bluetoothAddress = QStringLiteral("01:02:03:04:05:06");
        earphone.bluetoothInfo.eqPointCount = 8;
        // No id was set, so the registry builds one from the name, the address and the point
        // count: "BT_", "HALVORIS-ZUND", the address and 8, joined by underscores.
        QVERIFY(registry->addDevice(earphone));
        QCOMPARE(added.count(), 1);
        QCOMPARE(bluetooth.count(), 1);
        QCOMPARE(usb.count(), 0);
        const auto stored = added.at(0).at(0).value<QSharedPointer<DeviceInfo>>();
        QCOMPARE(stored->deviceId, QStringLiteral("BT_HALVORIS-ZUND_01:02:03:04:05:06_8"));

        // A default record is neither USB nor Bluetooth: the general signal rises to 2 while the
        // two specific ones stay at 1 and 0.
        QVERIFY(registry->addDevice(DeviceInfo()));
        QCOMPARE(added.count(), 2);
        QCOMPARE(bluetooth.count(), 1);
        QCOMPARE(usb.count(), 0);
        const QString unknownId = added.at(1).at(0).value<QSharedPointer<DeviceInfo>>()->deviceId;
        // Just the prefix is checked; the rest of a made-up id is left open, so the removal below
        // uses the id read from the signal.
        QVERIFY(unknownId.startsWith(QLatin1String("UNKNOWN_")));

        QVERIFY(registry->removeDevice(stored->deviceId));
        QVERIFY(registry->removeDevice(unknownId));
    }

    void duplicatesAreRefusedAndRemovalIsOnce()
    {
        DeviceManager *registry = DeviceManager::instance();
        QSignalSpy added(registry, &DeviceManager::deviceAdded);
        QSignalSpy removed(registry, &DeviceManager::deviceRemoved);
        DeviceInfo dongle;
        dongle.deviceId = QStringLiteral("USB_31B2_1112_2_5");
        dongle.connectionType = DeviceInfo::ConnectionUsb;
        dongle.deviceName = QStringLiteral("first");

        QVERIFY(registry->addDevice(dongle));
        // Same id under another name: the refusal goes by the id alone, and the record announced
        // first keeps its name.
        dongle.deviceName = QStringLiteral("second");
        // Has to come before the call that warns. The test also fails if the warning never
        // appears.
        QTest::ignoreMessage(QtWarningMsg, "Device already exists: \"USB_31B2_1112_2_5\"");
        QVERIFY(!registry->addDevice(dongle));
        QCOMPARE(added.count(), 1);
        QCOMPARE(added.at(0).at(0).value<QSharedPointer<DeviceInfo>>()->deviceName, QStringLiteral("first"));

        QVERIFY(registry->removeDevice(dongle.deviceId));
        // The second removal returns false and sends no signal, so the count stays at 1.
        QVERIFY(!registry->removeDevice(dongle.deviceId));
        QCOMPARE(removed.count(), 1);
        QCOMPARE(removed.at(0).at(0).toString(), dongle.deviceId);
    }
};

HALVORIS_TEST_CLASS(TestDeviceManager)
#include "tst_devicemanager.moc"
