/*
 * Checks the Linux implementations of the device, service, radio and registry interfaces against a
 * small sysfs and proc tree in a temporary folder. Some tests call an implementation directly and
 * change files between calls to see what it notices. Others install it process-wide and run
 * BluetoothController or DeviceOperator on top of it. The implementations are locals of the test,
 * so they are installed before the class that uses them is built and replaced by nullptr at the
 * end.
 */
#include "Bluetooth/BluetoothController.h"
#include "DeviceOperator.h"
#include "LinuxBluetoothRadio.h"
#include "LinuxDeviceNodes.h"
#include "LinuxRegistryAccess.h"
#include "LinuxServiceControl.h"
#include "LogCapture.h"
#include "TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A small sysfs and proc tree: one adapter with its rfkill switch, one USB device with an interface.
class FakeSystem
{
public:
    // Builds the default state: a powered adapter, a running daemon and one USB device. Tests then
    // overwrite or remove single entries to reach the state they need.
    FakeSystem()
    {
        put(QStringLiteral("sys/class/bluetooth/hci0/rfkill0/name"), "hci0");
        put(QStringLiteral("sys/class/bluetooth/hci0/rfkill0/soft"), "0");
        put(QStringLiteral("sys/class/bluetooth/hci0/rfkill0/hard"), "0");
        put(QStringLiteral("sys/class/bluetooth/hci0/device/modalias"), "usb:v8087p0029d0001dcE0dsc01dp01");
        // A connection entry next to the adapter. The expected lists do not contain it, so the
        // device list has to tell it from a real adapter.
        put(QStringLiteral("sys/class/bluetooth/hci0:256/type"), "ACL");
        // The ids are in lower case as in sysfs, while filterDriverOverSysfs searches with upper
        // case and expects an upper-case instance id back.
        put(QStringLiteral("sys/bus/usb/devices/1-2/idVendor"), "2fc6");
        put(QStringLiteral("sys/bus/usb/devices/1-2/idProduct"), "f06a");
        put(QStringLiteral("sys/bus/usb/devices/1-2/bcdDevice"), "0100");
        put(QStringLiteral("sys/bus/usb/devices/1-2/product"), "USB Audio DAC");
        put(QStringLiteral("sys/bus/usb/devices/1-2:1.0/bInterfaceNumber"), "00");
        // An unrelated process, so that the search for the daemon has to look at names and not
        // just find any process.
        put(QStringLiteral("proc/1/comm"), "init");
        put(QStringLiteral("proc/4242/comm"), "bluetoothd");
    }

    // Creates missing parent folders and replaces the whole file, so a second call for the same
    // path changes its value. The added newline matches how the kernel ends such files: "0" is
    // stored as "0\n", and readers have to strip it.
    void put(const QString &relative, const QByteArray &text)
    {
        const QString path = m_dir.filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text + '\n');
    }

    QString sys() const { return m_dir.filePath(QStringLiteral("sys")); }
    QString proc() const { return m_dir.filePath(QStringLiteral("proc")); }

private:
    // Deletes the tree when the FakeSystem is destroyed. Tests declare it ahead of the objects
    // that read from it, so it outlives them.
    QTemporaryDir m_dir;
};

// Turns each node into "id status problem" for comparison as text, with the status in hexadecimal
// and the problem in decimal. A status of 0x400 with problem 22 on hci0 becomes "bluetooth/hci0
// 400 22".
QStringList descriptions(const DeviceNodeList &list)
{
    QStringList texts;
    for (const DeviceNodeRecord &node : list.nodes)
        texts << QStringLiteral("%1 %2 %3").arg(node.instanceId).arg(node.status, 0, 16).arg(node.problem);
    return texts;
}

} // namespace

