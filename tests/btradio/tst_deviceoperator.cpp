/*
 * Checks DeviceOperator and the free function changeDeviceState against a scripted device tree,
 * with no real hardware or waiting. A test adds nodes that describe how a device will answer,
 * calls an operation, and compares its result with the calls the tree recorded, the pauses asked
 * for, the status signal and the log. The list of pauses shows which steps were gone through.
 * Detail lines are only written while GLOB_is_filter_driver_on_install_state is true, so tests
 * that expect them set it first and cleanup() clears it again.
 */
#include "DeviceOperator.h"
#include "Globals.h"
#include "LogCapture.h"
#include "SimDeviceNodes.h"
#include "SimRegistryAccess.h"
#include "SimServiceControl.h"
#include "TestRegistry.h"

#include <QSignalSpy>
#include <QTest>

namespace {

const QString GLOB_vid = QStringLiteral("2FC6");
const QString GLOB_pid = QStringLiteral("F06A");
const QString GLOB_id = QStringLiteral("USB\\VID_2FC6&PID_F06A\\5&2C3D4E5F&0&3");
// Decimal 3758096907, the form in which the warnings in changeDeviceStateRetries print it.
const unsigned long GLOB_installerError = 0xE000020B;

// Builds a node that matches GLOB_vid and GLOB_pid by its hardware ids whatever instance id it is
// given, so a test can have two matches, or one whose instance id is unreadable.
SimDeviceNodes::Node usbNode(const QString &instanceId = GLOB_id, bool disabled = false)
{
    SimDeviceNodes::Node node;
    node.description = QStringLiteral("USB Audio DAC");
    node.hardwareIds
        = QStringList { QStringLiteral("USB\\VID_2FC6&PID_F06A&REV_0100"), QStringLiteral("USB\\VID_2FC6&PID_F06A") };
    node.instanceId = instanceId;
    node.disabled = disabled;
    return node;
}

// The device tree, a recording sleeper and the operator's status texts.
struct Rig
{
    // The parts the operator works on come before op, so they exist when it is built and outlast
    // it. The anonymous namespace keeps this Rig apart from the one in the watcher test, which has
    // the same name.
    SimDeviceNodes nodes;
    SimServiceControl services;
    SimRegistryAccess registry;
    LogCapture log;
    DeviceOperator op;
    QSignalSpy status { &op, &DeviceOperator::operationStatus };
    QList<int> sleeps;

    Rig()
    {
        // Records each pause in ms and returns at once, so retries that would take seconds run
        // instantly and their order can be compared.
        op.setSleeper([this](int ms) { sleeps << ms; });
    }

    QStringList statusTexts() const
    {
        QStringList texts;
        for (const QList<QVariant> &args : status)
            texts << args.at(0).toString();
        return texts;
    }
};

} // namespace

