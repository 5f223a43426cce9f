#pragma once

#include "EqCardBuilder.h"

#include <QObject>
#include <QPair>
#include <QSet>

#include <functional>

class AppShell;

// What the controls of a card do: the favourite heart, the apply icon and the deletion of an own
// preset. The requests wait in nested event loops, during which the list may be rebuilt: each action knows its
// preset from the press and, after the wait, acts on that preset and writes back only to its own card and record,
// wherever they stand now. A control of a preset whose request waits does nothing.
class CardActions : public QObject
{
    Q_OBJECT

public:
    // Asks for a login when nobody is logged in; true when a user is logged in.
    using LoginCheck = std::function<bool(const QString &title, const QString &text)>;

    CardActions(AppShell &shell, EqCardBuilder &cards, LoginCheck requireLogin, QObject *parent = nullptr);

    // The wait between applying a preset and saving it to the device's flash (200 ms).
    void setFlashDelayMs(int ms) { m_flashDelayMs = ms; }
    // The library group shown (4: favourites).
    void setCurrentGroup(std::function<int()> group) { m_currentGroup = std::move(group); }

    enum Control { Apply, FavouriteToggle, DeleteOwn };
    // A control of the card at that place was pressed: the preset is known now, and its request waits once the press
    // is over, so that the control (which a list rebuilt meanwhile deletes) has finished with its event.
    void press(Control control, int pageKey, int index);
    // The same at once, the request waiting inside the call.
    void onFavoriteToggleClicked(int pageKey, int index) { toggleFavorite(m_cards.pressed(pageKey, index)); }
    void onApplyClicked(int pageKey, int index) { apply(m_cards.pressed(pageKey, index)); }
    void onDeleteOwnEqClicked(int pageKey, int index) { deleteOwn(m_cards.pressed(pageKey, index)); }

signals:
    // The own presets changed: the my list reloads.
    void ownPresetsChanged();
    // A favourite was added or removed (removed true) while the favourites list shows.
    void favoritesChanged(bool removed);

private:
    void toggleFavorite(const PressedPreset &pressed);
    void apply(const PressedPreset &pressed);
    void deleteOwn(const PressedPreset &pressed);
    // The counter request of a type ("1" apply, "2" favourite); the reply's code and message.
    QPair<int, QString> countRequest(const QString &eqType, const QString &eqId);
    // Counts an apply of the preset once per user, on its card and in its record.
    void countApply(const PressedPreset &pressed);
    bool begin(const PressedPreset &pressed);
    void end(const PressedPreset &pressed);

    AppShell &m_shell;
    EqCardBuilder &m_cards;
    LoginCheck m_requireLogin;
    std::function<int()> m_currentGroup;
    // The presets whose request waits, by list and id.
    QSet<QPair<int, QString>> m_busy;
    int m_flashDelayMs = 200;
};
