#include "ClickableLabel.h"
#include "CustomMenu.h"
#include "DatabaseManager.h"
#include "DeviceFamily.h"
#include "DevicePages.h"
#include "EndToEndKit.h"
#include "FirmwareUpdater.h"
#include "Globals.h"
#include "SideBar.h"
#include "SimDspDongle.h"
#include "SimHidBus.h"
#include "SimOtaLoader.h"
#include "SimSerialBootloader.h"
#include "SimSoundCard.h"
#include "SoundCardConsole.h"
#include "SoundCardDevicePage.h"
#include "TestHelpers.h"
#include "TestRegistry.h"
#include "ThemeController.h"
#include "ThemeSheets.h"
#include "WindowTheme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QFileInfo>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace EndToEnd;

namespace {

// The sound card's look in the theme (0 light, 1 dark): "normal-quarnel-white" or "normal-quarnel-black".
QString cardLook(int theme)
{
    return QStringLiteral("normal-quarnel-") + (theme == 0 ? QStringLiteral("white") : QStringLiteral("black"));
}

// The sheet on the window is the card's own in the theme, as stored and as applied.
bool cardSheetOn(int theme)
{
    return DatabaseManager::instance()->getCurrentQssPath()
        == QStringLiteral(":/styles/stylesheet-%1.qss").arg(cardLook(theme))
        && qApp->styleSheet() == ThemeSheets::text(cardLook(theme));
}

// Every sheet the window asked for so far has been applied: a timer of the same delay started after the ask fires
// after the application.
bool askedSheetsApplied()
{
    QObject context;
    bool fired = false;
    QTimer::singleShot(ThemeController::SheetDelayMs, &context, [&fired] { fired = true; });
    return TestHelpers::waitUntil([&fired] { return fired; });
}

// What the screen shows of the window: the window with the popups and dialogs over it where they are.
QImage windowAsShown(QWidget &window)
{
    QImage shown = TestHelpers::render(&window);
    QPainter painter(&shown);
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top != &window && top->isVisible() && top->geometry().intersects(window.geometry()))
            painter.drawImage(top->geometry().topLeft() - window.geometry().topLeft(), TestHelpers::render(top));
    }
    return shown;
}

// The window on screen in the theme with the simulated card current, its console's device page shown, the card's
// sheet on and its scheme listed; questions are the program's own, for the test to click.
class CardWindow
{
public:
    explicit CardWindow(int theme)
        : shell(appDir.path())
    {
        shell.notices().realQuestions = true;
        if (!driver.loaded() || !showOnScreen(shell.window()) || !WindowTheme::switchTo(shell.window(), theme))
            return;
        card = std::make_unique<SimSoundCard>();
        card->control().useModel(true);
        SoundCardConsole &console = shell.soundCard();
        m_ready = waitForFamily(DeviceFamily::SoundCard)
            && TestHelpers::waitUntil([&] { return console.state().m_config_scheme_paths.size() == 1; }, 10000)
            && TestHelpers::waitUntil([theme] { return cardSheetOn(theme); });
        m_ready = m_ready && showDevicePage();
    }

    bool ready() const { return m_ready; }
    // The console's device page, chosen on the card's side bar as the user does.
    bool showDevicePage()
    {
        SideBar *bar = shell.window().familySideBar(3);
        if (bar)
            bar->setCurrentIndex(1);
        return bar && shell.window().pageStack()->currentIndex() == 9;
    }
    SoundCardDevicePage &page() const { return *shell.soundCard().devicePage(); }

    CleanState state;
    QTemporaryDir appDir;
    Window shell;
    // After the window, which loads the driver its own (here absent) configuration names.
    DriverStandIn driver;
    std::unique_ptr<SimSoundCard> card;

private:
    bool m_ready = false;
};

} // namespace

// The sound-card console among the window's other parts, as a user meets it: what a scheme's "…" menu opens takes
// the user's first click, and the console keeps its own sheet while another product's loader comes and goes.
class TestConsoleWindow : public QObject
{
    Q_OBJECT

    enum Waiting { DonglesLoader, EarphonesBootloader };

private slots:
    // The sheets stay on the application for the classes after this one otherwise.
    void cleanupTestCase() { qApp->setStyleSheet(QString()); }

