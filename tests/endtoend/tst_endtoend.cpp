#include "AreaRegistry.h"
#include "ClickableLabel.h"
#include "DeviceListItem.h"
#include "DeviceListWidget.h"
#include "HomePage.h"
#include "DatabaseManager.h"
#include "FeatureAreas.h"
#include "MainWindow.h"
#include "Monitor/DeviceMonitorThread.h"
#include "SimDspDongle.h"
#include "SimHidBus.h"
#include "TestHelpers.h"
#include "TestRegistry.h"

#include <QStackedWidget>
#include <QTest>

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
    }

    QStringList online;
    QStringList offline;

private:
    AppShell &m_shell;
    QObject m_context;
};

} // namespace

class TestEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(DatabaseManager::instance()->initDatabase()); }
    void init() { SimHidBus::instance().reset(); }
    void cleanup() { SimHidBus::instance().reset(); }

    void pluggedDongleReachesTheAreas()
    {
        MonitorProbe *probe = nullptr;
        MainWindow::Options options;
        options.updateCheckDelayMs = -1;
        options.areas = [&probe](AreaRegistry &registry, AppShell &shell, QWidget *window) {
            registerFeatureAreas(registry, shell, window);
            probe = registry.add(std::make_unique<MonitorProbe>(shell));
        };
        MainWindow window(options);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.pageStack()->currentIndex(), 0);

        auto dongle = std::make_shared<SimDspDongle>(0x43D4, 3);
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

        SimHidBus::instance().unplug(dongle);
        QVERIFY(TestHelpers::waitUntil([&] { return !probe->offline.isEmpty(); }));
        QCOMPARE(probe->offline, QStringList { QStringLiteral("USB_3302_43D4_3_8") });
    }

private:
    TestHelpers::ScopedWorkDir m_dir;
};

HALVORIS_TEST_CLASS(TestEndToEnd)
#include "tst_endtoend.moc"
