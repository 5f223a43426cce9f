#include "LinuxUsbPlaces.h"
#include "TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

// A sysfs as the kernel lays it out, below a folder named like a USB device so that a walk leaving the device tree
// shows: the class entries are relative symlinks into devices/.
class FakeSysfs
{
public:
    FakeSysfs()
    {
        const QString pci = QStringLiteral("devices/pci0000:00/0000:00:14.0/");
        // One dongle at 1-2 with a HID and a serial interface.
        addNode(QStringLiteral("hidraw/hidraw3"), pci + "usb1/1-2/1-2:1.0/0003:0666:0888.0005/hidraw/hidraw3");
        addNode(QStringLiteral("tty/ttyACM1"), pci + "usb1/1-2/1-2:1.2/tty/ttyACM1");
        // Behind two hubs, and a USB serial converter whose port sits below its interface.
        addNode(QStringLiteral("tty/ttyACM0"), pci + "usb3/3-1/3-1.4/3-1.4.2/3-1.4.2:1.0/tty/ttyACM0");
        addNode(QStringLiteral("tty/ttyUSB0"), pci + "usb1/1-3/1-3:1.0/ttyUSB0/tty/ttyUSB0");
        // Not USB: a built-in serial port, a Bluetooth HID device through uhid, an I2C touchscreen.
        addNode(QStringLiteral("tty/ttyS0"), QStringLiteral("devices/platform/serial8250/tty/ttyS0"));
        addNode(QStringLiteral("hidraw/hidraw7"),
                QStringLiteral("devices/virtual/misc/uhid/0005:046D:B342.0009/hidraw/hidraw7"));
        addNode(QStringLiteral("hidraw/hidraw8"),
                QStringLiteral("devices/platform/soc/i2c-1/1-0038/0018:0416:038F.0002/hidraw/hidraw8"));
        // /dev/serial/by-id links, one to a node that is gone.
        QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("dev/serial/by-id"))));
        QFile node(m_dir.filePath(QStringLiteral("dev/ttyACM0")));
        QVERIFY(node.open(QIODevice::WriteOnly));
        link(QStringLiteral("../../ttyACM0"), QStringLiteral("dev/serial/by-id/usb-Maker_Loader-if00"));
        link(QStringLiteral("../../ttyACM5"), QStringLiteral("dev/serial/by-id/usb-Maker_Gone-if00"));
    }

    QString sys() const { return m_dir.filePath(QStringLiteral("1-9/sys")); }
    QString path(const QString &relative) const { return m_dir.filePath(relative); }

private:
    void addNode(const QString &classEntry, const QString &device)
    {
        QVERIFY(QDir().mkpath(sys() + '/' + device));
        QVERIFY(QDir().mkpath(QFileInfo(sys() + "/class/" + classEntry).path()));
        link("../../" + device, "1-9/sys/class/" + classEntry);
    }

    void link(const QString &target, const QString &relative)
    {
        QCOMPARE(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path(relative)).constData()), 0);
    }

    QTemporaryDir m_dir;
};

} // namespace

class TestLinuxUsbPlaces : public QObject
{
    Q_OBJECT

private slots:
    void placeOfANode_data()
    {
        QTest::addColumn<QString>("node"); // relative: inside the fixture
        QTest::addColumn<bool>("sysfs");
        QTest::addColumn<QString>("place");
        QTest::newRow("hidraw") << "/dev/hidraw3" << true << "1-2";
        QTest::newRow("serial port of the same device") << "/dev/ttyACM1" << true << "1-2";
        QTest::newRow("behind hubs") << "/dev/ttyACM0" << true << "3-1.4.2";
        QTest::newRow("usb serial converter") << "/dev/ttyUSB0" << true << "1-3";
        QTest::newRow("through a by-id link") << "dev/serial/by-id/usb-Maker_Loader-if00" << true << "3-1.4.2";
        QTest::newRow("link to a gone node") << "dev/serial/by-id/usb-Maker_Gone-if00" << true << "";
        QTest::newRow("built-in serial port") << "/dev/ttyS0" << true << "";
        QTest::newRow("bluetooth hid through uhid") << "/dev/hidraw7" << true << "";
        QTest::newRow("i2c hid") << "/dev/hidraw8" << true << "";
        QTest::newRow("pseudo-terminal") << "/dev/pts/3" << true << "";
        QTest::newRow("no such node") << "/dev/hidraw9" << true << "";
        QTest::newRow("empty") << "" << true << "";
        QTest::newRow("no sysfs") << "/dev/hidraw3" << false << "";
    }

    void placeOfANode()
    {
        QFETCH(QString, node);
        QFETCH(bool, sysfs);
        QFETCH(QString, place);
        const FakeSysfs fixture;
        const LinuxUsbPlaces places(sysfs ? fixture.sys() : fixture.path(QStringLiteral("nothing")));
        QCOMPARE(places.placeOf(node.startsWith('/') || node.isEmpty() ? node : fixture.path(node)), place);
    }
};

HALVORIS_TEST_CLASS(TestLinuxUsbPlaces)
#include "tst_linuxusbplaces.moc"
