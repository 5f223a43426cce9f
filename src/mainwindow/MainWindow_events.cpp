// The main window as a desktop window: geometry memory, tray, popup placement and shutdown.
#include "MainWindow.h"

#include "ApplicationTitleBar.h"
#include "CustomMenu.h"
#include "DatabaseManager.h"
#include "EqCurveUtils.h"
#include "IconCache.h"
#include "Monitor/DeviceMonitorThread.h"
#include "PopupPlacement.h"
#include "StoreNotice.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDebug>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>

// Records the window's size and position as they change, so that a window hidden to the tray or
// minimised comes back where it was. Show, move and hide events and trackWindowGeometry fill
// m_window_maximized and m_window_geometry, and showPanel reads them. A close request either hides
// the window or is accepted, depending on the stored preference and on m_is_quit_requested. Popup
// menus are gathered from the areas on each use and moved along with the window. cleanupBeforeExit
// takes things down in a fixed order: device monitor first, then the areas, then the kept
// settings.
void MainWindow::changeEvent(QEvent *event)
{
    CFramelessWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) {
        m_app_titlebar->setMaximized(isMaximized());
        m_timer_window_state->start();
    }
}

void MainWindow::showEvent(QShowEvent *event)
{
    CFramelessWindow::showEvent(event);
    // Only the first show centres the window; later ones, such as a return from the tray, keep the
    // position showPanel restores.
    if (!m_is_first_show)
        return;
    showInCenterWindow();
    m_is_first_show = false;
    m_window_maximized = isMaximized();
    // Taken after centring and without a maximised check, so a geometry is on record even if the
    // window first opens maximised.
    m_window_geometry = saveGeometry();
    // Once the window is on screen: settings chosen in this run will not be kept.
    if (!DatabaseManager::instance()->isUsable())
        QTimer::singleShot(0, this, [this] { alert(StoreNotice::title(), StoreNotice::text()); });
}

void MainWindow::moveEvent(QMoveEvent *event)
{
    CFramelessWindow::moveEvent(event);
    updatePopupMenuPositions();
    // A move while maximised, minimised or hidden must not overwrite the last normal geometry.
    if (!isMaximized() && !isMinimized() && isVisible()) {
        m_window_maximized = false;
        m_window_geometry = saveGeometry();
    }
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    CFramelessWindow::resizeEvent(event);
    reSizePixmap();
    updatePopupMenuPositions();
    update();
}

void MainWindow::paintEvent(QPaintEvent *event)
{
    CFramelessWindow::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Filled, not drawn: an antialiased drawRect traces the whole window's outline on every repaint, however
    // small; the window's pixel-aligned rectangle comes out the same either way.
    painter.fillRect(rect(), QColor(QStringLiteral("#FFFFFF")));
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    qDebug() << "closeEvent fired, maximized =" << isMaximized();
    if (m_is_quit_requested) {
        event->accept();
        return;
    }
    const int action = DatabaseManager::instance()->getCloseActionPreference();
    qDebug() << "closeEvent fired, getCloseActionPreference =" << action;
    // 0 keeps the program running in the tray; any other value lets the window close.
    if (action == 0) {
        event->ignore();
        hideToTray();
        return;
    }
    event->accept();
}

void MainWindow::quitRequested()
{
    // Set before m_quit, since quitting can send this window a close event, which a preference of
    // 0 would otherwise turn into hiding.
    m_is_quit_requested = true;
    m_quit();
}

void MainWindow::trackWindowGeometry()
{
    if (!isVisible() || isMinimized())
        return;
    m_window_maximized = isMaximized();
    // While maximised, the geometry from before is kept and only the flag changes.
    if (!m_window_maximized)
        m_window_geometry = saveGeometry();
}

void MainWindow::hideToTray()
{
    m_window_maximized = isMaximized();
    if (!m_window_maximized)
        m_window_geometry = saveGeometry();
    // Without a tray a hidden window could not be brought back: it is minimised instead.
    if (m_trayAvailable)
        hide();
    else
        showMinimized();
}

void MainWindow::showPanel()
{
    // Clears just the minimised bit, so a maximised state survives.
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    if (m_window_maximized) {
        if (!m_window_geometry.isEmpty()) {
            restoreGeometry(m_window_geometry);
        } else {
            // Runs on a later pass of the event loop. The resize event carries the same old and
            // new size, so the pictures and popups are refreshed even if the size did not change.
            QTimer::singleShot(0, this, [this] {
                showMaximized();
                QResizeEvent resize(size(), size());
                QCoreApplication::sendEvent(this, &resize);
                updateGeometry();
            });
        }
    } else if (!m_window_geometry.isEmpty()) {
        restoreGeometry(m_window_geometry);
    }
    raise();
    activateWindow();
    m_timer_window_state->start();
}

