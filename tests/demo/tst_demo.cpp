#include "DatabaseManager.h"
#include "DemoLoaders.h"
#include "DemoRig.h"
#include "DevicePages.h"
#include "FirmwarePages.h"
#include "FirmwareTimings.h"
#include "FirmwareUpdater.h"
#include "FirmwareUpgradePage.h"
#include "MainWindow.h"
#include "SettingsPage.h"
#include "ShellNotices.h"
#include "SoundCardConsole.h"
#include "TestHelpers.h"
#include "TestRegistry.h"
#include "TwsDevicePage.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTcpServer>
#include <QTest>

namespace {

// Notes what the window tells the user and asks, and answers every question as set (declined by default), so that
// nothing modal stops the run.
class QuietNotices : public ShellNotices
{
public:
    void toast(const QString &text, int, Toast::Status) override { said << text; }
    bool confirm(QWidget *, const QString &, const QString &text) override
    {
        said << text;
        return confirmAnswer;
    }
    void alert(QWidget *, const QString &, const QString &text) override { said << text; }
    bool ask(QWidget *, const QString &, const QString &, const QString &, const QString &) override { return false; }

    QStringList said;
    bool confirmAnswer = false;
};

constexpr int DevicePageCode = 1;
constexpr int FirmwarePageCode = 7;
constexpr int FirstConsoleCode = 8;
constexpr int LastConsoleCode = 11;
constexpr int ListTimeoutMs = 20000;
constexpr int RunTimeoutMs = 8000;
// How long a version query may take; its answer comes at once unless the window is held up.
constexpr int PatientMs = 60000;

const QString Succeeded = QStringLiteral("固件升级成功！");
const QString AtNewest = QStringLiteral("目前已是最新版本，无需更新");

// The product made current through the home page's menu, once the window lists it.
bool choose(DevicePages &pages, const QString &id)
{
    if (!TestHelpers::waitUntil([&] { return pages.productList().indexOfId(id) >= 0; }, ListTimeoutMs))
        return false;
    const int index = pages.productList().indexOfId(id);
    pages.onProductMenuItemClicked(DevicePages::SelectorHome, index, pages.productList().at(index).productName, id);
    return TestHelpers::waitUntil([&] { return pages.currentDeviceId() == id; });
}

QAction *trayAction(QWidget *window, const QString &text)
{
    for (QMenu *menu : window->findChildren<QMenu *>()) {
        for (QAction *action : menu->actions()) {
            if (action->text() == text)
                return action;
        }
    }
    return nullptr;
}

// The demo window with its dongles' loaders in place and every firmware wait short; the user accepts every offer.
struct FirmwareDemo
{
    explicit FirmwareDemo(const QString &folder)
        : notices(std::make_shared<QuietNotices>())
        , m_folder(folder)
    {
        notices->confirmAnswer = true;
    }
    ~FirmwareDemo() { FirmwareUpdater::instance().setTimings(FirmwareUpdater::Timings()); }

    bool open()
    {
        if (!DatabaseManager::instance()->initDatabase() || !rig.start())
            return false;
        MainWindow::Options options = rig.windowOptions(m_folder);
        options.updateCheckDelayMs = -1;
        options.notices = notices;
        window = std::make_unique<MainWindow>(options);
        rig.simulateLoaders();
        rig.connect(*window);
        if (!rig.loaders())
            return false;
        rig.loaders()->setRestartMs(50);
        FirmwareUpdater::Timings updater;
        updater.switchSettleMs = 0;
        updater.beforeStopMs = 0;
        updater.afterResetMs = 0;
        FirmwareUpdater::instance().setTimings(updater);
        FirmwareTimings timings;
        timings.loaderPauseMs = 0;
        timings.offerPauseMs = 0;
        timings.successPauseMs = 0;
        // A window held up (as under the sanitizers) must not turn a late answer into a failure.
        timings.versionQueryTimeoutMs = PatientMs;
        firmware().setTimings(timings);
        return true;
    }

    // The product made current through the home page's menu, and its firmware page shown: true once it shows these
    // versions.
    bool showFirmwareOf(int product, const QString &current, const QString &newest)
    {
        auto *pages = dynamic_cast<DevicePages *>(&window->devicePages());
        if (!pages || !choose(*pages, DemoRig::productIds().at(product)))
            return false;
        window->navigateTo(FirmwarePageCode);
        return TestHelpers::waitUntil(
            [&] {
                return page().currentVersionLabel()->text() == current && page().newestVersionLabel()->text() == newest;
            },
            PatientMs);
    }

