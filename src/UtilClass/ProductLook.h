#pragma once

#include <QColor>
#include <QString>

// The product looks of the window: which look a product name takes, its accent pair, its style sheet per
// theme and the side-bar themes that go with it. Pure rules; the shell applies them.
class ProductLook
{
public:
    enum Look { Normal, VexaZy, KyralProZy, VexaKyral, TalvekZy, OlvaZyDsp, Quarnel };

    // The look of a connected product's display name: the VEXA/KYRAL family first, then TALVEK ZY,
    // OLVA ZY DSP and QUARNEL. Case-sensitive substring tests.
    static Look classify(const QString &name);
    static bool isVexaKyralFamily(const QString &name);
    // The sheet look a theme change picks: later matches win and QUARNEL wins over all; no current
    // USB device means the normal look.
    static Look sheetLookForThemeChange(const QString &name, bool usbDeviceCurrent);

    // 0 light, 1 dark: the stored setting, with 2 following the system.
    static int effectiveTheme(int storedTheme, bool systemDark);
    // ":/styles/..." of the look in the theme (0 light, 1 dark) inside sheetDir.
    static QString sheetPath(Look look, int theme, const QString &sheetDir = QStringLiteral(":/styles/"));
    // Whether the sheet path names one of the product sheets (not the normal ones).
    static bool isProductSheet(const QString &path);
    // The same sheet in the other theme's variant ("-white" and "-black" swapped as needed).
    static QString sheetInTheme(const QString &path, int theme);

    // The accent pair set for the look; false for QUARNEL, which leaves the accents as they are.
    static bool accentPair(Look look, QColor &start, QColor &end);
    // VEXA ZY and KYRAL PRO ZY apply their sheet even when it is the stored one.
    static bool alwaysReapplied(Look look) { return look == VexaZy || look == KyralProZy; }
    // VEXA ZY and QUARNEL leave the EQ plots and the selected cards alone.
    static bool repaintsPlotsAndSelection(Look look) { return look != VexaZy && look != Quarnel; }
    // The Bluetooth page's panel borders follow the look for these two.
    static bool setsEarphonePanels(Look look) { return look == VexaKyral || look == Normal; }
    // Theme of the family side bar `key` (0..3): the sound card's bar is always dark, and so is every bar
    // under the QUARNEL look.
    static int sideBarTheme(Look look, int key, int theme);
};

// What an area needs to arrange its pages for a product look.
struct ProductLookState
{
    ProductLook::Look look = ProductLook::Normal;
    int theme = 0; // effective theme: 0 light, 1 dark
    int deviceState = 0;
    QString modelName; // the current device's display model name
    bool usbDeviceCurrent = false;
    quint16 vendorId = 0;
    quint16 productId = 0;
};
