#include "DatabaseManager.h"
#include "DemoRig.h"
#include "DevicePages.h"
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

// Declines every question, so that nothing modal stops the run.
class QuietNotices : public ShellNotices
{
public:
    void toast(const QString &, int, Toast::Status) override { }
    bool confirm(QWidget *, const QString &, const QString &) override { return false; }
    void alert(QWidget *, const QString &, const QString &) override { }
    bool ask(QWidget *, const QString &, const QString &, const QString &, const QString &) override { return false; }
};

constexpr int DevicePageCode = 1;
constexpr int FirstConsoleCode = 8;
constexpr int LastConsoleCode = 11;
constexpr int ListTimeoutMs = 20000;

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

} // namespace

// The demo as scripts/demo.sh starts it, driven offscreen: every simulated product is listed and shows its
// pages, and the window ends as a user ends it.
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
            const int index = pages->productList().indexOfId(id);
            QVERIFY2(index >= 0, qPrintable(id));
            const ProductDisplayInfo entry = pages->productList().at(index);
            pages->onProductMenuItemClicked(DevicePages::SelectorHome, index, entry.productName, id);
            QVERIFY2(TestHelpers::waitUntil([&] { return pages->currentDeviceId() == id; }), qPrintable(id));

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
