/*
 * Builds the page for a simulated speaker layout and keeps its mode bar, switch and room radios in
 * step with the preset sent to the device. Mode and room together give an index into the preset
 * list; applyPreset writes that entry, then changes the picture and the caption. It leaves the
 * outcome in m_vscp_last_result, where resultToast finds it. createVirtualSurroundChannelPage has
 * to run before the handlers, since it makes the widgets they use; reflectDeviceEq and
 * clearSelection return early until then.
 */
#include "VirtualSurroundPage.h"

#include "AppShell.h"
#include "DynamicButtonBar.h"
#include "RoundedWidget.h"
#include "SwitchButton.h"
#include "SwitchButtonWidget.h"
#include "UiHooks.h"
#include "VirtualSurroundRules.h"

#include <QButtonGroup>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

constexpr int kToastMs = 1000;

} // namespace

// The presets and the restore snapshot are held by reference: the caller's objects must outlive
// this page, and a later change to them shows in the next write.
VirtualSurroundPage::VirtualSurroundPage(AppShell &shell, const QVector<VscpEqPreset> &presets,
                                         const VscpEqPreset &restore, Hooks hooks, QObject *parent)
    : QObject(parent)
    , m_shell(shell)
    , m_presets(presets)
    , m_restore(restore)
    , m_hooks(std::move(hooks))
{
}

QString VirtualSurroundPage::modeText(int mode) const
{
    return mode == 1 ? tr("7.1虚拟环绕声") : tr("5.1虚拟环绕声");
}

QString VirtualSurroundPage::roomName(int room) const
{
    // Rooms out of range are clamped, not rejected: -1 gives the first name and 5 the third.
    const QString names[] = { tr("大空间"), tr("一般空间"), tr("小空间") };
    return names[qBound(0, room, 2)];
}

// The page is returned without a parent, so the caller has to place or own it. The widget members
// are its descendants and go when it is deleted.
QWidget *VirtualSurroundPage::createVirtualSurroundChannelPage()
{
    // The shell knows its theme once the pages are built, not yet when the areas are made.
    applyTheme(m_shell.effectiveTheme());
    auto *page = new QWidget;
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(16, 16, 16, 16);
    pageLayout->setSpacing(16);
    m_rwidget_page = new RoundedWidget;
    m_rwidget_page->setObjectName(QStringLiteral("rwidget_virtual_surround_channel_page"));
    m_rwidget_page->setContentsMargins(0, 0, 0, 0);
    addDropShadow(m_rwidget_page, 24, 30);
    pageLayout->addWidget(m_rwidget_page);
    auto *layout = new QVBoxLayout(m_rwidget_page);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(16);

    auto *barBox = new RoundedWidget;
    barBox->setObjectName(QStringLiteral("rwidget_btndyc_bar_vscp"));
    barBox->setContentsMargins(0, 0, 0, 0);
    barBox->setFixedHeight(48);
    auto *barLayout = new QHBoxLayout(barBox);
    barLayout->setContentsMargins(0, 0, 0, 0);
    m_dynamic_btndyc_bar = new DynamicButtonBar;
    m_dynamic_btndyc_bar->setObjectName(QStringLiteral("dynamic_btndyc_bar"));
    m_dynamic_btndyc_bar->setFixedSize(468, 48);
    m_dynamic_btndyc_bar->setContentsMargins(0, 0, 0, 0);
    // The order of the buttons fixes the mode numbers: index 0 is 5.1 and index 1 is 7.1, as in
    // modeText and applyTheme.
    m_dynamic_btndyc_bar->addButton(modeText(0));
    m_dynamic_btndyc_bar->addButton(modeText(1));
    barLayout->addWidget(m_dynamic_btndyc_bar);
    m_switch_vscp = new SwitchButtonWidget;
    m_switch_vscp->setStatusTexts(tr("已开启"), tr("未开启"));
    m_switch_vscp->switchButton()->setCheckedSilently(false);
    m_switch_vscp->updateStatusLabel();
    barLayout->addWidget(m_switch_vscp);
    barLayout->addStretch();
    layout->addWidget(barBox);
    layout->addSpacing(36);

    m_buttongroup_room = new QButtonGroup(page);
    m_buttongroup_room->setExclusive(true);
    const struct
    {
        QRadioButton **member;
        const char *radioName;
        QString label;
        const char *labelName;
        int leftMargin;
    } rooms[] = {
        { &m_btn_bigroom, "btn_bigroom", roomName(0), "label_bigroom_text", 186 },
        { &m_btn_midroom, "btn_midroom", roomName(1), "label_midroom_text", 120 },
        { &m_btn_smaroom, "btn_smaroom", roomName(2), "label_smaroom_text", 186 },
    };
    int id = 0;
    for (const auto &room : rooms) {
        auto *box = new QWidget;
        box->setFixedHeight(150);
        auto *boxLayout = new QVBoxLayout(box);
        boxLayout->setContentsMargins(0, 0, 0, 0);
        auto *radio = new QRadioButton;
        radio->setObjectName(QLatin1String(room.radioName));
        radio->setFixedSize(120, 120);
        auto *label = new QLabel(room.label);
        label->setObjectName(QLatin1String(room.labelName));
        boxLayout->addWidget(radio, 0, Qt::AlignHCenter);
        boxLayout->addWidget(label, 0, Qt::AlignHCenter);
        auto *row = new QHBoxLayout;
        row->setContentsMargins(room.leftMargin, 0, 0, 0);
        row->addWidget(box);
        row->addStretch();
        layout->addLayout(row);
        // Ids run 0, 1, 2 in array order and serve as room numbers for the names, the pictures and
        // the preset index, so the rows cannot be reordered on their own.
        m_buttongroup_room->addButton(radio, id++);
        *room.member = radio;
    }
    layout->addStretch();

    // Connected last, so that filling the bar and setting the switch above runs no handler.
    connect(m_switch_vscp, &SwitchButtonWidget::linkedChanged, this, &VirtualSurroundPage::onVscpSwitchChanged);
    connect(m_dynamic_btndyc_bar, &DynamicButtonBar::currentIndexChanged, this,
            &VirtualSurroundPage::onVscpModeChanged);
    connect(m_buttongroup_room, &QButtonGroup::idClicked, this, &VirtualSurroundPage::onVscpRoomClicked);
    return page;
}

