#include "GameEqRules.h"

#include "EqBandLimits.h"

#include <QCoreApplication>
#include <QDebug>

namespace GameEqRules {

namespace {

// As for a cloud preset: one band outside the limits that every curve and device word holds, and the game
// brings no band at all.
bool bandsWithinLimits(const QVector<GameEqPoint> &points)
{
    for (int band = 0; band < points.size(); ++band) {
        const GameEqPoint &point = points.at(band);
        if (!EqBandLimits::holds(point.frequency, point.gain, point.q)) {
            qWarning() << "game EQ band" << band << "gain" << point.gain << "freq" << point.frequency << "q" << point.q
                       << "is out of range";
            return false;
        }
    }
    return true;
}

} // namespace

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
    if (bandsWithinLimits(game.gameEqPoints)) {
        for (const GameEqPoint &point : game.gameEqPoints) {
            item.freqs << point.frequency;
            item.gains << point.gain;
            item.qs << point.q;
        }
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

QVector<int> previewTypes(int bandCount)
{
    QVector<int> types { 0, 0, 0, 0, 1 };
    types.resize(qMax(0, bandCount)); // new entries are 0, peaking
    return types;
}

int pageCount(int games)
{
    return (qMax(0, games) + kCardsPerPage - 1) / kCardsPerPage;
}

Cell cellOf(int position)
{
    const int slot = position % kCardsPerPage;
    return { position / kCardsPerPage, slot / kCardsPerRow, slot % kCardsPerRow };
}

} // namespace GameEqRules
