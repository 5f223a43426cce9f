/*
 * Builds the game EQ pages and the library column, then passes requests from the rest of the
 * program on to their widgets. createLibrary has to run first, because the other functions
 * dereference m_library or m_games unchecked; the single widgets inside the column are mostly
 * checked, and a missing one makes a setter do nothing and a getter return an empty value or -1.
 * The earphone selector ties list and editor together: when its text changes while its signals are
 * blocked, redrawForAnotherModel compares the old and new text and redraws the EQ if they differ.
 */
#include "SoundEffectPages.h"

#include "AppShell.h"
#include "ClickableLabel.h"
#include "CloudPort.h"
#include "CustomCurveMenu.h"
#include "CustomMenu.h"
#include "CustomToolButton.h"
#include "DevicePagesPort.h"
#include "DynamicButtonBar.h"
#include "EqEditorColumn.h"
#include "GameEqPages.h"
#include "GradientButton.h"
#include "IconCache.h"
#include "LibraryColumn.h"
#include "SearchLineEdit.h"

#include <QLabel>
#include <QSignalBlocker>
#include <QPixmap>
#include <QStackedWidget>

// The game pages come first because the library column takes a reference to them in its
// constructor.
void SoundEffectPages::createLibrary()
{
    m_games = new GameEqPages(m_shell, *this, this);
    m_library = new LibraryColumn(m_shell, *this, *m_games, this);
    // Reopening the sound-effect page clicks the tab the rule chose; reopening the game page selects the
    // platform shown last (the bar loads it only when the index changes).
    connect(this, &SoundEffectPages::libraryTabRequested, this, [this](int tab) {
        // The index is set before the click, and stays set even where the tab has no button to
        // press.
        setCurrGroupIndex(tab);
        if (GradientButton *button = m_library->groupButton(tab))
            button->click();
    });
    connect(this, &SoundEffectPages::gamePlatformRequested, this, [this](int platform) {
        if (DynamicButtonBar *bar = m_games->gamePageBar())
            bar->setCurrentIndex(platform);
    });
}

void SoundEffectPages::applyGameThemeIcons(int theme)
{
    m_games->applyThemeIcons(theme);
    if (DynamicButtonBar *bar = m_library->m_dynamic_btnbar_game) {
        const QStringList icons = GameEqPages::platformIcons(theme);
        // The icon list sets the count, and entry i goes to button i, so platformIcons must keep
        // the order of the bar's buttons.
        for (int i = 0; i < icons.size(); ++i)
            bar->setButtonIcon(i, IconCache::icon(icons.at(i)));
    }
}

QString SoundEffectPages::queryGameNameAndUpdateSelectedStatusByEQId(const QString &eqId)
{
    return m_games->queryGameNameAndUpdateSelectedStatusByEQId(eqId);
}

QString SoundEffectPages::earModelSelectorText() const
{
    return m_library->m_customtool_btn_earname ? m_library->m_customtool_btn_earname->currentText() : QString();
}

void SoundEffectPages::setEarModelSelectorVisible(bool visible)
{
    if (m_library->m_customtool_btn_earname)
        m_library->m_customtool_btn_earname->setVisible(visible);
}

void SoundEffectPages::setOfficialEqTabVisible(bool visible)
{
    if (m_library->m_gbtn_office_eq)
        m_library->m_gbtn_office_eq->setVisible(visible);
}

void SoundEffectPages::setGameEqTabVisible(bool visible)
{
    if (m_library->m_gbtn_game_eq)
        m_library->m_gbtn_game_eq->setVisible(visible);
}

// Only records the index. Unlike clickEqListTab it presses no button, so nothing tied to a tab's
// click runs.
void SoundEffectPages::setCurrentEqListTab(int tab)
{
    setCurrGroupIndex(tab);
}

void SoundEffectPages::setLibraryBarShown(int bar)
{
    if (m_library->m_stacked_sort_filter)
        m_library->setBarShown(bar);
}

void SoundEffectPages::showLibrarySearchView()
{
    if (m_library->m_stacked_se_groups)
        m_library->showSearchView();
}

