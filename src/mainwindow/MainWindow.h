#pragma once

#include "AppShell.h"
#include "AreaRegistry.h"
#include "CFramelessWindow.h"
#include "ProductPictures.h"
#include "ShellNavigation.h"
#include "ShellTables.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMap>
#include <QStringList>
#include <functional>
#include <memory>

class ApplicationTitleBar;
class AppUpdate;
class FirstPaintQueue;
class HomePage;
class SettingsPage;
class QHBoxLayout;
class QStackedWidget;
class LazyPolish;
class QSystemTrayIcon;
class QTimer;
class ShellNotices;
class ThemeController;
class UpgradeDeviceProbe;

// The program's one window and its composition root: it creates the feature areas, builds the page
// stack from their builders, owns the side bars and navigation, the device monitor and the shared
// dialogs, and answers what the areas ask of the shell.
class MainWindow : public CFramelessWindow, public AppShell
{
    Q_OBJECT

public:
    using AreaSetup = std::function<void(AreaRegistry &registry, AppShell &shell, QWidget *window)>;

    struct Options
    {
        // The areas to create; the program's own by default.
        AreaSetup areas;
        // Where toasts and dialogs go; real ones by default.
        std::shared_ptr<ShellNotices> notices;
        // Whether the desktop shows tray icons: -1 asks the system.
        int trayAvailable = -1;
        // How often the bootloader probe asks (milliseconds).
        int upgradeProbeIntervalMs = 2000;
        // Whether the system's app theme is dark; the system's own setting by default.
        std::function<bool()> systemDark;
        // Starts a program detached; QProcess by default.
        std::function<bool(const QString &program, const QStringList &arguments)> launcher;
        // The pause between the cleanup and the relaunch.
        int restartPauseMs = 350;
        // The pause between the cleanup and the quit once the update's installer has started.
        int handOverPauseMs = 500;
        // Ends the event loop; QCoreApplication::quit by default.
        std::function<void()> quit;
        // The automatic update check, this long after the first frame; negative: none.
        int updateCheckDelayMs = 4000;
        // The program's folder (schemes live below it); the executable's by default.
        QString applicationDir;
    };

    static constexpr int PageCount = 13;
    // The builders' names by stack index, for the timing log and the placeholders.
    static const QStringList &pageBuilderNames();

    explicit MainWindow(QWidget *parent = nullptr);
    explicit MainWindow(Options options, QWidget *parent = nullptr);
    ~MainWindow() override;

    // AppShell
    void navigateTo(int code) override;
    SideBar *familySideBar(int key) const override;
    void showFamilySideBar(int key) override;
    int shownFamilySideBar() const override;
    void setUserItem(const QString &name, const QPixmap &avatar) override;
    void selectOldItem(int sideBar) override;
    int oldSelectItem() const override;
    QWidget *dialogParent() const override { return const_cast<MainWindow *>(this); }
    void toast(const QString &text, int durationMs, Toast::Status status) override;
    bool confirm(const QString &title, const QString &text) override;
    void alert(const QString &title, const QString &text) override;
    AlertboxProgressDialog *progressDialog() override { return m_progress_dialog; }
    void applyCurrentProductSheet() override;
    int effectiveTheme() const override;
    QPixmap productPicture(const QString &model) const override;
    DeviceMonitorThread *deviceMonitor() const override { return m_device_monitor; }
    void runExternalTool(ProcessWorker *worker, const QString &program, const QString &workDir) override;
    void startCheckingUpgradeDevice(int mode, int intervalMs) override;
    void stopCheckingUpgradeDevice() override;
    void resumeCheckingUpgradeDevice(int intervalMs, const QString &writtenPort) override;
    void switchStylesheet(const QString &currDeviceName, int deviceState) override;
    int languageIndex() const override;
    qint64 elapsedMs() const override { return m_elapsed_timer.elapsed(); }
    void afterFirstPaint(QObject *context, std::function<void()> work) override;
    QString applicationDir() const override
    {
        return m_applicationDir.isEmpty() ? QCoreApplication::applicationDirPath() : m_applicationDir;
    }
    DevicePagesPort &devicePages() override { return m_areas.devicePages(); }
    SoundEffectPort &soundEffect() override { return m_areas.soundEffect(); }
    SoundCardPort &soundCard() override { return m_areas.soundCard(); }
    CloudPort &cloud() override { return m_areas.cloud(); }
    FirmwarePort &firmware() override { return m_areas.firmware(); }

