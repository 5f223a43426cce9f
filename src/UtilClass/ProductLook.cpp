/*
 * Turns a product name into a look by substring tests, and the look into a style sheet path,
 * accent colours and side-bar themes. The functions keep no state between calls; sheetPath and
 * isProductSheet share one table of file stems. The two name tests differ on purpose in order:
 * classify returns at its first match, while sheetLookForThemeChange lets a later match replace an
 * earlier one.
 */
#include "ProductLook.h"

namespace {

struct LookSheet
{
    ProductLook::Look look;
    const char *stem;
};

// VexaKyral and Normal have no entry, so sheetPath gives both the "normal" stem.
const LookSheet GLOB_LookSheets[] = {
    { ProductLook::VexaZy, "vexa-zy" },         { ProductLook::KyralProZy, "kyralpro-zy" },
    { ProductLook::TalvekZy, "talvek-zy" },     { ProductLook::OlvaZyDsp, "olva-zy-dsp" },
    { ProductLook::Quarnel, "normal-quarnel" },
};

bool has(const QString &name, const char *word)
{
    return name.indexOf(QLatin1String(word)) >= 0;
}

} // namespace

bool ProductLook::isVexaKyralFamily(const QString &name)
{
    // "VEXA" and "KYRAL" alone decide the result, since each longer word contains one of them.
    for (const char *word : { "VEXA ZY", "VEXA", "KYRAL", "KYRAL PRO", "KYRAL PRO ZY", "KYRAL II" })
        if (has(name, word))
            return true;
    return false;
}

ProductLook::Look ProductLook::classify(const QString &name)
{
    if (isVexaKyralFamily(name)) {
        if (has(name, "VEXA ZY"))
            return VexaZy;
        if (has(name, "KYRAL PRO ZY"))
            return KyralProZy;
        // Reached by family names without a ZY match: "KYRAL PRO" ends here, "KYRAL PRO ZY" does
        // not.
        return VexaKyral;
    }
    if (has(name, "TALVEK ZY"))
        return TalvekZy;
    if (has(name, "OLVA ZY DSP"))
        return OlvaZyDsp;
    if (has(name, "QUARNEL"))
        return Quarnel;
    return Normal;
}

ProductLook::Look ProductLook::sheetLookForThemeChange(const QString &name, bool usbDeviceCurrent)
{
    if (!usbDeviceCurrent)
        return Normal;
    // A name holding both "VEXA ZY" and "QUARNEL" ends as Quarnel here but as VexaZy in classify.
    // A plain "KYRAL" name stays Normal, which has the same sheet as VexaKyral.
    Look look = Normal;
    if (has(name, "VEXA ZY"))
        look = VexaZy;
    if (has(name, "KYRAL PRO ZY"))
        look = KyralProZy;
    if (has(name, "TALVEK ZY"))
        look = TalvekZy;
    if (has(name, "OLVA ZY DSP"))
        look = OlvaZyDsp;
    if (has(name, "QUARNEL"))
        look = Quarnel;
    return look;
}

int ProductLook::effectiveTheme(int storedTheme, bool systemDark)
{
    if (storedTheme == 2)
        return systemDark ? 1 : 0;
    return storedTheme == 1 ? 1 : 0;
}

QString ProductLook::sheetPath(Look look, int theme, const QString &sheetDir)
{
    const char *stem = "normal";
    for (const LookSheet &entry : GLOB_LookSheets)
        if (entry.look == look)
            stem = entry.stem;
    // The directory is joined without a separator, so it must end in a slash. VexaZy in theme 1
    // gives ":/styles/stylesheet-vexa-zy-black.qss" with the default directory.
    return sheetDir
        + QStringLiteral("stylesheet-%1-%2.qss")
              .arg(QLatin1String(stem), theme != 0 ? QLatin1String("black") : QLatin1String("white"));
}

bool ProductLook::isProductSheet(const QString &path)
{
    // The hyphen after the stem belongs to the match; "stylesheet-normal-white.qss" matches no
    // entry, as "normal-quarnel" is the full stem.
    for (const LookSheet &entry : GLOB_LookSheets)
        if (path.contains(QStringLiteral("stylesheet-%1-").arg(QLatin1String(entry.stem))))
            return true;
    return false;
}

QString ProductLook::sheetInTheme(const QString &path, int theme)
{
    QString result = path;
    const QLatin1String from = theme != 0 ? QLatin1String("-white.qss") : QLatin1String("-black.qss");
    const QLatin1String to = theme != 0 ? QLatin1String("-black.qss") : QLatin1String("-white.qss");
    // A path already in the wanted theme, or with another ending, comes back unchanged.
    if (result.endsWith(from))
        result.replace(result.size() - from.size(), from.size(), to);
    return result;
}

bool ProductLook::accentPair(Look look, QColor &start, QColor &end)
{
    switch (look) {
    case VexaZy:
        start = QColor(211, 209, 209, 255);
        end = QColor(139, 138, 140, 255);
        return true;
    case KyralProZy:
        start = QColor(237, 244, 255, 216);
        end = QColor(205, 221, 247, 216);
        return true;
    case TalvekZy:
        start = QColor(250, 242, 223, 216);
        end = QColor(198, 218, 147, 216);
        return true;
    case OlvaZyDsp:
        start = QColor(243, 210, 141, 216);
        end = QColor(247, 233, 183, 216);
        return true;
    case Quarnel:
        return false;
    case VexaKyral:
    case Normal:
        break;
    }
    start = QColor(209, 221, 233, 216);
    end = QColor(235, 219, 196, 216);
    return true;
}

int ProductLook::sideBarTheme(Look look, int key, int theme)
{
    return key == 3 || look == Quarnel ? 1 : theme;
}
