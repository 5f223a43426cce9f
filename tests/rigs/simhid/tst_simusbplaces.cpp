/*
 * Checks that a place is found by node for HID devices and by port path for the serial bootloader,
 * and that it is gone once the device is unplugged or the port is no longer listed. The tests
 * share one SimUsbPlaces: its HID answers come from the bus, which init() and cleanup() clear, and
 * a port's place ends with the bootloader that registered it.
 */
#include "SimHidBus.h"
#include "SimHidDevice.h"
#include "SimSerialBootloader.h"
#include "SimUsbPlaces.h"
#include "TestRegistry.h"

#include <QTest>

#include <memory>

class TestSimUsbPlaces : public QObject
{
    Q_OBJECT

private slots:
    void init() { SimHidBus::instance().reset(); }
    void cleanup()
    {
        SimHidBus::instance().reset();
        // Runs after a failed check too, so a test that stopped early does not leave the simulated
        // places installed for the next one.
        UsbPlaces::install(nullptr);
    }

    void hidNodesAnswerTheirDevicesPlaces()
    {
        const SimUsbPlaces &places = SimUsbPlaces::instance();
        auto dongle = std::make_shared<SimHidDevice>(SimHidDevice::Identity(0x31B2, 0x0111, 2));
        // Given no place, so its node is plugged and still answers an empty string, just as an
        // unknown node does.
        auto unplaced = std::make_shared<SimHidDevice>(SimHidDevice::Identity(0x31B2, 0x0222));
        dongle->setPlace(QStringLiteral("1-2.3"));
        const QString node = SimHidBus::instance().plug(dongle);
        const QString unplacedNode = SimHidBus::instance().plug(unplaced);
        QCOMPARE(places.placeOf(node), QStringLiteral("1-2.3"));
        QCOMPARE(places.placeOf(unplacedNode), QString());
        QCOMPARE(places.placeOf(QStringLiteral("/dev/hidraw99")), QString());

        SimHidBus::instance().unplug(dongle);
        QCOMPARE(places.placeOf(node), QString());
        // Put back in its socket: a new node at the same place.
        const QString again = SimHidBus::instance().plug(dongle);
        // The place stays with the device across the unplug while the node changes, so only the
        // place shows that it is the same socket.
        QVERIFY(again != node);
        QCOMPARE(places.placeOf(again), QStringLiteral("1-2.3"));

        // Installed, it is what product code asks; then the system's is back.
        UsbPlaces::install(&places);
        QCOMPARE(UsbPlaces::current().placeOf(again), QStringLiteral("1-2.3"));
        UsbPlaces::install(nullptr);
        QVERIFY(&UsbPlaces::current() != &places);
    }

    void bootloaderPortHasItsPlaceWhileListed()
    {
        const SimUsbPlaces &places = SimUsbPlaces::instance();
        QString port;
        {
            SimSerialBootloader bootloader;
            // Shares the first bootloader's port list, so availablePorts() counts both: 2 while
            // both are present, 1 after one leaves.
            SimSerialBootloader unplaced(bootloader.portList());
            QVERIFY(bootloader.open() && unplaced.open());
            // Kept outside the block because the port is asked about again after its bootloader is
            // destroyed.
            port = bootloader.portPath();
            bootloader.setUsbPlace(QStringLiteral("1-2"));
            QCOMPARE(places.placeOf(port), QString()); // not listed yet

            bootloader.setPresent(true);
            unplaced.setPresent(true);
            QCOMPARE(bootloader.ports()->availablePorts().size(), 2);
            QCOMPARE(places.placeOf(port), QStringLiteral("1-2"));
            QCOMPARE(places.placeOf(unplaced.portPath()), QString());
            // A change while listed shows at once, and the new place is kept while the port is
            // absent.
            bootloader.setUsbPlace(QStringLiteral("1-4"));
            QCOMPARE(places.placeOf(port), QStringLiteral("1-4"));

            bootloader.setPresent(false);
            QCOMPARE(places.placeOf(port), QString());
            QCOMPARE(bootloader.ports()->availablePorts().size(), 1);
            bootloader.setPresent(true);
            QCOMPARE(places.placeOf(port), QStringLiteral("1-4"));
        }
        // Gone while listed: its pseudo-terminal's path may come again for another port.
        QCOMPARE(places.placeOf(port), QString());
    }
};

HALVORIS_TEST_CLASS(TestSimUsbPlaces)
#include "tst_simusbplaces.moc"
