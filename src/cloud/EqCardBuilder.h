#pragma once

#include "SoundEffectItem.h"

#include <QMap>
#include <QPointF>
#include <QString>
#include <QVector>

#include <functional>

class AppShell;
class QWidget;
class SelectableRoundedWidget;

// What a card page shows besides its items.
struct EqCardContext
{
    int language = 0;
    int theme = 0; // 0 light, 1 dark: the heart pictures
    QString storageBase;
    QVector<QPointF> curvePoints; // the stored response of the current model; empty when none
    double preampGain = 0.0;
    QString matchEqId; // GLOB_CurrMatchEqID
    QString deviceEqData; // GLOB_EQData4Device
};

// Builds the 3 x 3 card pages of the cloud lists and files their items, card links included, in the
// area's item map; the sound-effect area gets each page for its apply path.
class EqCardBuilder
{
public:
    // Card groups.
    enum Group { Official = 0, Excellent = 1, Mine = 3, Favorites = 4, Search = 6 };
    // Selection group of every library card.
    static constexpr int kSelectionGroup = 1;

    // The card actions of the community lists; unset hooks do nothing.
    struct Hooks
    {
        std::function<void(int pageKey, int index, SelectableRoundedWidget *card)> apply;
        std::function<void(int pageKey, int index)> likeToggle;
        std::function<void(int pageKey, int index)> removeFavorite;
        std::function<void(int pageKey, int index)> deleteOwn;
    };

    using ItemMap = QMap<int, QMap<int, SoundEffectItem>>;

    EqCardBuilder(AppShell &shell, ItemMap &items);

    void setHooks(Hooks hooks) { m_hooks = std::move(hooks); }

    // The page of items (at most nine shown), without parent; items get their card links.
    QWidget *createEQDisplayWidget(int pageKey, int group, QVector<SoundEffectItem> &items,
                                   const EqCardContext &context);

private:
    QWidget *buildCard(int pageKey, int group, int index, SoundEffectItem &item, const EqCardContext &context);
    QWidget *footer(int pageKey, int group, int index, SoundEffectItem &item, const EqCardContext &context,
                    QWidget *card);
    void drawPreview(SoundEffectItem &item, const EqCardContext &context);
    bool matches(int group, const SoundEffectItem &item, const EqCardContext &context) const;
    // Deselects the cards of the official page and of the game pages.
    void clearOtherSelections();

    AppShell &m_shell;
    ItemMap &m_items;
    Hooks m_hooks;
};
