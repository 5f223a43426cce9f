/*
 * Drives ThemeController and UpgradeDeviceProbe against a fake shell and recording ports, then
 * compares the recorded toasts, navigations, side bar themes and stored sheet path with what each
 * case expects. Some effects are there when a call returns, while others come from timers, so the
 * tests run the event loop with waitUntil or qWait before checking the latter. The database
 * singleton, the application style sheet, the accent colours and the upgrade flag are shared by
 * the whole process. Each test therefore sets the shared state it depends on, and Rig clears the
 * database and the style sheet when it goes.
 */
#include "CloudPort.h"
#include "DatabaseManager.h"
#include "FakeAppShell.h"
#include "FeatureArea.h"
#include "FirmwarePort.h"
#include "FirmwareUpdater.h"
#include "Globals.h"
#include "SideBar.h"
#include "SimSerialBootloader.h"
#include "SoundEffectPort.h"
#include "TestHelpers.h"
#include "TestRegistry.h"
#include "ThemeController.h"
#include "UpgradeDeviceProbe.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <memory>

namespace {

struct RecordingSoundEffect : NullSoundEffectPort
{
    QVector<int> iconThemes;
    void applyThemeIcons(int theme) override { iconThemes << theme; }
};

// The selection mode is an input that a test sets, and resets is the outcome: an applied theme
// change calls resetEqListSelection in mode 1 and leaves it alone in mode 0.
struct RecordingCloud : NullCloudPort
{
    int mode = 0;
    int resets = 0;
    int eqListSelectionMode() const override { return mode; }
    void resetEqListSelection() override { ++resets; }
};

// Counts arrivals and departures separately, so a test can tell a device reported once from one
// reported again at every tick.
struct RecordingFirmware : NullFirmwarePort
{
    int arrivals = 0;
    int lefts = 0;
    void waitingDeviceArrived(const QStringList &) override { ++arrivals; }
    void waitingDeviceLeft() override { ++lefts; }
};

struct RecordingArea : FeatureArea
{
    QVector<ProductLookState> looks;
    QVector<int> themes;
    void applyProductLook(const ProductLookState &state) override { looks << state; }
    void applyLook(int theme) override { themes << theme; }
};

// One controller over a fake shell and a fresh database.
struct Rig
{
    // Declared first so that it is destroyed last: the destructor body has already deleted the
    // database by the time this directory goes.
    TestHelpers::ScopedWorkDir dir;
    FakeAppShell shell;
    RecordingSoundEffect soundEffect;
    RecordingCloud cloud;
    RecordingArea area;
    QWidget window;
    // Read through a hook at the moment the controller asks, so a test may change it after the rig
    // is built. The same holds for device.
    bool systemDark = false;
    ProductLookState device;
    QVector<QPair<int, int>> sideBarThemes;
    int replots = 0;
    int selectionRepaints = 0;
    int pictureRefreshes = 0;
    std::unique_ptr<ThemeController> controller;

    // The ports are set on the shell and the hooks filled in before the controller is made, since
    // it receives both at construction. The hooks capture this, so the rig has to stay at one
    // address for as long as the controller lives.
    Rig()
    {
        DatabaseManager::instance()->initDatabase();
        shell.soundEffectPort = &soundEffect;
        shell.cloudPort = &cloud;
        ThemeController::Hooks hooks;
        hooks.applySideBarTheme = [this](int key, int theme) { sideBarThemes << qMakePair(key, theme); };
        hooks.replotEqPlots = [this] { ++replots; };
        hooks.repaintSelection = [this] { ++selectionRepaints; };
        hooks.reSizePixmap = [this] { ++pictureRefreshes; };
        // Hands out the address of the rig's own area, which stays owned by the rig.
        hooks.areas = [this] { return QVector<FeatureArea *> { &area }; };
        hooks.systemDark = [this] { return systemDark; };
        hooks.currentDevice = [this] { return device; };
        controller = std::make_unique<ThemeController>(shell, &window, hooks);
    }
    ~Rig()
    {
        // The controller goes first, while the shell, the window and the database it was working
        // with still exist.
        controller.reset();
        delete DatabaseManager::instance();
        // The style sheet belongs to the application, not to the rig's window, so it would
        // otherwise carry over into the next test.
        qApp->setStyleSheet(QString());
    }
    // Changes only what the currentDevice hook answers. Nothing is applied until the test calls
    // the controller.
    void connect(const QString &model)
    {
        device.modelName = model;
        device.usbDeviceCurrent = true;
    }
    QString storedSheet() const { return DatabaseManager::instance()->getCurrentQssPath(); }
};

} // namespace