bool VirtualSurroundPage::switchOn() const
{
    return m_switch_vscp->switchButton()->isChecked();
}

void VirtualSurroundPage::turnSwitchOn()
{
    m_switch_vscp->switchButton()->setChecked(true);
    m_switch_vscp->updateStatusLabel();
}

// The picture and caption change whatever the write returns. An index outside the preset list
// changes nothing, and m_vscp_last_result keeps the earlier write's value.
void VirtualSurroundPage::applyPreset(int mode, int room)
{
    const int index = VirtualSurroundRules::presetIndex(mode, room);
    if (index < 0 || index >= m_presets.size())
        return;
    m_vscp_last_result = m_hooks.write(index, m_presets.at(index));
    m_rwidget_page->setBackgroundImage(pictures(mode).value(room), true, false);
    m_hooks.showCaption(caption(mode, room));
}

void VirtualSurroundPage::resultToast(bool infoOnSuccess)
{
    // The field starts at -1, so before a first write this would report a failure. Writing back
    // the restore snapshot does not update it.
    if (m_vscp_last_result != 0)
        m_shell.toast(tr("虚拟环绕音开启失败"), kToastMs, Toast::Error);
    else
        m_shell.toast(tr("虚拟环绕音开启成功"), kToastMs, infoOnSuccess ? Toast::Info : Toast::Success);
}

void VirtualSurroundPage::uncheckRooms()
{
    // An exclusive group keeps one radio checked.
    m_buttongroup_room->setExclusive(false);
    // setChecked does not make the group emit idClicked, so the room handler stays quiet while the
    // radios are cleared.
    for (QAbstractButton *radio : m_buttongroup_room->buttons())
        radio->setChecked(false);
    m_buttongroup_room->setExclusive(true);
}

void VirtualSurroundPage::alertChooseMode()
{
    m_shell.alert(tr("提示"),
                  tr("请先选择开启5.1或者7.1虚拟环绕声，鼠标点击 [5.1虚拟环绕声] 或者 [7.1虚拟环绕声] "
                     "即可开启。"));
}

void VirtualSurroundPage::onVscpModeChanged(int mode)
{
    qDebug() << "m_dynamic_btndyc_bar DynamicButtonBar::currentIndexChanged index : " << mode;
    const int room = m_buttongroup_room->checkedId();
    qDebug() << "m_dynamic_btndyc_bar QButtonGroup::buttonClicked i_curr_select_index : " << room;
    if (mode != 0 && mode != 1)
        return;
    // checkedId is -1 while no radio is checked. The small room is then the default, and emitting
    // the group's signal leaves the write and the toast to onVscpRoomClicked.
    if (room < 0 || room >= VirtualSurroundRules::RoomCount) {
        // As if the small room were clicked, though no radio becomes checked.
        emit m_buttongroup_room->idClicked(VirtualSurroundRules::SmallRoom);
        m_hooks.showCaption(caption(mode, VirtualSurroundRules::SmallRoom));
        return;
    }
    turnSwitchOn();
    applyPreset(mode, room);
    resultToast(false);
}

