/*
 * Turns a game record into the item its card registers and places the card in the paged grid.
 * Title and description are set in one language when the item is made, so another language needs a
 * new item, while the effect name is carried in all four languages.
 */
#include "GameEqRules.h"

#include <QCoreApplication>

namespace GameEqRules {

QString platformTitle(int deviceType)
{
    switch (deviceType) {
    case 1:
        return QCoreApplication::translate("GameEqRules", "Phone游戏音效");
    case 2:
        return QCoreApplication::translate("GameEqRules", "PC游戏音效");
    case 3:
        return QCoreApplication::translate("GameEqRules", "Switch游戏音效");
    default:
        return QCoreApplication::translate("GameEqRules", "游戏音效");
    }
}

QString gameName(const GameEqInfo &game, int language)
{
    switch (language) {
    case 1:
        return game.gameNameEn;
    case 2:
        return game.gameNameJa;
    case 3:
        return game.gameNameZhHant;
    default:
        return game.gameNameZh;
    }
}

QString gameDetail(const GameEqInfo &game, int language)
{
    switch (language) {
    case 1:
        return game.gameDetailEn;
    case 2:
        return game.gameDetailJa;
    case 3:
        return game.gameDetailZhHant;
    // -1 is taken as Chinese here; another unlisted number gives the placeholder text, whereas
    // gameName falls back to the Chinese name.
    case 0:
    case -1:
        return game.gameDetailZh;
    default:
        return QCoreApplication::translate("GameEqRules", "无详细描述");
    }
}

SoundEffectItem gameItem(const GameEqInfo &game, int deviceType, int language, const QVector<int> &filterTypes,
                         const QString &iconBase)
{
    SoundEffectItem item;
    const QString title = platformTitle(deviceType);
    item.title = title + QStringLiteral(" - ") + gameName(game, language);
    item.userName = title;
    item.userIconPath = iconBase + game.gameImage;
    item.effectName = game.gameNameZh;
    item.effectNameZhHant = game.gameNameZhHant;
    item.effectNameEn = game.gameNameEn;
    item.effectNameJa = game.gameNameJa;
    item.effectDescription = gameDetail(game, language);
    // One point adds to each of the three arrays, so they end up equally long and eqPointNum can
    // be taken from one of them.
    for (const GameEqPoint &point : game.gameEqPoints) {
        item.freqs << point.frequency;
        item.gains << point.gain;
        item.qs << point.q;
    }
    item.filterTypes = filterTypes;
    item.iirStr = game.iirStr;
    item.iirStrSource = game.iirStrSource;
    item.iirStrFormat = game.iirStrFormat;
    item.eqPointNum = item.freqs.size();
    item.preamp = 0.0;
    item.eqId = game.id;
    return item;
}

int pageCount(int games)
{
    // Rounds up: 10 games give (10 + 8) / 9 = 2 pages, 9 give 1, and 0 or a negative count gives
    // 0.
    return (qMax(0, games) + kCardsPerPage - 1) / kCardsPerPage;
}

Cell cellOf(int position)
{
    // Position 13 is page 1 with slot 4, so row 1 and column 1, all counted from 0.
    const int slot = position % kCardsPerPage;
    return { position / kCardsPerPage, slot / kCardsPerRow, slot % kCardsPerRow };
}

} // namespace GameEqRules
