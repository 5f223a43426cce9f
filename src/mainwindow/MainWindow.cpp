/*
 * Puts the main window together and then acts as the shell its feature areas call into. The
 * constructor registers the areas, builds the page stack and the navigation, and starts the areas
 * before the device monitor. After that a sidebar choice arrives as a code, which is turned into a
 * stack page whose owning area is told that it shows. Many other methods hand a request on to the
 * home page, the navigation, the theme controller or the notices. The current device is read from
 * the shared GLOB_CurrConnDeviceInfo, which may be null.
 */
#include "MainWindow.h"

#include "AlertboxProgressDialog.h"
#include "AppUpdate.h"
#include "ApplicationTitleBar.h"
#include "DatabaseManager.h"
#include "DesktopEndRequests.h"
#include "EqCurveUtils.h"
#include "FeatureAreas.h"
#include "FirstPaintQueue.h"
#include "Globals.h"
#include "HomePage.h"
#include "LayoutUtils.h"
#include "LazyPolish.h"
#include "Monitor/DeviceInfo.h"
#include "Monitor/DeviceMonitorThread.h"
#include "Monitor/UsbDeviceInfo.h"
#include "PageStack.h"
#include "ProcessWorker.h"
#include "RegeditLastKey.h"
#include "SettingsPage.h"
#include "ShellNotices.h"
#include "SideBar.h"
#include "TUsbAudioApiDll.h"
#include "TUsbAudioCustomIni.h"
#include "ThemeController.h"
#include "UiHooks.h"
#include "UpgradeDeviceProbe.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocalServer>
#include <QMetaType>
#include <QProcess>
#include <QSettings>
#include <QStackedWidget>
#include <QSystemTrayIcon>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <qcustomplot.h>

namespace {

const char *const GLOB_Separator = "------------------------------------------";

void logSeparator()
{
    qDebug().noquote() << GLOB_Separator;
}

} // namespace

// A name's position is its page's index in the stack, so the order here has to match the stack
// indexes in the areas' PageBuilders. buildPages looks up a name for each index below PageCount,
// so the list must not be shorter than that.
const QStringList &MainWindow::pageBuilderNames()
{
    static const QStringList names {
        QStringLiteral("createHomePage"),
        QStringLiteral("createTypecDevicePage"),
        QStringLiteral("createTWSDevicePage"),
        QStringLiteral("createSoundEffectPage"),
        QStringLiteral("createGameSoundEffectPage"),
        QStringLiteral("createTacticalAwarenessPage"),
        QStringLiteral("createVirtualSurroundChannelPage"),
        QStringLiteral("createSettingsPage"),
        QStringLiteral("createFirmwareUpgradePage"),
        QStringLiteral("createSoundCardDevicePage"),
        QStringLiteral("createSoundCardInputPage"),
        QStringLiteral("createSoundCardMixerPage"),
        QStringLiteral("createSoundCardOutputPage"),
    };
    return names;
}

MainWindow::MainWindow(QWidget *parent)
    : MainWindow(Options(), parent)
{
}

