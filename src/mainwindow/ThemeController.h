#pragma once

#include "ProductLook.h"

#include <QObject>
#include <QPointer>
#include <QVector>
#include <functional>

class AppShell;
class FeatureArea;
class QWidget;

// The window's theme and product looks: the product style-sheet switch, the three theme buttons, the
// theme sheet's application and the deferred application behind the theme toasts. The shell hands in
// what only it owns through Hooks.
class ThemeController : public QObject
{
    Q_OBJECT

public:
    struct Hooks
    {
        std::function<void(int sideBarKey, int theme)> applySideBarTheme;
        // The three EQ plots (home preview, DAC page, sound-effect page) with the refresh hint.
        std::function<void()> replotEqPlots;
        // Repaints the selected cards with the current accents (clearOtherSelectableWidgetStatus).
        std::function<void()> repaintSelection;
        std::function<void()> reSizePixmap;
        std::function<QVector<FeatureArea *>()> areas;
        std::function<bool()> systemDark;
        // The current USB device: model name, whether one is current, vendor and product id.
        std::function<ProductLookState()> currentDevice;
    };

    ThemeController(AppShell &shell, QWidget *window, Hooks hooks, QObject *parent = nullptr);

    // Where the twelve sheets are; tests point it at a folder of their own.
    void setSheetDir(const QString &dir) { m_sheetDir = dir; }
    QString sheetDir() const { return m_sheetDir; }

    // The connected product's look (called with its display model name and device state).
    void switchStylesheet(const QString &currDeviceName, int deviceState);
    // A theme button of the settings page: 0 light, 1 dark, 2 follow the system.
    void switchTheme(int target);
    // The 0 ms body of a theme switch.
    void applyThemeStyleSheet(int theme);
    // The current product's sheet in the effective theme, applied deferred when another sheet is on. What the window
    // shows for a device that is not the current product (one waiting for its image) never takes the look away.
    void applyCurrentProductSheet();

    // How long a sheet waits behind its Loading toast before it is applied.
    static constexpr int SheetDelayMs = 10;

    // 0 light, 1 dark: the stored theme, following the system for 2.
    int effectiveTheme() const;

private:
    // Applies a sheet SheetDelayMs later behind the Loading toast, then confirms (or reports the failure).
    void applyStyleSheetDeferred(const QString &sheet);
    // The sheet of the current USB product's look (the normal look when none is current) in a theme (0 light, 1 dark).
    QString currentProductSheet(int theme) const;
    void applySideBars(ProductLook::Look look, int theme);
    void logTiming(const QString &sheet, qint64 startMs) const;

    AppShell &m_shell;
    QPointer<QWidget> m_window;
    Hooks m_hooks;
    QString m_sheetDir = QStringLiteral(":/styles/");
};
