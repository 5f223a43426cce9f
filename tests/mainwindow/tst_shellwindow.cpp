/*
 * Builds the real main window through ShellFixture and works it by clicking bar entries by their
 * caption, then compares the shown page, the selected entry, the remembered item and the toasts.
 * Scripted areas supply pages and record what the window asks of them. The database is opened once
 * and shared by the tests, so whatever a test stores there has to be undone before the next one.
 * Device states last as long as their object, which lets a test take a device away by ending a
 * block.
 */
#include "CarouselWidget.h"
#include "DatabaseManager.h"
#include "HomePage.h"
#include "Globals.h"
#include "NavItem.h"
#include "ShellTestKit.h"
#include "SideBar.h"
#include "SimRegistryAccess.h"
#include "TUsbAudioApiDll.h"
#include "TestHelpers.h"
#include "TestRegistry.h"

#include <QHBoxLayout>
#include <QStackedWidget>
#include <QTest>
#include <algorithm>

namespace {

// The newest entry with the caption: the bar's first entries go with deleteLater when it is refilled.
NavItem *item(SideBar *bar, const QString &caption)
{
    const QList<NavItem *> items = bar->findChildren<NavItem *>();
    // Later children come later in the list, so walking backwards finds the refilled entry before
    // an old one that is still waiting for deletion.
    for (auto it = items.crbegin(); it != items.crend(); ++it) {
        if ((*it)->text() == caption)
            return *it;
    }
    return nullptr;
}

void click(SideBar *bar, const QString &caption)
{
    NavItem *entry = item(bar, caption);
    // A failed QVERIFY2 returns from this helper only: the test is marked as failed, but the
    // calling slot goes on with its next line.
    QVERIFY2(entry, qPrintable(caption));
    entry->click();
}

QWidget *page(const QString &name)
{
    auto *widget = new QWidget;
    // The object name is how a test recognises its page in the stack.
    widget->setObjectName(name);
    return widget;
}

// A Qt message handler is a plain function pointer and cannot carry state, so the lines are
// collected in a global.
QStringList g_debugLines;

void collectDebug(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // Messages of other types are dropped and nothing is passed on to the previous handler, so the
    // handler should stay installed only briefly.
    if (type == QtDebugMsg)
        g_debugLines << message;
}

} // namespace

class TestShellWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // If a check fails here, Qt Test skips the test functions, so none of them runs without
        // the database.
        QVERIFY(m_dir.isValid());
        QVERIFY(DatabaseManager::instance()->initDatabase());
    }

    // Runs after every data row as well, so the theme stored by one barThemes row does not reach
    // the next window.
    void cleanup() { DatabaseManager::instance()->setCurrentTheme(0); }

    void constructionShowsHome()
    {
        ShellFixture shell;
        MainWindow &window = *shell.window;
        QCOMPARE(window.minimumSize(), QSize(1707, 960));
        QStackedWidget *stack = window.pageStack();
        QCOMPARE(stack->count(), MainWindow::PageCount);
        // Page 0 is the widget around the carousel and has no builder name to compare, so the loop
        // starts at 1.
        QCOMPARE(stack->widget(0), window.homePage()->carousel()->parentWidget());
        for (int index = 1; index < stack->count(); ++index) {
            if (index != 7) // the settings page is the shell's own
                QCOMPARE(stack->widget(index)->objectName(), MainWindow::pageBuilderNames().at(index));
        }
        QCOMPARE(stack->currentIndex(), 0);

        SideBar *home = window.familySideBar(0);
        QCOMPARE(window.contentLayout()->itemAt(0)->widget(), home);
        QCOMPARE(window.contentLayout()->itemAt(1)->widget(), stack);
        QCOMPARE(home->currentIndex(), 0);
        QCOMPARE(home->itemText(0), QStringLiteral("首页"));
        // The counts include the user item at the end: six codes on bar 0 make 7, and the twelve
        // codes of the navigator make 13.
        QCOMPARE(home->itemCount(), 7);
        QCOMPARE(window.familySideBar(1)->itemCount(), 9);
        QCOMPARE(window.familySideBar(2)->itemCount(), 5);
        QCOMPARE(window.familySideBar(3)->itemText(2), QStringLiteral("输入"));
        QCOMPARE(window.navigation()->oldSelectItem(), 0);

        SideBar *navigator = window.navigation()->navigator();
        QCOMPARE(navigator->itemCount(), 13);
        // Hidden entries still count towards the 13, so the positions after them do not move.
        // isHidden() asks whether the entry itself was hidden, which works even when its window is
        // not on screen.
        QVERIFY(item(navigator, QStringLiteral("游戏音效"))->isHidden());
        QVERIFY(item(navigator, QStringLiteral("战术感知"))->isHidden());
        QVERIFY(!item(navigator, QStringLiteral("虚拟声道"))->isHidden());
        QVERIFY(shell.notices->toasts.isEmpty());
    }

    // Each construction stage's timing line is followed by a separator; the last one covers the checks and the
    // user restore.
    void constructionLogsItsStages()
    {
        g_debugLines.clear();
        const QtMessageHandler previous = qInstallMessageHandler(collectDebug);
        {
            // The block ends the window's life while the handler is still installed, so lines
            // written during destruction are collected too.
            ShellFixture shell;
        }
        // Restored before the first check, because a failing check leaves the slot at once and
        // would leave the handler in place.
        qInstallMessageHandler(previous);
        const QStringList stages { QStringLiteral("createMainUI use time elapsed (ms):"),
                                   QStringLiteral("connect signals use time elapsed (ms):"),
                                   QStringLiteral("startCheckingUpgradeDevice & checkUpdateSoftVersion & "
                                                  "queryCurrUserLogin use time elapsed (ms):") };
        int from = 0;
        for (const QString &stage : stages) {
            // Only the start is compared, as the measured time follows it. The search begins after
            // the previous stage, which also proves the order of the stages.
            const auto found = std::find_if(g_debugLines.cbegin() + from, g_debugLines.cend(),
                                            [&](const QString &line) { return line.startsWith(stage); });
            QVERIFY2(found != g_debugLines.cend(), qPrintable(stage));
            from = int(found - g_debugLines.cbegin()) + 1;
            QVERIFY(from < g_debugLines.size());
            QCOMPARE(g_debugLines.at(from), QStringLiteral("------------------------------------------"));
        }
    }

    void barThemes_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<bool>("darkSystem");
        QTest::addColumn<int>("expected");
        // The system setting is the opposite of the stored theme in the first two rows, so they
        // fail if the system wins over an explicit choice. Only the stored value 2 follows the
        // system.
        QTest::newRow("light") << 0 << true << 0;
        QTest::newRow("dark") << 1 << false << 1;
        QTest::newRow("system, dark") << 2 << true << 1;
        QTest::newRow("system, light") << 2 << false << 0;
    }

    void barThemes()
    {
        QFETCH(int, stored);
        QFETCH(bool, darkSystem);
        QFETCH(int, expected);
        SimRegistryAccess registry;
        const QString key = QStringLiteral(
            "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize");
        registry.addKey(key);
        // The registry value says whether apps use the light theme, so a dark system is 0.
        QVERIFY(registry.setValue(key, QStringLiteral("AppsUseLightTheme"), darkSystem ? 0 : 1));
        // Stored before the fixture is built, because the window is checked right after its
        // construction.
        QVERIFY(DatabaseManager::instance()->setCurrentTheme(stored));

        ShellFixture shell;
        QCOMPARE(shell.window->effectiveTheme(), expected);
        for (int bar = 0; bar < 3; ++bar)
            QCOMPARE(shell.window->navigation()->barTheme(bar), expected);
        QCOMPARE(shell.window->navigation()->barTheme(3), 1); // the sound-card bar is always dark
    }

    void refusalKeepsPageAndShowsOneToast()
    {
        ShellFixture shell;
        click(shell.window->familySideBar(0), QStringLiteral("音效"));
        QCOMPARE(shell.notices->toasts, QStringList { QStringLiteral("当前尚未连接设备") });
        QCOMPARE(shell.notices->durations, QVector<int> { 2000 });
        // The click had already moved the selection, so the bar has to be set back to the entry of
        // the page that is still shown.
        QCOMPARE(shell.window->pageStack()->currentIndex(), 0);
        QCOMPARE(shell.window->familySideBar(0)->currentIndex(), 0);

        // From code the bar reports its selection twice; the refusal still shows once.
        shell.notices->toasts.clear();
        // Code 4 has a refusal of its own, but without a device the no-device toast comes first.
        shell.window->navigateTo(4);
        QCOMPARE(shell.notices->toasts, QStringList { QStringLiteral("当前尚未连接设备") });
    }

    void allowedClicksShowTheirPages()
    {
        // The script is handed to the constructor because the pages are built while the window is.
        // Each builder names its page index: tactics are code 4 and therefore page 5.
        ShellFixture shell([](ScriptedArea &area) {
            area.builders = { { 5, QStringLiteral("createTacticalAwarenessPage"), [] { return page("tactics"); } },
                              { 2, QStringLiteral("createTWSDevicePage"), [] { return page("earphones"); } } };
            area.devicePage = 2;
        });
        DeviceState dongle(1, true);
        QCOMPARE(shell.window->shownFamilySideBar(), 0);
        shell.window->showFamilySideBar(1);
        SideBar *bar = shell.window->familySideBar(1);
        QCOMPARE(shell.window->contentLayout()->itemAt(0)->widget(), bar);
        QCOMPARE(shell.window->shownFamilySideBar(), 1);
        // The bar that was taken out is only unparented. The window still returns it here, so it
        // must not be deleted on a switch.
        QVERIFY(!shell.window->familySideBar(0)->parent());

        click(bar, QStringLiteral("战术感知"));
        QCOMPARE(shell.window->pageStack()->currentWidget()->objectName(), QStringLiteral("tactics"));
        QCOMPARE(shell.area->shownCodes, QVector<int> { 4 });
        QCOMPARE(shell.window->navigation()->oldSelectItem(), 4);

        // Code 1 asks the device pages which device page the product uses.
        click(bar, QStringLiteral("设备"));
        QCOMPARE(shell.window->pageStack()->currentWidget()->objectName(), QStringLiteral("earphones"));
        QCOMPARE(shell.area->shownCodes, (QVector<int> { 4, 1 }));
        QVERIFY(shell.notices->toasts.isEmpty());
    }

    void refusedRememberedItemFallsBackToHome()
    {
        ShellFixture shell;
        SideBar *bar = shell.window->familySideBar(0);
        {
            // The device exists only inside this block. The click passes and "音效" becomes the
            // remembered item, code 2 on page 3.
            DeviceState dongle(0, true);
            click(bar, QStringLiteral("音效"));
            QCOMPARE(shell.window->pageStack()->currentIndex(), 3);
        }
        // The device went without a navigation home: the remembered "音效" is refused as well.
        click(bar, QStringLiteral("固件"));
        // Two items are refused one after the other, the clicked one and the remembered one, yet a
        // single toast is shown. Home needs no device, so the fallback ends there.
        QCOMPARE(shell.notices->toasts, QStringList { QStringLiteral("当前尚未连接设备") });
        QCOMPARE(shell.window->pageStack()->currentIndex(), 0);
        QCOMPARE(bar->currentIndex(), 0);
        QCOMPARE(shell.window->navigation()->oldSelectItem(), 0);
    }

    void userItem_data()
    {
        // The settings entry is at position 4 on one bar and 2 on the other, while both lead to
        // page 7.
        QTest::addColumn<int>("bar");
        QTest::addColumn<int>("settingsItem");
        QTest::newRow("family bar") << 0 << 4;
        QTest::newRow("DAC bar") << 2 << 2;
    }

    void userItem()
    {
        QFETCH(int, bar);
        QFETCH(int, settingsItem);
        ShellFixture shell;
        MainWindow &window = *shell.window;
        SideBar *side = window.familySideBar(bar);
        click(side, QStringLiteral("设置"));
        QCOMPARE(window.pageStack()->currentIndex(), 7);
        // No entry has index -1, so the comparison below fails if the handler never ran.
        int selectedDuringDialog = -1;
        // The account area runs its dialog and asks for the remembered item again.
        shell.area->onUserItem = [&] {
            // Read before the selection is put back: the user item must stay selected while the
            // dialog is open.
            selectedDuringDialog = side->currentIndex();
            window.selectOldItem(bar);
        };
        click(side, QStringLiteral("个人"));
        QCOMPARE(shell.area->userItemClicks, 1);
        QCOMPARE(selectedDuringDialog, side->itemCount() - 1);
        QCOMPARE(side->currentIndex(), settingsItem);
        // The user item opens no page and must not become the remembered item, or there would be
        // nothing to return to after the dialog.
        QCOMPARE(window.oldSelectItem(), settingsItem);
        QCOMPARE(window.pageStack()->currentIndex(), 7);

        // The name goes to all four bars, also to those not in the layout, so a later switch of
        // bars shows it.
        window.setUserItem(QStringLiteral("Ann"), QPixmap());
        for (int key = 0; key < 4; ++key) {
            SideBar *each = window.familySideBar(key);
            QCOMPARE(each->itemText(each->itemCount() - 1), QStringLiteral("Ann"));
        }
        window.setUserItem(QString(), QPixmap());
        QCOMPARE(side->itemText(side->itemCount() - 1), QStringLiteral("个人"));
    }

    void areasPagesAndShutdown()
    {
        ShellFixture shell([](ScriptedArea &area) {
            area.builders = { { 3, QStringLiteral("createSoundEffectPage"), [] { return page("effects"); } } };
        });
        QCOMPARE(shell.window->pageStack()->widget(3)->objectName(), QStringLiteral("effects"));
        // Without the driver's custom.ini beside the test, the driver library stays unloaded and
        // construction goes on.
        QVERIFY(!GLOB_TUsbAudioApiDll.isLoaded());
        shell.window->cleanupBeforeExit();
        // The second call must do nothing: the area is shut down once, however often the exit path
        // asks.
        shell.window->cleanupBeforeExit();
        QCOMPARE(shell.area->shutdowns, 1);
    }

private:
    // As a member it exists before initTestCase opens the database and lasts until the test object
    // is destroyed.
    TestHelpers::ScopedWorkDir m_dir;
};

HALVORIS_TEST_CLASS(TestShellWindow)
#include "tst_shellwindow.moc"