// The steps depend on each other: the areas are registered before their pages are asked for, and
// the theme controller exists before createMainUI asks for the theme. A trayAvailable below 0 asks
// the system, 0 means no tray, and a larger value means there is one.
MainWindow::MainWindow(Options options, QWidget *parent)
    : CFramelessWindow(parent)
    , m_notices(options.notices ? options.notices : std::make_shared<ShellNotices>())
    , m_trayAvailable(options.trayAvailable < 0 ? QSystemTrayIcon::isSystemTrayAvailable() : options.trayAvailable != 0)
    , m_applicationDir(options.applicationDir)
    , m_firstPaint(new FirstPaintQueue(this))
{
    // The home page is the shell's own; it comes first, as its page and menus do.
    m_home = m_areas.add(std::make_unique<HomePage>(*this));
    m_settings = m_areas.add(std::make_unique<SettingsPage>(*this, this));
    connect(m_settings, &SettingsPage::restartRequested, this, &MainWindow::restartApplication);
    connect(m_settings, &SettingsPage::themeChosen, this, &MainWindow::switchTheme);
    m_launcher = options.launcher ? options.launcher : [](const QString &program, const QStringList &arguments) {
        return QProcess::startDetached(program, arguments);
    };
    m_restartPauseMs = options.restartPauseMs;
    m_quit = options.quit ? options.quit : [] { QCoreApplication::quit(); };
    // Ended by the desktop, the program closes as from the tray: what is pending is saved, devices are let go.
    connect(new DesktopEndRequests(this), &DesktopEndRequests::endRequested, this, &MainWindow::quitRequested);
    AppUpdate::Hooks updateHooks;
    updateHooks.ask = [this](const QString &title, const QString &text, const QString &cancel, const QString &confirm) {
        return m_notices->ask(this, title, text, cancel, confirm);
    };
    updateHooks.startInstaller = [this](const QString &program) { return m_launcher(program, QStringList()); };
    updateHooks.quit = [this, pauseMs = options.handOverPauseMs] {
        cleanupBeforeExit();
        QThread::msleep(ulong(pauseMs));
        m_quit();
    };
    m_update = new AppUpdate(*this, std::move(updateHooks), this);
    // The dialog is created further down; the lambda reads the member at the click and so gets the
    // finished dialog, not the pointer's value at this point.
    connect(m_settings, &SettingsPage::checkVersionRequested, this,
            [this] { m_update->checkVersionClicked(m_settings->checkVersionButton(), m_progress_dialog_app_update); });
    (options.areas ? options.areas : AreaSetup(registerFeatureAreas))(m_areas, *this, this);
    // An empty name means that no port is left without an area. Otherwise qFatal ends the program
    // here, before later steps call ports such as cloud().
    if (const char *port = m_areas.unansweredPort(); *port)
        qFatal("the window's set-up left %s without an area", port);
    for (const auto &area : m_areas.areas())
        area->initState();

    initData();
    createThemeController(options.systemDark ? options.systemDark : std::function<bool()>([] { return isSystemDarkTheme(); }));
    setMinimumSize(1707, 960);
    createMainUI();

    setCentralWidget(m_widget_app_central);
    // paintEvent covers the window, and the central widget covers that: Qt's own background fills under them
    // would only be painted over, on every repaint of any part of the window.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setResizeBorderWidth(8);
    setTitleBarWidget(m_app_titlebar);
    addCaptionWidget(m_app_titlebar->logoLabel());
    addCaptionWidget(m_app_titlebar->titleLabel());
    wireTitleBar();
    m_upgradeProbe = new UpgradeDeviceProbe(*this, [this] { return firmware().bootloaderPorts(); }, this);
    startCheckingUpgradeDevice(0, options.upgradeProbeIntervalMs);

    // A single-shot timer started again while it runs begins its 100 ms anew, so starts in quick
    // succession end in one trackWindowGeometry call.
    m_timer_window_state = new QTimer(this);
    m_timer_window_state->setSingleShot(true);
    m_timer_window_state->setInterval(100);
    connect(m_timer_window_state, &QTimer::timeout, this, &MainWindow::trackWindowGeometry);

    qDebug() << "createMainUI use time elapsed (ms):" << m_elapsed_timer.elapsed();
    logSeparator();

    // Queued signals between threads copy their arguments through the metatype system, which has
    // to know each type by name. So the types are registered before the monitor is created and
    // started.
    if (QMetaType::type("QVector<quint8>") == QMetaType::UnknownType)
        qRegisterMetaType<QVector<quint8>>("QVector<quint8>");
    qRegisterMetaType<DeviceInfo>("DeviceInfo");
    qRegisterMetaType<TUsbAudioASIOInstanceInfo>("TUsbAudioASIOInstanceInfo");

    createDeviceMonitor();
    m_progress_dialog = new AlertboxProgressDialog(this);
    m_progress_dialog_app_update = new AlertboxProgressDialog(this);

    // The areas connect the monitor in start(), so that its first scan already reaches them.
    for (const auto &area : m_areas.areas())
        area->start();
    m_device_monitor->startMonitoring();
    qDebug() << "connect signals use time elapsed (ms):" << m_elapsed_timer.elapsed();
    logSeparator();
    // Counted from the first frame: the check's request sets up TLS, which that frame does not need.
    if (const int delayMs = options.updateCheckDelayMs; delayMs >= 0) {
        // A negative delay leaves the check out. With 3000, the first frame starts the timer and
        // the check runs three seconds later. The window is the timer's context, so a check still
        // pending when the window is destroyed does not run.
        afterFirstPaint(this, [this, delayMs] {
            QTimer::singleShot(delayMs, this, [this] { m_update->checkUpdateSoftVersion(m_progress_dialog); });
        });
    }
    // A stored login whose token has not expired resumes without asking the cloud.
    cloud().queryCurrUserLogin();
    qDebug() << "startCheckingUpgradeDevice & checkUpdateSoftVersion & queryCurrUserLogin"
             << "use time elapsed (ms):" << m_elapsed_timer.elapsed();
    logSeparator();
}

