#pragma once

#include "EqCardBuilder.h"

#include <QObject>
#include <QPair>
#include <QSet>

#include <functional>

class AppShell;
class SelectableRoundedWidget;

// What the controls of a card do: the favourite heart, the apply icon and the deletion of an own
// preset. The requests wait in nested event loops; a control of a card whose request waits does nothing.
class CardActions : public QObject
{
    Q_OBJECT

public:
    // Asks for a login when nobody is logged in; true when a user is logged in.
    using LoginCheck = std::function<bool(const QString &title, const QString &text)>;

    CardActions(AppShell &shell, EqCardBuilder &cards, EqCardBuilder::ItemMap &items, LoginCheck requireLogin,
                QObject *parent = nullptr);

    // The wait between applying a preset and saving it to the device's flash (200 ms).
    void setFlashDelayMs(int ms) { m_flashDelayMs = ms; }
    // The library group shown (4: favourites).
    void setCurrentGroup(std::function<int()> group) { m_currentGroup = std::move(group); }

    void onFavoriteToggleClicked(int pageKey, int index);
    void onApplyClicked(int pageKey, int index, SelectableRoundedWidget *card);
    void onDeleteOwnEqClicked(int pageKey, int index);

signals:
    // The own presets changed: the my list reloads.
    void ownPresetsChanged();
    // A favourite was added or removed (removed true) while the favourites list shows.
    void favoritesChanged(bool removed);

private:
    // The counter request of a type ("1" apply, "2" favourite); the reply's code and message.
    QPair<int, QString> countRequest(const QString &eqType, const QString &eqId);
    // Counts an apply of the card's preset once per user, on the card and in the stored item.
    void countApply(int pageKey, int index, SoundEffectItem &item);
    bool begin(int pageKey, int index);
    void end(int pageKey, int index);
    void storeBack(int pageKey, int index, const SoundEffectItem &item);

    AppShell &m_shell;
    EqCardBuilder &m_cards;
    EqCardBuilder::ItemMap &m_items;
    LoginCheck m_requireLogin;
    std::function<int()> m_currentGroup;
    QSet<QPair<int, int>> m_busy;
    int m_flashDelayMs = 200;
};
