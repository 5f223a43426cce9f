#pragma once

#include "GameEqInfo.h"
#include "SoundEffectItem.h"

#include <QString>
#include <QVector>

// How a game record becomes a list item and where its card sits; no widgets.
namespace GameEqRules {

constexpr int kPageKeyBase = 2000; // item store key = base + deviceType (2001 Phone .. 2003 Switch)
constexpr int kCardsPerPage = 9; // the sound-effect page's 3 x 3 pages
constexpr int kCardsPerRow = 3;

// "游戏音效", "Phone游戏音效", "PC游戏音效", "Switch游戏音效" by deviceType 0..3, translated.
QString platformTitle(int deviceType);
// The game's name and description in an interface language (1 en, 2 jp, 3 zh_hk, anything else zh).
QString gameName(const GameEqInfo &game, int language);
QString gameDetail(const GameEqInfo &game, int language);
// The item a card registers, with the game's bands as received; filterTypes come from the record's iirStr for the
// connected family.
SoundEffectItem gameItem(const GameEqInfo &game, int deviceType, int language, const QVector<int> &filterTypes,
                         const QString &iconBase);

int pageCount(int games);
struct Cell
{
    int page;
    int row;
    int column;
};
Cell cellOf(int position);

} // namespace GameEqRules