MainWindow::~MainWindow()
{
    // A restart or a hand-over to an installer has already called this by the time the window
    // goes, so cleanupBeforeExit has to bear a second call.
    cleanupBeforeExit();
    // Areas and the bars outside the layout go while the pages they point into still exist.
    m_areas.clear();
    m_navigation.reset();
}

void MainWindow::initData()
{
    linkUsbAudioDriver();
    GLOB_DevicePixelRatio = devicePixelRatioF();

    m_widget_app_central = new QWidget(this);
    m_widget_app_central->setContentsMargins(0, 0, 0, 0);
    m_widget_app_central->setObjectName(QStringLiteral("widget_app_central"));
    m_app_titlebar = new ApplicationTitleBar;
    m_app_titlebar->setContentsMargins(0, 0, 0, 0);
    m_app_titlebar->setObjectName(QStringLiteral("app_label_sound_settings_titlebar"));

    // A null pointer stands for no current device; reSizePixmap and the theme controller's
    // currentDevice hook test for it.
    GLOB_CurrConnDeviceInfo = QSharedPointer<UsbDeviceInfo>();
    m_list_dsp10_device_ids = ShellTables::dsp10DeviceIds();
    // The times in the log count from here. The timer has to run before buildPages, which takes
    // the difference of two readings for each page.
    m_elapsed_timer.start();
    m_map_sidebar_icons = ShellNavigation::sideBarIcons();
}

// Nothing here stops the start: a failed load of the file or of the driver library is logged and
// the window comes up all the same. The GUID passed to LoadByGUID is the one read through
// QSettings; the one from GLOB_DriverIni goes to the log.
void MainWindow::linkUsbAudioDriver()
{
    const QString iniPath = TUsbAudioCustomIni::defaultPath(QCoreApplication::applicationDirPath());
    const SI_Error loaded = GLOB_DriverIni.LoadFile(QFile::encodeName(iniPath).constData());
    if (loaded < 0)
        qDebug().noquote() << QStringLiteral("LoadFile(%1) result").arg(iniPath) << loaded;
    const QString guid
        = QString::fromUtf8(GLOB_DriverIni.GetValue("DriverInterface", "InterfaceGUID", "default"));
    qDebug().noquote() << QStringLiteral("GetValue(%1)").arg(guid);

    QSettings settings(iniPath, QSettings::IniFormat);
    const QString settingsGuid = settings.value(QStringLiteral("DriverInterface/InterfaceGUID")).toString();
    const TUsbAudioStatus status = GLOB_TUsbAudioApiDll.LoadByGUID(settingsGuid, true, 5, 16);
    qDebug().noquote() << QStringLiteral("LoadByGUID(%1) result").arg(settingsGuid) << quint32(status);
}

