/*
 * Builds the column that lists sound-effect presets and turns its clicks into page switches, calls
 * to the cloud area and game-list loads. build() makes the header and then the group panel with
 * its tab row, group pages and game area, and the click handlers rely on all of these widgets. A
 * tab click arrives twice: the button's own clicked tells the cloud area, then the button group's
 * idClicked records the group and turns the stack. Pages other than the game one start as empty
 * layouts, which placeListViews() fills once the cloud area has a view for them. Game platforms
 * load when first selected, and the loaded map and loading set keep a loaded or loading one from
 * being requested again.
 */
#include "LibraryColumn.h"

#include "AppShell.h"
#include "ClickableLabel.h"
#include "CloudPort.h"
#include "CustomMenu.h"
#include "CustomToolButton.h"
#include "DevicePagesPort.h"
#include "DynamicButtonBar.h"
#include "GameEqListRequests.h"
#include "GameEqPages.h"
#include "Globals.h"
#include "GradientButton.h"
#include "IconCache.h"
#include "MarqueeLabel.h"
#include "MultiLineLabel.h"
#include "PagedWidget.h"
#include "RoundedWidget.h"
#include "SearchLineEdit.h"
#include "SoundEffectItem.h"
#include "SoundEffectPages.h"

#include <QButtonGroup>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Prefix of the tab icons; buildTabRow() adds "ic_eqbar_", the tab's icon name and a state suffix,
// so "game" ends in ic_eqbar_game_black.png or ic_eqbar_game_click.png.
const char *const kEqBarIcons = ":/icons/halvoris_res_icon/EQBar/";

struct GroupTab
{
    const char *objectName;
    const char *icon;
    // Source text only: it is marked for translation here and looked up with tr() when the row is
    // built, because a static table is filled before a translator can be installed.
    const char *text;
};

// The order is a contract: a tab's position is its button id, its Group value and its page in the
// stack, and buildTabRow() pairs it with the member pointers by the same index. The translation
// context must stay the class name, or tr() no longer finds the texts.
const GroupTab kTabs[] = {
    { "gbtn_office_eq", "office", QT_TRANSLATE_NOOP("LibraryColumn", "官方") },
    { "gbtn_submit_eq", "excellent", QT_TRANSLATE_NOOP("LibraryColumn", "精选") },
    { "gbtn_game_eq", "game", QT_TRANSLATE_NOOP("LibraryColumn", "游戏") },
    { "gbtn_my_eq", "my", QT_TRANSLATE_NOOP("LibraryColumn", "我的") },
    { "gbtn_my_collects", "collect", QT_TRANSLATE_NOOP("LibraryColumn", "收藏") },
};

// A layout without margins or spacing, so that what is added later fills the page to its edges.
// The widget owns the layout.
QVBoxLayout *plainColumn(QWidget *widget)
{
    auto *layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

} // namespace

// Keeps references only, so the shell and both page objects must outlive this one. The widget
// members stay null until build() has run.
LibraryColumn::LibraryColumn(AppShell &shell, SoundEffectPages &pages, GameEqPages &games, QObject *parent)
    : QObject(parent)
    , m_shell(shell)
    , m_pages(pages)
    , m_games(games)
{
    // No platform counts as loaded at the start; onGamePlatformSelected() overwrites an entry with
    // the result of its load.
    for (int key = 0; key <= 3; ++key)
        m_map_game_platform_loaded.insert(key, false);
}

// Centres by moving right half the label's width and left half the menu's. A label at (100, 200)
// of 60 x 20 with a menu 100 wide gives x = 100 + 30 - 50 = 80 and y = 200 + 20 + 8 = 228. A menu
// wider than the label therefore starts left of it.
QPoint LibraryColumn::popupPosition(const QPoint &labelTopLeft, const QSize &labelSize, int menuWidth)
{
    QPoint p = labelTopLeft + QPoint(0, labelSize.height() + 8);
    p.rx() += labelSize.width() / 2 - menuWidth / 2;
    return p;
}