    // "固件OTA升级" pressed; what the user is told, the cloud is asked and the products are sent counts from here.
    void press()
    {
        rig.cloud().server().clearRequests();
        rig.clearSent();
        notices->said.clear();
        page().upgradeButton()->click();
    }

    FirmwarePages &firmware() const { return dynamic_cast<FirmwarePages &>(window->firmware()); }
    FirmwareUpgradePage &page() const { return *firmware().page(); }

    // The cloud's firmware routes and files asked for since its requests were cleared.
    QStringList firmwareRequests()
    {
        QStringList asked;
        for (const FakeCloudRequest &request : rig.cloud().server().requests()) {
            if (request.path == rig.cloud().firmware().versionPath()
                || request.path.contains(QLatin1String("/firmware/")))
                asked << request.path;
        }
        return asked;
    }

    DemoRig rig;
    std::shared_ptr<QuietNotices> notices;
    std::unique_ptr<MainWindow> window;

private:
    QString m_folder;
};

} // namespace

// The demo as scripts/demo.sh starts it, driven offscreen: every simulated product is listed and shows its
// pages, its firmware offers end in words, and the window ends as a user ends it.
class TestDemo : public QObject
{
    Q_OBJECT

private slots:
    void everyProductShowsItsPagesAndTheWindowQuits()
    {
        QVERIFY(DatabaseManager::instance()->initDatabase());
        DemoRig rig;
        QVERIFY(rig.start());
        MainWindow::Options options = rig.windowOptions(m_dir.path());
        options.updateCheckDelayMs = -1;
        options.notices = std::make_shared<QuietNotices>();
        bool quitAsked = false;
        options.quit = [&quitAsked] { quitAsked = true; };
        auto window = std::make_unique<MainWindow>(options);
        window->show();
        QVERIFY(TestHelpers::waitExposed(window.get()));
        rig.connect(*window);

        auto *pages = dynamic_cast<DevicePages *>(&window->devicePages());
        QVERIFY(pages);
        const QStringList ids = DemoRig::productIds();
        QVERIFY(TestHelpers::waitUntil([&] { return pages->productList().size() == ids.size(); }, ListTimeoutMs));
        for (const QString &id : ids) {
            QVERIFY2(choose(*pages, id), qPrintable(id));
            const ProductDisplayInfo entry = pages->productList().at(pages->productList().indexOfId(id));

            if (id.contains(QLatin1String("_152A_"))) {
                // The sound card's pages are the console's, with the card connected.
                auto *console = dynamic_cast<SoundCardConsole *>(&window->soundCard());
                QVERIFY(console && console->currentCard());
                for (int code = FirstConsoleCode; code <= LastConsoleCode; ++code) {
                    window->navigateTo(code);
                    QCOMPARE(window->pageStack()->currentIndex(), code + 1);
                    QCOMPARE(window->pageOwner(code + 1), static_cast<FeatureArea *>(console));
                }
                continue;
            }
            const bool earphone = id.startsWith(QLatin1String("BT_"));
            window->navigateTo(DevicePageCode);
            QCOMPARE(window->pageStack()->currentIndex(), earphone ? 2 : 1);
            if (earphone)
                QVERIFY(
                    TestHelpers::waitUntil([&] { return pages->twsPage()->productName->text() == entry.productName; }));
        }

        QAction *quit = trayAction(window.get(), QObject::tr("退出"));
        QVERIFY(quit);
        quit->trigger();
        QVERIFY(quitAsked);
        window.reset();
        // Every device is let go: the sound card's reader ends on its own after the window has gone.
        QVERIFY(TestHelpers::waitUntil([&] { return rig.openHandleCount() == 0; }));
    }

    // A dongle's newest firmware offered on its firmware page, and accepted: the dongle restarts into its loader (the
    // DSP dongle) or the serial bootloader (the register dongle), is written, and once back the page names the version
    // written beside the run's success.
    void eachDongleIsUpgradedEndToEnd_data()
    {
        QTest::addColumn<int>("product");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("newest");
        QTest::addColumn<QString>("after"); // as the device reports it
        QTest::newRow("DSP dongle") << int(DemoRig::DspDongle) << "101"
                                    << "1.0.9"
                                    << "109";
        QTest::newRow("register dongle") << int(DemoRig::RegisterDongle) << "1.1.8"
                                         << "1.2.0"
                                         << "1.2.0";
    }

