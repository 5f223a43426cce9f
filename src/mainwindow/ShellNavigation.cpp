/*
 * Links the side bars to page navigation. A selection on a bar goes to onItemSelected, which has
 * NavigationRules judge it against the current device state and then navigates, shows a refusal,
 * calls the account area or does nothing. m_oldSelectItem remembers the last index that navigated,
 * and a refused bar is put back on it. build() has to run before connectHandlers(), because it
 * creates the bars that are connected there. Selections made by this class after that go through
 * select(), so that repeated reports of one selection can be dropped.
 */
#include "ShellNavigation.h"

#include "AppShell.h"
#include "CloudPort.h"
#include "DevicePagesPort.h"
#include "Globals.h"
#include "IconCache.h"
#include "ShellTables.h"
#include "SideBar.h"

#include <QCoreApplication>
#include <QDebug>
#include <QResizeEvent>
#include <QWidget>

namespace {

const char *const GLOB_DefaultAvatar = ":/icons/halvoris_res_logo/ELVAN-HALVO-HEAD.png";

using Decision = NavigationRules::Decision;

} // namespace

ShellNavigation::IconMap ShellNavigation::sideBarIcons()
{
    IconMap map;
    // Both themes are loaded for all 12 codes, so a later theme change only picks from icons
    // already at hand.
    for (int theme = 0; theme < 2; ++theme) {
        for (int code = 0; code < NavigationRules::CodeCount; ++code) {
            const ShellTables::NavIconPaths paths = ShellTables::sideBarIconPaths(theme, code);
            map[theme][code]
                = { IconCache::icon(paths.normal), IconCache::icon(paths.hover), IconCache::icon(paths.selected) };
        }
    }
    return map;
}

ShellNavigation::ShellNavigation(AppShell &shell, QWidget *window, const IconMap &icons, QObject *parent)
    : QObject(parent)
    , m_shell(shell)
    , m_window(window)
    , m_icons(icons)
{
}

ShellNavigation::~ShellNavigation()
{
    // Bars outside the layout have no parent; the one in the layout goes with the window.
    for (SideBar *bar : qAsConst(m_bars)) {
        if (!bar->parent())
            delete bar;
    }
    // The navigator is not among m_bars, so the loop above does not reach it.
    delete m_navigator;
}

void ShellNavigation::build(int theme)
{
    // Indexed by navigation code, not by position in a bar; codes 1 and 8 share a caption.
    const QString captions[NavigationRules::CodeCount] = { tr("首页"), tr("设备"), tr("音效"), tr("游戏音效"),
                                                           tr("战术感知"), tr("虚拟声道"), tr("设置"), tr("固件"),
                                                           tr("设备"), tr("输入"), tr("混音"), tr("输出") };
    m_navigator = new SideBar;
    for (int key = 0; key < 4; ++key)
        m_bars.insert(key, new SideBar);
    for (int key = 0; key < 4; ++key) {
        SideBar *bar = m_bars.value(key);
        bar->clearItems();
        // Items follow the bar's table: on bar 3 the second item gets the icons and caption of
        // code 8.
        for (int code : NavigationRules::itemCodes(key)) {
            const NavIconSet &icons = m_icons[1][code]; // the construction icons: neutral, white, white
            bar->addItem(icons.normal, icons.hover, icons.selected, captions[code]);
        }
        // The handlers are not connected yet, so this selection opens no page.
        bar->setCurrentIndex(0);
    }
    for (int key = 0; key < 3; ++key)
        applySideBarTheme(m_bars.value(key), theme, key);
    // The sound-card bar is dark in every theme.
    applySideBarTheme(m_bars.value(3), 1, 3);
    m_navigator->setItemVisible(3, false);
    m_navigator->setItemVisible(4, false);
    m_oldSelectItem = m_navigator->currentIndex();
}

void ShellNavigation::connectHandlers()
{
    // Direct delivery runs the handler inside the bar's own call. A queued one would arrive after
    // select() has already restored m_echo, and repeats would no longer be recognised.
    connect(
        m_navigator, &SideBar::itemSelected, this,
        [this](int index) { onItemSelected(NavigationRules::NavigatorKey, index); }, Qt::DirectConnection);
    for (auto it = m_bars.cbegin(); it != m_bars.cend(); ++it) {
        const int key = it.key();
        connect(
            it.value(), &SideBar::itemSelected, this, [this, key](int index) { onItemSelected(key, index); },
            Qt::DirectConnection);
    }
    // Opens the start page: index 0 of bar 0 is code 0, which no device state refuses.
    select(m_bars.value(0), 0);
}

void ShellNavigation::select(SideBar *bar, int index)
{
    if (!bar)
        return;
    // A handler may call select() again, as a refusal does, so the outer selection's mark is put
    // back afterwards instead of being cleared.
    const Echo outer = m_echo;
    m_echo = { bar, index, false };
    bar->setCurrentIndex(index);
    m_echo = outer;
}

// Theme 0 uses the first icon set and any other value the second. The theme is remembered only if
// bar is the one registered under the key.
void ShellNavigation::applySideBarTheme(SideBar *bar, int theme, int sideBarKey)
{
    if (!bar)
        return;
    const QVector<int> codes = NavigationRules::itemCodes(sideBarKey);
    theme = theme == 0 ? 0 : 1;
    const QMap<int, NavIconSet> &icons = m_icons[theme];
    if (m_bars.value(sideBarKey) == bar)
        m_barThemes[sideBarKey] = theme;
    // Stops before the user item, whose icon is the avatar, and at the end of the code table: five
    // items on bar 2 give indexes 0 to 3.
    for (int i = 0; i < bar->itemCount() - 1 && i < codes.size(); ++i) {
        const NavIconSet set = icons.value(codes.at(i));
        bar->setItemIcons(i, set.normal, set.hover, set.selected);
    }
}