    // A theme button of the settings page: 0 light, 1 dark, 2 follow the system.
    void switchTheme(int target);
    ThemeController *themeController() const { return m_themes.get(); }
    UpgradeDeviceProbe *upgradeDeviceProbe() const { return m_upgradeProbe; }
    // Shows the page of a navigation code and lets its owner refresh it.
    void switchCurrDisplayWidget(int code);
    // The product picture paths by model and theme.
    const ShellTables::ProductPictureMap &productPictureMap() const { return m_pictures.map(); }
    HomePage *homePage() const { return m_home; }
    SettingsPage *settingsPage() const { return m_settings; }
    AppUpdate *appUpdate() const { return m_update; }
    // Ends this instance and starts the program again with "--restart" (a new language applies).
    void restartApplication();
    const QStringList &dsp10DeviceIds() const { return m_list_dsp10_device_ids; }
    QStackedWidget *pageStack() const { return m_stackedwidget_pages; }
    // The area whose builder made the stack page; null for the shell's own pages and the placeholders.
    FeatureArea *pageOwner(int stackIndex) const { return m_pageOwners.value(stackIndex); }
    ShellNavigation *navigation() const { return m_navigation.get(); }
    QHBoxLayout *contentLayout() const { return m_hlayout_mainui_content; }
    // Blanks the tray icon, stops the carousel, disconnects, stops and drops the device monitor and shuts the
    // areas down; a second call only blanks the icon and processes events again.
    void cleanupBeforeExit();
    // Keeps every visible popup menu of the areas at its anchor.
    void updatePopupMenuPositions();
    // Hides every popup menu of the areas.
    void hideCustomMenu() override;
    // Rescales the pictures of the visible pages.
    void reSizePixmap() override;
    // Writes the current sound effect or filter into every caption.
    void updateCurrentEffectDisplay(const QString &name, const QString &iconPath) override;
    void refreshDeviceTypeCounts() override;
    void selectSideBarItem(int key, int index) override;
    QPixmap currentProductPicture() const override { return m_currentProductPicture; }
    void showHomeProductPicture(const QPixmap &picture) override;
    void showHomeEqThumbnail(bool thumbnail) override;
    void showHomeEqCurve(const QVector<double> &xs, const QVector<double> &ys) override;
    void selectHomeFilter(int row) override;
    void setTrayToolTip(const QString &text) override;
    QSystemTrayIcon *trayIcon() const { return m_system_tray_icon; }
    bool windowMaximizedRecorded() const { return m_window_maximized; }
    QByteArray windowGeometryRecorded() const { return m_window_geometry; }

public slots:
    void showPanel();
    void hideToTray();
    void showInCenterWindow();
    // The tray's exit entry, and the desktop ending the program: every later close request is accepted and the
    // event loop ends; the pending work is saved as the window goes.
    void quitRequested();

signals:
    // The page of a navigation code became current.
    void displayWidgetSwitched(int code);

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void initData();
    void linkUsbAudioDriver();
    void createMainUI();
    void buildPages();
    void wireTitleBar();
    void createDeviceMonitor();
    void trackWindowGeometry();
    void createTrayIcon();
    void createThemeController(std::function<bool()> systemDark);
    QVector<FeatureArea::PopupMenu> popupMenus() const;

    AreaRegistry m_areas;
    std::shared_ptr<ShellNotices> m_notices;
    QElapsedTimer m_elapsed_timer;

    QWidget *m_widget_app_central = nullptr;
    ApplicationTitleBar *m_app_titlebar = nullptr;
    QHBoxLayout *m_hlayout_mainui_content = nullptr;
    QStackedWidget *m_stackedwidget_pages = nullptr;
    LazyPolish *m_lazyPolish = nullptr;
    // Stack index -> the area whose builder made the page (none for the shell's own and the placeholders).
    QMap<int, FeatureArea *> m_pageOwners;
    std::unique_ptr<ShellNavigation> m_navigation;

    ProductPictures m_pictures;
    QPixmap m_currentProductPicture;
    HomePage *m_home = nullptr;
    SettingsPage *m_settings = nullptr;
    AppUpdate *m_update = nullptr;
    std::function<bool(const QString &, const QStringList &)> m_launcher;
    int m_restartPauseMs = 350;
    std::function<void()> m_quit;
    ShellNavigation::IconMap m_map_sidebar_icons;
    QStringList m_list_dsp10_device_ids;

    bool m_window_maximized = false;
    QByteArray m_window_geometry;
    QTimer *m_timer_window_state = nullptr;
    DeviceMonitorThread *m_device_monitor = nullptr;
    AlertboxProgressDialog *m_progress_dialog = nullptr;
    AlertboxProgressDialog *m_progress_dialog_app_update = nullptr;
    QSystemTrayIcon *m_system_tray_icon = nullptr;
    bool m_trayAvailable = false;
    QString m_applicationDir;
    FirstPaintQueue *m_firstPaint = nullptr;
    bool m_is_first_show = true;
    bool m_is_quit_requested = false;
    bool m_areasShutDown = false;
    std::unique_ptr<ThemeController> m_themes;
    UpgradeDeviceProbe *m_upgradeProbe = nullptr;
};