    void eachDongleIsUpgradedEndToEnd()
    {
        QFETCH(int, product);
        QFETCH(QString, before);
        QFETCH(QString, newest);
        QFETCH(QString, after);
        FirmwareDemo demo(m_dir.path());
        QVERIFY(demo.open());
        QVERIFY(demo.showFirmwareOf(product, before, newest));
        FirmwareUpgradePage &page = demo.page();
        QVERIFY(page.stateLabel()->text().startsWith(QStringLiteral("有新固件版本(V") + newest));

        demo.press();
        QVERIFY(TestHelpers::waitUntil(
            [&] {
                return page.upgradeButton()->isEnabled() && page.stateLabel()->text() == Succeeded
                    && page.currentVersionLabel()->text() == after;
            },
            RunTimeoutMs));
        QCOMPARE(demo.notices->said,
                 QStringList { QStringLiteral("有新固件版本(V%1),如要更新请点击「确定」按钮").arg(newest) });
        QCOMPARE(demo.rig.loaders()->restarts(), 1);
        QCOMPARE(page.newestVersionLabel()->text(), newest);
    }

    // Nothing newer is offered for the products the demo cannot upgrade: the DAC/amplifier (its chip tool is a
    // program of its own, which does not reach the simulated DAC), the sound card (only its Windows driver writes its
    // firmware) and the earphone, which the firmware page does not upgrade. A press that asks the cloud says the
    // product is at its newest; none starts a download or an upgrade.
    void noOtherProductIsOfferedWhatItCannotTake_data()
    {
        QTest::addColumn<int>("product");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("newest");
        QTest::addColumn<QStringList>("said");
        QTest::newRow("DAC/amplifier") << int(DemoRig::DacAmp) << "20"
                                       << "20" << QStringList { AtNewest };
        QTest::newRow("sound card") << int(DemoRig::SoundCard) << ""
                                    << "无" << QStringList { AtNewest };
        QTest::newRow("earphone") << int(DemoRig::Earphone) << ""
                                  << "" << QStringList();
    }

    void noOtherProductIsOfferedWhatItCannotTake()
    {
        QFETCH(int, product);
        QFETCH(QString, current);
        QFETCH(QString, newest);
        QFETCH(QStringList, said);
        FirmwareDemo demo(m_dir.path());
        QVERIFY(demo.open());
        QVERIFY(demo.showFirmwareOf(product, current, newest));
        FirmwareUpgradePage &page = demo.page();
        QVERIFY(!page.stateLabel()->text().contains(QStringLiteral("有新固件版本")));

        demo.press();
        QVERIFY(TestHelpers::waitUntil([&] { return page.upgradeButton()->isEnabled(); }));
        if (said.isEmpty()) {
            // The firmware page takes no earphone for a product it upgrades: the press asks the cloud nothing.
            QCOMPARE(demo.firmwareRequests(), QStringList());
        } else {
            QCOMPARE(demo.notices->said, said);
            QCOMPARE(demo.firmwareRequests(), QStringList { demo.rig.cloud().firmware().versionPath() });
        }
        QVERIFY(!page.stateLabel()->text().contains(QStringLiteral("有新固件版本")));
        QCOMPARE(demo.rig.loaders()->restarts(), 0);
        QCOMPARE(demo.rig.settingWrites(DemoRig::Product(product)), QList<QByteArray>());
    }

    // "立即重启" after a language change: the fake cloud's port is free when the new demo starts, and the new demo
    // serves the cloud on it again.
    void restartLeavesTheCloudPortToTheNewDemo()
    {
        QVERIFY(DatabaseManager::instance()->initDatabase());
        qunsetenv("HALVORIS_API_BASE_URL"); // a free port, which the demo then names for its restart
        auto rig = std::make_unique<DemoRig>();
        QVERIFY(rig->start());
        const int port = rig->cloud().server().url().port();
        QStringList launched;
        bool portFree = false;
        MainWindow::Options options
            = rig->windowOptions(m_dir.path(), [&](const QString &program, const QStringList &arguments) {
                  launched = QStringList { program } + arguments;
                  QTcpServer probe;
                  portFree = probe.listen(QHostAddress::LocalHost, quint16(port));
                  return true;
              });
        options.updateCheckDelayMs = -1;
        options.restartPauseMs = 0;
        options.notices = std::make_shared<QuietNotices>();
        bool quitAsked = false;
        options.quit = [&quitAsked] { quitAsked = true; };
        auto window = std::make_unique<MainWindow>(options);
        window->settingsPage()->restartButton()->click();
        QCOMPARE(launched, (QStringList { QCoreApplication::applicationFilePath(), QStringLiteral("--restart") }));
        QVERIFY(portFree);
        QVERIFY(quitAsked);
        window.reset();
        rig.reset();

        DemoRig next;
        QVERIFY(next.start());
        QCOMPARE(next.cloud().server().url().port(), port);
    }

private:
    TestHelpers::ScopedWorkDir m_dir;
};

HALVORIS_TEST_CLASS(TestDemo)
#include "tst_demo.moc"
