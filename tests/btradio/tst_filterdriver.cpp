/*
 * Drives DeviceOperator's filter driver installation against simulated device nodes, services and
 * registry, with a temporary folder in place of the system's driver folder. A test builds its
 * starting state, changes one part of it, makes the call and compares the return value, the status
 * texts in emission order and what is left behind. The results fix the order of the later steps:
 * copy the driver file, create the service, start it, write UpperFilters, reload the device. The
 * table of UpperFilters values does without the shared Rig and calls addUpperFilter directly on an
 * operator and registry of its own.
 */
#include "DeviceOperator.h"
#include "LogCapture.h"
#include "SimDeviceNodes.h"
#include "SimRegistryAccess.h"
#include "SimServiceControl.h"
#include "TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString GLOB_vid = QStringLiteral("2FC6");
const QString GLOB_pid = QStringLiteral("F06A");
// The instance keys sit under interface 0 (MI_00), while the simulated node's hardware id has no
// MI part. The vendor and product ids are spelled out again here, so a change to GLOB_vid or
// GLOB_pid must be repeated in this text.
const QString GLOB_deviceKey
    = QStringLiteral("HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Enum\\USB\\VID_2FC6&PID_F06A&MI_00");
const QString GLOB_filters = QStringLiteral("UpperFilters");

// Creates or overwrites a file, but not its folder, which must exist. QVERIFY returns from this
// helper only: a failed open marks the test as failed while the caller carries on. The file is
// closed when the function returns, so the bytes can be read back at once.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A plugged-in device with one instance key, an elevated process, a driver file beside the program and
// an empty system driver folder.
struct Rig
{
    SimDeviceNodes nodes;
    SimServiceControl services;
    SimRegistryAccess registry;
    LogCapture log;
    QTemporaryDir dir;
    DeviceOperator op;
    // Has to stay below op: members are initialized in declaration order, and the spy connects to
    // op's signal in its initializer.
    QSignalSpy status { &op, &DeviceOperator::operationStatus };

    Rig()
    {
        SimDeviceNodes::Node node;
        node.hardwareIds = QStringList { QStringLiteral("USB\\VID_2FC6&PID_F06A") };
        node.instanceId = QStringLiteral("USB\\VID_2FC6&PID_F06A\\5&1&0&2");
        nodes.addNode(node);
        // The registry key and the device node are separate entries, so a test can remove one and
        // keep the other: "device" in failingSteps drops the node, "registry" drops this key.
        registry.addKey(instanceKey(QStringLiteral("6&2A&0&0000")));
        // Both folders must exist before writeFile and the installation's copy put files into
        // them, as opening a file for writing does not create its folder.
        QDir(dir.path()).mkpath(QStringLiteral("Driver"));
        QDir(dir.path()).mkpath(QStringLiteral("drivers"));
        writeFile(driverPath(), "driver image");
        // The folder is handed over with its trailing slash. The "copy" case shows why: the path
        // in its expected text is the folder followed directly by the file name.
        services.setDriverFolder(dir.filePath(QStringLiteral("drivers")) + QLatin1Char('/'));
        // Replaces the operator's waits with a function that returns at once, so no test spends
        // real time on them.
        op.setSleeper([](int) {});
    }

    static QString instanceKey(const QString &instance) { return GLOB_deviceKey + QLatin1Char('\\') + instance; }
    QString driverPath() const { return dir.filePath(QStringLiteral("Driver/libusb0.sys")); }
    // Uses native separators because tests compare this path as text with the image path
    // registered for the service.
    QString target() const { return QDir::toNativeSeparators(dir.filePath(QStringLiteral("drivers/libusb0.sys"))); }
    bool install() { return op.installUsbFilterDriver(GLOB_vid, GLOB_pid, driverPath()); }

    // Collects the first argument of each recorded operationStatus signal, in the order of
    // emission. Tests that compare the whole list therefore also fail on an extra, missing or
    // reordered text.
    QStringList statusTexts() const
    {
        QStringList texts;
        for (const QList<QVariant> &args : status)
            texts << args.at(0).toString();
        return texts;
    }
};

} // namespace