// The theme switch, the product sheets' application and the bootloader probe.
class TestThemeController : public QObject
{
    Q_OBJECT

private slots:
    void productSheetIsAppliedDeferredOnlyWhenItChanges()
    {
        Rig rig;
        rig.connect(QStringLiteral("KYRAL II"));
        rig.controller->switchStylesheet(QStringLiteral("KYRAL II"), 1);
        // The sheet path is stored some time after switchStylesheet returns, so the checks below
        // wait for it. No theme was stored beforehand, and the fresh database leads to the white
        // sheet.
        QVERIFY(TestHelpers::waitUntil([&] { return rig.storedSheet().endsWith(QLatin1String("normal-white.qss")); }));
        QCOMPARE(rig.shell.toasts.first().text, QStringLiteral("切换主题中..."));
        QCOMPARE(rig.shell.lastToast(), QStringLiteral("主题应用成功"));
        QCOMPARE(GLOB_AccentGradientStart, QColor(209, 221, 233, 216));
        QCOMPARE(rig.area.looks.last().look, ProductLook::VexaKyral);
        QCOMPARE(rig.area.looks.last().deviceState, 1);
        QCOMPARE(rig.replots, 1);
        QCOMPARE(rig.selectionRepaints, 1);
        QCOMPARE(rig.pictureRefreshes, 1);
        // Bars 0 to 2 follow the light theme, while bar 3 gets 1, the dark one, whatever the
        // theme.
        QCOMPARE(rig.sideBarThemes, (QVector<QPair<int, int>> { { 0, 0 }, { 1, 0 }, { 2, 0 }, { 3, 1 } }));

        // The KYRAL sheet (the normal one) is stored: connecting again applies nothing.
        rig.shell.toasts.clear();
        rig.controller->switchStylesheet(QStringLiteral("KYRAL II"), 1);
        // Keeps the event loop running for 30 ms, so that a toast raised from a timer in that time
        // would be caught by the check below.
        QTest::qWait(30);
        QVERIFY(rig.shell.toasts.isEmpty());
    }

    void vexaZySheetIsAlwaysAppliedAgain()
    {
        Rig rig;
        rig.connect(QStringLiteral("VEXA ZY"));
        for (int round = 0; round < 2; ++round) {
            // The stored path is the same in both rounds and can't show a second application. Two
            // new toasts after this clear can.
            rig.shell.toasts.clear();
            rig.controller->switchStylesheet(QStringLiteral("VEXA ZY"), 1);
            QVERIFY(TestHelpers::waitUntil([&] { return rig.shell.toasts.size() == 2; }));
            QCOMPARE(rig.storedSheet(), QStringLiteral(":/styles/stylesheet-vexa-zy-white.qss"));
        }
        // VEXA ZY leaves the plots and the selection alone.
        QCOMPARE(rig.replots, 0);
        QCOMPARE(rig.selectionRepaints, 0);
        QCOMPARE(GLOB_AccentGradientEnd, QColor(139, 138, 140, 255));
    }

    void soundCardLookKeepsAccentsAndDarkensEveryBar()
    {
        Rig rig;
        // An arbitrary colour that stands out: finding it unchanged afterwards shows that this
        // look wrote no accent. The accent is global, so it could otherwise hold whatever an
        // earlier test left.
        GLOB_AccentGradientStart = QColor(1, 2, 3);
        rig.connect(QStringLiteral("QUARNEL Q1"));
        rig.controller->switchStylesheet(QStringLiteral("QUARNEL Q1"), 1);
        QCOMPARE(GLOB_AccentGradientStart, QColor(1, 2, 3));
        // The side bars are already themed when switchStylesheet returns; only the stored path
        // below has to be waited for.
        QCOMPARE(rig.sideBarThemes, (QVector<QPair<int, int>> { { 0, 1 }, { 1, 1 }, { 2, 1 }, { 3, 1 } }));
        QVERIFY(TestHelpers::waitUntil(
            [&] { return rig.storedSheet() == QLatin1String(":/styles/stylesheet-normal-quarnel-white.qss"); }));
    }