void ShellNavigation::setUserItem(const QString &name, const QPixmap &avatar)
{
    const QIcon icon = avatar.isNull() ? QIcon(QString::fromUtf8(GLOB_DefaultAvatar)) : QIcon(avatar);
    const QString caption = name.isEmpty() ? tr("个人") : name;
    QVector<SideBar *> bars = m_bars.values().toVector();
    // The navigator carries the user item too but is not in m_bars.
    bars.append(m_navigator);
    for (SideBar *bar : qAsConst(bars)) {
        const int last = bar->itemCount() - 1;
        bar->setItemText(last, caption);
        bar->setItemIcons(last, icon, icon, icon);
    }
}

// Collected anew for each decision, so a device change between two clicks is taken into account.
NavigationRules::State ShellNavigation::currentState() const
{
    NavigationRules::State state;
    state.family = GLOB_CurrDeviceFamily;
    state.hasRecord = !GLOB_CurrConnDeviceInfo.isNull();
    state.upgrading = GLOB_is_dsp_ear_on_upgrade_state || GLOB_is_wendmoor2_on_upgrade_state;
    state.earphoneLinked = m_shell.devicePages().currentEarphoneLinked();
    return state;
}

void ShellNavigation::onItemSelected(int barKey, int index)
{
    SideBar *bar = barKey == NavigationRules::NavigatorKey ? m_navigator : m_bars.value(barKey);
    if (!bar)
        return;
    // The first report of a selection made by select() is handled and marks it as seen; a second
    // report of the same bar and index is dropped. Other selections pass through unaffected.
    if (m_echo.bar == bar && m_echo.index == index) {
        if (m_echo.seen)
            return;
        m_echo.seen = true;
    }
    // The window lays itself out for its current size before the page changes.
    QResizeEvent resize(m_window->size(), m_window->size());
    QCoreApplication::sendEvent(m_window, &resize);

    const NavigationRules::State state = currentState();
    const Decision decision = NavigationRules::decide(barKey, index, bar->itemCount(), state);
    if (decision.code == 7 && barKey != 3) {
        qDebug() << "GLOB_is_dsp_ear_on_upgrade_state" << GLOB_is_dsp_ear_on_upgrade_state.load();
        qDebug() << "GLOB_is_wendmoor2_on_upgrade_state" << GLOB_is_wendmoor2_on_upgrade_state.load();
    }
    switch (decision.kind) {
    case Decision::Ignore:
        return;
    case Decision::Refuse:
        showRefusal(decision.refusal);
        // The refused index was not remembered, so the bar returns to the last item that
        // navigated.
        reselectRemembered(bar, barKey);
        return;
    case Decision::UserItem:
        // The account area runs its dialog and then asks for the remembered item again (selectOldItem).
        m_shell.cloud().onUserItemClicked(bar);
        return;
    case Decision::Navigate:
        qDebug().noquote() << QStringLiteral("oldSelectItem = index(%1 = %2)").arg(index).arg(index);
        // This is a position, not a code, so it means different pages on different bars: index 3
        // is code 5 on bar 0 and code 3 on bar 1. It is set before the signal so that receivers
        // already find the new value.
        m_oldSelectItem = index;
        qDebug().noquote() << QStringLiteral("switchCurrDisplayWidget(%1)").arg(decision.code);
        emit codeChosen(decision.code);
        return;
    }
}

// The navigator's key restores the navigator and then all four bars; another key restores only its
// own bar.
void ShellNavigation::selectOldItem(int sideBarKey)
{
    if (sideBarKey != NavigationRules::NavigatorKey) {
        reselectRemembered(m_bars.value(sideBarKey), sideBarKey);
        return;
    }
    reselectRemembered(m_navigator, NavigationRules::NavigatorKey);
    for (int key = 0; key < 4; ++key)
        reselectRemembered(m_bars.value(key), key);
}

void ShellNavigation::reselectRemembered(SideBar *bar, int barKey)
{
    // A re-selection that is refused in turn would re-select again without end.
    if (!bar || m_reselecting.contains(bar))
        return;
    int target = m_oldSelectItem;
    // The remembered item may have become unavailable. With index 2 remembered on bar 0 and the
    // device gone, code 2 is refused, so index 0 is taken instead.
    if (NavigationRules::decide(barKey, target, bar->itemCount(), currentState()).kind != Decision::Navigate)
        target = 0;
    // The guard is kept per bar, so one bar's re-selection does not block another's.
    m_reselecting.append(bar);
    select(bar, target);
    m_reselecting.removeOne(bar);
}

void ShellNavigation::showRefusal(NavigationRules::Refusal refusal)
{
    // A missing device or sound effect shows as an error for two seconds, the other two refusals
    // as information for three.
    switch (refusal) {
    case NavigationRules::Refusal::NoDevice:
        m_shell.toast(tr("当前尚未连接设备"), 2000, Toast::Error);
        break;
    case NavigationRules::Refusal::NoSoundEffect:
        m_shell.toast(tr("当前设备不支持音效调节"), 2000, Toast::Error);
        break;
    case NavigationRules::Refusal::NoTactics:
        m_shell.toast(tr("当前设备不支持战术感知"), 3000, Toast::Info);
        break;
    case NavigationRules::Refusal::NoSurround:
        m_shell.toast(tr("当前设备不支持虚拟声道功能"), 3000, Toast::Info);
        break;
    case NavigationRules::Refusal::None:
        break;
    }
}