class TestDeviceOperator : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each test and each data row, also after a failed one. Without it, a
    // flag left on by one test would make detailLogOnlyWhileInstalling find lines it expects to be
    // absent.
    void cleanup() { GLOB_is_filter_driver_on_install_state = false; }

    void findDeviceInstanceId_data()
    {
        QTest::addColumn<QString>("vid");
        QTest::addColumn<QString>("pid");
        QTest::addColumn<QString>("id");
        QTest::newRow("upper case") << GLOB_vid << GLOB_pid << GLOB_id;
        QTest::newRow("lower case") << "2fc6"
                                    << "f06a" << GLOB_id;
        QTest::newRow("other product") << GLOB_vid << "F06B" << QString();
        // Ids are used as given: without the leading zero they do not match the system's 4 digits.
        QTest::newRow("short id") << "666"
                                  << "888" << QString();
    }

    void findDeviceInstanceId()
    {
        QFETCH(QString, vid);
        QFETCH(QString, pid);
        QFETCH(QString, id);
        Rig rig;
        // Comes first in the tree, so the search has to step over a USB device that does not
        // match. It is also the one the short id row aims at: VID_666 is no part of VID_0666, so
        // nothing is found.
        SimDeviceNodes::Node other = usbNode(QStringLiteral("USB\\VID_0666&PID_0888\\1"));
        other.hardwareIds = QStringList { QStringLiteral("USB\\VID_0666&PID_0888") };
        rig.nodes.addNode(other);
        rig.nodes.addNode(usbNode());
        QCOMPARE(rig.op.findDeviceInstanceId(vid, pid), id);
    }

    void findDeviceInstanceIdFailures()
    {
        {
            Rig rig;
            rig.nodes.failListing(DeviceSetupClass::Usb, 13);
            QVERIFY(rig.op.findDeviceInstanceId(GLOB_vid, GLOB_pid).isEmpty());
            QVERIFY(rig.log.has(QtWarningMsg, QStringLiteral("SetupDiGetClassDevs failed: 13")));
        }
        {
            // A device whose id cannot be read is passed over for the next one.
            Rig rig;
            // Its hardware ids match, so the search gets as far as asking for its instance id,
            // which fails with 13. The single warning shows that it was asked once and that the
            // search then went on.
            SimDeviceNodes::Node unreadable = usbNode(QString());
            unreadable.instanceIdError = 13;
            rig.nodes.addNode(unreadable);
            rig.nodes.addNode(usbNode());
            QCOMPARE(rig.op.findDeviceInstanceId(GLOB_vid, GLOB_pid), GLOB_id);
            QCOMPARE(rig.log.count(QtWarningMsg, QStringLiteral("Error getting device instance ID: 13")), 1);
        }
    }

    void absentDeviceIsReported()
    {
        Rig rig;
        QVERIFY(!rig.op.checkAndEnableDeviceByDeviceNode(GLOB_vid, GLOB_pid));
        QVERIFY(!rig.op.checkAndEnableDeviceBySetupAPI(GLOB_vid, GLOB_pid));
        const QString text = QStringLiteral("Device with VID=2FC6 PID=F06A not found");
        QCOMPARE(rig.statusTexts(), QStringList({ text, text }));
        QCOMPARE(rig.log.count(QtCriticalMsg, text), 2);
    }

    void logError_data()
    {
        QTest::addColumn<unsigned long>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("no code") << 0ul << "Failed to start service";
        QTest::newRow("code") << 5ul << "Failed to start service (Error code: 5)";
    }

    void logError()
    {
        QFETCH(unsigned long, code);
        QFETCH(QString, text);
        Rig rig;
        // Needed for the last of the three outlets checked here: the status signal and the
        // critical log work without the flag, the detail lines do not.
        GLOB_is_filter_driver_on_install_state = true;
        rig.op.logError(QStringLiteral("Failed to start service"), code);
        QCOMPARE(rig.statusTexts(), QStringList { text });
        QCOMPARE(rig.log.messages(QtCriticalMsg), QStringList { text });
        QCOMPARE(rig.log.detailLines(), QStringList { text });
    }

    void changeDeviceStateRetries_data()
    {
        QTest::addColumn<unsigned>("stateChange");
        QTest::addColumn<QList<unsigned long>>("installerErrors");
        QTest::addColumn<bool>("result");
        QTest::addColumn<int>("retryWarnings");
        QTest::addColumn<QString>("lastWarning");
        const unsigned long e = GLOB_installerError;
        const unsigned long notDisableable = DeviceNodeApi::ErrorNotDisableable;
        QTest::newRow("first try") << DeviceNodeApi::StateEnable << QList<unsigned long>() << true << 0 << QString();
        // The list is used up one entry per installer call, and a call with none left succeeds.
        // One error therefore means that attempt 1 fails, one 500 ms pause follows, and attempt 2
        // succeeds.
        QTest::newRow("second try") << DeviceNodeApi::StateEnable << QList<unsigned long> { e } << true << 1
                                    << "SetupDiCallClassInstaller attempt 1 failed, retrying... Error: 3758096907";
        // Three errors use up all attempts. The last one logs the closing message instead of a
        // retry message, so there are 2 retry warnings and 2 pauses, not 3.
        QTest::newRow("three failures") << DeviceNodeApi::StateEnable << QList<unsigned long> { e, e, e } << false << 2
                                        << "SetupDiCallClassInstaller failed after 3 attempts. Last error: 3758096907";
        // When disabling, this error is taken to mean that the goal is already reached, so the
        // first attempt returns true without a pause. On enable it is an ordinary failure and goes
        // through all three attempts.
        QTest::newRow("not disableable on disable")
            << DeviceNodeApi::StateDisable << QList<unsigned long> { notDisableable } << true << 0
            << "Device cannot be disabled (possibly already disabled)";
        QTest::newRow("not disableable on enable")
            << DeviceNodeApi::StateEnable << QList<unsigned long> { notDisableable, notDisableable, notDisableable }
            << false << 2 << "SetupDiCallClassInstaller failed after 3 attempts. Last error: 3758096945";
    }

    void changeDeviceStateRetries()
    {
        QFETCH(unsigned, stateChange);
        QFETCH(QList<unsigned long>, installerErrors);
        QFETCH(bool, result);
        QFETCH(int, retryWarnings);
        QFETCH(QString, lastWarning);
        Rig rig;
        SimDeviceNodes::Node node = usbNode();
        for (unsigned long error : installerErrors)
            node.installerErrors.append(error);
        rig.nodes.addNode(node);
        GLOB_is_filter_driver_on_install_state = true;
        QCOMPARE(changeDeviceState(rig.nodes, GLOB_id, stateChange, [&](int ms) { rig.sleeps << ms; }), result);
        QCOMPARE(rig.log.count(QtWarningMsg, QStringLiteral("failed, retrying...")), retryWarnings);
        QCOMPARE(rig.sleeps, QVector<int>(retryWarnings, 500).toList());
        const QStringList warnings = rig.log.messages(QtWarningMsg);
        QCOMPARE(warnings.isEmpty() ? QString() : warnings.last(), lastWarning);
        if (!lastWarning.isEmpty())
            QVERIFY(rig.log.detailLines().contains(QStringLiteral("changeDeviceState ") + lastWarning));
        // A true result does not always mean that the node was switched off: the disable row
        // returns true although the installer call failed and the node stayed enabled. Only a
        // disable without any scripted error would make this expression true.
        QCOMPARE(rig.nodes.isDisabled(GLOB_id),
                 result && stateChange == DeviceNodeApi::StateDisable && installerErrors.isEmpty());
    }

    void changeDeviceStateWithoutParameters()
    {
        Rig rig;
        SimDeviceNodes::Node node = usbNode();
        node.setParamsError = 87;
        rig.nodes.addNode(node);
        QVERIFY(!changeDeviceState(rig.nodes, GLOB_id, DeviceNodeApi::StateEnable, [](int) {}));
        QVERIFY(rig.log.has(QtWarningMsg, QStringLiteral("SetupDiSetClassInstallParams failed: 87")));
        // The change is given up as soon as the parameters cannot be set, so the installer call
        // that would use them is never made.
        QCOMPARE(rig.nodes.callCount(QStringLiteral("installer")), 0);
    }

    void enableByDeviceNode_data()
    {
        QTest::addColumn<bool>("disabled");
        QTest::addColumn<bool>("staysDisabled");
        QTest::addColumn<unsigned>("enableResult");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("sleeps");
        QTest::newRow("enabled") << false << false << DeviceNodeApi::CrSuccess << true << "Device is already enabled"
                                 << QList<int>();
        QTest::newRow("disabled") << true << false << DeviceNodeApi::CrSuccess << true << "Device enabled successfully"
                                  << QList<int> { 1000 };
        QTest::newRow("stays disabled") << true << true << DeviceNodeApi::CrSuccess << false
                                        << "Device still disabled after enable attempt" << QList<int> { 1000 };
        // The 1000 ms pause belongs to the second look at the status after an accepted enable. A
        // refused enable returns before it, with CrAccessDenied printed as 51, and so has no
        // pause.
        QTest::newRow("enable refused") << true << false << DeviceNodeApi::CrAccessDenied << false
                                        << "Failed to enable device. Error: 51" << QList<int>();
    }

    void enableByDeviceNode()
    {
        QFETCH(bool, disabled);
        QFETCH(bool, staysDisabled);
        QFETCH(unsigned, enableResult);
        QFETCH(bool, result);
        QFETCH(QString, text);
        QFETCH(QList<int>, sleeps);
        Rig rig;
        SimDeviceNodes::Node node = usbNode(GLOB_id, disabled);
        // Makes the tree accept the enable and still keep the node disabled, which only the second
        // status check can notice.
        node.staysDisabled = staysDisabled;
        node.enableResult = enableResult;
        rig.nodes.addNode(node);
        GLOB_is_filter_driver_on_install_state = true;
        QCOMPARE(rig.op.checkAndEnableDeviceByDeviceNode(GLOB_vid, GLOB_pid), result);
        QCOMPARE(rig.statusTexts(), QStringList { text });
        QCOMPARE(rig.sleeps, sleeps);
        // The status is logged before anything is changed, so the first detail line shows the
        // state the node started in.
        const QString statusLine = disabled ? QStringLiteral("Device status: 0x400, Problem: 0x16, Disabled: 1")
                                            : QStringLiteral("Device status: 0x8, Problem: 0x0, Disabled: 0");
        QCOMPARE(rig.log.detailLines().value(0), statusLine);
        QVERIFY(rig.log.detailLines().contains(text));
    }

    void enableBySetupApi_data()
    {
        QTest::addColumn<bool>("disabled");
        QTest::addColumn<bool>("staysDisabled");
        QTest::addColumn<bool>("installerFails");
        QTest::addColumn<int>("commandExit");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QList<int>>("sleeps");
        const QString reenumerated = QStringLiteral("Device enabled and re-enumerated successfully");
        const QString enabled = QStringLiteral("Device enabled successfully");
        // A device that is already enabled is still re-enumerated; the 1000 ms belong to that
        // step, which ends each successful row.
        QTest::newRow("not disabled") << false << false << false << 1 << true << QStringList { reenumerated }
                                      << QList<int> { 1000 };
        QTest::newRow("installer enables") << true << false << false << 1 << true
                                           << QStringList { enabled, reenumerated } << QList<int> { 2000, 1000 };
        // The installer call succeeds but the node stays disabled, so after 2000 ms the external
        // command is tried. Exit code 0 is its success: another 2000 ms follow, then the
        // re-enumeration. With exit code 1, in the next row, the operation ends there.
        QTest::newRow("command enables") << true << true << false << 0 << true << QStringList { reenumerated }
                                         << QList<int> { 2000, 2000, 1000 };
        QTest::newRow("nothing enables") << true << true << false << 1 << false
                                         << QStringList { "All enable methods failed" } << QList<int> { 2000 };
        // The installer call fails and is not repeated, as there is no 500 ms pause; the node is
        // then enabled directly. Only the re-enumeration text is sent here, without the shorter
        // one of the installer row.
        QTest::newRow("forced node enable")
            << true << false << true << 1 << true << QStringList { reenumerated } << QList<int> { 2000, 1000 };
    }

    void enableBySetupApi()
    {
        QFETCH(bool, disabled);
        QFETCH(bool, staysDisabled);
        QFETCH(bool, installerFails);
        QFETCH(int, commandExit);
        QFETCH(bool, result);
        QFETCH(QStringList, texts);
        QFETCH(QList<int>, sleeps);
        Rig rig;
        SimDeviceNodes::Node node = usbNode(GLOB_id, disabled);
        node.staysDisabled = staysDisabled;
        if (installerFails)
            node.installerErrors.append(GLOB_installerError);
        rig.nodes.addNode(node);
        rig.nodes.setEnableCommandExit(commandExit);
        QCOMPARE(rig.op.checkAndEnableDeviceBySetupAPI(GLOB_vid, GLOB_pid), result);
        QCOMPARE(rig.statusTexts(), texts);
        QCOMPARE(rig.sleeps, sleeps);
        QCOMPARE(rig.nodes.callCount(QStringLiteral("reenumerate")), result ? 1 : 0);
        QCOMPARE(rig.nodes.callCount(QStringLiteral("command")), staysDisabled ? 1 : 0);
        // This exact record, with the trailing 2, is the direct enable and appears only after the
        // installer failed.
        QCOMPARE(rig.nodes.calls().contains(QStringLiteral("enable %1 2").arg(GLOB_id)), installerFails);
        QCOMPARE(rig.nodes.isDisabled(GLOB_id), !result);
    }

    void fullEnumerationReloadsEveryMatch()
    {
        Rig rig;
        const QString second = QStringLiteral("USB\\VID_2FC6&PID_F06A\\5&2C3D4E5F&0&4");
        rig.nodes.addNode(usbNode());
        rig.nodes.addNode(usbNode(second));
        QVERIFY(rig.op.tryFullEnumeration(GLOB_vid, GLOB_pid));
        for (const QString &id : { GLOB_id, second }) {
            // In the recorded calls 2 is the disable and 1 the enable. Each exactly once per
            // device means that both matches were reloaded and neither was switched a second time.
            QCOMPARE(rig.nodes.calls().count(QStringLiteral("params %1 2").arg(id)), 1);
            QCOMPARE(rig.nodes.calls().count(QStringLiteral("params %1 1").arg(id)), 1);
        }
        QCOMPARE(rig.log.count(QtDebugMsg, QStringLiteral("0 设备热重载成功")), 2);
        // Each reload is followed by the enable check.
        QCOMPARE(rig.nodes.callCount(QStringLiteral("list instance")), 2);
    }

    void fullEnumerationRecoversOnRetry()
    {
        Rig rig;
        SimDeviceNodes::Node node = usbNode();
        // Disable succeeds; the first enable fails its three attempts, the first retry succeeds.
        node.installerErrors
            = QList<unsigned long> { 0, GLOB_installerError, GLOB_installerError, GLOB_installerError };
        rig.nodes.addNode(node);
        GLOB_is_filter_driver_on_install_state = true;
        QVERIFY(rig.op.tryFullEnumeration(GLOB_vid, GLOB_pid));
        QVERIFY(rig.log.has(QtCriticalMsg, QStringLiteral("警告：设备已禁用但重新启用失败！")));
        QVERIFY(rig.log.has(QtDebugMsg, QStringLiteral("Recovered device on retry 0")));
        QVERIFY(rig.log.detailLines().contains(
            QStringLiteral("DeviceOperator::tryFullEnumeration Recovered device on retry 0 0")));
        // Two of these pauses lie between the three failed enable attempts. Only the first four
        // are compared, so pauses of later steps do not matter here.
        QCOMPARE(rig.sleeps.mid(0, 4), QList<int>({ 500, 500, 500, 500 }));
        QVERIFY(!rig.nodes.isDisabled(GLOB_id));
    }

    void fullEnumerationSkipsWhatCannotBeDisabled()
    {
        Rig rig;
        SimDeviceNodes::Node node = usbNode();
        // All three disable attempts fail, so the device was never switched off. It is skipped
        // without any enable request, and with no other match the result is false.
        node.installerErrors = QList<unsigned long> { GLOB_installerError, GLOB_installerError, GLOB_installerError };
        rig.nodes.addNode(node);
        QVERIFY(!rig.op.tryFullEnumeration(GLOB_vid, GLOB_pid));
        QVERIFY(rig.log.has(QtWarningMsg, QStringLiteral("禁用设备失败")));
        QCOMPARE(rig.nodes.callCount(QStringLiteral("params %1 1").arg(GLOB_id)), 0);
    }

    void reloadMethods_data()
    {
        QTest::addColumn<QString>("instanceId");
        QTest::addColumn<unsigned>("disableResult");
        QTest::addColumn<bool>("rootLocatable");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("detail");
        // Here the instance id is nothing but the VID and PID path, which is what a simple reload
        // can address. The other rows use GLOB_id with its extra part, so the simple way fails and
        // further ones are tried.
        QTest::newRow("simple reload") << "USB\\VID_2FC6&PID_F06A" << DeviceNodeApi::CrSuccess << true << true
                                       << "trySimpleReload 2FC6 F06A";
        QTest::newRow("full enumeration")
            << GLOB_id << DeviceNodeApi::CrSuccess << true << true << "tryFullEnumeration 2FC6 F06A";
        // Nothing reloads the device; asking for a re-enumeration still counts.
        QTest::newRow("rescan only") << GLOB_id << DeviceNodeApi::CrAccessDenied << true << true
                                     << "rescanAllUsbDevices 1";
        QTest::newRow("nothing") << GLOB_id << DeviceNodeApi::CrAccessDenied << false << false
                                 << "rescanAllUsbDevices 0";
    }

    void reloadMethods()
    {
        QFETCH(QString, instanceId);
        QFETCH(unsigned, disableResult);
        QFETCH(bool, rootLocatable);
        QFETCH(bool, result);
        QFETCH(QString, detail);
        Rig rig;
        SimDeviceNodes::Node node = usbNode(instanceId);
        node.disableResult = disableResult;
        // Refusing the direct disable is not enough, because full enumeration goes through the
        // installer; three errors exhaust its attempts too.
        if (disableResult != DeviceNodeApi::CrSuccess)
            node.installerErrors = QList<unsigned long> { 5, 5, 5 };
        rig.nodes.addNode(node);
        rig.nodes.setRootLocatable(rootLocatable);
        GLOB_is_filter_driver_on_install_state = true;
        QCOMPARE(rig.op.reloadUsbDevice(GLOB_vid, GLOB_pid), result);
        // reloadUsbDevice tries one method after another, and the last detail line names the one
        // it ended with.
        QCOMPARE(rig.log.detailLines().last(), detail);
        QVERIFY(!rig.nodes.isDisabled(instanceId));
    }

    void reloadByPathBringsTheNodeBack()
    {
        Rig rig;
        SimDeviceNodes::Node node = usbNode();
        node.disableResult = DeviceNodeApi::CrAccessDenied;
        rig.nodes.addNode(node);
        QVERIFY(!rig.op.tryByDevicePath(QString()));
        QVERIFY(rig.nodes.calls().isEmpty());
        QVERIFY(!rig.op.tryByDevicePath(QStringLiteral("USB\\VID_0000&PID_0000\\X")));
        QVERIFY(rig.log.has(QtWarningMsg, QStringLiteral(" CM_Locate_DevNode failed. Error: 13")));
        QVERIFY(!rig.op.tryByDevicePath(GLOB_id));
        QVERIFY(rig.log.has(QtWarningMsg, QStringLiteral("CM_Disable_DevNode failed. Error: 51")));
        // The disable was refused, yet the node is enabled once anyway, so an attempt that got
        // stuck halfway does not leave it off.
        QCOMPARE(rig.nodes.callCount(QStringLiteral("enable %1").arg(GLOB_id)), 1);
    }

    void detailLogOnlyWhileInstalling()
    {
        Rig rig;
        rig.nodes.addNode(usbNode());
        // The flag is off here, so events that give detail lines in other tests only reach the
        // ordinary log.
        QVERIFY(rig.op.checkAndEnableDeviceByDeviceNode(GLOB_vid, GLOB_pid));
        rig.op.logError(QStringLiteral("x"), 1);
        QVERIFY(rig.log.detailLines().isEmpty());
        QVERIFY(rig.log.has(QtDebugMsg, QStringLiteral("Device is already enabled")));
        QVERIFY(rig.log.has(QtCriticalMsg, QStringLiteral("x (Error code: 1)")));
    }
};

HALVORIS_TEST_CLASS(TestDeviceOperator)
#include "tst_deviceoperator.moc"