class TestLinuxStandIns : public QObject
{
    Q_OBJECT

private slots:
    void bluetoothListLooksLikeTheSystems_data()
    {
        QTest::addColumn<QByteArray>("soft");
        QTest::addColumn<QByteArray>("hard");
        QTest::addColumn<QStringList>("nodes");
        // Only a powered adapter is followed by its rfkill0 entry. Either switch set to 1 is
        // enough to drop that entry and give the adapter a problem.
        QTest::newRow("powered") << QByteArray("0") << QByteArray("0")
                                 << QStringList { "bluetooth/hci0 8 0", "bluetooth/hci0/rfkill0 8 0" };
        QTest::newRow("soft blocked") << QByteArray("1") << QByteArray("0") << QStringList { "bluetooth/hci0 400 22" };
        QTest::newRow("hard blocked") << QByteArray("0") << QByteArray("1") << QStringList { "bluetooth/hci0 400 22" };
    }

    void bluetoothListLooksLikeTheSystems()
    {
        QFETCH(QByteArray, soft);
        QFETCH(QByteArray, hard);
        QFETCH(QStringList, nodes);
        FakeSystem system;
        system.put(QStringLiteral("sys/class/bluetooth/hci0/rfkill0/soft"), soft);
        system.put(QStringLiteral("sys/class/bluetooth/hci0/rfkill0/hard"), hard);
        LinuxDeviceNodes linuxNodes(system.sys());
        const DeviceNodeList list = linuxNodes.presentDevices(DeviceSetupClass::Bluetooth);
        QVERIFY(list.ok);
        QCOMPARE(descriptions(list), nodes);
        // The list cannot be empty here, as the comparison above would have ended the test. The
        // hardware id is the modalias text without its newline.
        QCOMPARE(list.nodes.first().hardwareIds, QStringList { "usb:v8087p0029d0001dcE0dsc01dp01" });
    }

    // The controller on Linux: no radio functions, so the adapter's status comes from its list.
    void controllerOverSysfs_data()
    {
        // The device counts follow from the lists above: adapter and rfkill0 make 2 when powered,
        // the adapter alone makes 1 when blocked, and nothing is left without an adapter.
        QTest::addColumn<bool>("adapter");
        QTest::addColumn<QByteArray>("soft");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("devices");
        QTest::newRow("powered") << true << QByteArray("0") << int(BluetoothController::Available) << 2;
        QTest::newRow("blocked") << true << QByteArray("1") << int(BluetoothController::AdapterDisabled) << 1;
        QTest::newRow("no adapter") << false << QByteArray("0") << int(BluetoothController::Unavailable) << 0;
    }

    void controllerOverSysfs()
    {
        QFETCH(bool, adapter);
        QFETCH(QByteArray, soft);
        QFETCH(int, status);
        QFETCH(int, devices);
        FakeSystem system;
        system.put(QStringLiteral("sys/class/bluetooth/hci0/rfkill0/soft"), soft);
        // Must come after the put above, which would create the removed folders again.
        if (!adapter)
            QVERIFY(QDir(system.sys() + QStringLiteral("/class/bluetooth")).removeRecursively());
        LinuxDeviceNodes linuxNodes(system.sys());
        // With no program paths given, the service state can only come from the process list,
        // where 4242 is bluetoothd.
        LinuxServiceControl linuxServices(system.proc(), {});
        LinuxBluetoothRadio linuxRadio(system.sys());
        DeviceNodeApi::install(&linuxNodes);
        ServiceControl::install(&linuxServices);
        BluetoothRadioApi::install(&linuxRadio);
        BluetoothController controller;
        QCOMPARE(controller.getBluetoothStatus(), status);
        QCOMPARE(controller.getBluetoothDevices().size(), devices);
        // Running is expected in every row, even without an adapter, because the daemon's state is
        // read from proc and not from the Bluetooth folder.
        QCOMPARE(controller.getServiceStatus(), int(BluetoothController::Running));
        // Takes the implementations out again before these local objects are destroyed.
        DeviceNodeApi::install(nullptr);
        ServiceControl::install(nullptr);
        BluetoothRadioApi::install(nullptr);
    }

