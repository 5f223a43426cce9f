/*
 * Turns fixed tables into resource paths and id lists, keeping no state between calls. Product
 * pictures are expanded in one go into a map keyed by model and theme, while side-bar icons are
 * looked up one navigation code at a time. Both join a root, a name from a table row and a suffix,
 * and neither checks that the resource exists.
 */
#include "ShellTables.h"

namespace {

const char *const GLOB_PictureRoot = ":/icons/halvoris_product_picture/";
const char *const GLOB_IconRoot = ":/icons/halvoris_res_icon/";

// Either stem or single is set and the other is nullptr; single decides which one is read.
struct PictureRow
{
    const char *model;
    const char *folder;
    const char *stem; // light: stem_theme_white.png, dark: stem_theme_black.png
    const char *single; // one file for both themes, or nullptr
};

// The model strings become the map keys, so a lookup needs the exact spelling and case. Two models
// may share pictures, as TNML S and DRAVOM do, but a repeated model would overwrite the earlier
// row.
const PictureRow GLOB_PictureRows[] = {
    { "TNML S", "dravom", "dravom", nullptr },
    { "DRAVOM", "dravom", "dravom", nullptr },
    { "TELRUNE", "telrune", "telrune_white_glod", nullptr },
    { "TELRUNE-Steadfast Edition", "telrune", "telrune_black_glod", nullptr },
    { "Q7", "q7", "Q7", nullptr },
    { "GERVA", "gerva", "gerva", nullptr },
    { "YEKO", "yeko brasol", "YEKO brasol", nullptr },
    { "YEKO BRASOL", "yeko brasol", "YEKO brasol", nullptr },
    { "UVO", "uvo", "UVO", nullptr },
    { "MIREH", "mireh", nullptr, "mireh.png" },
    { "PELMO KAVEL", "kavel", "KAVEL", nullptr },
    { "NUVO", "nuvo", "NUVO", nullptr },
    { "TALVEK", "talvek", "TALVEK", nullptr },
    { "TALVEK ZY", "talvek-zy", "talvek_zy", nullptr },
    { "EBBO", "ebbo", "ebbo", nullptr },
    { "VEXA ZY", "vexa-zy", "vexa-zy", nullptr },
    { "VEXA", "vexa", "vexa", nullptr },
    { "KYRAL", "kyral", "kyral", nullptr },
    { "WENDMOOR II", "wendmoor2", "wendmoor2", nullptr },
    { "TNML M", "TNML", "Tonemill", nullptr },
    { "AZE II", "aze2", "aze2", nullptr },
    { "GERVA FOR GAMING", "gerva-for-game", "gerva_for_game", nullptr },
    { "OLVA DSP", "olva", "OLVA", nullptr },
    { "OLVA ZY DSP", "olva-zy", "OLVA_ZY_DSP", nullptr },
    { "GRELO", "grelo", "GRELO", nullptr },
    { "GERVA DSP+", "gerva", "gerva", nullptr },
    { "KYRAL PRO ZY", "kyral-pro-zy", "kyralpro_zy", nullptr },
    { "KYRAL PRO", "kyral-pro", "kyralpro", nullptr },
    { "KYRAL II", "kyral-ii", "kyralii", nullptr },
    { "QUARNEL", "QUARNEL", nullptr, "QUARNEL_theme_black.png" },
};


// The order in each suffix array is fixed: neutral, black, white. sideBarIconPaths picks them by
// position 0, 1 and 2.
const char *const GLOB_Suffix4x[] = { "_4x.png", "_black_4x.png", "_white_4x.png" };
const char *const GLOB_SuffixGrey[] = { "_grey.png", "_black.png", "_white.png" };
const char *const GLOB_SuffixGray[] = { "_gray.png", "_black.png", "_white.png" };

// The row's position is the navigation code, so inserting or reordering rows shifts the icons of
// the codes after it.
struct IconRow
{
    const char *base;
    const char *const *suffixes;
};

// By navigation code.
const IconRow GLOB_IconRows[] = {
    { "ic_首页", GLOB_Suffix4x },
    { "ic_音效设置", GLOB_Suffix4x },
    { "ic_音效社区", GLOB_Suffix4x },
    { "ic_game", GLOB_SuffixGrey },
    { "ic_ts", GLOB_SuffixGrey },
    { "ic_虚拟声道", GLOB_Suffix4x },
    { "ic_设置", GLOB_Suffix4x },
    { "ic_固件检测", GLOB_Suffix4x },
    { "ic_音效设置", GLOB_Suffix4x },
    { "SoundCard/ic_soundcard_input", GLOB_SuffixGray },
    { "SoundCard/ic_soundcard_mixer", GLOB_SuffixGray },
    { "SoundCard/ic_soundcard_output", GLOB_SuffixGray },
};

} // namespace

namespace ShellTables {

// For example, TELRUNE gets telrune/telrune_white_glod_theme_white.png under the picture root for
// theme 0, and the same stem with _theme_black.png for theme 1.
ProductPictureMap productPictures()
{
    ProductPictureMap map;
    for (const PictureRow &row : GLOB_PictureRows) {
        const QString folder = QLatin1String(GLOB_PictureRoot) + QString::fromUtf8(row.folder) + QLatin1Char('/');
        QMap<int, QString> &themes = map[QString::fromUtf8(row.model)];
        // Must be handled before the stem is read: these rows have none, and both themes share the
        // one file.
        if (row.single) {
            themes[0] = themes[1] = folder + QString::fromUtf8(row.single);
            continue;
        }
        const QString stem = folder + QString::fromUtf8(row.stem);
        themes[0] = stem + QStringLiteral("_theme_white.png");
        themes[1] = stem + QStringLiteral("_theme_black.png");
    }
    return map;
}

NavIconPaths sideBarIconPaths(int theme, int code)
{
    // The bound follows the table's size: with its twelve rows, codes 0 to 11 pass, while -1 and
    // 12 give three empty paths.
    if (code < 0 || code >= int(sizeof(GLOB_IconRows) / sizeof(GLOB_IconRows[0])))
        return {};
    const IconRow &row = GLOB_IconRows[code];
    const QString base = QLatin1String(GLOB_IconRoot) + QString::fromUtf8(row.base);
    const QString neutral = base + QLatin1String(row.suffixes[0]);
    const QString black = base + QLatin1String(row.suffixes[1]);
    const QString white = base + QLatin1String(row.suffixes[2]);
    // Only the hover icon depends on the theme. Code 3 in theme 0 gives ic_game_grey,
    // ic_game_black and ic_game_white; in theme 1 its hover is ic_game_white as well.
    return { neutral, theme == 0 ? black : white, white };
}

QStringList dsp10DeviceIds()
{
    return { QStringLiteral("USB_3302_4307_0_10"), QStringLiteral("USB_3302_4307_1_10"),
             QStringLiteral("USB_3302_4367_0_10"), QStringLiteral("USB_3302_4367_1_10"),
             QStringLiteral("USB_3302_4381_0_10"), QStringLiteral("USB_3302_4381_1_10") };
}

} // namespace ShellTables