void VirtualSurroundPage::onVscpSwitchChanged(bool on)
{
    const int mode = m_dynamic_btndyc_bar->currentIndex();
    if (mode != 0 && mode != 1) {
        {
            // Without the blocker this forced switch-off would enter the handler again.
            const QSignalBlocker blocker(m_switch_vscp);
            m_switch_vscp->switchButton()->setChecked(false);
            m_switch_vscp->updateStatusLabel();
        }
        alertChooseMode();
        return;
    }
    if (on) {
        const int room = m_buttongroup_room->checkedId();
        if (room >= 0 && room < VirtualSurroundRules::RoomCount) {
            applyPreset(mode, room);
        } else {
            // click() checks the radio and makes the group emit idClicked, so the room handler
            // writes the preset and stores its result before the toast below reads it.
            m_btn_smaroom->click();
            m_hooks.showCaption(caption(mode, VirtualSurroundRules::SmallRoom));
        }
        resultToast(true);
        return;
    }
    const VscpEqPreset &restore = m_restore;
    qDebug() << "Filters" << restore.types << "Freqs" << restore.freqs << "Qs" << restore.qs << "VscEQFormatData"
             << restore.eqStr << "Gains" << restore.gainSets.value(0) << "Preamp" << restore.preamp;
    // The result is neither stored nor toasted.
    m_hooks.write(0, restore);
    m_rwidget_page->setBackgroundImage(VirtualSurroundRules::offPicture(m_shell.effectiveTheme()), true, false);
    // With no radio left checked, the next switch-on falls back to the small room.
    uncheckRooms();
}

void VirtualSurroundPage::onVscpRoomClicked(int room)
{
    qDebug() << "m_buttongroup_room QButtonGroup::buttonClicked index : " << room;
    const int mode = m_dynamic_btndyc_bar->currentIndex();
    qDebug() << "m_buttongroup_room DynamicButtonBar::currentIndexChanged i_select_open_index : " << mode;
    if (mode != 0 && mode != 1) {
        // The click has already checked the radio; without a mode it must not look chosen.
        uncheckRooms();
        alertChooseMode();
        return;
    }
    // Turning the switch on runs onVscpSwitchChanged, which finds this radio checked and writes
    // its preset. Returning here avoids a second write and toast.
    if (!switchOn()) {
        turnSwitchOn();
        return;
    }
    if (room >= 0 && room < VirtualSurroundRules::RoomCount) {
        applyPreset(mode, room);
        resultToast(false);
    }
}

void VirtualSurroundPage::reflectDeviceEq(const QString &deviceEqText)
{
    if (!m_dynamic_btndyc_bar)
        return;
    qDebug() << "GLOB_EQData4Device " << deviceEqText << " i_curr_open_index " << m_dynamic_btndyc_bar->currentIndex();
    for (int i : VirtualSurroundRules::presetsIn(m_presets, deviceEqText)) {
        // Splits the preset index again: with a RoomCount of 3, preset 4 is mode 1, room 1.
        const int mode = i / VirtualSurroundRules::RoomCount;
        const int room = i % VirtualSurroundRules::RoomCount;
        // Mode and switch come before the click, because the room handler writes directly only
        // when both are set.
        m_dynamic_btndyc_bar->setCurrentIndex(mode);
        turnSwitchOn();
        qDebug() << "GLOB_EQData4Device contains " << i;
        QAbstractButton *radio = m_buttongroup_room->button(room);
        {
            // The group still reports the click: the room handler writes preset i again.
            const QSignalBlocker blocker(radio);
            radio->click();
        }
        m_hooks.showCaption(caption(mode, room));
    }
}

void VirtualSurroundPage::clearSelection()
{
    if (!m_switch_vscp)
        return;
    {
        // Unblocked, the change would reach onVscpSwitchChanged and write the restore snapshot
        // over the EQ the other page has just applied.
        const QSignalBlocker blocker(m_switch_vscp);
        m_switch_vscp->switchButton()->setChecked(false);
        m_switch_vscp->updateStatusLabel();
    }
    // The mode bar keeps its index, so a later switch-on uses that mode with the small room.
    uncheckRooms();
}

void VirtualSurroundPage::applyTheme(int theme)
{
    m_list_vscp51_images = VirtualSurroundRules::openPictures(theme, 0);
    m_list_vscp71_images = VirtualSurroundRules::openPictures(theme, 1);
}