class TestFilterDriver : public QObject
{
    Q_OBJECT

private slots:
    void installsOnAFreshSystem()
    {
        Rig rig;
        QVERIFY(rig.install());
        QFile copied(rig.target());
        QVERIFY(copied.open(QIODevice::ReadOnly));
        QCOMPARE(copied.readAll(), QByteArray("driver image"));
        // The service has to point at the copy in the driver folder, not at the source file beside
        // the program.
        QCOMPARE(rig.services.imagePath(QStringLiteral("libusb0")), rig.target());
        QCOMPARE(rig.services.queryState(QStringLiteral("libusb0")), int(ServiceControl::StateRunning));
        QCOMPARE(rig.registry.value(Rig::instanceKey(QStringLiteral("6&2A&0&0000")), GLOB_filters),
                 QVariant(QStringList { "libusb0" }));
        // That the filter's text comes first also shows that copying the file and creating and
        // starting a new service report nothing through operationStatus when they succeed.
        QCOMPARE(rig.statusTexts().first(), QStringLiteral("Created UpperFilters for device instance: 6&2A&0&0000"));
        QCOMPARE(rig.statusTexts().last(), QStringLiteral("USB filter driver installed successfully"));
    }

    // The second run finds everything in place, reports it and reloads the device again.
    void secondRunFindsEverythingInPlace()
    {
        Rig rig;
        QVERIFY(rig.install());
        // Forgets the first run's signals, so the list compared below holds the second run's texts
        // alone.
        rig.status.clear();
        const int writes = rig.registry.writeCount();
        QVERIFY(rig.install());
        QCOMPARE(rig.statusTexts(),
                 QStringList({ QStringLiteral("驱动服务已存在"),
                               "Filter already exists in UpperFilters for device instance: 6&2A&0&0000",
                               "Device enabled and re-enumerated successfully",
                               "USB filter driver installed successfully" }));
        // A filter that is already listed must not be written again, so the count stays where the
        // first run left it.
        QCOMPARE(rig.registry.writeCount(), writes);
        // One create call per run: the second run does not skip the call although the service
        // exists, and the installation still succeeds.
        QCOMPARE(rig.services.callCount(QStringLiteral("create")), 2);
    }

    // Each row gives the value found under one instance key, the value expected afterwards, the
    // return value and the single status text. An invalid QVariant in "before" means that the key
    // exists without an UpperFilters value.
    void upperFilters_data()
    {
        QTest::addColumn<QVariant>("before");
        QTest::addColumn<QVariant>("after");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("text");
        QTest::newRow("absent") << QVariant() << QVariant(QStringList { "libusb0" }) << true
                                << "Created UpperFilters for device instance: 1";
        // Filters of other drivers are kept, and libusb0 is appended after them.
        QTest::newRow("other filter") << QVariant(QStringList { "other" })
                                      << QVariant(QStringList { "other", "libusb0" }) << true
                                      << "Updated UpperFilters for device instance: 1";
        // Names are compared without regard to case: LIBUSB0 counts as present, keeps its spelling
        // and causes no write.
        QTest::newRow("upper case") << QVariant(QStringList { "LIBUSB0" }) << QVariant(QStringList { "LIBUSB0" })
                                    << true << "Filter already exists in UpperFilters for device instance: 1";
        // A plain string instead of a string list is refused and left untouched, not converted.
        QTest::newRow("single string") << QVariant(QStringLiteral("other")) << QVariant(QStringLiteral("other"))
                                       << false << "Invalid UpperFilters type for device instance: 1";
    }

    void upperFilters()
    {
        QFETCH(QVariant, before);
        QFETCH(QVariant, after);
        QFETCH(bool, result);
        QFETCH(QString, text);
        SimRegistryAccess registry;
        DeviceOperator op;
        QSignalSpy status(&op, &DeviceOperator::operationStatus);
        LogCapture log;
        const QString key = Rig::instanceKey(QStringLiteral("1"));
        // The key is added in every row, because without an instance key there would be no device
        // instance to report on.
        registry.addKey(key);
        if (before.isValid())
            registry.setValue(key, GLOB_filters, before);
        // Taken after the starting value is stored, since that setValue may count as a write too.
        const int writes = registry.writeCount();
        QCOMPARE(op.addUpperFilter(GLOB_vid, GLOB_pid, QStringLiteral("libusb0")), result);
        QCOMPARE(registry.value(key, GLOB_filters), after);
        // Expects one write only if the value changes. For "other filter" the lists differ, so 1;
        // for "upper case" and "single string" before equals after, so 0.
        QCOMPARE(registry.writeCount() - writes, before == after ? 0 : 1);
        QCOMPARE(status.size(), 1);
        QCOMPARE(status.at(0).at(0).toString(), text);
    }

