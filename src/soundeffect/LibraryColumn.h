#pragma once

#include <QMap>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSet>
#include <QVector>

class AppShell;
class ClickableLabel;
class CustomMenu;
class CustomToolButton;
class DynamicButtonBar;
class GameEqPages;
class GradientButton;
class MarqueeLabel;
class MultiLineLabel;
class PagedWidget;
class QButtonGroup;
class QLabel;
class QStackedWidget;
class QVBoxLayout;
class QWidget;
class RoundedWidget;
class SearchLineEdit;
class SoundEffectPages;
struct SoundEffectItem;

// The sound-effect page's preset library: the header of the chosen preset, the search field, the five
// group tabs with the ear-model selector, the sort and status-filter switcher, and the group stack whose
// list views the cloud area builds; the game group is this area's own.
class LibraryColumn : public QObject
{
    Q_OBJECT

public:
    enum Group { Official = 0, Excellent = 1, Game = 2, Mine = 3, Favourites = 4, Search = 5 };
    static constexpr int kSearchView = 6; // the cloud area's number for the search results' view

    LibraryColumn(AppShell &shell, SoundEffectPages &pages, GameEqPages &games, QObject *parent = nullptr);

    // Fills the library panel; starts the three platform count requests.
    void build(RoundedWidget *panel);

    // A menu of menuWidth opened centred 8 px below a label at labelTopLeft (global) of labelSize.
    static QPoint popupPosition(const QPoint &labelTopLeft, const QSize &labelSize, int menuWidth);

    // The group tab's button (Official .. Favourites); null for another index.
    GradientButton *groupButton(int group) const;
    void onGroupClicked(int id);
    void onGamePlatformSelected(int index);
    // -1 neither bar, 0 the sort bar, 1 the status filter.
    void setBarShown(int bar);
    void showSearchView();
    // The stack shows one group's page (Official .. Favourites).
    void showGroupView(int group);
    // The applied preset's name and description in the interface language (the base texts when empty).
    void showPresetHeader(const SoundEffectItem &item, int language);
    // Re-places the cloud area's list views that were not built when the page was.
    void placeListViews();

    // Members kept for other code.
    QLabel *m_label_curr_showeq_icon = nullptr;
    MarqueeLabel *m_label_curr_showeq_name = nullptr;
    MultiLineLabel *m_label_curr_showeq_detail = nullptr;
    SearchLineEdit *m_searchedit_se = nullptr;
    GradientButton *m_gbtn_office_eq = nullptr;
    GradientButton *m_gbtn_submit_eq = nullptr;
    GradientButton *m_gbtn_game_eq = nullptr;
    GradientButton *m_gbtn_my_eq = nullptr;
    GradientButton *m_gbtn_my_collects = nullptr;
    QButtonGroup *m_group_buttons = nullptr;
    CustomToolButton *m_customtool_btn_earname = nullptr;
    QStackedWidget *m_stacked_sort_filter = nullptr;
    ClickableLabel *m_label_sort = nullptr;
    ClickableLabel *m_label_filter = nullptr;
    CustomMenu *m_custommenu_sorteqgroup = nullptr;
    CustomMenu *m_custommenu_myeq_filter = nullptr;
    QStackedWidget *m_stacked_se_groups = nullptr;
    QWidget *m_widget_my_collects = nullptr;
    DynamicButtonBar *m_dynamic_btnbar_game = nullptr;
    QStackedWidget *m_stacked_game_platforms = nullptr;
    QVector<QStackedWidget *> m_game_list_stacks;
    QVector<PagedWidget *> m_game_pagers;
    QMap<int, bool> m_map_game_platform_loaded;

private:
    QWidget *buildHeader();
    QWidget *buildGroupPanel();
    QWidget *buildTabRow();
    QWidget *buildSwitcherPage(const char *iconName, ClickableLabel *&label, const char *labelName,
                               CustomMenu *&menu, const QStringList &items);
    QWidget *buildGameArea();
    void openMenu(CustomMenu *menu, QWidget *label);
    void onSortItemClicked(int index, const QString &text);
    void onFilterItemClicked(int index, const QString &text);

    AppShell &m_shell;
    SoundEffectPages &m_pages;
    GameEqPages &m_games;
    QMap<int, QPointer<QVBoxLayout>> m_groupLayouts; // group page -> layout awaiting the cloud's view
    QSet<int> m_platformsLoading;
};
