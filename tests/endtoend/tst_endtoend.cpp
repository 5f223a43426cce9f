#include "AreaRegistry.h"
#include "Bluetooth/BTSerialPortComm.h"
#include "ClickableLabel.h"
#include "CoverPictureLabel.h"
#include "DatabaseManager.h"
#include "DeviceListItem.h"
#include "DeviceListWidget.h"
#include "DevicePages.h"
#include "EndToEndKit.h"
#include "FeatureAreas.h"
#include "Globals.h"
#include "HomePage.h"
#include "MainWindow.h"
#include "Monitor/BluetoothWatcher.h"
#include "Monitor/DeviceMonitorThread.h"
#include "NullPorts.h"
#include "ProcessWorker.h"
#include "ProductSelector.h"
#include "ShellNotices.h"
#include "SimDacAmp.h"
#include "SimDeviceNodes.h"
#include "SimDspDongle.h"
#include "SimHidBus.h"
#include "SimRegisterDongle.h"
#include "SimRegistryAccess.h"
#include "SimUsbBus.h"
#include "SimulatedWindow.h"
#include "SwitchButton.h"
#include "TestHelpers.h"
#include "TestRegistry.h"
#include "TextIconButton.h"
#include "TwsDevicePage.h"
#include "USBDevice/GervaHid.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using EndToEnd::discoverTavi;
using EndToEnd::PortedTavi;
using EndToEnd::RecordingNotices;
using EndToEnd::windowWithPorts;

namespace {

// Listens to the monitor the way the device pages do: connected in start(), before the first scan.
class MonitorProbe : public FeatureArea
{
public:
    explicit MonitorProbe(AppShell &shell)
        : m_shell(shell)
    {
    }

    void start() override
    {
        QObject::connect(m_shell.deviceMonitor(), &DeviceMonitorThread::usbDeviceOnline, &m_context,
                         [this](const DeviceInfo &info) { online.append(info.deviceId); });
        QObject::connect(m_shell.deviceMonitor(), &DeviceMonitorThread::usbDeviceOffline, &m_context,
                         [this](const DeviceInfo &info) { offline.append(info.deviceId); });
        QObject::connect(m_shell.deviceMonitor(), &DeviceMonitorThread::deviceReconnectedAfterReboot, &m_context,
                         [this](const QString &id) { reconnected.append(id); });
    }

    QStringList online;
    QStringList offline;
    QStringList reconnected;

private:
    AppShell &m_shell;
    QObject m_context;
};

// The program's own areas, and a probe beside them that records what the monitor reports.
MainWindow::Options optionsWithProbe(MonitorProbe *&probe)
{
    MainWindow::Options options;
    options.updateCheckDelayMs = -1;
    options.areas = [&probe](AreaRegistry &registry, AppShell &shell, QWidget *window) {
        featureAreasWith(SimulatedWindow::devicePages())(registry, shell, window);
        probe = registry.add(std::make_unique<MonitorProbe>(shell));
    };
    return options;
}

bool switchesOn(DevicePages &pages)
{
    for (int which = 0; which < 4; ++which) {
        if (!pages.selector(which)->linkSwitch()->switchButton()->isChecked())
            return false;
    }
    return true;
}

// Waits until the monitor has enumerated the bus `count` more times, then lets its reports arrive.
bool waitForScans(int count)
{
    const int target = SimHidBus::instance().enumerationCount() + count;
    if (!TestHelpers::waitUntil([target] { return SimHidBus::instance().enumerationCount() >= target; }))
        return false;
    QCoreApplication::processEvents();
    return true;
}

} // namespace

class TestEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(DatabaseManager::instance()->initDatabase()); }
    void init() { EndToEnd::emptyBuses(); }
    void cleanup() { EndToEnd::emptyBuses(); }

    void pluggedDongleReachesTheAreas()
    {
        MonitorProbe *probe = nullptr;
        MainWindow window(optionsWithProbe(probe));
        SimulatedWindow::scanQuickly(window);
        window.show();
        QVERIFY(TestHelpers::waitExposed(&window));
        QCOMPARE(window.pageStack()->currentIndex(), 0);

        auto dongle = std::make_shared<SimDspDongle>(0x43D4, 3);
        dongle->setSetting(0x02, quint8(qint8(-5))); // microphone gain, dB
        SimHidBus::instance().plug(dongle);
        QVERIFY(TestHelpers::waitUntil([&] { return probe->online.contains(QStringLiteral("USB_3302_43D4_3_8")); }));

        // The device pages list it: the home page counts it and shows its picture, which opens its page.
        HomePage *home = window.homePage();
        const auto rows = home->deviceList()->findChildren<DeviceListItem *>();
        QVERIFY(TestHelpers::waitUntil([&] { return rows.at(2)->deviceCount() == 1; }));
        QVERIFY(TestHelpers::waitUntil([&] { return !home->productPicture()->pixmap(Qt::ReturnByValue).isNull(); }));
        QCOMPARE(window.devicePages().getCurrDeviceName(), QStringLiteral("USB_3302_43D4_3_8"));
        home->productPicture()->clicked();
        QCOMPARE(window.pageStack()->currentIndex(), 1);
        // The window adapted to it: its family's bar, and its device page shows what the dongle holds.
        QCOMPARE(window.shownFamilySideBar(), 1);
        const QLabel *mic = window.findChild<QLabel *>(QStringLiteral("label_adc_value_show"));
        QVERIFY(mic);
        QCOMPARE(mic->text(), QStringLiteral("-5dB"));

        SimHidBus::instance().unplug(dongle);
        QVERIFY(TestHelpers::waitUntil([&] { return !probe->offline.isEmpty(); }));
        QCOMPARE(probe->offline, QStringList { QStringLiteral("USB_3302_43D4_3_8") });
    }

    void toolRunPausesMonitoring_data()
    {
        QTest::addColumn<bool>("helperExists");
        QTest::newRow("helper runs") << true;
        QTest::newRow("helper fails to start") << false;
    }

    void toolRunPausesMonitoring()
    {
        QFETCH(bool, helperExists);
        MonitorProbe *probe = nullptr;
        MainWindow::Options options;
        options.updateCheckDelayMs = -1;
        options.areas = [&probe](AreaRegistry &registry, AppShell &shell, QWidget *) {
            registry.add(std::make_unique<NullPortsArea>());
            probe = registry.add(std::make_unique<MonitorProbe>(shell));
        };
        MainWindow window(options);
        SimulatedWindow::scanQuickly(window);
        const QString id = QStringLiteral("USB_3302_43D4_3_8");
        auto dongle = std::make_shared<SimDspDongle>(0x43D4, 3);
        dongle->setSetting(0x02, quint8(qint8(-5))); // microphone gain, dB
        SimHidBus::instance().plug(dongle);
        QVERIFY(TestHelpers::waitUntil([&] { return probe->online.size() == 1; }));

        // The helper notes its folder and argument count, then waits until the test lets it end or its folder goes.
        QTemporaryDir tool;
        const QString helper = tool.filePath("helper.sh");
        if (helperExists) {
            QFile script(helper);
            QVERIFY(script.open(QIODevice::WriteOnly));
            script.write("#!/bin/sh\necho \"$PWD $#\" > ran.txt\n"
                         "while [ -e helper.sh ] && [ ! -e go ]; do sleep 0.05; done\n");
            script.close();
            script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        }
        bool toastsWhilePaused = true;
        QObject::connect(window.deviceMonitor(), &DeviceMonitorThread::usbDeviceOffline, &window,
                         [&] { toastsWhilePaused = GLOB_ShowDeviceToast; });
        QThread thread;
        auto *worker = new ProcessWorker;
        worker->moveToThread(&thread);
        QObject::connect(&thread, &QThread::finished, worker, &QObject::deleteLater);
        thread.start();
        // A failed check returns early; the thread must still end before it is destroyed.
        const auto endThread = qScopeGuard([&thread] {
            thread.quit();
            thread.wait();
        });
        window.runExternalTool(worker, helper, tool.path());
        QVERIFY(TestHelpers::waitUntil([&] { return probe->offline.size() == 1; }));
        QVERIFY(!toastsWhilePaused);
        if (helperExists) {
            // The shell creates the file before it writes the line: read it until the whole line is there.
            QString ran;
            QVERIFY(TestHelpers::waitUntil([&] {
                QFile file(tool.filePath("ran.txt"));
                ran = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
                return ran.endsWith(QLatin1Char('\n'));
            }));
            QCOMPARE(ran.trimmed(), QDir(tool.path()).canonicalPath() + QStringLiteral(" 0"));
            QVERIFY(!GLOB_ShowDeviceToast);
            QFile go(tool.filePath("go"));
            QVERIFY(go.open(QIODevice::WriteOnly));
        }
        // The end resumes monitoring once: the dongle comes back and the notices are on again.
        QVERIFY(TestHelpers::waitUntil([&] { return probe->online.size() == 2; }, 10000));
        QVERIFY(GLOB_ShowDeviceToast);
        QCOMPARE(probe->online, (QStringList { id, id }));
    }

    // A linked earphone is the current device: its switches are on, its pages open, and losing it clears it all.
    void linkedEarphoneIsTheCurrentDeviceUntilLost()
    {
        SimDeviceNodes nodes; // the adapter check's device list: no Bluetooth entry until the adapter drops out
        PortedTavi tavi;
        QVERIFY(tavi.opened);
        auto notices = std::make_shared<RecordingNotices>();
        MainWindow window(windowWithPorts(tavi.ports, notices));
        SimulatedWindow::scanQuickly(window);
        auto *pages = dynamic_cast<DevicePages *>(&window.devicePages());
        QVERIFY(pages && pages->twsPage());
        window.show();
        QVERIFY(TestHelpers::waitExposed(&window));

        discoverTavi(window);
        QVERIFY(TestHelpers::waitUntil([&] { return pages->currentEarphoneLinked(); }));
        QCOMPARE(pages->currentDeviceId(), PortedTavi::DeviceId);
        QCOMPARE(int(GLOB_CurrDeviceFamily), int(DeviceFamily::Tavi));
        QVERIFY(switchesOn(*pages));

        // The earphone page's own button opens the sound-effect page; the firmware page opens as well.
        emit pages->twsPage()->effectPicture->clicked();
        QCOMPARE(window.pageStack()->currentIndex(), 3);
        window.navigateTo(7);
        QCOMPARE(window.pageStack()->currentIndex(), 8);
        QVERIFY(!notices->toasts.contains(QStringLiteral("当前尚未连接设备")));

        // The adapter check finds the radio alone: the earphone is reported lost and leaves the screen.
        SimDeviceNodes::Node radio;
        radio.setupClass = DeviceSetupClass::Bluetooth;
        radio.description = QStringLiteral("Generic Bluetooth Radio");
        radio.instanceId = QStringLiteral("USB\\VID_8087&PID_0029\\1");
        nodes.addNode(radio);
        window.deviceMonitor()->bluetoothWatcher()->checkBluetoothState();
        QVERIFY(TestHelpers::waitUntil([&] { return pages->productList().isEmpty(); }));
        QVERIFY(!pages->bluetoothModel(PortedTavi::DeviceId));
        QVERIFY(pages->currentDeviceId().isEmpty());
        QCOMPARE(int(GLOB_CurrDeviceFamily), int(DeviceFamily::None));
        QCOMPARE(pages->selector(DevicePages::SelectorBluetooth)->button()->textLabel()->text(),
                 QStringLiteral("请选择设备"));
        QVERIFY(pages->twsPage()->productName->text().isEmpty());
        QCOMPARE(window.pageStack()->currentIndex(), 0);
        window.cleanupBeforeExit();
    }

    // The shown DAC goes while the earphone stays linked: the earphone is the current device, without the DAC's record.
    void dacRemovedWhileTheEarphoneIsLinked()
    {
        SimRegistryAccess registry;
        const QString filterKey
            = QStringLiteral("HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Enum\\USB\\VID_2FC6&PID_F070&MI_00\\1");
        registry.addKey(filterKey);
        registry.setValue(filterKey, QStringLiteral("UpperFilters"), QStringList { QStringLiteral("libusb0") });
        PortedTavi tavi;
        QVERIFY(tavi.opened);
        auto notices = std::make_shared<RecordingNotices>();
        MainWindow window(windowWithPorts(tavi.ports, notices));
        SimulatedWindow::scanQuickly(window);
        auto *pages = dynamic_cast<DevicePages *>(&window.devicePages());
        QVERIFY(pages);
        discoverTavi(window);
        QVERIFY(TestHelpers::waitUntil([&] { return pages->currentEarphoneLinked(); }));

        // The DAC shows on the HID bus to the monitor and answers its commands on the USB bus.
        SimHidDevice::Identity identity(0x2FC6, 0xF070, 0);
        identity.product = QStringLiteral("HALVORIS-KYRAL");
        const auto presence = std::make_shared<SimHidDevice>(identity);
        const auto dac = std::make_shared<SimDacAmp>(0xF070);
        dac->setValue(SimDacAmp::FIRMWARE, 9);
        SimUsbBus::instance().plug(dac);
        SimHidBus::instance().plug(presence);
        const QString dacId = QStringLiteral("USB_2FC6_F070_0_0");
        QVERIFY(TestHelpers::waitUntil([&] { return pages->productList().size() == 2; }));
        pages->onProductMenuItemClicked(DevicePages::SelectorHome, 1, QStringLiteral("HALVORIS-KYRAL"), dacId);
        QCOMPARE(int(GLOB_CurrDeviceFamily), int(DeviceFamily::DacAmp));
        QCOMPARE(GLOB_CurrConnDeviceInfo.get()->productId, quint16(0xF070));

        SimHidBus::instance().unplug(presence);
        SimUsbBus::instance().unplug(dac);
        QVERIFY(TestHelpers::waitUntil([&] { return pages->productList().size() == 1; }));
        QCOMPARE(pages->currentDeviceId(), PortedTavi::DeviceId);
        QCOMPARE(int(GLOB_CurrDeviceFamily), int(DeviceFamily::Tavi));
        QVERIFY(GLOB_CurrConnDeviceInfo.isNull());
        notices->toasts.clear();
        window.navigateTo(2);
        QCOMPARE(window.pageStack()->currentIndex(), 3);
        QVERIFY(notices->toasts.isEmpty());
        window.cleanupBeforeExit();
    }

    // A register dongle plugged in alone is opened by its arrival and by the one reconnection that follows; a
    // reboot inside or after its grace time reconnects it once.
    void registerDongleIsOpenedOncePerPlug()
    {
        MonitorProbe *probe = nullptr;
        MainWindow window(optionsWithProbe(probe));
        SimulatedWindow::scanQuickly(window);
        // A short grace time, so that the case after it waits out less; the case inside it marks 15 s.
        window.deviceMonitor()->setRebootGracePeriod(200);
        const QString id = QStringLiteral("USB_31B2_1112_2_5");
        const auto dongle = std::make_shared<SimRegisterDongle>(0x1112, 2);
        SimHidBus::instance().plug(dongle);
        QVERIFY(TestHelpers::waitUntil(
            [&] { return !probe->reconnected.isEmpty() && window.devicePages().getCurrDeviceName() == id; }));
        QVERIFY(waitForScans(3));
        QCOMPARE(probe->reconnected, QStringList { id });
        QCOMPARE(dongle->openCount(), 2);

        // Inside the grace time the dongle is never reported gone; it is reopened once.
        window.deviceMonitor()->markDeviceRebooting(id, 15000);
        SimHidBus::instance().unplug(dongle);
        QVERIFY(waitForScans(2));
        SimHidBus::instance().plug(dongle);
        QVERIFY(TestHelpers::waitUntil([&] { return probe->reconnected.size() == 2; }));
        QVERIFY(waitForScans(3));
        QCOMPARE(probe->reconnected.size(), 2);
        QCOMPARE(dongle->openCount(), 1);
        QVERIFY(probe->offline.isEmpty());
        QVERIFY(GLOB_map_gerva_hid.value(id));

        // After it, the dongle is removed and arrives afresh, with one reconnection.
        window.deviceMonitor()->markDeviceRebooting(id, 0);
        SimHidBus::instance().unplug(dongle);
        QVERIFY(TestHelpers::waitUntil([&] { return probe->offline.size() == 1; }, 10000));
        SimHidBus::instance().plug(dongle);
        QVERIFY(TestHelpers::waitUntil([&] { return probe->reconnected.size() == 3; }));
        QVERIFY(waitForScans(3));
        QCOMPARE(probe->reconnected.size(), 3);
        QCOMPARE(dongle->openCount(), 2);
        window.cleanupBeforeExit();
    }

private:
    TestHelpers::ScopedWorkDir m_dir;
};

HALVORIS_TEST_CLASS(TestEndToEnd)
#include "tst_endtoend.moc"