void MainWindow::createMainUI()
{
    auto *vlayout = new QVBoxLayout(m_widget_app_central);
    vlayout->setContentsMargins(0, 0, 0, 0);
    m_hlayout_mainui_content = new QHBoxLayout;
    m_hlayout_mainui_content->setContentsMargins(0, 0, 0, 0);
    m_stackedwidget_pages = new PageStack;
    m_stackedwidget_pages->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    createTrayIcon();
    // The filter has to be in place before the first page is built, or polish events sent during
    // the build would go through. pagesBuilt() has to follow the last page, since it marks the
    // pages it finds in the stack, except the current one, as unseen.
    m_lazyPolish = new LazyPolish(m_stackedwidget_pages, this);
    buildPages();
    m_lazyPolish->pagesBuilt();

    m_navigation = std::make_unique<ShellNavigation>(*this, this, m_map_sidebar_icons);
    m_navigation->build(effectiveTheme());
    // The sidebar takes position 0 and the page stack position 1; showFamilySideBar and
    // shownFamilySideBar rely on the sidebar being at 0.
    m_hlayout_mainui_content->addWidget(m_navigation->familySideBar(0));
    m_hlayout_mainui_content->addWidget(m_stackedwidget_pages);
    vlayout->addWidget(m_app_titlebar);
    vlayout->addLayout(m_hlayout_mainui_content);
    vlayout->setSpacing(0);

    connect(m_navigation.get(), &ShellNavigation::codeChosen, this, [this](int code) {
        switchCurrDisplayWidget(code);
        reSizePixmap();
    });
    m_navigation->connectHandlers();
}

// Gathers the areas' builders by stack index, then fills the stack from 0 to PageCount - 1. Each
// index gets a widget, built or empty, so that page numbers and places in the stack agree. A
// builder with an index outside that range is not called.
void MainWindow::buildPages()
{
    QMap<int, QPair<FeatureArea *, FeatureArea::PageBuilder>> builders;
    for (const auto &area : m_areas.areas()) {
        for (const FeatureArea::PageBuilder &builder : area->pageBuilders()) {
            // The first area to claim an index keeps it: if two areas name page 3, the one
            // registered earlier builds it and the later one causes a warning.
            if (builders.contains(builder.stackIndex))
                qWarning() << "page" << builder.stackIndex << "already built by" << builders.value(builder.stackIndex).second.name;
            else
                builders.insert(builder.stackIndex, qMakePair(area.get(), builder));
        }
    }
    for (int index = 0; index < PageCount; ++index) {
        const QString name = pageBuilderNames().at(index);
        const qint64 start = m_elapsed_timer.elapsed();
        logSeparator();
        QWidget *page = nullptr;
        const auto found = builders.constFind(index);
        // An entry may carry no build function, and a build function may return null; both end in
        // the empty page below, with no owner recorded.
        if (found != builders.cend() && found->second.build) {
            page = found->second.build();
            if (page)
                m_pageOwners.insert(index, found->first);
        }
        if (!page) {
            // Until its area provides it, the page is an empty one named after its builder.
            page = new QWidget;
            page->setObjectName(name);
        }
        m_stackedwidget_pages->addWidget(page);
        qDebug().noquote() << name << "use time elapsed (ms):" << m_elapsed_timer.elapsed() - start;
        logSeparator();
    }
}

