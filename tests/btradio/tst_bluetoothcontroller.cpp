/*
 * Tests how BluetoothController derives the Bluetooth status, lists and enables adapters, and
 * reads or restarts the Bluetooth service, with simulated device nodes, services, registry and
 * radio in place of the real ones. Each test sets up a Rig, takes a controller from it and
 * compares both the answer and the calls the simulations recorded, so needless or missing work
 * fails as well as a wrong result. Time is a number the test advances, and sleeps are only noted
 * down.
 */
#include "Bluetooth/BluetoothController.h"
#include "SimBluetoothRadio.h"
#include "SimDeviceNodes.h"
#include "SimRegistryAccess.h"
#include "SimServiceControl.h"
#include "TestRegistry.h"

#include <QTest>
#include <memory>

namespace {

const QString GLOB_service = QStringLiteral("bthserv");
// This key and the next are signs that count when no device node is listed: either one alone turns
// Unavailable into AdapterDisabled in statusFromTheDeviceList.
const QString GLOB_bthportKey
    = QStringLiteral("HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\BTHPORT\\Parameters\\Devices");
const QString GLOB_bthusbKey = QStringLiteral("HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\BTHUSB");

// A computer whose Windows parts are all scripted; the controller's clock and sleeps are ours.
struct Rig
{
    SimDeviceNodes nodes;
    SimServiceControl services;
    SimRegistryAccess registry;
    SimBluetoothRadio radio;
    // In milliseconds. It stands still unless a test adds to it, so the age of a remembered status
    // is exact.
    quint64 now = 100000;
    // The lengths asked for, in order; the sleeper returns at once, so a pause costs no test time.
    QList<int> sleeps;

    // The clock and the sleeper hold a pointer to this Rig, so it must outlive the controller and
    // must not be moved or copied in between. Tests declare the Rig first, which destroys the
    // controller before it. Each call gives a new controller with nothing remembered, while the
    // simulated computer stays the same.
    std::unique_ptr<BluetoothController> controller()
    {
        auto c = std::make_unique<BluetoothController>();
        c->setClock([this] { return now; });
        c->setSleeper([this](int ms) { sleeps << ms; });
        return c;
    }
};

} // namespace

class TestBluetoothController : public QObject
{
    Q_OBJECT

private slots:
    // The adapter is powered on purpose: without the service even a working adapter counts as
    // Unavailable, and the device list is not asked for.
    void missingServiceIsUnavailableWithoutListing()
    {
        Rig rig;
        rig.nodes.setBluetoothAdapter(SimDeviceNodes::Adapter::Powered);
        auto c = rig.controller();
        QCOMPARE(c->getBluetoothStatus(), int(BluetoothController::Unavailable));
        QCOMPARE(rig.nodes.callCount(QStringLiteral("list")), 0);
        QCOMPARE(c->getServiceStatus(), int(BluetoothController::NotInstalled));
        QCOMPARE(BluetoothController::serviceStatusToString(c->getServiceStatus()), QStringLiteral("Not installed"));
    }

    void radioShortcut_data()
    {
        QTest::addColumn<int>("serviceState");
        // Statuses travel through the table as int, as a value's type must be that of its column;
        // hence the casts in the rows.
        QTest::addColumn<int>("status");
        QTest::newRow("running") << 4 << int(BluetoothController::Available);
        QTest::newRow("stopped") << 1 << int(BluetoothController::ServiceNotRunning);
    }

    // With the radio functions and a readable radio the status comes from the service alone and the
    // device list is only filled on request.
    void radioShortcut()
    {
        QFETCH(int, serviceState);
        QFETCH(int, status);
        Rig rig;
        rig.services.addService(GLOB_service, serviceState);
        rig.radio.setRadioFunctions(true);
        rig.radio.setRadioReadable(true);
        rig.nodes.setBluetoothAdapter(SimDeviceNodes::Adapter::Powered);
        auto c = rig.controller();
        QCOMPARE(c->getBluetoothStatus(), status);
        // Checked before getBluetoothDevices(), which does list: the two devices found after it
        // show that the list was filled by that request.
        QCOMPARE(rig.nodes.callCount(QStringLiteral("list")), 0);
        QCOMPARE(c->getBluetoothDevices().size(), 2);
    }

