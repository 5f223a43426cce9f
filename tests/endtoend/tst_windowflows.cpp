/*
 * Runs the complete main window against simulated HID and sound card hardware and checks what a
 * user would see or what reaches the card. The device tests build a window, speed up its scanning,
 * plug a simulated product and poll with a timeout until the window has reacted, because arrival
 * is handled through the event loop. The database singleton and the simulated buses outlive a
 * single test, so the fixture empties the buses around every test and a test sets the stored
 * values it depends on. Passing tests close the window through cleanupBeforeExit where a device
 * was plugged.
 */
#include "ClickableLabel.h"
#include "DacDevicePage.h"
#include "DatabaseManager.h"
#include "DevicePages.h"
#include "DynamicButtonBar.h"
#include "EndToEndKit.h"
#include "HomePage.h"
#include "MainWindow.h"
#include "SimDspDongle.h"
#include "SimHidBus.h"
#include "SimSoundCard.h"
#include "SimUsbBus.h"
#include "SimulatedWindow.h"
#include "SoundCardConsole.h"
#include "SoundCardDevicePage.h"
#include "SoundCardDialogs.h"
#include "SoundCardOutputPage.h"
#include "StyledListWidget.h"
#include "TestHelpers.h"
#include "TestRegistry.h"
#include "WorkspaceAutoSave.h"

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

using EndToEnd::RecordingNotices;

namespace {

// Names every new scheme "Fresh".
class NamingDialogs : public SoundCardDialogs
{
public:
    // Answers at once instead of waiting for a user, so creating a scheme can run to its end
    // inside one click. The first name shows up in the file the scheme test looks for,
    // ConfigScheme/Fresh.ini.
    bool askSchemeNames(QWidget *, const QString &, bool, SchemeNames &names) override
    {
        names = { QStringLiteral("Fresh"), QStringLiteral("Quiet"), QStringLiteral("Loud") };
        return true;
    }
};

} // namespace