void MainWindow::wireTitleBar()
{
    connect(m_app_titlebar, &ApplicationTitleBar::minimizeClicked, this, &MainWindow::showMinimized);
    const auto toggleMaximized = [this] {
        if (isMaximized())
            showNormal();
        else
            showMaximized();
    };
    connect(m_app_titlebar, &ApplicationTitleBar::maximizeClicked, this, toggleMaximized);
    connect(m_app_titlebar, &ApplicationTitleBar::restoreClicked, this, toggleMaximized);
    connect(m_app_titlebar, &ApplicationTitleBar::closeClicked, this, &MainWindow::close);
}

void MainWindow::createDeviceMonitor()
{
    m_device_monitor = new DeviceMonitorThread(this);
}

// Code 1 has no fixed page: it leads to the device page of the current product. A result outside
// the stack, such as -1, or 13 with thirteen pages, returns before anything changes: no page
// switch, no pageShown, no signal.
void MainWindow::switchCurrDisplayWidget(int code)
{
    const int devicePage = code == 1 ? devicePages().devicePageForCurrentProduct() : 1;
    const int page = NavigationRules::stackPageForCode(code, devicePage);
    if (page < 0 || page >= m_stackedwidget_pages->count())
        return;
    m_stackedwidget_pages->setCurrentIndex(page);
    // A page left empty by buildPages has no owner, and value() then gives null. An owner is told
    // even when its page was already the current one.
    if (FeatureArea *owner = m_pageOwners.value(page))
        owner->pageShown(code);
    emit displayWidgetSwitched(code);
}

void MainWindow::reSizePixmap()
{
    // The current model's picture in the current theme; a product the table does not know keeps the picture
    // the device pages chose for it.
    const QVector<int> counts = devicePages().deviceTypeCounts();
    // One count above 0 is enough: 0, 0, 1, 0 counts as listed, four zeros do not.
    const bool listed = std::any_of(counts.cbegin(), counts.cend(), [](int count) { return count > 0; });
    const QSharedPointer<UsbDeviceInfo> device = GLOB_CurrConnDeviceInfo;
    if (listed && device) {
        const QString path = m_pictures.path(device->modelName, effectiveTheme());
        if (!path.isEmpty()) {
            devicePages().setCurrentProductPicture(path);
            m_currentProductPicture = m_pictures.pixmap(path);
        }
    }
    for (const auto &area : m_areas.areas())
        area->refreshPictures();
}

void MainWindow::showHomeProductPicture(const QPixmap &picture)
{
    m_currentProductPicture = picture;
    m_home->showProductPicture(picture);
}

void MainWindow::showHomeEqThumbnail(bool thumbnail)
{
    m_home->showEqThumbnail(thumbnail);
}

void MainWindow::showHomeEqCurve(const QVector<double> &xs, const QVector<double> &ys)
{
    m_home->showEqCurve(xs, ys);
}

void MainWindow::selectHomeFilter(int row)
{
    m_home->selectFilterRow(row);
}

void MainWindow::setTrayToolTip(const QString &text)
{
    m_system_tray_icon->setToolTip(text);
}

void MainWindow::refreshDeviceTypeCounts()
{
    m_home->setDeviceTypeCounts(devicePages().deviceTypeCounts());
}

void MainWindow::selectSideBarItem(int key, int index)
{
    m_navigation->select(m_navigation->familySideBar(key), index);
}

void MainWindow::updateCurrentEffectDisplay(const QString &name, const QString &iconPath)
{
    for (const auto &area : m_areas.areas())
        area->updateCurrentEffectDisplay(name, iconPath);
}

// The order matters: cleanup and the pause come first, then the listening name is freed, and the
// new process starts after that. Started sooner, it would find the name still taken.
void MainWindow::restartApplication()
{
    cleanupBeforeExit();
    QThread::msleep(m_restartPauseMs);
    // The new instance listens under the same name.
    if (GLOB_SingleInstanceServer) {
        // Taken before close(), which clears the name. Closing and removing come before the
        // delete, because the name may lead through a folder descriptor that the server's
        // InstanceAddress child closes when it is destroyed.
        const QString name = GLOB_SingleInstanceServer->fullServerName();
        GLOB_SingleInstanceServer->close();
        QLocalServer::removeServer(name);
        delete GLOB_SingleInstanceServer;
        GLOB_SingleInstanceServer = nullptr;
    }
    // By now the cleanup has run and the server is gone, so this instance quits whether or not the
    // launch succeeded; a failure is logged.
    if (!m_launcher(QCoreApplication::applicationFilePath(), { QStringLiteral("--restart") }))
        qCritical() << "restartApplication: the program did not start again";
    m_quit();
}