    void bluetoothDaemonState_data()
    {
        // A running process gives the running state, a program file without a process gives
        // stopped, and neither gives -1, which also counts as not installed.
        QTest::addColumn<bool>("programPresent");
        QTest::addColumn<bool>("processRunning");
        QTest::addColumn<int>("state");
        QTest::newRow("running") << true << true << int(ServiceControl::StateRunning);
        QTest::newRow("installed, stopped") << true << false << int(ServiceControl::StateStopped);
        QTest::newRow("not installed") << false << false << -1;
    }

    void bluetoothDaemonState()
    {
        QFETCH(bool, programPresent);
        QFETCH(bool, processRunning);
        QFETCH(int, state);
        FakeSystem system;
        // Process 4242 stays but under another name, so the daemon is missing while the proc tree
        // is otherwise unchanged.
        if (!processRunning)
            system.put(QStringLiteral("proc/4242/comm"), "bash");
        const QString program = system.sys() + QStringLiteral("/bluetoothd");
        // The file's relative path must name the same place as "program" above. Its presence alone
        // marks the daemon as installed; it has no content beyond the newline.
        if (programPresent)
            system.put(QStringLiteral("sys/bluetoothd"), "");
        LinuxServiceControl services(system.proc(), { program });
        QCOMPARE(services.queryState(QStringLiteral("bthserv")), state);
        QCOMPARE(services.isInstalled(QStringLiteral("bthserv")), state != -1);
        // Only the Bluetooth service name is answered from the daemon. Another name gives -1 even
        // while the daemon runs.
        QCOMPARE(services.queryState(QStringLiteral("libusb0")), -1);
    }

    // The daemon is looked up again once the process it was last found as is gone or became another program.
    void bluetoothDaemonFollowedAcrossRestarts()
    {
        FakeSystem system;
        LinuxServiceControl services(system.proc(), {});
        const QString name = QStringLiteral("bthserv");
        QCOMPARE(services.queryState(name), int(ServiceControl::StateRunning));
        // The id 4242 now belongs to another program and the daemon runs as 5177. A remembered id
        // is therefore not enough; the name behind it has to be checked again.
        system.put(QStringLiteral("proc/4242/comm"), "bash");
        system.put(QStringLiteral("proc/5177/comm"), "bluetoothd");
        QCOMPARE(services.queryState(name), int(ServiceControl::StateRunning));
        QVERIFY(QDir(system.proc() + QStringLiteral("/5177")).removeRecursively());
        // The result is -1 and not stopped, because no program path was given that could show the
        // daemon as installed.
        QCOMPARE(services.queryState(name), -1);
        QVERIFY(!services.isInstalled(name));
        // This tree has no loadavg file, and the new process is found right after a failed search.
        // Without that file a miss must not suppress the next walk.
        system.put(QStringLiteral("proc/17/comm"), "bluetoothd");
        QVERIFY(services.isInstalled(name));
    }

    // Without the daemon the processes are walked again only once the system has created a new process.
    void bluetoothDaemonLookedUpWhenProcessesStart()
    {
        FakeSystem system;
        system.put(QStringLiteral("proc/4242/comm"), "bash");
        // The last field of loadavg is the id of the most recently created process, which serves
        // as the sign that something new has started.
        system.put(QStringLiteral("proc/loadavg"), "0.10 0.20 0.30 1/120 4242");
        LinuxServiceControl services(system.proc(), {});
        const QString name = QStringLiteral("bthserv");
        QCOMPARE(services.queryState(name), -1);
        system.put(QStringLiteral("proc/5177/comm"), "bluetoothd");
        // The daemon is already in the tree, but loadavg still ends in 4242, so the earlier miss
        // is kept.
        QCOMPARE(services.queryState(name), -1);
        // The last field moves from 4242 to 5177, which makes the next query walk the processes
        // and find the daemon.
        system.put(QStringLiteral("proc/loadavg"), "0.10 0.20 0.30 2/121 5177");
        QCOMPARE(services.queryState(name), int(ServiceControl::StateRunning));
    }

