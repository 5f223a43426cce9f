/*
 * Chooses a style sheet from the product look and the effective theme, and loads it when it
 * differs from the path the database manager reports as current. A product change goes through
 * switchStylesheet, which also sets the accents and hands the new state to the feature areas. A
 * theme button goes through switchTheme, which stores the choice and leaves the sheet to
 * applyThemeStyleSheet on a later event-loop turn. Side bars, plots and icons are updated
 * separately from the sheet.
 */
#include "ThemeController.h"

#include "AppShell.h"
#include "CloudPort.h"
#include "DatabaseManager.h"
#include "FeatureArea.h"
#include "Globals.h"
#include "SoundEffectPort.h"
#include "StoreNotice.h"
#include "UiHooks.h"

#include <QDebug>
#include <QTimer>
#include <QWidget>

// The hooks are called without a check for being set, so the caller has to fill in every one.
ThemeController::ThemeController(AppShell &shell, QWidget *window, Hooks hooks, QObject *parent)
    : QObject(parent)
    , m_shell(shell)
    , m_window(window)
    , m_hooks(std::move(hooks))
{
}

int ThemeController::effectiveTheme() const
{
    return ProductLook::effectiveTheme(DatabaseManager::instance()->getCurrentTheme(), m_hooks.systemDark());
}

void ThemeController::logTiming(const QString &sheet, qint64 startMs) const
{
    qDebug().noquote() << QStringLiteral("loadGlobalStyle(%1) use time").arg(sheet) << m_shell.elapsedMs() - startMs;
}

void ThemeController::applySideBars(ProductLook::Look look, int theme)
{
    for (int key = 0; key < 4; ++key)
        m_hooks.applySideBarTheme(key, ProductLook::sideBarTheme(look, key, theme));
}

void ThemeController::applyStyleSheetDeferred(const QString &sheet)
{
    if (!m_window)
        return;
    // The window is the timer's context object, so the pending call is dropped if the window is
    // destroyed first.
    QTimer::singleShot(SheetDelayMs, m_window, [this, sheet] {
        m_shell.toast(tr("切换主题中..."), 5000, Toast::Loading);
        if (loadGlobalStyle(sheet) == 0)
            m_shell.toast(tr("主题应用成功"), 1000, Toast::Success);
        else
            m_shell.toast(tr("主题应用失败"), 1000, Toast::Error);
    });
}

QString ThemeController::currentProductSheet(int theme) const
{
    const ProductLookState device = m_hooks.currentDevice();
    const ProductLook::Look look = ProductLook::sheetLookForThemeChange(device.modelName, device.usbDeviceCurrent);
    return ProductLook::sheetPath(look, theme, m_sheetDir);
}

void ThemeController::applyCurrentProductSheet()
{
    const int theme = effectiveTheme();
    qDebug() << "currTheme:" << theme;
    const qint64 startMs = m_shell.elapsedMs();
    const QString sheet = currentProductSheet(theme);
    // When the sheet is already on, nothing is scheduled and no toast appears.
    if (sheet != DatabaseManager::instance()->getCurrentQssPath())
        applyStyleSheetDeferred(sheet);
    logTiming(sheet, startMs);
}