void MainWindow::selectOldItem(int sideBar)
{
    m_navigation->selectOldItem(sideBar);
}

int MainWindow::oldSelectItem() const
{
    return m_navigation->oldSelectItem();
}

void MainWindow::navigateTo(int code)
{
    m_navigation->navigateTo(code);
}

SideBar *MainWindow::familySideBar(int key) const
{
    return m_navigation ? m_navigation->familySideBar(key) : nullptr;
}

void MainWindow::showFamilySideBar(int key)
{
    SideBar *bar = familySideBar(key);
    // A bar already at position 0 is left alone, so asking again for the shown bar has no effect.
    // A key without a bar changes nothing either.
    if (!bar || m_hlayout_mainui_content->indexOf(bar) == 0)
        return;
    replaceWidgetAt(m_hlayout_mainui_content, 0, bar, false);
    bar->show();
}

int MainWindow::shownFamilySideBar() const
{
    QLayoutItem *item = m_hlayout_mainui_content ? m_hlayout_mainui_content->itemAt(0) : nullptr;
    QWidget *shown = item ? item->widget() : nullptr;
    // The keys run from 0 to 3. With the bar of key 2 at position 0 the result is 2; without a
    // layout, or with some other widget there, it is -1. A missing bar cannot match, as shown is
    // not null inside the loop.
    for (int key = 0; shown && key < 4; ++key) {
        if (familySideBar(key) == shown)
            return key;
    }
    return -1;
}

void MainWindow::setUserItem(const QString &name, const QPixmap &avatar)
{
    m_navigation->setUserItem(name, avatar);
}

void MainWindow::toast(const QString &text, int durationMs, Toast::Status status)
{
    m_notices->toast(text, durationMs, status);
}

bool MainWindow::confirm(const QString &title, const QString &text)
{
    return m_notices->confirm(this, title, text);
}

void MainWindow::alert(const QString &title, const QString &text)
{
    m_notices->alert(this, title, text);
}

void MainWindow::applyCurrentProductSheet()
{
    m_themes->applyCurrentProductSheet();
}

void MainWindow::afterFirstPaint(QObject *context, std::function<void()> work)
{
    m_firstPaint->add(context, std::move(work));
}

// Valid once createThemeController has run. The areas' initState comes earlier, when there is no
// theme controller to ask.
int MainWindow::effectiveTheme() const
{
    return m_themes->effectiveTheme();
}

QPixmap MainWindow::productPicture(const QString &model) const
{
    return m_pictures.pixmap(m_pictures.path(model, effectiveTheme()));
}

