#pragma once

#include "NavIconSet.h"
#include "NavigationRules.h"

#include <QMap>
#include <QObject>
#include <QPixmap>

class AppShell;
class SideBar;
class QWidget;

// The four family side bars and the hidden navigator whose item index is the navigation code: their
// items and icons, the click handlers with their refusals, the user item and the remembered selection.
class ShellNavigation : public QObject
{
    Q_OBJECT

public:
    // Theme (0 light, 1 dark) -> navigation code -> icons.
    using IconMap = QMap<int, QMap<int, NavIconSet>>;
    static IconMap sideBarIcons();

    ShellNavigation(AppShell &shell, QWidget *window, const IconMap &icons, QObject *parent = nullptr);
    ~ShellNavigation() override;

    // Makes the bars, fills and themes them (the sound-card bar is always dark); nothing navigates yet.
    void build(int theme);
    // Connects the click handlers and selects item 0 of the key-0 bar, which shows the home page.
    void connectHandlers();

    SideBar *familySideBar(int key) const { return m_bars.value(key); }
    SideBar *navigator() const { return m_navigator; }
    int oldSelectItem() const { return m_oldSelectItem; }
    // The theme whose icons a family bar shows; -1 before it has any.
    int barTheme(int key) const { return m_barThemes.value(key, -1); }

    // Selects an item from code, with the same refusals as a click.
    void select(SideBar *bar, int index);
    void navigateTo(int code) { select(m_navigator, code); }
    void applySideBarTheme(SideBar *bar, int theme, int sideBarKey);
    // Selects the remembered item again after the user item's dialog: on that family bar (0..3), or for -1 on
    // the navigator and then on the family bars in key order.
    void selectOldItem(int sideBarKey);
    void setUserItem(const QString &name, const QPixmap &avatar);

signals:
    // A navigation passed the rules: the page of code is to be shown.
    void codeChosen(int code);

private:
    void onItemSelected(int barKey, int index);
    void reselectRemembered(SideBar *bar, int barKey);
    void showRefusal(NavigationRules::Refusal refusal);
    NavigationRules::State currentState() const;

    AppShell &m_shell;
    QWidget *m_window;
    IconMap m_icons;
    SideBar *m_navigator = nullptr;
    QMap<int, SideBar *> m_bars;
    QMap<int, int> m_barThemes;
    int m_oldSelectItem = 0;
    // The echo of SideBar::setCurrentIndex (it reports a selection twice) is handled once.
    struct Echo
    {
        SideBar *bar = nullptr;
        int index = -1;
        bool seen = false;
    } m_echo;
    // Bars whose handler is re-selecting the remembered item: a refusal there does not re-select again.
    QVector<SideBar *> m_reselecting;
};