    void failedLoadSaysSo()
    {
        Rig rig;
        // No resource lies under this prefix, so loading any sheet from it fails.
        rig.controller->setSheetDir(QStringLiteral(":/nowhere/"));
        rig.controller->switchStylesheet(QStringLiteral("GERVA"), 1);
        QVERIFY(TestHelpers::waitUntil([&] { return rig.shell.toasts.size() == 2; }));
        QCOMPARE(rig.shell.lastToast(), QStringLiteral("主题应用失败"));
        QCOMPARE(rig.shell.toasts.last().status, Toast::Error);
        rig.shell.toasts.clear();
        // Unlike switchStylesheet, this call loads the sheet before it returns, so its failure
        // toast can be checked without waiting.
        rig.controller->applyThemeStyleSheet(1);
        QCOMPARE(rig.shell.lastToast(), QStringLiteral("主题应用失败"));
    }

    // Themes are 0 for light, 1 for dark and 2 for following the system. A sheet is applied only
    // when the effective theme changes: stored 1 with a dark system and target 2 is dark before
    // and after, so 2 is stored but nothing is loaded. Stored 0 with the same system and target 2
    // goes from light to dark and is applied.
    void themeButtons_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<bool>("systemDark");
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<int>("storedAfter");
        QTest::addColumn<bool>("applies");
        QTest::newRow("dark while dark") << 1 << false << 1 << "当前已经是深色主题" << 1 << false;
        QTest::newRow("light while light") << 0 << true << 0 << "当前已经是浅色主题" << 0 << false;
        QTest::newRow("follow while following") << 2 << true << 2 << "当前已经跟随系统主题" << 2 << false;
        QTest::newRow("follow, dark matches") << 1 << true << 2 << "当前已经跟随系统主题" << 2 << false;
        QTest::newRow("follow, light matches") << 0 << false << 2 << "当前已经跟随系统主题" << 2 << false;
        QTest::newRow("dark from light") << 0 << false << 1 << "主题应用中..." << 1 << true;
        QTest::newRow("follow a dark system from light") << 0 << true << 2 << "主题应用中..." << 2 << true;
    }

    void themeButtons()
    {
        QFETCH(int, stored);
        QFETCH(bool, systemDark);
        QFETCH(int, target);
        QFETCH(int, storedAfter);
        QFETCH(bool, applies);
        Rig rig;
        rig.systemDark = systemDark;
        // Mode 1 is the one in which an applied change resets the selection, so resets can tell
        // the applying rows from the others.
        rig.cloud.mode = 1;
        DatabaseManager::instance()->setCurrentTheme(stored);
        rig.controller->switchTheme(target);
        QTEST(rig.shell.toasts.first().text, "toast");
        QCOMPARE(DatabaseManager::instance()->getCurrentTheme(), storedAfter);
        // Both applying rows end up dark, also the one whose target is 2: the icons get the
        // resolved theme 1, not the stored value 2.
        QCOMPARE(rig.soundEffect.iconThemes, applies ? QVector<int> { 1 } : QVector<int> {});
        QCOMPARE(rig.cloud.resets, applies ? 1 : 0);
        if (applies) {
            QVERIFY(TestHelpers::waitUntil([&] { return rig.shell.toasts.size() == 2; }));
            QCOMPARE(rig.shell.lastToast(), QStringLiteral("主题应用成功"));
            QCOMPARE(rig.storedSheet(), QStringLiteral(":/styles/stylesheet-normal-black.qss"));
            QCOMPARE(rig.area.themes, QVector<int> { 1 });
        } else {
            // Gives a deferred application the chance to add a second toast. The stored path stays
            // empty because the fresh database never had one.
            QTest::qWait(10);
            QCOMPARE(rig.shell.toasts.size(), 1);
            QVERIFY(rig.storedSheet().isEmpty());
        }
    }

    void selectionIsResetOnlyInModeOne()
    {
        Rig rig;
        rig.cloud.mode = 0;
        rig.controller->switchTheme(1);
        QCOMPARE(rig.cloud.resets, 0);
    }

    void themeChangeKeepsTheProductSheetAndQuarnelWins()
    {
        Rig rig;
        // The name carries two product markers, and the QUARNEL one decides the sheet.
        rig.connect(QStringLiteral("TALVEK ZY QUARNEL"));
        rig.controller->applyThemeStyleSheet(1);
        QCOMPARE(rig.storedSheet(), QStringLiteral(":/styles/stylesheet-normal-quarnel-black.qss"));
        rig.connect(QStringLiteral("OLVA ZY DSP"));
        rig.controller->applyThemeStyleSheet(0);
        QCOMPARE(rig.storedSheet(), QStringLiteral(":/styles/stylesheet-olva-zy-dsp-white.qss"));
        // The sound card's bar stays dark.
        QCOMPARE(rig.sideBarThemes.last(), qMakePair(3, 1));
        // Each pass themes the bars in the order 0 to 3, so the entry before the last is bar 2,
        // which did follow the light theme.
        QCOMPARE(rig.sideBarThemes.at(rig.sideBarThemes.size() - 2), qMakePair(2, 0));
    }

    // What a device waiting for its image asks for: the normal sheet with no product current, the current product's
    // own while one is (already on: nothing is applied).
    void aWaitingDeviceGetsTheCurrentProductsSheet_data()
    {
        QTest::addColumn<QString>("model"); // empty: no USB product current
        QTest::addColumn<int>("theme");
        QTest::addColumn<QString>("sheet");
        QTest::newRow("no product") << QString() << 1 << ":/styles/stylesheet-normal-black.qss";
        QTest::newRow("the sound card") << "QUARNEL Q1" << 0 << ":/styles/stylesheet-normal-quarnel-white.qss";
    }
    void aWaitingDeviceGetsTheCurrentProductsSheet()
    {
        QFETCH(QString, model);
        QFETCH(int, theme);
        QFETCH(QString, sheet);
        Rig rig;
        DatabaseManager::instance()->setCurrentTheme(theme);
        // Without a product the store starts with a different sheet, so there is something to
        // replace. With one it starts with the very sheet expected, so a second application would
        // show only in the toasts.
        DatabaseManager::instance()->setCurrentQssPath(
            model.isEmpty() ? QStringLiteral(":/styles/stylesheet-normal-quarnel-black.qss") : sheet);
        if (!model.isEmpty())
            rig.connect(model);
        rig.controller->applyCurrentProductSheet();
        // Cancels the timer if the test leaves early, since its callback writes to a local
        // variable.
        QObject context;
        bool delayPassed = false;
        // When nothing is applied there is no event to wait for. This timer starts after the
        // request and runs for the same delay, so a deferred application has had its time once it
        // fires.
        QTimer::singleShot(ThemeController::SheetDelayMs, &context, [&] { delayPassed = true; });
        QVERIFY(TestHelpers::waitUntil([&] { return delayPassed; }));
        QCOMPARE(rig.storedSheet(), sheet);
        QCOMPARE(rig.shell.toasts.size(), model.isEmpty() ? 2 : 0);
    }

    void probeKeepsTickingWithoutADevice()
    {
        FakeAppShell shell;
        int asks = 0;
        UpgradeDeviceProbe probe(shell, [&] {
            ++asks;
            return QStringList();
        });
        probe.startCheckingUpgradeDevice(0, 5);
        // Three asks show that an empty answer doesn't end the polling.
        QVERIFY(TestHelpers::waitUntil([&] { return asks >= 3; }));
        QVERIFY(probe.isActive());
        QVERIFY(shell.navigations.isEmpty());
        // Another mode asks nothing.
        asks = 0;
        probe.startCheckingUpgradeDevice(1, 5);
        // At an interval of 5 ms, about six ticks would fit into this wait if the probe were still
        // asking.
        QTest::qWait(30);
        QCOMPARE(asks, 0);
    }

    // The earphone found in the bootloader is shown waiting once; gone, the upgrade state drops and the firmware area
    // lets it go, once. A probe restarted (after a failed run) with the state set and the earphone already gone lets it
    // go as well. Resumed after a run that wrote the earphone, the bootloader still found is that earphone restarting:
    // shown only once it has gone and come back; another earphone's port is a visit of its own, and one of two leaving
    // lets that one go while the other still waits.
    void probeFollowsTheSerialBootloader()
    {
        SimSerialBootloader loader;
        QVERIFY(loader.open());
        // The updater is a singleton, so this enumerator stays in place until it is taken out
        // again at the end of the test.
        FirmwareUpdater::instance().setPortEnumerator(loader.ports());
        FakeAppShell shell;
        RecordingFirmware firmware;
        shell.firmwarePort = &firmware;
        GLOB_is_dsp_ear_on_upgrade_state = false;
        int asks = 0;
        UpgradeDeviceProbe probe(shell, [&] {
            ++asks;
            return FirmwareUpdater::instance().presentBootloaderPorts();
        });
        probe.startCheckingUpgradeDevice(0, 5);
        QVERIFY(TestHelpers::waitUntil([&] { return asks >= 3; }));
        QVERIFY(shell.navigations.isEmpty());
        QCOMPARE(firmware.lefts, 0);
        loader.setPresent(true);
        QVERIFY(TestHelpers::waitUntil([&] { return !shell.navigations.isEmpty(); }));
        QVERIFY(GLOB_is_dsp_ear_on_upgrade_state.load());
        // Counting from zero again makes sure that further ticks have seen the earphone before the
        // checks that nothing was repeated.
        asks = 0;
        QVERIFY(TestHelpers::waitUntil([&] { return asks >= 3; }));
        QCOMPARE(shell.navigations.size(), 1);
        QCOMPARE(firmware.lefts, 0);

        loader.setPresent(false);
        QVERIFY(TestHelpers::waitUntil([&] { return firmware.lefts == 1; }));
        QVERIFY(!GLOB_is_dsp_ear_on_upgrade_state.load());
        asks = 0;
        QVERIFY(TestHelpers::waitUntil([&] { return asks >= 3; }));
        QCOMPARE(firmware.lefts, 1);
        QVERIFY(probe.isActive());

        // Sets by hand the state a failed run leaves behind. With the earphone gone, the restarted
        // probe has to clear the flag and report a departure although it never saw an arrival
        // itself.
        GLOB_is_dsp_ear_on_upgrade_state = true;
        probe.startCheckingUpgradeDevice(0, 5);
        QVERIFY(TestHelpers::waitUntil([&] { return firmware.lefts == 2; }));
        QVERIFY(!GLOB_is_dsp_ear_on_upgrade_state.load());
        QCOMPARE(shell.navigations.size(), 1);

        loader.setPresent(true);
        // Follows directly on setPresent, so the probe gets the port to disregard before a tick
        // can take it for a new arrival.
        probe.resumeCheckingUpgradeDevice(5, loader.portPath());
        asks = 0;
        QVERIFY(TestHelpers::waitUntil([&] { return asks >= 3; }));
        QCOMPARE(shell.navigations.size(), 1);
        QVERIFY(!GLOB_is_dsp_ear_on_upgrade_state.load());
        loader.setPresent(false);
        asks = 0;
        QVERIFY(TestHelpers::waitUntil([&] { return asks >= 3; }));
        // The restarting earphone was never shown as waiting, so its disappearance is no departure
        // and the count stays at 2.
        QCOMPARE(firmware.lefts, 2);
        loader.setPresent(true);
        QVERIFY(TestHelpers::waitUntil([&] { return shell.navigations.size() == 2; }));
        QVERIFY(GLOB_is_dsp_ear_on_upgrade_state.load());

        // Shares the first loader's port list, so the enumerator set above reports both ports.
        SimSerialBootloader other(loader.portList());
        QVERIFY(other.open());
        other.setPresent(true);
        QVERIFY(TestHelpers::waitUntil([&] { return shell.navigations.size() == 3; }));
        QCOMPARE(firmware.arrivals, 3);
        loader.setPresent(false);
        QVERIFY(TestHelpers::waitUntil([&] { return firmware.lefts == 3; }));
        // The flag stands for any waiting earphone: one has left and been counted, but the other
        // keeps it set.
        QVERIFY(GLOB_is_dsp_ear_on_upgrade_state.load());
        // Resumed after a run that wrote one earphone, another still there is a new visit.
        loader.setPresent(true);
        probe.resumeCheckingUpgradeDevice(5, loader.portPath());
        QVERIFY(TestHelpers::waitUntil([&] { return shell.navigations.size() == 4; }));
        asks = 0;
        QVERIFY(TestHelpers::waitUntil([&] { return asks >= 3; }));
        QCOMPARE(shell.navigations.size(), 4);
        GLOB_is_dsp_ear_on_upgrade_state = false;
        // The enumerator came from the local loader, so the singleton has to let go of it before
        // the loader is destroyed.
        FirmwareUpdater::instance().setPortEnumerator(nullptr);
    }

    // The device key picks the side bar and the entry selected in it. An empty key ends up at bar
    // 0, entry 5, the same place as the register dongle.
    void probeFindsAWaitingDeviceOnce_data()
    {
        QTest::addColumn<QString>("deviceKey");
        QTest::addColumn<int>("sideBar");
        QTest::addColumn<int>("index");
        QTest::newRow("register dongle") << "USB_31B2_0001" << 0 << 5;
        QTest::newRow("DSP dongle") << "USB_3302_4307" << 1 << 7;
        QTest::newRow("DAC") << "USB_2FC6_F070" << 2 << 3;
        QTest::newRow("sound card") << "USB_152A_0001" << 3 << 6;
        QTest::newRow("none") << "" << 0 << 5;
    }

    void probeFindsAWaitingDeviceOnce()
    {
        QFETCH(QString, deviceKey);
        QFETCH(int, sideBar);
        QFETCH(int, index);
        struct Device : NullDevicePagesPort
        {
            QString key;
            QString getCurrDeviceName() const override { return key; }
        } device;
        device.key = deviceKey;
        TestHelpers::ScopedWorkDir dir;
        DatabaseManager::instance()->initDatabase();
        FakeAppShell shell;
        RecordingFirmware firmware;
        shell.firmwarePort = &firmware;
        shell.devicePagesPort = &device;
        shell.theme = 1;
        std::vector<std::unique_ptr<SideBar>> bars;
        // The position in shell.sideBars is the bar's key, so the order of creation matters. The
        // vector owns the bars and the shell only gets their addresses.
        for (int key = 0; key < 4; ++key) {
            bars.push_back(std::make_unique<SideBar>());
            shell.sideBars << bars.back().get();
        }
        GLOB_is_dsp_ear_on_upgrade_state = false;
        int asks = 0;
        UpgradeDeviceProbe probe(shell, [&] {
            // The first ask finds nothing and the later ones find the same port, so the device
            // arrives while the probe is running. By the fifth ask it has been found four times.
            return ++asks >= 2 ? QStringList { QStringLiteral("/dev/ttyACM0") } : QStringList();
        });
        probe.startCheckingUpgradeDevice(0, 5);
        QVERIFY(TestHelpers::waitUntil([&] { return !shell.navigations.isEmpty(); }));
        // Found again at every tick, it is shown once.
        QVERIFY(TestHelpers::waitUntil([&] { return asks >= 5; }));
        QVERIFY(probe.isActive());
        // The page is the same for every device; only the side bar and its entry depend on the
        // key.
        QCOMPARE(shell.navigations, QVector<int> { 7 });
        QCOMPARE(bars[size_t(sideBar)]->currentIndex(), index);
        QVERIFY(GLOB_is_dsp_ear_on_upgrade_state.load());
        QCOMPARE(firmware.arrivals, 1);
        // The sheet is requested once along with the arrival, not at each tick that finds the port
        // again.
        QCOMPARE(shell.currentSheetRequests, 1);
        GLOB_is_dsp_ear_on_upgrade_state = false;
        delete DatabaseManager::instance();
    }
};

HALVORIS_TEST_CLASS(TestThemeController)
#include "tst_themecontroller.moc"