// Accepts groups from Official up to, but not including, Search; any other value is ignored. The
// search view has its own function above.
void SoundEffectPages::showLibraryGroupView(int group)
{
    if (m_library->m_stacked_se_groups && group >= LibraryColumn::Official && group < LibraryColumn::Search)
        m_library->showGroupView(group);
}

// Without a selector this gives -1, the index setEarModelSelectorItems also uses for "nothing
// chosen".
int SoundEffectPages::currentEarphoneIndex() const
{
    return m_library->m_customtool_btn_earname ? m_library->m_customtool_btn_earname->currentIndex() : -1;
}

// Each entry holds a popup, the widget it belongs to and how it is placed. The sort and filter
// menus open below their labels; the curve menus have no such widget, hence the nullptr.
QVector<FeatureArea::PopupMenu> SoundEffectPages::popupMenus()
{
    QVector<PopupMenu> menus { { m_library->m_custommenu_sorteqgroup, m_library->m_label_sort, PopupMenu::Below },
                               { m_library->m_custommenu_myeq_filter, m_library->m_label_filter, PopupMenu::Below } };
    // The curve menus and the model selector's list open where they are asked for; they are only hidden.
    for (QWidget *menu :
         { static_cast<QWidget *>(m_column->m_curvemenu_source), static_cast<QWidget *>(m_column->m_curvemenu_desc) })
        menus.append({ menu, nullptr, PopupMenu::HideOnly });
    if (CustomToolButton *selector = m_library->m_customtool_btn_earname)
        menus.append({ selector->dropDown(), selector, PopupMenu::HideOnly });
    return menus;
}

void SoundEffectPages::setAuthorAvatar(const QPixmap &picture)
{
    // Fits the picture inside 80 by 80 without distorting it: 200 by 100 becomes 80 by 40.
    if (m_library->m_label_curr_showeq_icon)
        m_library->m_label_curr_showeq_icon->setPixmap(
            picture.scaled(80, 80, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void SoundEffectPages::setSortLabelText(const QString &text)
{
    if (m_library->m_label_sort)
        m_library->m_label_sort->setText(text);
}

// Three outcomes, shown with names A and B. If B is both chosen and shown, the refill is silent
// and nothing redraws. If B is chosen but A was shown, B is selected afterwards with signals on.
// If the chosen model is not in the list, the selector ends with no selection and the EQ is
// redrawn only if its text changed.
void SoundEffectPages::setEarModelSelectorItems(const QStringList &names)
{
    CustomToolButton *selector = m_library->m_customtool_btn_earname;
    if (!selector)
        return;
    const QString model = selector->currentText();
    // The model the user chose for the product stays chosen while the product stays plugged.
    const int kept = names.indexOf(m_shell.devicePages().chosenEarModel());
    // Compares names, not positions, since the same model may sit at another index in the new
    // list; the check of kept comes first because at(-1) is not allowed.
    const bool keptShown = kept >= 0 && names.at(kept) == model;
    {
        // A refill is no choice of the user: no list reloads.
        const QSignalBlocker blocker(selector);
        selector->clear();
        selector->addItems(names);
        // Resting at -1 makes the unblocked setCurrentIndex below a real change of index, even
        // when kept is 0.
        selector->setCurrentIndex(keptShown ? kept : -1);
    }
    if (kept >= 0 && !keptShown)
        selector->setCurrentIndex(kept); // as the user's choice: the model's curve and lists
    else
        redrawForAnotherModel(model);
}

void SoundEffectPages::followCurrentProduct()
{
    m_games->followCurrentProduct();
    m_shell.cloud().followCurrentProduct();
}

// The caller must read the old text before touching the selector. Because texts are compared, a
// model that only moved to another row causes no redraw, and a missing selector reads as empty
// both times.
void SoundEffectPages::redrawForAnotherModel(const QString &before)
{
    // Where the selector names the model, the model's stored curve is the one the EQ is drawn on.
    if (earModelSelectorText() != before)
        slotReplotEQ();
}

// The list is empty both when the selector is missing and when it holds no names.
QStringList SoundEffectPages::earModelSelectorItems() const
{
    return m_library->m_customtool_btn_earname ? m_library->m_customtool_btn_earname->itemTexts() : QStringList();
}

QString SoundEffectPages::librarySearchText() const
{
    return m_library->m_searchedit_se ? m_library->m_searchedit_se->text() : QString();
}