// Starts from the current device's state, then overwrites look, theme and device state; the look
// comes from the name passed in, not from the device's own model name.
void ThemeController::switchStylesheet(const QString &currDeviceName, int deviceState)
{
    ProductLookState state = m_hooks.currentDevice();
    state.look = ProductLook::classify(currDeviceName);
    state.theme = effectiveTheme();
    state.deviceState = deviceState;

    QColor start, end;
    // Set before the areas, plots and selection are refreshed below, so that they draw with the
    // new accents. A look without an accent pair leaves the previous colours in place.
    if (ProductLook::accentPair(state.look, start, end)) {
        GLOB_AccentGradientStart = start;
        GLOB_AccentGradientEnd = end;
    }

    const qint64 startMs = m_shell.elapsedMs();
    const QString sheet = ProductLook::sheetPath(state.look, state.theme, m_sheetDir);
    if (ProductLook::alwaysReapplied(state.look) || sheet != DatabaseManager::instance()->getCurrentQssPath())
        applyStyleSheetDeferred(sheet);
    // When the sheet was deferred, this time covers only choosing and scheduling it, not the load.
    logTiming(sheet, startMs);

    applySideBars(state.look, state.theme);
    // Each area arranges its own pages: the DAC page's rows and columns, the earphone page's panels,
    // the sound-card page's logo and stretches.
    for (FeatureArea *area : m_hooks.areas())
        area->applyProductLook(state);
    if (ProductLook::repaintsPlotsAndSelection(state.look)) {
        m_hooks.replotEqPlots();
        m_hooks.repaintSelection();
    }
    m_hooks.reSizePixmap();
}

void ThemeController::switchTheme(int target)
{
    DatabaseManager *db = DatabaseManager::instance();
    const int stored = db->getCurrentTheme();
    const bool systemDark = m_hooks.systemDark();
    // Compares the stored choice, not the visible theme: with 2 stored on a dark system, choosing
    // 1 still goes on and stores 1.
    if (target != 2 && stored == target) {
        m_shell.toast(target == 0 ? tr("当前已经是浅色主题") : tr("当前已经是深色主题"), 1000, Toast::Success);
        return;
    }
    // For example, with 1 stored on a dark system, choosing 2 only changes the stored value; no
    // sheet is loaded.
    if (target == 2 && (stored == 2 || (stored == 1 && systemDark) || (stored == 0 && !systemDark))) {
        // Following the system changes nothing on screen when the stored theme is the system's.
        if (stored != 2 && !db->setCurrentTheme(2)) {
            StoreNotice::settingNotSaved(m_shell);
            return;
        }
        m_shell.toast(tr("当前已经跟随系统主题"), 1000, Toast::Success);
        return;
    }
    m_shell.toast(tr("主题应用中..."), 5000, Toast::Loading);
    const bool saved = db->setCurrentTheme(target);
    if (m_window) {
        // The zero delay returns to the event loop before the sheet loads. The target is passed
        // along rather than read back, so the theme is applied for this session even when saving
        // it failed.
        QTimer::singleShot(0, m_window, [this, target, saved] {
            applyThemeStyleSheet(target);
            // After the sheet's own toast, which would hide it.
            if (!saved)
                StoreNotice::settingNotSaved(m_shell);
        });
    } else if (!saved) {
        StoreNotice::settingNotSaved(m_shell);
    }

    const int theme = target == 2 ? (systemDark ? 1 : 0) : target;
    m_shell.soundEffect().applyThemeIcons(theme);
    m_hooks.replotEqPlots();
    if (m_shell.cloud().eqListSelectionMode() == 1)
        m_shell.cloud().resetEqListSelection();
}

// Takes 0, 1 or 2 and resolves 2 against the system at the time it runs.
void ThemeController::applyThemeStyleSheet(int theme)
{
    const int effective = ProductLook::effectiveTheme(theme, m_hooks.systemDark());
    const QString sheet = currentProductSheet(effective);
    const qint64 startMs = m_shell.elapsedMs();
    // Stays 0 when the sheet is already on, so that case is reported as a success too.
    int result = 0;
    if (sheet != DatabaseManager::instance()->getCurrentQssPath())
        result = loadGlobalStyle(sheet);
    logTiming(sheet, startMs);
    if (result == 0)
        m_shell.toast(tr("主题应用成功"), 1000, Toast::Success);
    else
        m_shell.toast(tr("主题应用失败"), 1000, Toast::Error);
    // Side bar 3 stays dark in either theme. The bars and areas are updated even if the sheet
    // failed to load.
    for (int key = 0; key < 4; ++key)
        m_hooks.applySideBarTheme(key, key == 3 ? 1 : effective);
    for (FeatureArea *area : m_hooks.areas())
        area->applyLook(effective);
}