    void statusFromTheDeviceList_data()
    {
        QTest::addColumn<SimDeviceNodes::Adapter>("adapter");
        // Makes the radio readable but leaves the radio functions alone, so the shortcut of
        // radioShortcut is not taken and the status still costs a listing.
        QTest::addColumn<bool>("radioWithoutFunctions");
        QTest::addColumn<bool>("entity");
        QTest::addColumn<QString>("registryKey");
        QTest::addColumn<int>("status");
        // How often the Bluetooth class is listed: 1 when the first listing finds an adapter, 2
        // when it comes back empty.
        QTest::addColumn<int>("listings");
        const auto powered = SimDeviceNodes::Adapter::Powered;
        const auto off = SimDeviceNodes::Adapter::Off;
        const auto none = SimDeviceNodes::Adapter::None;
        QTest::newRow("powered") << powered << false << false << QString() << int(BluetoothController::Available) << 1;
        QTest::newRow("readable radio, old system")
            << powered << true << false << QString() << int(BluetoothController::Available) << 1;
        QTest::newRow("off") << off << false << false << QString() << int(BluetoothController::AdapterDisabled) << 1;
        // With no node in either listing the inventory entity alone is enough for Available,
        // whereas a registry key only gives AdapterDisabled.
        QTest::newRow("no node, inventory entity")
            << none << false << true << QString() << int(BluetoothController::Available) << 2;
        QTest::newRow("no node, paired devices key")
            << none << false << false << GLOB_bthportKey << int(BluetoothController::AdapterDisabled) << 2;
        QTest::newRow("no node, driver key")
            << none << false << false << GLOB_bthusbKey << int(BluetoothController::AdapterDisabled) << 2;
        QTest::newRow("nothing") << none << false << false << QString() << int(BluetoothController::Unavailable) << 2;
    }

    void statusFromTheDeviceList()
    {
        QFETCH(SimDeviceNodes::Adapter, adapter);
        QFETCH(bool, radioWithoutFunctions);
        QFETCH(bool, entity);
        QFETCH(QString, registryKey);
        QFETCH(int, status);
        QFETCH(int, listings);
        Rig rig;
        rig.services.addService(GLOB_service, 4);
        rig.nodes.setBluetoothAdapter(adapter);
        rig.radio.setRadioReadable(radioWithoutFunctions);
        rig.radio.setBluetoothEntity(entity);
        if (!registryKey.isEmpty())
            rig.registry.addKey(registryKey);
        auto c = rig.controller();
        QCOMPARE(c->getBluetoothStatus(), status);
        // An empty listing is asked once more before the other signs are read.
        QCOMPARE(rig.nodes.callCount(QStringLiteral("list bluetooth")), listings);
    }

    void statusIsReusedForFiveSeconds()
    {
        Rig rig;
        rig.services.addService(GLOB_service, 4);
        rig.nodes.setBluetoothAdapter(SimDeviceNodes::Adapter::Powered);
        auto c = rig.controller();
        QCOMPARE(c->getBluetoothStatus(), int(BluetoothController::Available));
        // Both changes would alter the answer if the controller looked again, so an unchanged
        // Available can only be a remembered one.
        rig.nodes.setBluetoothAdapter(SimDeviceNodes::Adapter::Off);
        rig.services.removeService(GLOB_service);
        const QStringList callsBefore = rig.nodes.calls() + rig.services.calls();
        rig.now += 1000;
        QCOMPARE(c->getBluetoothStatus(), int(BluetoothController::Available));
        // Now 1000 + 3999 = 4999 ms after the check, the last millisecond at which the status is
        // reused. The 1 ms added below makes it 5000, and the controller checks again.
        rig.now += 3999;
        QCOMPARE(c->getBluetoothStatus(), int(BluetoothController::Available));
        QCOMPARE(rig.nodes.calls() + rig.services.calls(), callsBefore);
        rig.now += 1;
        // The missing service decides here, ahead of the adapter that is off.
        QCOMPARE(c->getBluetoothStatus(), int(BluetoothController::Unavailable));
        // A fresh instance always checks.
        rig.services.addService(GLOB_service, 4);
        // The clock has not moved since the first controller's last check, so the different answer
        // shows that the status is remembered per instance.
        QCOMPARE(rig.controller()->getBluetoothStatus(), int(BluetoothController::AdapterDisabled));
    }