    // Two instances, of which the first holds a value of the wrong type. The call still returns
    // true because the second one was updated, whereas the same bad value on a lone instance gives
    // false in the upperFilters table.
    void invalidInstanceDoesNotStopTheNext()
    {
        Rig rig;
        rig.registry.setValue(Rig::instanceKey(QStringLiteral("6&2A&0&0000")), GLOB_filters, QStringLiteral("other"));
        rig.registry.addKey(Rig::instanceKey(QStringLiteral("6&2A&0&0001")));
        QVERIFY(rig.op.addUpperFilter(GLOB_vid, GLOB_pid, QStringLiteral("libusb0")));
        QCOMPARE(rig.registry.value(Rig::instanceKey(QStringLiteral("6&2A&0&0000")), GLOB_filters),
                 QVariant(QStringLiteral("other")));
        QCOMPARE(rig.registry.value(Rig::instanceKey(QStringLiteral("6&2A&0&0001")), GLOB_filters),
                 QVariant(QStringList { "libusb0" }));
        QCOMPARE(rig.statusTexts(),
                 QStringList({ "Invalid UpperFilters type for device instance: 6&2A&0&0000",
                               "Created UpperFilters for device instance: 6&2A&0&0001" }));
    }

    void refusedWriteIsNotSuccess()
    {
        Rig rig;
        // The key can still be found but refuses the write, so the failure comes from storing the
        // value and not from a missing instance.
        rig.registry.setReadOnly(Rig::instanceKey(QStringLiteral("6&2A&0&0000")));
        QVERIFY(!rig.op.addUpperFilter(GLOB_vid, GLOB_pid, QStringLiteral("libusb0")));
        QCOMPARE(rig.statusTexts(), QStringList { "Failed to write UpperFilters for device instance: 6&2A&0&0000" });
    }

