#include "Globals.h"
#include "TestRegistry.h"
#include "WaitingDevices.h"

#include <QTest>

namespace {

using Kind = FirmwareTarget::Kind;

FirmwareTarget loader(const QString &node)
{
    return FirmwareTarget::waiting(FirmwareTarget::OtaLoader, node);
}

FirmwareTarget port(const QString &node)
{
    return FirmwareTarget::waiting(FirmwareTarget::SerialBootloader, node);
}

} // namespace

// The devices waiting for their image, each by its node, over lists the test changes.
class TestWaitingDevices : public QObject
{
    Q_OBJECT

    QStringList m_loaders;
    QStringList m_ports;
    WaitingDevices m_waiting { [this] { return m_loaders; }, [this] { return m_ports; } };

private slots:
    void init()
    {
        m_loaders.clear();
        m_ports.clear();
        m_waiting = WaitingDevices([this] { return m_loaders; }, [this] { return m_ports; });
        GLOB_is_dsp_ear_on_upgrade_state = false;
        GLOB_is_wendmoor2_on_upgrade_state = false;
    }

    void cleanup()
    {
        GLOB_is_dsp_ear_on_upgrade_state = false;
        GLOB_is_wendmoor2_on_upgrade_state = false;
    }

    // The serial bootloader first, then the loader, then the product; a kind whose nodes are all gone or dismissed
    // has nothing waiting, whatever its flag says.
    void resolveNamesWhatWaits()
    {
        QCOMPARE(m_waiting.resolve("P"), FirmwareTarget::product("P"));
        GLOB_is_wendmoor2_on_upgrade_state = true;
        QCOMPARE(m_waiting.resolve("P"), FirmwareTarget::product("P"));
        m_loaders = QStringList { "/dev/hidraw4" };
        FirmwareTarget expected = loader("/dev/hidraw4");
        expected.productKey = "P";
        QCOMPARE(m_waiting.resolve("P"), expected);
        GLOB_is_dsp_ear_on_upgrade_state = true;
        m_ports = QStringList { "/dev/ttyACM0" };
        expected = port("/dev/ttyACM0");
        expected.productKey = "P";
        QCOMPARE(m_waiting.resolve("P"), expected);
        m_waiting.dismiss(port("/dev/ttyACM0"));
        QCOMPARE(m_waiting.resolve("P").node, QStringLiteral("/dev/hidraw4"));
    }

    // The page names the same device while it is there, though another comes before it in the list; gone, the first
    // there is named, and what was known of the gone one is forgotten, so one coming at its node later is new.
    void theNamedDeviceStaysNamed()
    {
        m_loaders = QStringList { "/dev/hidraw4" };
        m_waiting.setModel(loader("/dev/hidraw4"), "GRELO");
        QCOMPARE(m_waiting.named(Kind::OtaLoader), loader("/dev/hidraw4"));
        m_loaders.prepend("/dev/hidraw2");
        QCOMPARE(m_waiting.named(Kind::OtaLoader), loader("/dev/hidraw4"));
        m_waiting.choose(loader("/dev/hidraw2"));
        QCOMPARE(m_waiting.named(Kind::OtaLoader), loader("/dev/hidraw2"));
        m_loaders.removeAll("/dev/hidraw2");
        QCOMPARE(m_waiting.named(Kind::OtaLoader), loader("/dev/hidraw4"));
        QCOMPARE(m_waiting.model(loader("/dev/hidraw4")), QStringLiteral("GRELO"));
        m_loaders.clear();
        QCOMPARE(m_waiting.named(Kind::OtaLoader), loader(QString()));
        m_loaders = QStringList { "/dev/hidraw4" };
        QCOMPARE(m_waiting.model(loader("/dev/hidraw4")), QString());
    }

    // A dismissed device is not named while it stays; come again (or seen gone and back), it is.
    void aDismissedDeviceWaitsNoMoreUntilItComesAgain()
    {
        m_ports = QStringList { "/dev/ttyACM0", "/dev/ttyACM1" };
        m_waiting.dismiss(port("/dev/ttyACM0"));
        QCOMPARE(m_waiting.nodes(Kind::SerialBootloader), QStringList { "/dev/ttyACM1" });
        QCOMPARE(m_waiting.listed(Kind::SerialBootloader), m_ports);
        QVERIFY(m_waiting.arrived(port("/dev/ttyACM0")));
        QVERIFY(!m_waiting.arrived(port("/dev/ttyACM0")));
        QCOMPARE(m_waiting.nodes(Kind::SerialBootloader), m_ports);
        m_waiting.dismiss(port("/dev/ttyACM1"));
        m_ports.removeAll("/dev/ttyACM1");
        m_waiting.look();
        m_ports << "/dev/ttyACM1";
        QCOMPARE(m_waiting.nodes(Kind::SerialBootloader), m_ports);
    }
};

HALVORIS_TEST_CLASS(TestWaitingDevices)
#include "tst_waitingdevices.moc"