    // A new controller for each adapter state, as one kept throughout could answer from an earlier
    // list. Powered gives two enabled devices, Off a single disabled one that still has its
    // instance id, None an empty list.
    void deviceListShapes()
    {
        Rig rig;
        rig.services.addService(GLOB_service, 4);
        rig.nodes.setBluetoothAdapter(SimDeviceNodes::Adapter::Powered);
        QList<BluetoothClassDevice> devices = rig.controller()->getBluetoothDevices();
        // QCOMPARE leaves the test when the sizes differ, which keeps the indexing below within
        // the list.
        QCOMPARE(devices.size(), 2);
        QVERIFY(devices[0].enabled && devices[1].enabled);
        QCOMPARE(devices[0].description, QStringLiteral("Generic Bluetooth Radio"));
        QVERIFY(devices[0].hardwareId.startsWith(QStringLiteral("USB\\VID_8087")));
        QVERIFY(devices[0].readTime > 0);

        rig.nodes.setBluetoothAdapter(SimDeviceNodes::Adapter::Off);
        devices = rig.controller()->getBluetoothDevices();
        QCOMPARE(devices.size(), 1);
        QVERIFY(!devices[0].enabled);
        QVERIFY(!devices[0].instanceId.isEmpty());

        rig.nodes.setBluetoothAdapter(SimDeviceNodes::Adapter::None);
        QVERIFY(rig.controller()->getBluetoothDevices().isEmpty());
    }

    // A check that lists nothing keeps the list of the last check that found devices.
    void emptyCheckKeepsTheLastList()
    {
        Rig rig;
        rig.services.addService(GLOB_service, 4);
        rig.nodes.setBluetoothAdapter(SimDeviceNodes::Adapter::Off);
        auto c = rig.controller();
        QCOMPARE(c->getBluetoothStatus(), int(BluetoothController::AdapterDisabled));
        rig.nodes.setBluetoothAdapter(SimDeviceNodes::Adapter::None);
        // Exactly old enough for the status to be checked anew; 1 ms less and the remembered
        // AdapterDisabled would come back.
        rig.now += 5000;
        QCOMPARE(c->getBluetoothStatus(), int(BluetoothController::Unavailable));
        QCOMPARE(c->getBluetoothDevices().size(), 1);
    }

    void enableAdapter_data()
    {
        QTest::addColumn<SimDeviceNodes::Adapter>("adapter");
        QTest::addColumn<unsigned>("enableResult");
        // True only if an adapter was really enabled: one that is enabled already gives false,
        // just as a missing one does.
        QTest::addColumn<bool>("result");
        QTest::newRow("off") << SimDeviceNodes::Adapter::Off << DeviceNodeApi::CrSuccess << true;
        QTest::newRow("off, enable refused") << SimDeviceNodes::Adapter::Off << DeviceNodeApi::CrAccessDenied << false;
        QTest::newRow("already enabled") << SimDeviceNodes::Adapter::Powered << DeviceNodeApi::CrSuccess << false;
        QTest::newRow("no adapter") << SimDeviceNodes::Adapter::None << DeviceNodeApi::CrSuccess << false;
    }

    void enableAdapter()
    {
        QFETCH(SimDeviceNodes::Adapter, adapter);
        QFETCH(unsigned, enableResult);
        QFETCH(bool, result);
        Rig rig;
        rig.services.addService(GLOB_service, 1);
        rig.nodes.setBluetoothAdapter(adapter);
        // For a refused enable the Off adapter is replaced by a hand-made disabled node that
        // carries the same instance id and the wanted result code. The id has to be read before
        // the adapter is set to None, since nothing would be listed afterwards.
        if (enableResult != DeviceNodeApi::CrSuccess) {
            const QString id = rig.controller()->getBluetoothDevices().value(0).instanceId;
            rig.nodes.setBluetoothAdapter(SimDeviceNodes::Adapter::None);
            SimDeviceNodes::Node node;
            node.setupClass = DeviceSetupClass::Bluetooth;
            node.instanceId = id;
            node.disabled = true;
            node.enableResult = enableResult;
            rig.nodes.addNode(node);
        }
        // Drops the calls made while setting up, so the counts below belong to
        // enableBluetoothAdapter() alone.
        rig.nodes.clearCalls();
        QCOMPARE(rig.controller()->enableBluetoothAdapter(), result);
        // Depends on the adapter and not on the result: a refused enable was still tried once,
        // while an enabled or missing adapter is never touched.
        const bool touched = adapter == SimDeviceNodes::Adapter::Off;
        QCOMPARE(rig.nodes.callCount(QStringLiteral("enable")), touched ? 1 : 0);
        // Only a successful enable starts the service, without a stop first.
        QCOMPARE(rig.services.callCount(QStringLiteral("start")), result ? 1 : 0);
        QCOMPARE(rig.services.callCount(QStringLiteral("stop")), 0);
    }

