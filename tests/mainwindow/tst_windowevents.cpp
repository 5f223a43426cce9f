/*
 * Checks how the main window answers being shown, hidden, moved, maximised and closed, and how its
 * tray icon, popups, exit cleanup and feature areas follow. Each test builds its own ShellFixture,
 * acts on the window directly and reads the outcome from the window or from the fixture's
 * counters. The close preference lives in the process-wide DatabaseManager, which initTestCase()
 * must have opened, and cleanup() resets it after each test.
 */
#include "CustomMenu.h"
#include "DatabaseManager.h"
#include "ShellTestKit.h"
#include "TestHelpers.h"
#include "TestRegistry.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QMoveEvent>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QSystemTrayIcon>
#include <QTest>

namespace {

// Finds the first entry whose caption matches exactly, or gives nullptr, so callers depend on the
// language the menu is shown in.
QAction *trayAction(MainWindow &window, const QString &text)
{
    for (QAction *action : window.trayIcon()->contextMenu()->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

} // namespace

class TestWindowEvents : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(DatabaseManager::instance()->initDatabase()); }
    // 1 is the preference of the "quit" row, so a test that stored 0 does not turn the next test's
    // close into a hide.
    void cleanup() { DatabaseManager::instance()->setCloseActionPreference(1); }

    void firstShowCentresThenHideAndShowRestores()
    {
        ShellFixture shell;
        MainWindow &window = *shell.window;
        window.resize(1707, 960);
        window.show();
        QVERIFY(TestHelpers::waitExposed(&window));
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // The position comes from the whole screen, not the area left by a taskbar, with integer
        // division. On a 1920 by 1080 screen a window of 1707 by 960 goes to (106, 60).
        QCOMPARE(window.pos(), QPoint((screen.width() - window.width()) / 2, (screen.height() - window.height()) / 2));

        window.setGeometry(40, 30, 1800, 1000);
        const QRect normal = window.geometry();
        window.hideToTray();
        QVERIFY(!window.isVisible());
        // A move while hidden must not replace the geometry to restore: showPanel() has to bring
        // back (40, 30) and 1800 by 1000, not (300, 300).
        window.move(300, 300);
        window.showPanel();
        QVERIFY(window.isVisible());
        QCOMPARE(window.geometry(), normal);
    }

    void movingWhileMaximizedKeepsTheNormalGeometry()
    {
        ShellFixture shell;
        MainWindow &window = *shell.window;
        window.show();
        QVERIFY(TestHelpers::waitExposed(&window));
        window.setGeometry(40, 30, 1800, 1000);
        const QByteArray normal = window.windowGeometryRecorded();
        window.showMaximized();
        // The window system may report the new state later, so this polls instead of checking
        // once.
        QTRY_VERIFY(window.windowMaximizedRecorded());
        // sendEvent() delivers the move before it returns, so the comparison sees its effect.
        // Recording it as the normal geometry would lose the place to return to after maximising.
        QMoveEvent moved(QPoint(5, 5), window.pos());
        QCoreApplication::sendEvent(&window, &moved);
        QCOMPARE(window.windowGeometryRecorded(), normal);
    }

    void closeActions_data()
    {
        // The columns are the stored preference, the tray argument of the fixture, the expected
        // result of close(), and whether the window ends up minimised.
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("tray");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<bool>("minimised");
        QTest::newRow("to the tray") << 0 << 1 << false << false;
        QTest::newRow("to the tray without one: minimised") << 0 << 0 << false << true;
        QTest::newRow("quit") << 1 << 1 << true << false;
    }

    void closeActions()
    {
        QFETCH(int, action);
        QFETCH(int, tray);
        QFETCH(bool, closes);
        QFETCH(bool, minimised);
        // Stored before the window exists, so the row holds whether the preference is read at
        // construction or at the close.
        QVERIFY(DatabaseManager::instance()->setCloseActionPreference(action));
        ShellFixture shell({}, tray);
        MainWindow &window = *shell.window;
        window.show();
        QVERIFY(TestHelpers::waitExposed(&window));
        // QWidget::close() returns false when the close event is ignored, which is how hiding and
        // minimising show here.
        QCOMPARE(window.close(), closes);
        QCOMPARE(window.isMinimized(), minimised);
        // Qt counts a minimised window as visible. Without a tray this expects !false && true, so
        // visible; with one, !false && false, so hidden; on quit, !true, so hidden.
        QCOMPARE(window.isVisible(), !closes && minimised);
    }

    void trayExitMakesEveryCloseSucceed()
    {
        // With 0 stored, a close would be refused as in the tray rows above, so a true result
        // after the exit entry shows that the exit overrides the preference.
        QVERIFY(DatabaseManager::instance()->setCloseActionPreference(0));
        ShellFixture shell;
        MainWindow &window = *shell.window;
        window.show();
        QVERIFY(TestHelpers::waitExposed(&window));
        trayAction(window, QStringLiteral("退出"))->trigger();
        QCOMPARE(shell.quits, 1);
        QVERIFY(window.close());
    }