// Called from another thread, this posts itself to the window's thread and returns before the tool
// has started. The worker travels as a plain pointer, so it has to live until the posted call
// runs. Device toasts stay off and monitoring stays paused until the run ends.
void MainWindow::runExternalTool(ProcessWorker *worker, const QString &program, const QString &workDir)
{
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(
            this, [this, worker, program, workDir] { runExternalTool(worker, program, workDir); },
            Qt::QueuedConnection);
        return;
    }
    if (!worker || !m_device_monitor)
        return;
    GLOB_ShowDeviceToast = false;
    m_device_monitor->setMonitoringPaused(true);

    // The end comes once per run: when the tool finishes, when it never starts, or when its thread ends.
    auto ended = std::make_shared<bool>(false);
    // The connections below hold copies of this lambda and share the flag. When processFinished is
    // followed by the end of the worker's thread, the second call returns at the first test and
    // cannot resume a monitor that a later run has paused.
    const auto end = [this, ended] {
        if (*ended)
            return;
        *ended = true;
        if (m_device_monitor)
            m_device_monitor->setMonitoringPaused(false);
        GLOB_ShowDeviceToast = true;
    };
    connect(worker, &ProcessWorker::processFinished, this, end);
    // QProcess sends no finished signal after FailedToStart, so that error has to end the run
    // itself. Other errors do not: after a crash, for one, finished still follows.
    connect(worker, &ProcessWorker::processError, this, [end](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            end();
    });
    // A worker living in the window's own thread is left out: that thread does not end with the
    // tool.
    if (worker->thread() != thread())
        connect(worker->thread(), &QThread::finished, this, end);
    // Comes after the connections, since a failure to start may be reported while startProcess is
    // still running.
    worker->startProcess(program, QStringList(), workDir);
    refreshRegeditLastKey();
}

int MainWindow::languageIndex() const
{
    return GLOB_CurrLanguage;
}

// The hooks are stored here and run later. Some reach into m_navigation and m_stackedwidget_pages,
// which createMainUI makes afterwards, so the controller must not call those before then.
void MainWindow::createThemeController(std::function<bool()> systemDark)
{
    ThemeController::Hooks hooks;
    hooks.applySideBarTheme = [this](int key, int theme) {
        if (SideBar *bar = m_navigation->familySideBar(key))
            m_navigation->applySideBarTheme(bar, theme, key);
    };
    hooks.replotEqPlots = [this] {
        // The home preview, the DAC page's and the sound-effect page's plots, wherever they are.
        const QList<QCustomPlot *> plots = m_stackedwidget_pages->findChildren<QCustomPlot *>();
        // rpQueuedRefresh redraws the plot's buffer at once but leaves the widget's repaint to the
        // event loop, where several requests can merge.
        for (QCustomPlot *plot : plots)
            plot->replot(QCustomPlot::rpQueuedRefresh);
    };
    hooks.repaintSelection = [this] { soundEffect().resetAllCardGradients(); };
    hooks.reSizePixmap = [this] { reSizePixmap(); };
    hooks.areas = [this] {
        QVector<FeatureArea *> areas;
        for (const auto &area : m_areas.areas())
            areas << area.get();
        return areas;
    };
    hooks.systemDark = std::move(systemDark);
    // Gives a snapshot by value; without a device the fields keep the defaults of
    // ProductLookState.
    hooks.currentDevice = [] {
        ProductLookState state;
        if (const QSharedPointer<UsbDeviceInfo> device = GLOB_CurrConnDeviceInfo) {
            state.usbDeviceCurrent = true;
            state.modelName = device->modelName;
            state.vendorId = device->vendorId;
            state.productId = device->productId;
        }
        return state;
    };
    m_themes = std::make_unique<ThemeController>(*this, this, std::move(hooks));
}

void MainWindow::switchStylesheet(const QString &currDeviceName, int deviceState)
{
    m_themes->switchStylesheet(currDeviceName, deviceState);
}

void MainWindow::switchTheme(int target)
{
    m_themes->switchTheme(target);
}

void MainWindow::startCheckingUpgradeDevice(int mode, int intervalMs)
{
    m_upgradeProbe->startCheckingUpgradeDevice(mode, intervalMs);
}

void MainWindow::stopCheckingUpgradeDevice()
{
    // Without a probe there is nothing to stop, so the call has no effect. Starting and resuming
    // need the probe that the constructor makes after the pages.
    if (m_upgradeProbe)
        m_upgradeProbe->stop();
}

void MainWindow::resumeCheckingUpgradeDevice(int intervalMs, const QString &writtenPort)
{
    m_upgradeProbe->resumeCheckingUpgradeDevice(intervalMs, writtenPort);
}