    // A disabled node would normally be enabled, but without an instance id there is nothing to
    // locate it by. It is passed over before any locate call, and the result is false.
    void enableSkipsNodesWithoutInstanceId()
    {
        Rig rig;
        SimDeviceNodes::Node node;
        node.setupClass = DeviceSetupClass::Bluetooth;
        node.disabled = true;
        rig.nodes.addNode(node);
        QVERIFY(!rig.controller()->enableBluetoothAdapter());
        QCOMPARE(rig.nodes.callCount(QStringLiteral("locate")), 0);
    }

    void serviceStatus_data()
    {
        // The Windows service state number; -1 is this table's own mark for a service that is not
        // installed.
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("text");
        QTest::newRow("missing") << -1 << int(BluetoothController::NotInstalled) << "Not installed";
        QTest::newRow("stopped") << 1 << int(BluetoothController::Stopped) << "Stopped";
        QTest::newRow("start pending") << 2 << int(BluetoothController::StartPending) << "Start pending";
        QTest::newRow("stop pending") << 3 << int(BluetoothController::StopPending) << "Stop pending";
        QTest::newRow("running") << 4 << int(BluetoothController::Running) << "Running";
        // States 1 to 4 have a status of their own; 5 and 7 show that others end up as Error.
        QTest::newRow("continue pending") << 5 << int(BluetoothController::Error) << "Error";
        QTest::newRow("paused") << 7 << int(BluetoothController::Error) << "Error";
    }

    void serviceStatus()
    {
        QFETCH(int, state);
        QFETCH(int, status);
        QFETCH(QString, text);
        Rig rig;
        if (state >= 0)
            rig.services.addService(GLOB_service, state);
        const int got = rig.controller()->getServiceStatus();
        QCOMPARE(got, status);
        QCOMPARE(BluetoothController::serviceStatusToString(got), text);
    }

    // The numbers here are the controller's statuses, not Windows service states: 7 is no paused
    // service but a value outside the known statuses, as is -1.
    void unknownServiceStatusText()
    {
        QCOMPARE(BluetoothController::serviceStatusToString(7), QStringLiteral("Unknown"));
        QCOMPARE(BluetoothController::serviceStatusToString(-1), QStringLiteral("Unknown"));
    }

    void restartStopsPausesAndStarts_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("startFails");
        QTest::addColumn<bool>("result");
        QTest::newRow("running") << 4 << false << true;
        // A stop that fails because the service is not running does not end the restart; the
        // result follows the start.
        QTest::newRow("stopped, stop refused") << 1 << false << true;
        QTest::newRow("start refused") << 4 << true << false;
    }

    void restartStopsPausesAndStarts()
    {
        QFETCH(int, state);
        QFETCH(bool, startFails);
        QFETCH(bool, result);
        Rig rig;
        rig.services.addService(GLOB_service, state);
        // Refuses the start when the service is opened; the attempt is still recorded, so the
        // expected calls are the same in all rows.
        if (startFails)
            rig.services.failCalls(QStringLiteral("start"), ServiceStep::OpenService,
                                   ServiceControl::ErrorAccessDenied);
        QCOMPARE(rig.controller()->restartBluetoothService(), result);
        QCOMPARE(rig.services.calls(), QStringList({ "stop bthserv", "start bthserv" }));
        // One pause of 1500 ms in every row, even when the service was already stopped or the
        // start is refused.
        QCOMPARE(rig.sleeps, QList<int>({ 1500 }));
    }
};

// The .moc include has to follow the class: Q_OBJECT in a .cpp file needs its generated code
// compiled in the same file.
HALVORIS_TEST_CLASS(TestBluetoothController)
#include "tst_bluetoothcontroller.moc"
