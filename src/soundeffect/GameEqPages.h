#pragma once

#include "CardPreviews.h"
#include "GameEqInfo.h"
#include "GameEqListRequests.h"
#include "SoundEffectItem.h"

#include "DynamicButtonBar.h"
#include <QStackedWidget>

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>

class AppShell;
class CustomPlot;
class SelectableRoundedWidget;
class SoundEffectPages;
class QWidget;

// The game EQ cards in their two places: the game page (one scrolling block of rows per platform) and the
// sound-effect page's game group (pages of nine). Every game becomes an item of the area's store under
// 2000 + deviceType; a click on its card applies it.
class GameEqPages : public QObject
{
    Q_OBJECT

public:
    enum Place { GamePage, LibraryPage };
    static constexpr int kSelectionGroup = 2;
    static constexpr int kPerRow = 5;

    GameEqPages(AppShell &shell, SoundEffectPages &pages, QObject *parent = nullptr);

    GameEqListRequests &requests() { return m_requests; }

    // The game page (stack page 4): platform bar over three placeholder pages; loads nothing.
    QWidget *createGameSoundEffectPage();
    // Shows a platform, loading it the first time (or after a failed or empty load).
    void onGamePlatformChanged(int index);
    // The scrolling rows of one platform for the game page; null on failure.
    QWidget *loadGamePlatformPage(int deviceType, int rowCount, int perRow);
    // Appends the library's pages of nine cards of one platform to stack; false when the list failed.
    bool getGamePageContent(int deviceType, QStackedWidget *stack);
    // Marks the card of the game with this id, unmarks the others; the game's name when a card was newly
    // marked, else empty.
    QString queryGameNameAndUpdateSelectedStatusByEQId(const QString &eqId);
    // The previews of every card, and the types a click sends, drawn again for the current product where they
    // were drawn for another (or another model, curve or pre-amplifier gain).
    void followCurrentProduct();
    // The platform icons in the theme (0 light, 1 dark), for both bars.
    void applyThemeIcons(int theme);
    static QStringList platformIcons(int theme);

    DynamicButtonBar *gamePageBar() const { return m_bar; }
    QStackedWidget *gamePageStack() const { return m_stack; }

private:
    SelectableRoundedWidget *createGameCard(Place place, const GameEqInfo &game, int deviceType, int position,
                                            SoundEffectItem &item);
    PreviewContext currentContext() const;
    // Draws what a click on the game's card would send to the product of context.
    void drawPreview(Place place, int pageKey, const SoundEffectItem &game, CustomPlot *plot,
                     const PreviewContext &context) const;
    // Files the platform's items; the place that loaded it last owns them.
    void storeItems(int deviceType, const QMap<int, SoundEffectItem> &items);

    AppShell &m_shell;
    SoundEffectPages &m_pages;
    GameEqListRequests m_requests;
    QPointer<DynamicButtonBar> m_bar;
    QPointer<QStackedWidget> m_stack;
    QSet<int> m_loading; // game-page platforms whose request is running
    CardPreviews m_previews;
};