    void onlyASingleClickOnTheTrayShows()
    {
        ShellFixture shell;
        MainWindow &window = *shell.window;
        window.show();
        QVERIFY(TestHelpers::waitExposed(&window));
        window.hideToTray();
        // The signal is emitted by hand, so no real click on a tray is needed. Trigger is Qt's
        // reason for a single click.
        emit window.trayIcon()->activated(QSystemTrayIcon::DoubleClick);
        emit window.trayIcon()->activated(QSystemTrayIcon::Context);
        QVERIFY(!window.isVisible());
        emit window.trayIcon()->activated(QSystemTrayIcon::Trigger);
        QVERIFY(window.isVisible());
        QVERIFY(trayAction(window, QStringLiteral("显示面板")));
    }

    void popupsFollowTheirAnchors()
    {
        // Filled in by the page builder and read in onStart, which copies the pointers into the
        // popup list. The builder therefore has to run before onStart.
        QPushButton *button = nullptr;
        QWidget *card = nullptr;
        auto *below = new CustomMenu;
        auto *above = new CustomMenu;
        auto *hidden = new CustomMenu;
        ShellFixture shell([&](ScriptedArea &area) {
            area.builders = { { 3, QStringLiteral("createSoundEffectPage"), [&] {
                                   auto *page = new QWidget;
                                   button = new QPushButton(QStringLiteral("product"), page);
                                   button->setGeometry(100, 100, 200, 48);
                                   card = new QWidget(page);
                                   card->setGeometry(400, 500, 300, 52);
                                   return page;
                               } } };
            area.onStart = [&] {
                area.popups = { { below, button, FeatureArea::PopupMenu::Below },
                                { above, card, FeatureArea::PopupMenu::AboveFitted },
                                { hidden, button, FeatureArea::PopupMenu::Below } };
            };
        });
        // Declared after the shell, so the menus are deleted before the window is.
        std::unique_ptr<CustomMenu> owners[] = { std::unique_ptr<CustomMenu>(below), std::unique_ptr<CustomMenu>(above),
                                                 std::unique_ptr<CustomMenu>(hidden) };
        for (CustomMenu *menu : { below, above, hidden })
            menu->addItem(QStringLiteral("row"), QVariant());
        MainWindow &window = *shell.window;
        window.show();
        QVERIFY(TestHelpers::waitExposed(&window));
        // Index 3 is the page registered above; it is made current so that the anchors are on
        // screen when positions are compared.
        window.pageStack()->setCurrentIndex(3);
        below->show();
        above->show();
        // Never shown, so the resize below must leave it at (1, 2) although it has the same anchor
        // as the first menu.
        hidden->move(1, 2);

        window.resize(window.width() + 40, window.height() + 30);
        const QPoint buttonAt = button->mapToGlobal(QPoint(0, 0));
        // Centred under the button with a gap of 8. For a button of 200 by 48 and a menu 120 wide,
        // the offset is (100 - 60, 48 + 8), that is (40, 56).
        QCOMPARE(below->pos(),
                 buttonAt + QPoint(button->width() / 2 - below->width() / 2, button->height() + 8));
        QCOMPARE(above->width(), card->width());
        const QPoint cardAt = card->mapToGlobal(QPoint(0, 0));
        // The fitted menu has the card's width, so the two halves cancel and the left edges line
        // up. Its height plus 8 is taken off, which leaves the same gap above the card.
        QCOMPARE(above->pos(), cardAt + QPoint(card->width() / 2 - above->width() / 2, -above->height() - 8));
        QCOMPARE(hidden->pos(), QPoint(1, 2));

        window.hideCustomMenu();
        QVERIFY(!below->isVisible() && !above->isVisible());
    }

    void cleanupTwiceIsHarmless()
    {
        ShellFixture shell;
        MainWindow &window = *shell.window;
        QVERIFY(window.deviceMonitor());
        window.cleanupBeforeExit();
        QVERIFY(!window.deviceMonitor());
        QVERIFY(window.trayIcon()->icon().isNull());
        // The first call has already dropped the monitor and emptied the icon. The second must
        // cope with that and not shut the area down again.
        window.cleanupBeforeExit();
        QCOMPARE(shell.area->shutdowns, 1);
    }

    void picturesAndCaptionsReachEveryArea()
    {
        ShellFixture shell;
        // Building the shell may already have refreshed pictures, so only the increase by one is
        // checked.
        const int before = shell.area->pictureRefreshes;
        shell.window->reSizePixmap();
        QCOMPARE(shell.area->pictureRefreshes, before + 1);
        shell.window->updateCurrentEffectDisplay(QStringLiteral("流行"), QString());
        // The two arguments are recorded with a bar between them, so an empty second one leaves
        // "流行|".
        QCOMPARE(shell.area->effects, QStringList { QStringLiteral("流行|") });
    }

private:
    // Constructed with the test object, so it exists before initTestCase() opens the database and
    // outlasts the last test.
    TestHelpers::ScopedWorkDir m_dir;
};

HALVORIS_TEST_CLASS(TestWindowEvents)
#include "tst_windowevents.moc"
