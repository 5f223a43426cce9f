#pragma once

#include "CardPreviews.h"
#include "ListLoad.h"
#include "PressedPreset.h"
#include "SoundEffectItem.h"

#include <QMap>
#include <QPointF>
#include <QString>
#include <QVector>

#include <functional>

class AppShell;
class CloudListContext;
class CustomPlot;
class QWidget;
class SelectableRoundedWidget;

// What a card page shows besides its items.
struct EqCardContext
{
    int language = 0;
    int theme = 0; // 0 light, 1 dark: the heart pictures
    QString storageBase;
    PreviewContext preview; // what the previews are drawn for: the current model's stored response, the DAC gain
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
        std::function<void(int pageKey, int index)> apply;
        std::function<void(int pageKey, int index)> likeToggle;
        std::function<void(int pageKey, int index)> removeFavorite;
        std::function<void(int pageKey, int index)> deleteOwn;
    };

    using ItemMap = QMap<int, QMap<int, SoundEffectItem>>;

    EqCardBuilder(AppShell &shell, const CloudListContext &context, ItemMap &items);

    void setHooks(Hooks hooks) { m_hooks = std::move(hooks); }

    // The page of items (at most nine shown), without parent; items get their card links.
    QWidget *createEQDisplayWidget(int pageKey, int group, QVector<SoundEffectItem> &items,
                                   const EqCardContext &context);
    // The previews of the cards built, drawn again where they were drawn for another product, model, curve or
    // DAC gain than context's.
    void followCurrentProduct(const PreviewContext &context) { m_previews.follow(context); }

    // Sends a card's preset to the device: the apply's result, or -1 with nothing sent when the card's page was
    // built for another product than the one shown.
    int applyPreset(int pageKey, int index) const;
    // Whether the device would take the pressed preset whole, its page being the shown product's.
    bool takesPreset(const PressedPreset &pressed) const;

    // The preset of the card at that place now, with its page's list and product; invalid where there is none.
    PressedPreset pressed(int pageKey, int index) const;
    // Whether the product shown is the one the pressed card's page was built for.
    bool isShownProduct(const PressedPreset &pressed) const;
    // The record of the pressed preset's own card wherever it stands now in its list (its place at the press first),
    // for its product; nullptr when it is gone from the list.
    SoundEffectItem *recordOf(const PressedPreset &pressed);
    // Sends the pressed preset itself to the device, whatever stands at its place now; -1 with nothing sent while
    // another product than its page's is shown.
    int applyPressed(const PressedPreset &pressed);

private:
    QWidget *buildCard(int pageKey, int group, int index, SoundEffectItem &item, const EqCardContext &context);
    QWidget *footer(int pageKey, int group, int index, SoundEffectItem &item, const EqCardContext &context,
                    QWidget *card);
    // The preset's bands on the model's stored curve, or alone where none is stored, all of it in the card.
    static void drawPreview(CustomPlot *plot, const SoundEffectItem &item, const PreviewContext &context);
    bool matches(int group, const SoundEffectItem &item, const EqCardContext &context) const;
    bool builtForShownProduct(int pageKey) const;
    // Where the pressed preset's own card stands now.
    bool locate(const PressedPreset &pressed, int &pageKey, int &index) const;
    // Deselects the cards of the official page and of the game pages.
    void clearOtherSelections();

    AppShell &m_shell;
    const CloudListContext &m_context;
    ItemMap &m_items;
    // The list and the product each page was built for.
    struct PageOrigin
    {
        int group = -1;
        ListProduct product;
    };
    QMap<int, PageOrigin> m_pageOrigins;
    Hooks m_hooks;
    CardPreviews m_previews;
};
