/*
 * Maps the raw codes an earphone reports, a device name or a product key to what the page shows:
 * texts, a bar index, ticked rows, colours or a model. No state is kept, so calls may come in any
 * order. The text functions share one bounds-checked, translated lookup, and keyLabel joins two of
 * its results. Input outside the known cases gets a fallback value instead of an error.
 */
#include "TwsPageRules.h"

#include "RoundedWidget.h"

#include <QCoreApplication>
#include <QStringList>

namespace {

// The context must equal the one in the QT_TRANSLATE_NOOP marks below; under another context the
// lookup finds no entry and the source text comes back untranslated.
QString tr(const char *text)
{
    return QCoreApplication::translate("TwsDevicePage", text);
}

// An earphone may report a code with no name (each is four bits wide): it reads as unknown, not as its number.
QString named(int code, std::initializer_list<const char *> names)
{
    if (code < 0 || code >= int(names.size()))
        return QCoreApplication::translate("TwsDevicePage", "未知");
    return tr(*(names.begin() + code));
}

} // namespace

QString TwsPageRules::functionName(int position)
{
    return named(position,
                 { QT_TRANSLATE_NOOP("TwsDevicePage", "上一首"), QT_TRANSLATE_NOOP("TwsDevicePage", "播放/暂停"),
                   QT_TRANSLATE_NOOP("TwsDevicePage", "下一首"), QT_TRANSLATE_NOOP("TwsDevicePage", "音量加"),
                   QT_TRANSLATE_NOOP("TwsDevicePage", "音量减"), QT_TRANSLATE_NOOP("TwsDevicePage", "语音助手") });
}

QString TwsPageRules::earName(int controlEar)
{
    return named(controlEar,
                 { QT_TRANSLATE_NOOP("TwsDevicePage", "关闭功能"), QT_TRANSLATE_NOOP("TwsDevicePage", "右耳"),
                   QT_TRANSLATE_NOOP("TwsDevicePage", "左耳"), QT_TRANSLATE_NOOP("TwsDevicePage", "任意耳") });
}

QString TwsPageRules::gestureName(int gesture)
{
    return named(gesture,
                 { QT_TRANSLATE_NOOP("TwsDevicePage", "关闭功能"), QT_TRANSLATE_NOOP("TwsDevicePage", "单击"),
                   QT_TRANSLATE_NOOP("TwsDevicePage", "双击"), QT_TRANSLATE_NOOP("TwsDevicePage", "三击") });
}

QString TwsPageRules::keyLabel(int controlEar, int gesture, bool offShowsEarOnly)
{
    // For ear 0 and gesture 2 this gives "关闭功能" when offShowsEarOnly is set and "关闭功能/双击" when it
    // is not.
    if (offShowsEarOnly && controlEar == 0)
        return earName(0);
    return earName(controlEar) + QLatin1Char('/') + gestureName(gesture);
}

int TwsPageRules::earBarIndex(int controlEar, Model model)
{
    // Brin numbers its ears differently: code 2 is the middle button here but the left one for the
    // other models, and code 0 is left here but -1 there.
    if (model == Model::Brin) {
        switch (controlEar) {
        case 0:
            return 0;
        case 1:
            return 2;
        case 2:
            return 1;
        default:
            return -1;
        }
    }
    switch (controlEar) {
    case 1:
        return 2;
    case 2:
        return 0;
    case 3:
        return 1;
    default:
        return -1;
    }
}

// Inverse of the non-Brin branch of earBarIndex: index 1 gives code 3, which maps back to 1. The
// default takes index 0 as well as -1.
int TwsPageRules::earCodeOfBarIndex(int index)
{
    switch (index) {
    case 1:
        return 3;
    case 2:
        return 1;
    default:
        return 2;
    }
}

std::array<bool, 3> TwsPageRules::noiseRows(int mode, bool leftEar)
{
    switch (mode) {
    // Only mode 0 depends on the ear: the left ticks off and block, the right off and
    // transparency.
    case 0:
        return leftEar ? std::array<bool, 3> { true, false, true } : std::array<bool, 3> { true, true, false };
    case 1:
        return { true, false, true };
    case 2:
        return { true, true, false };
    case 3:
        return { true, true, true };
    case 4:
        return { false, true, true };
    default:
        return { false, false, false };
    }
}

TwsPageRules::HoverColours TwsPageRules::hoverColours(const QString &deviceName)
{
    static const struct
    {
        const char *needle;
        QRgb color0;
        QRgb color1;
    } rows[] = {
        { "KYRAL PRO ZY", qRgb(237, 244, 255), qRgb(205, 221, 247) },
        { "VEXA ZY", qRgb(211, 209, 209), qRgb(139, 138, 140) },
        { "TALVEK ZY", qRgb(250, 242, 223), qRgb(198, 218, 147) },
    };
    // The first row found anywhere in the name wins; the match is case-sensitive.
    for (const auto &row : rows) {
        if (deviceName.contains(QLatin1String(row.needle)))
            return { QColor(row.color0), QColor(row.color1), RoundedWidget::LeftToRight };
    }
    return { QColor(209, 221, 233), QColor(235, 219, 196), RoundedWidget::RightTopToLeftBottom };
}

TwsPageRules::Model TwsPageRules::modelOfKey(const QString &deviceKey)
{
    // value(1) yields an empty string for a key without "_", so such a key ends as None.
    const QStringList pieces = deviceKey.split(QLatin1Char('_')).value(1).split(QLatin1Char('-'));
    static const struct
    {
        const char *word;
        Model model;
    } models[] = { { "TAVI", Model::Tavi }, { "OLVA", Model::Olva }, { "ZUND", Model::Zund }, { "BRIN", Model::Brin } };
    // Models are the outer loop, so their order beats the order in the key: "X_BRIN-TAVI 2" gives
    // Tavi.
    for (const auto &candidate : models) {
        for (const QString &piece : pieces) {
            if (piece.section(QLatin1Char(' '), 0, 0) == QLatin1String(candidate.word))
                return candidate.model;
        }
    }
    return Model::None;
}