// The window's looks and the sound card's pages as a plugged product changes them, in the whole window.
class TestWindowFlows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Drops any instance made earlier in the process, so that the tests start on a newly
        // initialised database.
        delete DatabaseManager::instance();
        QVERIFY(DatabaseManager::instance()->initDatabase());
    }
    void cleanupTestCase() { delete DatabaseManager::instance(); }
    void init() { EndToEnd::emptyBuses(); }
    // Qt Test also runs this after a failed check, which returns from the test early, so a product
    // left plugged can't turn up in the next test's window.
    void cleanup() { EndToEnd::emptyBuses(); }

    void pluggedProductTakesItsLook()
    {
        // Without clearing the stored path, a value left from before could satisfy the wait below
        // with no product plugged.
        DatabaseManager::instance()->setCurrentQssPath(QString());
        MainWindow::Options options;
        options.updateCheckDelayMs = -1;
        MainWindow window(options);
        SimulatedWindow::scanQuickly(window);
        auto *pages = dynamic_cast<DevicePages *>(&window.devicePages());
        QVERIFY(pages && pages->dacPage());
        window.show();
        QVERIFY(TestHelpers::waitExposed(&window));

        SimHidBus::instance().plug(std::make_shared<SimDspDongle>(0x4307, 1));
        QVERIFY(TestHelpers::waitUntil(
            [] { return DatabaseManager::instance()->getCurrentQssPath().contains(QLatin1String("kyralpro-zy")); },
            10000));
        // Its DAC page: the settings column instead of the presets, the rows of its product id.
        DacDevicePage *page = pages->dacPage();
        // isHidden reports a widget's own state, so these checks hold whether or not the DAC page
        // is the stack's current page; isVisible would also depend on its parents.
        QVERIFY(page->columns[DacDevicePage::PresetColumn]->isHidden());
        QVERIFY(!page->columns[DacDevicePage::SettingsColumn]->isHidden());
        QVERIFY(page->settingsList->item(3)->isHidden());
        QVERIFY(!page->settingsList->item(4)->isHidden());
        QVERIFY(!page->volumeBlockAt->isHidden());
        window.cleanupBeforeExit();
    }

    // A theme switch with a product connected redraws its picture on every page that shows one, at once.
    void themeSwitchRedrawsEveryProductPicture()
    {
        DatabaseManager::instance()->setCurrentTheme(0);
        MainWindow::Options options;
        options.updateCheckDelayMs = -1;
        // Pinned, so the desktop that runs the test can't influence the light baseline.
        options.systemDark = [] { return false; };
        MainWindow window(options);
        SimulatedWindow::scanQuickly(window);
        auto *pages = dynamic_cast<DevicePages *>(&window.devicePages());
        QVERIFY(pages && pages->dacPage());
        window.show();
        QVERIFY(TestHelpers::waitExposed(&window));
        SimHidBus::instance().plug(std::make_shared<SimDspDongle>(0x43D4, 3));

        // Each page as a user looks at it: shown, with the picture fitted to its label.
        struct PagePicture
        {
            const char *page;
            int stackIndex;
            QLabel *label;
        };
        const QVector<PagePicture> labels {
            { "home", 0, window.homePage()->productPicture() },
            { "device page", 1, pages->dacPage()->productPicture },
            { "firmware page", 8, window.findChild<QLabel *>(QStringLiteral("qlabel_upgrade_device_pic")) },
        };
        // Visits the pages in the order of labels, so index i means the same page in every
        // capture. Events are processed after the switch to let pending layout and drawing work
        // run before the pixmap is copied. Calling it leaves the last page, index 8, current.
        const auto pictures = [&] {
            QVector<QImage> images;
            for (const PagePicture &shown : labels) {
                window.pageStack()->setCurrentIndex(shown.stackIndex);
                QCoreApplication::processEvents();
                images << shown.label->pixmap(Qt::ReturnByValue).toImage();
            }
            return images;
        };
        const auto allShown = [&pictures] {
            const QVector<QImage> images = pictures();
            return std::none_of(images.cbegin(), images.cend(), [](const QImage &image) { return image.isNull(); });
        };
        // On a timeout the pictures are checked one by one, so that the failure message names the
        // page.
        if (!TestHelpers::waitUntil(allShown, 10000)) {
            const QVector<QImage> now = pictures();
            for (int i = 0; i < labels.size(); ++i)
                QVERIFY2(!now.at(i).isNull(), labels.at(i).page);
        }
        const QVector<QImage> light = pictures();

        window.switchTheme(1);
        // True only when all pictures are present and differ from the light ones. If home and
        // device page have changed but the firmware page still equals its light image, the wait
        // goes on.
        const auto changed = [&] {
            const QVector<QImage> now = pictures();
            for (int i = 0; i < labels.size(); ++i) {
                if (now.at(i).isNull() || now.at(i) == light.at(i))
                    return false;
            }
            return true;
        };
        if (!TestHelpers::waitUntil(changed)) {
            const QVector<QImage> now = pictures();
            for (int i = 0; i < labels.size(); ++i)
                QVERIFY2(!now.at(i).isNull() && now.at(i) != light.at(i), labels.at(i).page);
        }

        // Going back must reproduce the first capture pixel for pixel, so a picture that merely
        // changed, without following the theme, fails here.
        window.switchTheme(0);
        QVERIFY(TestHelpers::waitUntil([&] { return pictures() == light; }));
        window.cleanupBeforeExit();
    }

    void gamePagesSitInTheStack()
    {
        MainWindow::Options options;
        options.updateCheckDelayMs = -1;
        MainWindow window(options);
        SimulatedWindow::scanQuickly(window);
        // The search is confined to one stack page, so swapping pages 3 and 4 would fail even
        // though both bars still exist in the window.
        QVERIFY(
            window.pageStack()->widget(4)->findChild<DynamicButtonBar *>(QStringLiteral("dynamic_btnbar_game_page")));
        QVERIFY(window.pageStack()->widget(3)->findChild<DynamicButtonBar *>(QStringLiteral("dynamic_btnbar_game")));
    }

    void pluggedSoundCardListsCreatesAndSavesSchemes()
    {
        // Declared before the window, so it is destroyed after it and the scheme files' folder
        // exists as long as the window does.
        QTemporaryDir appDir;
        auto notices = std::make_shared<RecordingNotices>();
        MainWindow::Options options;
        options.updateCheckDelayMs = -1;
        options.notices = notices;
        options.applicationDir = appDir.path();
        MainWindow window(options);
        SimulatedWindow::scanQuickly(window);
        auto *console = dynamic_cast<SoundCardConsole *>(&window.soundCard());
        QVERIFY(console);
        SimSoundCard card;
        card.control().useModel(true);

        // The arrival stores the card's own configurations as the first scheme and lists it.
        QVERIFY(TestHelpers::waitUntil([&] { return console->currentCard() != nullptr; }, 10000));
        // Waited for separately, since a card can be current before its scheme is listed.
        QVERIFY(TestHelpers::waitUntil([&] { return console->state().m_config_schemes.size() == 1; }));
        QCOMPARE(QFileInfo(console->state().m_config_scheme_paths.first()).absolutePath(),
                 appDir.filePath(QStringLiteral("ConfigScheme")));

        console->setDialogs(std::make_unique<NamingDialogs>());
        // Emitting the signal works without showing the window. The checks that follow don't wait,
        // so the scheme must be created within the click.
        emit console->devicePage()->m_pbtn_scdev_new_config->clicked();
        // Position 0 belonged to the scheme stored on arrival; now the new one must be there and
        // be the current one.
        QCOMPARE(console->state().m_config_scheme_paths.first(),
                 appDir.filePath(QStringLiteral("ConfigScheme/Fresh.ini")));
        QCOMPARE(console->state().m_curr_scheme_index, 0);

        // Forgets the traffic of arrival and creation, so the command found below can only come
        // from saving.
        card.control().clearCommands();
        emit console->devicePage()->m_pbtn_scdev_save_config->clicked();
        QCOMPARE(notices->toasts.last(), QObject::tr("已保存到设备并同步预设文件"));
        // The explicit length keeps the two trailing zero bytes; without it the text would end
        // after 0x0A.
        QVERIFY(card.control().commands().contains(QByteArray("\xB1\x0A\x00\x00", 4)));
        window.cleanupBeforeExit();
    }

    void muteOnALinkedOutputStartsTheAutoSave()
    {
        QTemporaryDir appDir;
        MainWindow::Options options;
        options.updateCheckDelayMs = -1;
        options.notices = std::make_shared<RecordingNotices>();
        options.applicationDir = appDir.path();
        MainWindow window(options);
        SimulatedWindow::scanQuickly(window);
        auto *console = dynamic_cast<SoundCardConsole *>(&window.soundCard());
        QVERIFY(console);
        SimSoundCard card;
        card.control().useModel(true);
        QVERIFY(TestHelpers::waitUntil([&] { return console->state().m_config_scheme_paths.size() == 1; }, 10000));
        window.show();
        QVERIFY(TestHelpers::waitExposed(&window));
        window.switchCurrDisplayWidget(11); // the output page, stack page 12

        // The card just read is what the workspace holds.
        console->autoSave().detectWorkspaceChange();
        QVERIFY(!console->autoSave().isDirty());
        // Output 1+2 starts linked: its S face was placed by the read-in, after the pages were watched.
        QPushButton *mute = console->outputPage()->m_map_pbtn_output_muteS[0];
        // Visible only if its parents are too, which is why the window is shown and switched to
        // the output page first.
        QVERIFY(mute->isVisible());
        QTest::mouseClick(mute, Qt::LeftButton);
        // One click must set two neighbouring status bytes, 38 and 39, to 1, because the outputs
        // are linked. This is checked without waiting, while the dirty state may follow later.
        QCOMPARE(card.control().model().status.mid(38, 2), QByteArray("\x01\x01", 2));
        QVERIFY(TestHelpers::waitUntil([&] { return console->autoSave().isDirty(); }));
        window.cleanupBeforeExit();
    }

private:
    // As a member it is constructed before initTestCase opens the database and destroyed after
    // cleanupTestCase has deleted it.
    TestHelpers::ScopedWorkDir m_dir;
};

HALVORIS_TEST_CLASS(TestWindowFlows)
#include "tst_windowflows.moc"