void MainWindow::showInCenterWindow()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    // On a 1920x1080 screen at (0, 0), a 1200x800 window lands at (360, 140). The area's own x and
    // y matter when the screen does not start at the origin.
    move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
}

void MainWindow::createTrayIcon()
{
    m_system_tray_icon = new QSystemTrayIcon(this);
    m_system_tray_icon->setIcon(
        IconCache::icon(isSystemDarkTheme() ? QStringLiteral(":/icons/halvoris_res_logo/halvoris_exe_logo_white.png")
                                            : QStringLiteral(":/icons/halvoris_res_logo/halvoris_exe_logo_black.png")));
    m_system_tray_icon->setToolTip(QStringLiteral("Halvoris"));
    auto *menu = new QMenu(this);
    connect(menu->addAction(tr("显示面板")), &QAction::triggered, this, &MainWindow::showPanel);
    connect(menu->addAction(tr("退出")), &QAction::triggered, this, &MainWindow::quitRequested);
    m_system_tray_icon->setContextMenu(menu);
    if (m_trayAvailable)
        m_system_tray_icon->setVisible(true);
    // Only a plain click opens the panel; other activation reasons are ignored here.
    connect(m_system_tray_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            showPanel();
    });
}

// Entries may hold a null menu or anchor, so callers check before use.
QVector<FeatureArea::PopupMenu> MainWindow::popupMenus() const
{
    QVector<FeatureArea::PopupMenu> menus;
    for (const auto &area : m_areas.areas())
        menus += area->popupMenus();
    return menus;
}

void MainWindow::updatePopupMenuPositions()
{
    for (const FeatureArea::PopupMenu &popup : popupMenus()) {
        // HideOnly menus are never moved, but hideCustomMenu still hides them.
        if (!popup.menu || !popup.anchor || !popup.menu->isVisible()
            || popup.placement == FeatureArea::PopupMenu::HideOnly)
            continue;
        if (popup.placement == FeatureArea::PopupMenu::AboveFitted) {
            // The popup adds 24 px around its list, so it ends up as wide as the anchor.
            if (auto *menu = qobject_cast<CustomMenu *>(popup.menu)) {
                // An anchor 300 px wide gives a list of 276. The width is set before the placement
                // below, which reads the menu's final size.
                menu->setMenuWidth(popup.anchor->width() - 24);
                menu->adjustSize();
                menu->repaint();
            }
        }
        // Global coordinates change whenever the window moves, hence the calls from both moveEvent
        // and resizeEvent.
        const QRect anchor(popup.anchor->mapToGlobal(QPoint(0, 0)), popup.anchor->size());
        popup.menu->move(PopupPlacement::topLeft(popup.placement, anchor, popup.menu->size(), popup.menu->pos()));
    }
}

void MainWindow::hideCustomMenu()
{
    qDebug() << "MainWindow::hideCustomMenu" << __LINE__;
    for (const FeatureArea::PopupMenu &popup : popupMenus()) {
        if (popup.menu && popup.menu->isVisible())
            popup.menu->setVisible(false);
    }
}

void MainWindow::cleanupBeforeExit()
{
    if (m_system_tray_icon)
        m_system_tray_icon->setIcon(QIcon(QString()));
    stopCheckingUpgradeDevice();
    if (m_device_monitor) {
        // No report of a scan still in flight reaches a page that is being torn down.
        m_device_monitor->disconnect();
        m_device_monitor->stopMonitoring();
        m_device_monitor->deleteLater();
        // Cleared before the areas shut down, so deviceMonitor() gives them null rather than an
        // object awaiting deletion; a second call skips this block.
        m_device_monitor = nullptr;
    }
    if (!m_areasShutDown) {
        // Set before the loop, so a nested call cannot shut the areas down twice.
        m_areasShutDown = true;
        for (const auto &area : m_areas.areas())
            area->shutdown();
    }
    // The last chance for choices kept while another program held the store.
    DatabaseManager::instance()->writeKeptSettings();
    // Handlers of pending events run here, after the areas have shut down.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}
