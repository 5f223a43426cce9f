#pragma once

#include "Toast.h"

#include <QPixmap>
#include <QString>
#include <QVector>

#include <functional>

class AlertboxProgressDialog;
class CloudPort;
class DeviceMonitorThread;
class DevicePagesPort;
class FirmwarePort;
class ProcessWorker;
class QObject;
class SideBar;
class SoundCardPort;
class SoundEffectPort;
class QWidget;

// What a feature area may ask of the window's shell: navigation, the family side bars,
// notices, theme and pictures, the device monitor, the external-tool run, and the ports
// through which areas reach each other.
class AppShell
{
public:
    virtual ~AppShell() = default;

    // Navigates by code (0..11) with the same refusals as a click on the navigator.
    virtual void navigateTo(int code) = 0;
    // The side bar of a device family (key 0..3) and placing it as the window's shown bar.
    virtual SideBar *familySideBar(int key) const = 0;
    virtual void showFamilySideBar(int key) = 0;
    // Key (0..3) of the family side bar the window shows; -1 when it shows none of them.
    virtual int shownFamilySideBar() const = 0;
    // Sets the name and avatar of the user item of every side bar; a null avatar restores the default.
    virtual void setUserItem(const QString &name, const QPixmap &avatar) = 0;
    // Selects the navigation's last page item (oldSelectItem) again after the user item's dialog:
    // on every side bar for -1 (the first side bar), on that family bar for 0..3.
    virtual void selectOldItem(int sideBar) = 0;
    // The navigation's last page item (oldSelectItem), for the logs.
    virtual int oldSelectItem() const = 0;

    // A centred toast without parent, shown at once. Tests record them through the shell.
    virtual void toast(const QString &text, int durationMs, Toast::Status status) = 0;
    // A modal question; true when the user confirmed. Tests answer through the shell.
    virtual bool confirm(const QString &title, const QString &text) = 0;
    // A modal notice with one button.
    virtual void alert(const QString &title, const QString &text) = 0;
    // The shared progress dialog (upgrade, download, auto EQ).
    virtual AlertboxProgressDialog *progressDialog() = 0;

    // The current product's style sheet in the effective theme, applied 10 ms later behind the theme-switch toasts
    // when another sheet is on: what another device does (a loader or bootloader that turns up) never takes the
    // current product's look away.
    virtual void applyCurrentProductSheet() = 0;
    // The effective theme: 0 light, 1 dark.
    virtual int effectiveTheme() const = 0;
    // The picture of a product model in the effective theme; a null pixmap when unknown.
    virtual QPixmap productPicture(const QString &model) const = 0;

    virtual DeviceMonitorThread *deviceMonitor() const = 0;
    // Runs an external tool from the GUI thread with monitoring paused and hot-plug notices off;
    // both come back when the worker's process ends.
    virtual void runExternalTool(ProcessWorker *worker, const QString &program, const QString &workDir) = 0;
    // (Re)starts the probe for a device waiting in the serial bootloader (mode 0) at the interval,
    // and stops it.
    virtual void startCheckingUpgradeDevice(int mode, int intervalMs) = 0;
    virtual void stopCheckingUpgradeDevice() = 0;
    // Restarts the probe after a run that wrote the earphone in the bootloader at the port: that port, found now, is
    // that earphone restarting, named only once it has gone and come back; any other port is a new visit.
    virtual void resumeCheckingUpgradeDevice(int intervalMs, const QString &writtenPort) = 0;
    // The connected product's look: accents, style sheet, side bars and the areas' page arrangement.
    virtual void switchStylesheet(const QString &currDeviceName, int deviceState) = 0;
    // The settings page's interface language index (0 zh, 1 en, 2 jp, 3 zh_hk).
    virtual int languageIndex() const = 0;
    // The program's folder (schemes, firmware and driver files live below it).
    virtual QString applicationDir() const = 0;
    // The main window, parent of an area's own dialogs; null until the window exists.
    virtual QWidget *dialogParent() const = 0;
    // Milliseconds on the construction clock.
    virtual qint64 elapsedMs() const = 0;
    // Runs work once the window's first frame is out, at once after that; dropped when context is gone first.
    // For start-up work nothing on that frame needs, such as the first cloud requests and their TLS set-up.
    virtual void afterFirstPaint(QObject *context, std::function<void()> work) = 0;

    // Selects an item of a family side bar (key 0..3) as a click would, with the same refusals.
    virtual void selectSideBarItem(int key, int index) = 0;
    // The current product's picture in the effective theme, as the last picture refresh found it; null when
    // no product is listed or the model has no picture.
    virtual QPixmap currentProductPicture() const = 0;
    // The device pages chose the product picture the home page shows (null: none) and the tray's tool tip.
    virtual void showHomeProductPicture(const QPixmap &picture) = 0;
    // The home page's effect card shows the EQ thumbnail (true) or the effect picture (false).
    virtual void showHomeEqThumbnail(bool thumbnail) = 0;
    // The EQ being edited was redrawn: the home page's preview follows it (frequencies, gains in dB).
    virtual void showHomeEqCurve(const QVector<double> &xs, const QVector<double> &ys) = 0;
    // The home page's DAC filter menu marks row `row`, the filter the device has: its handler, which sends a filter
    // chosen there, does not run.
    virtual void selectHomeFilter(int row) = 0;
    virtual void setTrayToolTip(const QString &text) = 0;
    // Hides every popup menu of the pages (a device went away).
    virtual void hideCustomMenu() = 0;
    // Rescales the pictures of the visible pages to their labels (the shown product, page or theme changed).
    virtual void reSizePixmap() = 0;
    // The product list changed: the home page's device counts follow it.
    virtual void refreshDeviceTypeCounts() = 0;
    // The current sound effect or DAC filter changed: every caption and card shows its name and icon (an empty
    // icon path when it has none).
    virtual void updateCurrentEffectDisplay(const QString &name, const QString &iconPath) = 0;

    virtual DevicePagesPort &devicePages() = 0;
    virtual SoundEffectPort &soundEffect() = 0;
    virtual SoundCardPort &soundCard() = 0;
    virtual CloudPort &cloud() = 0;
    virtual FirmwarePort &firmware() = 0;
};