void LibraryColumn::build(RoundedWidget *panel)
{
    panel->setContentsMargins(0, 12, 0, 0);
    panel->setMinimumWidth(0);
    // The ignored width hint and the zero minimum let the column become narrower than its contents
    // would ask for.
    panel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(buildHeader());
    layout->addWidget(buildGroupPanel());

    // The page counts come from the cloud, whose first request sets up TLS: not before the first frame.
    m_shell.afterFirstPaint(this, [this] {
        // The order must be that of m_game_pagers, which buildGameArea() fills as Phone, PC,
        // Switch: each count goes to the pager at the same index. The pagers exist by then, since
        // the group panel is built before this callback is registered.
        const int types[] = { GameEqListRequests::Phone, GameEqListRequests::PC, GameEqListRequests::Switch };
        for (int i = 0; i < 3; ++i)
            m_games.requests().requestGamePageCount(types[i], 9, m_game_pagers.at(i));
    });
}

// The header starts without a parent and gets one when build() adds it to the panel's layout. Name
// and detail stay empty until showPresetHeader() fills them.
QWidget *LibraryColumn::buildHeader()
{
    auto *header = new QWidget;
    header->setFixedHeight(100);
    auto *layout = new QHBoxLayout(header);
    layout->setContentsMargins(20, 0, 0, 12);
    m_label_curr_showeq_icon = new QLabel(header);
    m_label_curr_showeq_icon->setFixedSize(80, 80);
    m_label_curr_showeq_icon->setPixmap(QPixmap(QStringLiteral(":/icons/halvoris_res_logo/ELVAN-HALVO-HEAD.png"))
                                            .scaled(80, 80, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    layout->addWidget(m_label_curr_showeq_icon);
    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(10, 0, 0, 0);
    texts->setSpacing(6);
    m_label_curr_showeq_name = new MarqueeLabel(header);
    m_label_curr_showeq_name->setObjectName(QStringLiteral("mutillabel_curr_showeq_name_eqpage"));
    // With its width hint ignored, a long preset name cannot widen the column.
    m_label_curr_showeq_name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
    m_label_curr_showeq_detail = new MultiLineLabel(header);
    m_label_curr_showeq_detail->setObjectName(QStringLiteral("mutillabel_curr_showeq_detail_eqpage"));
    m_label_curr_showeq_detail->setMaxLines(3);
    texts->addWidget(m_label_curr_showeq_name);
    texts->addWidget(m_label_curr_showeq_detail);
    layout->addLayout(texts);
    return header;
}

// Creates the search field, the tab row and the group stack in that order. The handlers connected
// on the way use widgets made later, which works because they run on user input, after the whole
// panel exists.
QWidget *LibraryColumn::buildGroupPanel()
{
    auto *panel = new RoundedWidget;
    panel->setObjectName(QStringLiteral("rwidget_sound_effects_group"));
    panel->setContentsMargins(12, 12, 12, 12);
    panel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    panel->setMinimumWidth(0);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);

    m_searchedit_se = new SearchLineEdit(panel);
    m_searchedit_se->setPlaceholderText(tr("请输入精选音效名称"));
    m_searchedit_se->setMinimumWidth(0);
    connect(m_searchedit_se, &SearchLineEdit::searchTriggered, this,
            [this](const QString &text) { m_shell.cloud().onLibrarySearchTriggered(text); });
    layout->addWidget(m_searchedit_se);
    layout->addWidget(buildTabRow());

    m_stacked_se_groups = new QStackedWidget(panel);
    // Pages are inserted in ascending order, so a page's index equals its Group value and the
    // stack can be switched by group number. Search gets a page too, though it has no tab.
    for (int group = Official; group <= Search; ++group) {
        QWidget *page = group == Game ? buildGameArea() : new QWidget;
        // The game page has its own contents; the others leave their empty layout in
        // m_groupLayouts, waiting for a view from the cloud area.
        if (group != Game)
            m_groupLayouts.insert(group, plainColumn(page));
        if (group == Favourites)
            m_widget_my_collects = page;
        m_stacked_se_groups->insertWidget(group, page);
    }
    // First attempt only: a group whose view does not exist yet stays in the map and is tried
    // again on a tab click or in showGroupView().
    placeListViews();
    layout->addWidget(m_stacked_se_groups, 1);
    return panel;
}

// Can be called any number of times: a layout leaves the map as soon as it has its view, so no
// page receives a second one, and with nothing waiting the loop ends at once.
void LibraryColumn::placeListViews()
{
    for (auto it = m_groupLayouts.begin(); it != m_groupLayouts.end();) {
        // The search page is 5 in the stack but 6 to the cloud area; the other groups have the
        // same number on both sides.
        QWidget *view = m_shell.cloud().libraryListView(it.key() == Search ? kSearchView : it.key());
        if (view && it.value()) {
            it.value()->addWidget(view, 1);
            // erase() returns the following entry, which is why only the other branch advances the
            // iterator.
            it = m_groupLayouts.erase(it);
        } else {
            ++it;
        }
    }
}

// Builds the tabs, the ear-model selector and, at the right, the two-page switcher for sorting and
// status filter.
QWidget *LibraryColumn::buildTabRow()
{
    auto *row = new QWidget;
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(0);

    auto *strip = new QWidget(row);
    strip->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    strip->setMaximumWidth(415);
    strip->setContentsMargins(0, 0, 0, 0);
    auto *stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(0, 8, 0, 0);
    stripLayout->setSpacing(4);

    // Read once, while the row is built: in these two languages the tabs show icons and their text
    // remains only as the tooltip, and a later change of the language does not alter the finished
    // buttons.
    const bool iconsOnly = GLOB_CurrLanguage == 1 || GLOB_CurrLanguage == 2;
    m_group_buttons = new QButtonGroup(this);
    m_group_buttons->setExclusive(true);
    // Addresses of the button members in the order of kTabs, so that one loop can create the
    // buttons and fill the members.
    GradientButton **members[]
        = { &m_gbtn_office_eq, &m_gbtn_submit_eq, &m_gbtn_game_eq, &m_gbtn_my_eq, &m_gbtn_my_collects };
    for (int id = 0; id < 5; ++id) {
        const GroupTab &tab = kTabs[id];
        const QString text = tr(tab.text);
        GradientButton *button = nullptr;
        if (iconsOnly) {
            const QString base = QLatin1String(kEqBarIcons) + QStringLiteral("ic_eqbar_") + QLatin1String(tab.icon);
            button = new GradientButton(IconCache::icon(base + QStringLiteral("_black.png")),
                                        IconCache::icon(base + QStringLiteral("_click.png")), strip);
        } else {
            button = new GradientButton(text, text, strip);
        }
        button->setObjectName(QLatin1String(tab.objectName));
        button->setToolTip(text);
        // The id is the Group value; idClicked hands it to onGroupClicked(), and groupButton()
        // finds the button by it.
        m_group_buttons->addButton(button, id);
        stripLayout->addWidget(button);
        *members[id] = button;
    }
    // Qt emits a button's own clicked before the group's idClicked, so the handlers below run
    // first, while the stack still shows the previous group.
    connect(m_group_buttons, &QButtonGroup::idClicked, this, &LibraryColumn::onGroupClicked);
    connect(m_gbtn_office_eq, &QPushButton::clicked, this, [this] { m_shell.cloud().onLibraryGroupPressed(Official); });
    connect(m_gbtn_submit_eq, &QPushButton::clicked, this, [this] {
        // Page 0 of the switcher is the sort choice, page 1 the status filter. The switcher is
        // created further down, but this runs only on a click.
        m_stacked_sort_filter->setCurrentIndex(0);
        m_shell.cloud().onLibraryGroupPressed(Excellent);
    });
    connect(m_gbtn_game_eq, &QPushButton::clicked, this, [this] {
        // Recorded here already, because onGroupClicked() does so only after this handler has
        // returned and the calls below come before that.
        m_pages.setCurrGroupIndex(Game);
        setBarShown(-1);
        m_shell.cloud().onLibraryGroupPressed(Game);
        // Puts the bar on the remembered platform; a change of the bar's index leads to
        // onGamePlatformSelected(), which loads the platform if needed.
        m_dynamic_btnbar_game->setCurrentIndex(m_pages.currGamePlatform());
    });
    connect(m_gbtn_my_eq, &QPushButton::clicked, this, [this] {
        m_stacked_sort_filter->setCurrentIndex(1);
        m_shell.cloud().onLibraryGroupPressed(Mine);
    });
    connect(m_gbtn_my_collects, &QPushButton::clicked, this, [this] {
        // Favourites have neither sorting nor a status filter, so the whole switcher is hidden.
        setBarShown(-1);
        m_shell.cloud().onLibraryGroupPressed(Favourites);
    });

    m_customtool_btn_earname = new CustomToolButton(strip);
    m_customtool_btn_earname->addItems(GLOB_SupportedEarModels);
    connect(m_customtool_btn_earname, &CustomToolButton::activated, this, [this](int index) {
        qDebug() << "m_customtool_btn_earname CustomToolButton::activated " << index << "text:"
                 << m_customtool_btn_earname->itemText(index);
        // The model must be stored before the replot below, which draws on the chosen model's
        // curve.
        m_shell.devicePages().setChosenEarModel(m_customtool_btn_earname->itemText(index));
        m_custommenu_sorteqgroup->setCurrentIndex(m_custommenu_sorteqgroup->currentIndex());
        // The EQ is drawn on the chosen model's curve, or alone where none is stored for it.
        m_pages.slotReplotEQ();
    });
    stripLayout->addWidget(m_customtool_btn_earname);
    stripLayout->addWidget(new QLabel(QStringLiteral(" "), strip));

    m_stacked_sort_filter = new QStackedWidget(row);
    m_stacked_sort_filter->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The label and menu members are filled by reference in these calls, so the menu connections
    // have to come after them.
    m_stacked_sort_filter->addWidget(buildSwitcherPage("label_sorteqgroup_icon", m_label_sort,
                                                       "clickableLabel_submiteq_sort_sepage", m_custommenu_sorteqgroup,
                                                       { tr("按时间"), tr("按下载量"), tr("按收藏数") }));
    m_stacked_sort_filter->addWidget(buildSwitcherPage("label_sort_myeqgroup_pix", m_label_filter,
                                                       "clickableLabel_myeqconfig_filter_sepage",
                                                       m_custommenu_myeq_filter,
                                                       { tr("所有"), tr("待审核"), tr("未过审"), tr("精选"), tr("其他") }));
    connect(m_custommenu_sorteqgroup, &CustomMenu::itemClicked, this,
            [this](int index, const QString &text) { onSortItemClicked(index, text); });
    connect(m_custommenu_myeq_filter, &CustomMenu::itemClicked, this,
            [this](int index, const QString &text) { onFilterItemClicked(index, text); });

    rowLayout->addWidget(strip);
    rowLayout->addStretch();
    rowLayout->addWidget(m_stacked_sort_filter);
    return row;
}

// Makes one switcher page and hands its label and menu back through the reference parameters. The
// list of items must not be empty, since its first entry becomes the label's text and the menu's
// selection.
QWidget *LibraryColumn::buildSwitcherPage(const char *iconName, ClickableLabel *&label, const char *labelName,
                                          CustomMenu *&menu, const QStringList &items)
{
    auto *page = new QWidget;
    page->setMinimumWidth(102);
    page->setMaximumWidth(120);
    page->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    page->setContentsMargins(0, 0, 0, 0);
    auto *layout = new QHBoxLayout(page);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->setSpacing(0);
    auto *icon = new QLabel(page);
    icon->setObjectName(QLatin1String(iconName));
    icon->setContentsMargins(0, 0, 0, 0);
    label = new ClickableLabel(items.first(), page);
    label->setObjectName(QLatin1String(labelName));
    label->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    layout->addWidget(icon, 0, Qt::AlignVCenter);
    layout->addWidget(label, 0, Qt::AlignVCenter);

    menu = new CustomMenu(label);
    menu->setItems(items);
    // Preselecting the first entry is no choice of the user's: with signals blocked it cannot be
    // reported as one.
    menu->blockSignals(true);
    menu->setCurrentIndex(0);
    menu->blockSignals(false);
    // Local pointers captured by value, so the click handler keeps this page's menu and label
    // after the call has returned.
    CustomMenu *opened = menu;
    ClickableLabel *anchor = label;
    connect(label, &ClickableLabel::clicked, this, [this, opened, anchor] { openMenu(opened, anchor); });
    return page;
}

// The label's corner is converted to global coordinates first, because the popup is placed on the
// screen and not inside the column.
void LibraryColumn::openMenu(CustomMenu *menu, QWidget *label)
{
    menu->exec(popupPosition(label->mapToGlobal(QPoint(0, 0)), label->size(), menu->width()));
}

// Nests two levels of stacks: the outer one has a page per platform, and each page holds a stack
// of list pages above its pager. One index, 0 to 2, selects the bar button, the platform page, the
// list stack and the pager alike.
QWidget *LibraryColumn::buildGameArea()
{
    auto *area = new QWidget;
    area->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto *layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 8, 0, 0);

    auto *holder = new RoundedWidget(area);
    holder->setObjectName(QStringLiteral("rwidget_btnbar_game"));
    holder->setFixedHeight(40);
    holder->setContentsMargins(0, 0, 0, 0);
    auto *holderLayout = new QHBoxLayout(holder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    holderLayout->setSpacing(0);
    m_dynamic_btnbar_game = new DynamicButtonBar(holder);
    m_dynamic_btnbar_game->setObjectName(QStringLiteral("dynamic_btnbar_game"));
    m_dynamic_btnbar_game->setFixedHeight(40);
    // Must hold an icon for each of the three names, in the same order, as the loop reads both
    // lists by one index.
    const QStringList icons = GameEqPages::platformIcons(m_shell.effectiveTheme());
    const QStringList names { QStringLiteral("Phone"), QStringLiteral("PC"), QStringLiteral("Switch") };
    for (int i = 0; i < names.size(); ++i)
        m_dynamic_btnbar_game->addButton(names.at(i), IconCache::icon(icons.at(i)));
    holderLayout->addWidget(m_dynamic_btnbar_game);
    layout->addWidget(holder);

    m_stacked_game_platforms = new QStackedWidget(area);
    for (int i = 0; i < names.size(); ++i) {
        auto *page = new QWidget;
        QVBoxLayout *pageLayout = plainColumn(page);
        auto *list = new QStackedWidget(page);
        auto *pager = new PagedWidget(page);
        pager->setCurrentPageSilently(1);
        pageLayout->addWidget(list, 1);
        pageLayout->addWidget(pager);
        // The pager counts from 1 and the stack from 0, so page 3 shows index 2. With the list as
        // context object, the connection ends when the list is destroyed.
        connect(pager, &PagedWidget::pageChanged, list, [list](int p) { list->setCurrentIndex(p - 1); });
        m_game_list_stacks << list;
        m_game_pagers << pager;
        m_stacked_game_platforms->addWidget(page);
    }
    layout->addWidget(m_stacked_game_platforms, 1);
    // Connected last, so nothing the bar emits while its buttons are added can reach the handler
    // before the stacks exist.
    connect(m_dynamic_btnbar_game, &DynamicButtonBar::currentIndexChanged, this,
            &LibraryColumn::onGamePlatformSelected);
    return area;
}

// Null before build() and for an id without a button, such as Search: qobject_cast passes a null
// pointer through.
GradientButton *LibraryColumn::groupButton(int group) const
{
    return qobject_cast<GradientButton *>(m_group_buttons ? m_group_buttons->button(group) : nullptr);
}

// Records the group before the page turns, and tries the waiting views again so that one built
// since then appears now. A search text left from the previous group is removed last.
void LibraryColumn::onGroupClicked(int id)
{
    m_pages.setCurrGroupIndex(id);
    placeListViews();
    m_stacked_se_groups->setCurrentIndex(id);
    if (!m_searchedit_se->text().isEmpty())
        m_searchedit_se->clear();
}

// Turns to the platform's page and loads its lists once. Selecting PC (index 1) requests type 2;
// success sets entry 1 to true and later selections only turn the page, while failure leaves it
// false, so the next selection tries again.
void LibraryColumn::onGamePlatformSelected(int index)
{
    // This range check also covers the uses of index below, in the list stacks and in the failure
    // texts.
    if (index < 0 || index >= m_game_list_stacks.size())
        return;
    m_pages.setCurrGamePlatform(index);
    m_stacked_game_platforms->setCurrentIndex(index);
    // A second selection while the first load waits for its reply must not build the platform twice.
    if (m_map_game_platform_loaded.value(index) || m_platformsLoading.contains(index))
        return;
    // The mark stands exactly as long as the load call: a selection arriving inside it still turns
    // the page but goes no further.
    m_platformsLoading.insert(index);
    // The list may be destroyed while the load waits; the guarded pointer then becomes null, which
    // the last step tests.
    QPointer<QStackedWidget> list = m_game_list_stacks.at(index);
    const bool ok = m_games.getGamePageContent(index + 1, list);
    m_platformsLoading.remove(index);
    m_map_game_platform_loaded[index] = ok;
    if (!ok) {
        const QString failures[] = { tr("加载 Phone 游戏音效内容失败"), tr("加载 PC 游戏音效内容失败"),
                                     tr("加载 Switch 游戏音效内容失败") };
        m_shell.toast(failures[index], 2000, Toast::Error);
        return;
    }
    // Shows the first list page, matching the page 1 on which the pager starts.
    if (list)
        list->setCurrentIndex(0);
}

// A negative bar hides the switcher and leaves its current page as it was; 0 or 1 shows it and
// selects that page.
void LibraryColumn::setBarShown(int bar)
{
    m_stacked_sort_filter->setVisible(bar >= 0);
    if (bar >= 0)
        m_stacked_sort_filter->setCurrentIndex(bar);
}

// Search has no tab, so the checked button and the recorded group stay those of the tab the search
// started from.
void LibraryColumn::showSearchView()
{
    showGroupView(Search);
}

// Unlike onGroupClicked(), this neither records the group nor clears the search text.
void LibraryColumn::showGroupView(int group)
{
    placeListViews();
    m_stacked_se_groups->setCurrentIndex(group);
}

// Each text falls back on its own: with language 2 and no Japanese description, the base
// description appears beside the Japanese name. Before build() there is no label and the call does
// nothing.
void LibraryColumn::showPresetHeader(const SoundEffectItem &item, int language)
{
    if (!m_label_curr_showeq_name)
        return;
    // Indexed by the language number: 1 English, 2 Japanese, 3 Traditional Chinese, with the base
    // text at 0.
    const QString descriptions[] = { item.effectDescription, item.effectDescriptionEn, item.effectDescriptionJa,
                                     item.effectDescriptionZhHant };
    // Also keeps the array index in range: another number, negative or above 3, takes the base
    // description.
    const bool localized = language >= 1 && language <= 3;
    QString name = item.nameIn(language);
    QString detail = localized ? descriptions[language] : item.effectDescription;
    if (name.isEmpty())
        name = item.effectName;
    if (detail.isEmpty())
        detail = item.effectDescription;
    m_label_curr_showeq_name->setText(name.trimmed());
    m_label_curr_showeq_detail->setText(detail.trimmed());
}

// The menu does not change the label itself, so the chosen text is written here before the cloud
// area is told.
void LibraryColumn::onSortItemClicked(int index, const QString &text)
{
    m_label_sort->setText(text);
    m_shell.cloud().onSortEqGroupSelected(index, text);
}

void LibraryColumn::onFilterItemClicked(int index, const QString &text)
{
    m_label_filter->setText(text);
    // Read before the cloud call, so the test below goes by the group that was current at the
    // click.
    const int group = m_pages.currGroupIndex();
    m_shell.cloud().onLibraryStatusChanged(index, m_searchedit_se->text());
    if (group == Official) {
        m_pages.clearOtherSelectableWidgetStatus(0);
        // Emitting the signal runs the button's own clicked connections, which tell the cloud area
        // that the official group was pressed. The button group's idClicked is not raised, so
        // onGroupClicked() does not run and the search text stays.
        emit m_gbtn_office_eq->clicked(true);
    }
}