    // A row names the fault to inject, the complete list of status texts and whether the libusb0
    // service exists afterwards. That flag turns true from "start fails" on, because creation has
    // succeeded by then.
    void failingSteps_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<bool>("serviceCreated");
        const QString installFailed = QStringLiteral("Failed to install driver service");
        const QString startFailed = QStringLiteral("Failed to start driver service");
        // The only row with a single text: without the device the installation ends before the
        // driver service step, so there is no closing message about that step.
        QTest::newRow("device absent")
            << "device" << QStringList { "Target USB device not found. Please connect the device first." } << false;
        QTest::newRow("not elevated") << "admin"
                                      << QStringList { QStringLiteral("请以管理员权限运行此程序！"), installFailed }
                                      << false;
        // The %1 stays open here because the path lies in the Rig's temporary folder, which does
        // not exist until the test function runs; failingSteps fills it in.
        QTest::newRow("missing driver file")
            << "file" << QStringList { QStringLiteral("驱动文件不存在: %1"), installFailed } << false;
        QTest::newRow("copy fails") << "copy"
                                    << QStringList { QStringLiteral("无法复制驱动文件到系统目录: %1"), installFailed }
                                    << false;
        QTest::newRow("manager refused") << "manager"
                                         << QStringList { QStringLiteral("无法打开服务控制管理器 (Error code: 5)"),
                                                          installFailed }
                                         << false;
        QTest::newRow("create fails") << "create"
                                      << QStringList { QStringLiteral("创建服务失败 (Error code: 1072)"),
                                                       installFailed }
                                      << false;
        QTest::newRow("start fails") << "start"
                                     << QStringList { "Failed to start service (Error code: 1058)", startFailed }
                                     << true;
        // The fault is set on the "start" call's own opening of the service, so creation has
        // already gone through and the service remains.
        QTest::newRow("service does not open")
            << "open" << QStringList { "Failed to open service (Error code: 5)", startFailed } << true;
        QTest::newRow("no instance key") << "registry"
                                         << QStringList { "No USB device found with VID=2FC6 and PID=F06A",
                                                          "Failed to set UpperFilters in registry" }
                                         << true;
    }

    // Each step stops the installation with its own text and then the installation's; what was done
    // before stays in place.
    void failingSteps()
    {
        QFETCH(QString, fault);
        QFETCH(QStringList, texts);
        QFETCH(bool, serviceCreated);
        Rig rig;
        // This folder is never created, so copying the driver into it fails.
        const QString missingFolder = rig.dir.filePath(QStringLiteral("no-such-folder/"));
        if (fault == QLatin1String("device"))
            rig.nodes.removeNode(QStringLiteral("USB\\VID_2FC6&PID_F06A\\5&1&0&2"));
        else if (fault == QLatin1String("admin"))
            rig.services.setElevated(false);
        else if (fault == QLatin1String("file"))
            QVERIFY(QFile::remove(rig.driverPath()));
        else if (fault == QLatin1String("copy"))
            rig.services.setDriverFolder(missingFolder);
        else if (fault == QLatin1String("manager"))
            rig.services.failCalls(QStringLiteral("create"), ServiceStep::OpenManager, 5);
        else if (fault == QLatin1String("create"))
            rig.services.failCalls(QStringLiteral("create"), ServiceStep::Call, 1072);
        else if (fault == QLatin1String("start"))
            rig.services.failCalls(QStringLiteral("start"), ServiceStep::Call, 1058);
        else if (fault == QLatin1String("open"))
            rig.services.failCalls(QStringLiteral("start"), ServiceStep::OpenService, 5);
        else if (fault == QLatin1String("registry"))
            rig.registry.removeKey(Rig::instanceKey(QStringLiteral("6&2A&0&0000")));
        // Completes the expected text with this run's path. Only the "file" and "copy" rows have a
        // placeholder, and in both it is in the first text.
        if (fault == QLatin1String("file"))
            texts[0] = texts[0].arg(rig.driverPath());
        if (fault == QLatin1String("copy"))
            texts[0] = texts[0].arg(QDir::toNativeSeparators(missingFolder + QStringLiteral("libusb0.sys")));

        QVERIFY(!rig.install());
        QCOMPARE(rig.statusTexts(), texts);
        QCOMPARE(rig.services.exists(QStringLiteral("libusb0")), serviceCreated);
        // The driver file is copied before the service manager is opened, so every fault from
        // "manager" on leaves the copy in place. For "create" the file exists although the service
        // does not.
        QCOMPARE(QFile::exists(rig.target()),
                 fault != QLatin1String("device") && fault != QLatin1String("admin") && fault != QLatin1String("file")
                     && fault != QLatin1String("copy"));
    }

    void keepsWhatIsInPlace()
    {
        Rig rig;
        // The content differs from the Rig's "driver image", so an overwritten file would show up
        // in the comparison below.
        writeFile(rig.target(), "older image");
        rig.services.addService(QStringLiteral("libusb0"), ServiceControl::StateRunning);
        QVERIFY(rig.install());
        QFile kept(rig.target());
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("older image"));
        QCOMPARE(rig.statusTexts().first(), QStringLiteral("驱动服务已存在"));
        // An existing service is logged as critical although the installation goes on and returns
        // true.
        QVERIFY(rig.log.has(QtCriticalMsg, QStringLiteral("驱动服务已存在")));
    }

    // A failed reload logs a warning suggesting a reboot, but the installation still returns false
    // and leaves out its success text.
    void failedReloadIsOnlyAWarning()
    {
        Rig rig;
        rig.nodes.setRootLocatable(false);
        // The Rig has already added a working node with this id, so it is taken out and replaced
        // by one whose disable and installer calls fail.
        rig.nodes.removeNode(QStringLiteral("USB\\VID_2FC6&PID_F06A\\5&1&0&2"));
        SimDeviceNodes::Node node;
        node.hardwareIds = QStringList { QStringLiteral("USB\\VID_2FC6&PID_F06A") };
        node.instanceId = QStringLiteral("USB\\VID_2FC6&PID_F06A\\5&1&0&2");
        node.disableResult = DeviceNodeApi::CrAccessDenied;
        node.installerErrors = QList<unsigned long> { 5, 5, 5 };
        rig.nodes.addNode(node);
        QVERIFY(!rig.install());
        QVERIFY(rig.log.has(QtWarningMsg, QStringLiteral("Failed to reload device, a system reboot may be required")));
        QVERIFY(!rig.statusTexts().contains(QStringLiteral("USB filter driver installed successfully")));
        // The filter was written before the reload was tried and is not taken back when the reload
        // fails.
        QCOMPARE(rig.registry.value(Rig::instanceKey(QStringLiteral("6&2A&0&0000")), GLOB_filters),
                 QVariant(QStringList { "libusb0" }));
    }

    // Where libusb reaches devices without the filter, a present device counts as installed.
    void notNeededWhereLibusbReachesDevices()
    {
        Rig rig;
        rig.services.setFilterDriverNeeded(false);
        QVERIFY(rig.install());
        QCOMPARE(rig.statusTexts(), QStringList { "USB filter driver installed successfully" });
        // Without the need for a filter driver not even a query reaches the service control, and
        // the driver file is not registered anywhere.
        QVERIFY(rig.services.calls().isEmpty());
        // The total can be compared with 0 because adding the instance key in the Rig's
        // constructor does not count as a write.
        QCOMPARE(rig.registry.writeCount(), 0);
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is defined in a .cpp file;
// its meta-object code has to be compiled as part of this file.
HALVORIS_TEST_CLASS(TestFilterDriver)
#include "tst_filterdriver.moc"