    // Everything that changes the system is refused with the failure value and one log line.
    void changesAreRefused()
    {
        FakeSystem system;
        LogCapture log;
        LinuxDeviceNodes nodes(system.sys());
        const QString id = QStringLiteral("bluetooth/hci0");
        // Locating a node only reads, so it succeeds and adds nothing to the warnings counted
        // below.
        QCOMPARE(nodes.locateNode(id), DeviceNodeApi::CrSuccess);
        QCOMPARE(nodes.enableNode(id, 0), DeviceNodeApi::CrAccessDenied);
        QCOMPARE(nodes.disableNode(id), DeviceNodeApi::CrAccessDenied);
        QCOMPARE(nodes.reenumerateTree(), DeviceNodeApi::CrAccessDenied);
        QCOMPARE(nodes.setPropertyChange(id, DeviceNodeApi::StateEnable), DeviceNodeApi::ErrorAccessDenied);
        QCOMPARE(nodes.callPropertyChangeInstaller(id), DeviceNodeApi::ErrorAccessDenied);
        QCOMPARE(nodes.runEnableCommand(id), -1);
        LinuxServiceControl services(system.proc(), {});
        QVERIFY(!services.start(QStringLiteral("bthserv")).ok());
        QVERIFY(!services.stop(QStringLiteral("bthserv")).ok());
        QVERIFY(!services.createKernelDriver(QStringLiteral("libusb0"), QStringLiteral("/x")).ok());
        LinuxRegistryAccess registry;
        QVERIFY(!registry.setValue(QStringLiteral("HKEY_LOCAL_MACHINE\\X"), QStringLiteral("UpperFilters"),
                                   QStringList { "libusb0" }));
        QVERIFY(registry.subkeys(QStringLiteral("HKEY_LOCAL_MACHINE\\X")).isEmpty());
        // Six refused node calls, three service calls and one registry write make 10. Locating the
        // node and listing subkeys log no warning. The count is taken before the controller runs,
        // as its calls could add more.
        QCOMPARE(log.messages(QtWarningMsg).size(), 10);

        DeviceNodeApi::install(&nodes);
        ServiceControl::install(&services);
        BluetoothController controller;
        controller.setSleeper([](int) {});
        // The restart has to report failure, since both stopping and starting the service are
        // refused.
        QVERIFY(!controller.restartBluetoothService());
        DeviceNodeApi::install(nullptr);
        ServiceControl::install(nullptr);
    }

    // libusb reaches the device through usbfs: a present device counts as installed.
    void filterDriverOverSysfs()
    {
        FakeSystem system;
        LinuxDeviceNodes nodes(system.sys());
        DeviceNodeApi::install(&nodes);
        DeviceOperator op;
        QSignalSpy status(&op, &DeviceOperator::operationStatus);
        // The instance id is put together from the upper-cased vendor and product ids and the
        // sysfs folder name 1-2; the interface folder 1-2:1.0 is not what is returned.
        QCOMPARE(op.findDeviceInstanceId(QStringLiteral("2FC6"), QStringLiteral("F06A")),
                 QStringLiteral("USB\\VID_2FC6&PID_F06A\\1-2"));
        // The driver path does not exist, yet the call succeeds, so the file is not needed when
        // the filter driver is not. The next call fails because no device has product id F06B.
        QVERIFY(op.installUsbFilterDriver(QStringLiteral("2FC6"), QStringLiteral("F06A"), QStringLiteral("/nowhere")));
        QVERIFY(!op.installUsbFilterDriver(QStringLiteral("2FC6"), QStringLiteral("F06B"), QStringLiteral("/nowhere")));
        DeviceNodeApi::install(nullptr);
        // One text for each of the two installation calls; looking up the instance id emits none.
        QCOMPARE(status.size(), 2);
        QCOMPARE(status.at(0).at(0).toString(), QStringLiteral("USB filter driver installed successfully"));
    }
};

HALVORIS_TEST_CLASS(TestLinuxStandIns)
#include "tst_linuxstandins.moc"