    // The entry chosen in the scheme row's menu, then the dialog it opens confirmed with one click on its button: the
    // menu has gone before the dialog opened, so the click is the dialog's. Pictures of the dialog over the window.
    void aSchemeMenusDialogTakesTheFirstClick_data()
    {
        QTest::addColumn<int>("entry"); // the menu's row: 1 删除, 2 重命名, 3 另存为
        QTest::addColumn<int>("theme");
        QTest::addColumn<QString>("done"); // the toast of the operation
        QTest::newRow("删除, light") << 1 << 0 << tr("删除成功");
        QTest::newRow("删除, dark") << 1 << 1 << tr("删除成功");
        QTest::newRow("重命名") << 2 << 0 << tr("重命名成功");
        QTest::newRow("另存为") << 3 << 1 << tr("另存为成功");
    }
    void aSchemeMenusDialogTakesTheFirstClick()
    {
        QFETCH(int, entry);
        QFETCH(int, theme);
        QFETCH(QString, done);
        CardWindow card(theme);
        QVERIFY(card.ready());
        QWidget *row = card.page().m_btngroup_config_scheme->button(0)->parentWidget();
        auto *action = row->findChild<ClickableLabel *>(QStringLiteral("cklabel_config_item_action"));
        const QPointer<CustomMenu> menu = row->findChild<CustomMenu *>();
        QVERIFY(action && menu);
        const QString scheme = card.shell.soundCard().state().m_config_scheme_paths.constFirst();

        // The user's clicks, each once what it clicks on shows: the entry, then the dialog's button until the dialog
        // goes. The entry is clicked from a timer of its own, since the dialog it opens waits inside that click.
        int buttonClicks = 0;
        bool entryClicked = false;
        QImage asked;
        QTimer user;
        connect(&user, &QTimer::timeout, this, [&] {
            if (!entryClicked && menu->isVisible()) {
                entryClicked = true;
                QTimer::singleShot(0, menu, [&menu, entry] {
                    auto *list = menu->findChild<QListWidget *>();
                    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                                      list->visualItemRect(list->item(entry)).center());
                });
                return;
            }
            QWidget *dialog = QApplication::activeModalWidget();
            QPushButton *button = dialog
                ? dialog->findChildren<QPushButton *>(QRegularExpression(QStringLiteral("_btn_submit$"))).value(0)
                : nullptr;
            if (!button || !button->isVisible())
                return;
            if (asked.isNull()) {
                // As the user sees it: laid out for its message.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                asked = windowAsShown(card.shell.window());
            }
            ++buttonClicks;
            QTest::mouseClick(button, Qt::LeftButton);
        });
        user.start(1);
        QTest::mouseClick(action, Qt::LeftButton);
        QVERIFY(TestHelpers::waitUntil([&] { return card.shell.toastCount(done) == 1; }));
        user.stop();
        TestHelpers::saveLook(asked,
                              QStringLiteral("consoleSchemeMenuDialog_%1_%2")
                                  .arg(entry)
                                  .arg(theme == 0 ? QStringLiteral("light") : QStringLiteral("dark")));
        QCOMPARE(buttonClicks, 1);
        QVERIFY(!menu || !menu->isVisible());
        QCOMPARE(QFileInfo::exists(scheme), entry != 1);
    }

    // A DSP dongle beside the current card restarts into the dongles' loader and back, or an earphone waits in the
    // serial bootloader and goes: while it waits and once it has gone, the console's pages are drawn in the card's own
    // sheet, and no other sheet was put on meanwhile. Pictures of the device page afterwards.
    void theConsoleKeepsItsSheetWhileAnotherDeviceWaitsForItsImage_data()
    {
        QTest::addColumn<int>("waiting");
        QTest::addColumn<int>("theme");
        QTest::newRow("a dongle's loader, light") << int(DonglesLoader) << 0;
        QTest::newRow("a dongle's loader, dark") << int(DonglesLoader) << 1;
        QTest::newRow("an earphone's bootloader, light") << int(EarphonesBootloader) << 0;
        QTest::newRow("an earphone's bootloader, dark") << int(EarphonesBootloader) << 1;
    }
    void theConsoleKeepsItsSheetWhileAnotherDeviceWaitsForItsImage()
    {
        QFETCH(int, waiting);
        QFETCH(int, theme);
        SimSerialBootloader bootloader; // outlives the window that looks for it
        QVERIFY(bootloader.open());
        FirmwareUpdater::instance().setPortEnumerator(bootloader.ports());
        const auto noPorts = qScopeGuard([] { FirmwareUpdater::instance().setPortEnumerator(nullptr); });
        CardWindow card(theme);
        QVERIFY(card.ready());
        DevicePages &pages = card.shell.devicePages();
        const QString cardId = pages.currentDeviceId();
        std::shared_ptr<SimDspDongle> dongle = plugDspDongle();
        QVERIFY(TestHelpers::waitUntil([&] { return pages.productList().size() == 2; }));
        const int sheetsApplied = card.shell.toastCount(tr("切换主题中..."));

        if (waiting == DonglesLoader) {
            SimHidBus::instance().unplug(dongle);
            QVERIFY(TestHelpers::waitUntil([&] { return pages.productList().size() == 1; }));
            auto loader = std::make_shared<SimOtaLoader>();
            SimHidBus::instance().plug(loader);
            QVERIFY(TestHelpers::waitUntil([] { return GLOB_is_wendmoor2_on_upgrade_state.load(); }));
            QVERIFY(askedSheetsApplied());
            QVERIFY(cardSheetOn(theme));
            SimHidBus::instance().unplug(loader);
            QVERIFY(TestHelpers::waitUntil([] { return !GLOB_is_wendmoor2_on_upgrade_state.load(); }));
            SimHidBus::instance().plug(dongle);
            QVERIFY(TestHelpers::waitUntil([&] { return pages.productList().size() == 2; }));
        } else {
            bootloader.setPresent(true);
            card.shell.window().startCheckingUpgradeDevice(0, 20);
            QVERIFY(TestHelpers::waitUntil([] { return GLOB_is_dsp_ear_on_upgrade_state.load(); }));
            QVERIFY(askedSheetsApplied());
            QVERIFY(cardSheetOn(theme));
            bootloader.setPresent(false);
            QVERIFY(TestHelpers::waitUntil([] { return !GLOB_is_dsp_ear_on_upgrade_state.load(); }));
            card.shell.window().stopCheckingUpgradeDevice();
        }
        QCOMPARE(pages.currentDeviceId(), cardId);
        QVERIFY(card.showDevicePage());
        QVERIFY(askedSheetsApplied());
        TestHelpers::saveLook(
            &card.shell.window(),
            QStringLiteral("consoleAfter%1_%2")
                .arg(waiting == DonglesLoader ? QStringLiteral("DonglesLoader") : QStringLiteral("EarphonesBootloader"))
                .arg(theme == 0 ? QStringLiteral("light") : QStringLiteral("dark")));
        QVERIFY(cardSheetOn(theme));
        QCOMPARE(card.shell.toastCount(tr("切换主题中...")), sheetsApplied);
    }
};

HALVORIS_TEST_CLASS(TestConsoleWindow)
#include "tst_consolewindow.moc"
