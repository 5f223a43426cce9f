/*
 * Moves a whole Quarnel::Config between memory and the console's pages. Applying sets the controls
 * and emits their clicks, so that the handlers behind them do the work, while auto gain and
 * instrument call the card directly; capturing reads the same controls back into a Config. Both
 * directions share the maps in SoundCardState, which hold the link, mute, solo and PR states.
 * Applying needs a connected card and an idle console. Within a strip the link is settled before
 * the faders, because it decides which face may drive the card.
 */
#include "SoundCardWorkspace.h"

#include "AppShell.h"
#include "BidirectionalDial.h"
#include "ClickableLabel.h"
#include "CustomMenu.h"
#include "DatabaseManager.h"
#include "DoubleClickSlider.h"
#include "GradientDial.h"
#include "PairConvention.h"
#include "SoundCardConsole.h"
#include "SoundCardControlStyle.h"
#include "SoundCardDevicePage.h"
#include "SoundCardInputPage.h"
#include "SoundCardMixerPage.h"
#include "SoundCardOutputPage.h"
#include "SoundCardReadIn.h"
#include "SourceMenu.h"
#include "StripFaces.h"
#include "USBDevice/AudioHidCtrl.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDebug>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

namespace {

// Reads the on/off state from the button's dynamic "state" property, not from Qt's checked flag. A
// null button or one without the property counts as off, so callers can pass map lookups
// unchecked.
bool selected(const QWidget *button)
{
    return button && button->property("state").toString() == QLatin1String("selected");
}

// Shown controls are driven, so their operations reach the card; hidden ones only keep the value.
template<typename Control> void setControl(Control *control, int value, bool drive)
{
    // A missing control is skipped, so a strip that lacks one of its faces can still be applied.
    if (!control)
        return;
    if (drive) {
        control->setValue(value);
        return;
    }
    // Keeps the earlier blocking state and puts it back afterwards; plain unblocking would switch
    // signals on again for a control that a caller had already silenced.
    const bool blocked = control->blockSignals(true);
    control->setValue(value);
    control->blockSignals(blocked);
}

// A linked pair plays its S fader on both channels, whatever its hidden L and R faders hold, and is captured
// so; an unlinked pair's S is the smaller side. Set the pair's link first.
template<typename Pair>
void captureVolumes(Pair &pair, const QSlider *left, const QSlider *right, const QSlider *stereo)
{
    pair.volumeLeft = left->value();
    pair.volumeRight = right->value();
    // With L 60, R 70 and S 80, a linked pair gives 80 and an unlinked one 60. A linked pair
    // without an S fader also falls back to the smaller side.
    pair.volumeStereo = pair.linkStereoEnable && stereo ? stereo->value() : qMin(pair.volumeLeft, pair.volumeRight);
    // Runs last because it works on the link flag and the three volumes filled in above.
    Quarnel::playLinkedVolume(pair);
}

// Finds a source's radio button by its "hideMenuText" property, which holds the source name, and
// returns the first match. The result is null for a null group, for an unknown name, and for a
// match that is not a QRadioButton.
QRadioButton *radioNamed(QButtonGroup *group, const QString &name)
{
    if (!group)
        return nullptr;
    for (QAbstractButton *button : group->buttons()) {
        if (button->property("hideMenuText").toString() == name)
            return qobject_cast<QRadioButton *>(button);
    }
    return nullptr;
}

} // namespace

// Keeps a reference to the console, which must outlive this object. Pages, card and state are
// fetched from it anew in each call, so a page or card that comes or goes between calls is
// noticed.
SoundCardWorkspace::SoundCardWorkspace(SoundCardConsole &console)
    : m_console(console)
{
}

// Brings a toggle button to a wanted state by clicking it, so that its handler does the same work
// as for a user's click. Returns true when the entry in stateMap ends up as wanted, and false for
// a null button or a click that did not take effect.
bool SoundCardWorkspace::syncButtonToState(QAbstractButton *button, QMap<int, int> &stateMap, int key, bool wanted)
{
    if (!button)
        return false;
    // A missing key reads as 0, that is off, and value() does not insert it.
    const int current = stateMap.value(key);
    // The state already fits, so no click is emitted and no handler runs. Just the button's look
    // is corrected when it disagrees with the map.
    if (current == (wanted ? 1 : 0)) {
        if (selected(button) != wanted)
            SoundCardControlStyle::setButtonSelectedState(button, wanted);
        return true;
    }
    // Primes the entry with the opposite of the wanted state, because the click is expected to
    // flip it. This also covers a stored value other than 0 and 1: with 2 stored and on wanted,
    // the entry becomes 0 and the flip makes it 1.
    stateMap[key] = wanted ? 0 : 1;
    // The handler has to run inside this emit and update stateMap before it returns, since the
    // next line already judges the result. A queued connection would look like a failure.
    emit button->clicked(false);
    if (stateMap.value(key) == (wanted ? 1 : 0))
        return true;
    // The click did not bring the wanted state, so the primed value must go; left in place, it
    // would pass for a state the card reported.
    stateMap[key] = current;
    return false;
}

// Sets auto gain by a direct card call instead of a click. The button's own selected state serves
// as the record of what is set, so a channel that already shows the wanted state costs no command.
void SoundCardWorkspace::applyAutoGain(AudioHidCtrl *card, QAbstractButton *button, int channelId, bool enable)
{
    if (!card || !button || selected(button) == enable)
        return;
    const int ret = card->enableAutoGain(channelId, enable ? 1 : 0);
    // On failure the button keeps its old look, so the next apply sees the difference and tries
    // again.
    if (ret != 0) {
        qWarning() << "applyAutoGain failed:" << channelId << enable << ret;
        return;
    }
    SoundCardControlStyle::setButtonSelectedState(button, enable);
}

// Sets the instrument switches of the first input pair; other strips are ignored. Each side is
// written and recorded separately, so a failure on the left does not keep the right from being
// set.
void SoundCardWorkspace::applyInputInstState(int strip, bool left, bool right, bool stereo)
{
    SoundCardInputPage *page = m_console.inputPage();
    AudioHidCtrl *card = m_console.currentCard();
    if (strip != 0 || !page || !card)
        return;
    SoundCardState &state = m_console.state();
    const std::pair<bool, bool> wanted = PairConvention::wanted(left, right, stereo);
    // The card counts these channels from 1, while the mirror keeps the two states under keys 8
    // and 9. The mirror is brought up to date after a successful call, so a failed side keeps its
    // last known value.
    const int retL = card->enableInstrument(1, wanted.first ? 1 : 0);
    if (retL != 0)
        qWarning() << "applyInputInstState L failed:" << retL;
    else
        SoundCardControlStyle::syncButtonSelectedState(page->m_map_pbtn_input_instL[0], wanted.first,
                                                       state.m_map_A9_device_status, 8);
    const int retR = card->enableInstrument(2, wanted.second ? 1 : 0);
    if (retR != 0)
        qWarning() << "applyInputInstState R failed:" << retR;
    else
        SoundCardControlStyle::syncButtonSelectedState(page->m_map_pbtn_input_instR[0], wanted.second,
                                                       state.m_map_A9_device_status, 9);
    // The S button is worked out from the mirror after both writes, not from the request. If left
    // succeeds and right fails while it was off, the mirror holds 1 and 0 and S stays off.
    SoundCardControlStyle::syncButtonSelectedState(page->m_map_pbtn_input_instS[0],
                                                   state.m_map_A9_device_status.value(8) == 1
                                                       && state.m_map_A9_device_status.value(9) == 1,
                                                   state.m_map_input_inst_statusS, 0);
}

// Applies a whole configuration to pages and card, and reports at the end whether every command
// got through. It refuses to start while another apply runs or when no card is connected, and in
// both cases changes nothing.
void SoundCardWorkspace::applyWorkspaceConfig(const Quarnel::Config &config)
{
    qDebug() << "SoundCardWorkspace::applyWorkspaceConfig";
    if (m_console.isBusy()) {
        qWarning() << "applyWorkspaceConfig refused: another apply is running";
        return;
    }
    AudioHidCtrl *card = m_console.currentCard();
    if (!card) {
        // Half a configuration under a success toast would mislead: apply nothing.
        m_console.shell().toast(QObject::tr("声卡设备未连接"), 1500, Toast::Error);
        return;
    }
    // From here on each path has to reach setBusy(false) below, or later applies would be refused.
    // The four steps return here even when their page is missing, so keep early returns out of
    // this stretch.
    m_console.setBusy(true);
    m_console.shell().toast(QObject::tr("加载预设配置中..."), 5000, Toast::Info);
    // The card's failure count is taken before the first command and compared afterwards. The
    // steps return nothing, so this is how a failed write deep inside a page handler becomes
    // visible here.
    const int failedBefore = card->failedCommandCount();
    applyInputs(config, card);
    applyMixers(config);
    applyMonitor(config);
    applyOutputs(config);
    // Recorded even when some writes failed: this is the configuration that was asked for, and the
    // toast tells the user about the gaps.
    m_console.state().curr_device_config = config;
    // The pointer comparison must come first. If the card was replaced or unplugged during the
    // apply, the old pointer may no longer be valid, and && then keeps it from being used.
    const bool allWritten = card == m_console.currentCard() && card->failedCommandCount() == failedBefore;
    m_console.setBusy(false);
    if (allWritten)
        m_console.shell().toast(QObject::tr("加载预设配置成功"), 1500, Toast::Success);
    else
        m_console.shell().toast(QObject::tr("部分设置未能写入声卡"), 1800, Toast::Error);
}

// Applies names, gains, link and switches of the two input pairs, then the OTG strip. L and R
// switches are clicked or written one by one, and the S button is then derived from the two sides,
// without a click of its own.
void SoundCardWorkspace::applyInputs(const Quarnel::Config &config, AudioHidCtrl *card)
{
    SoundCardInputPage *page = m_console.inputPage();
    if (!page)
        return;
    SoundCardState &state = m_console.state();
    QMap<int, int> &mirror = state.m_map_A9_device_status;
    for (int s = 0; s < 2; ++s) {
        const Quarnel::InputPair &pair = config.input.pairs[size_t(s)];
        page->m_map_lineedit_input_nameL[s]->setText(pair.leftName);
        page->m_map_lineedit_input_nameR[s]->setText(pair.rightName);
        page->m_map_lineedit_input_nameS[s]->setText(pair.pairName);
        page->m_map_gradient_dial_input_gainL[s]->setValue(pair.left.gainValue);
        page->m_map_gradient_dial_input_gainR[s]->setValue(pair.right.gainValue);
        page->m_map_gradient_dial_input_gainS[s]->setValue(pair.stereo.gainValue);
        // The label to click is the one on the face now in use: L to link an unlinked pair, S to
        // unlink a linked one. When the link already fits, nothing is clicked, as a click would
        // toggle it away.
        if (pair.linkStereoEnable != (state.m_map_input_link_status[s] == 1)) {
            emit(pair.linkStereoEnable ? page->m_map_cklabel_input_linkL : page->m_map_cklabel_input_linkS)[s]->clicked(
                false);
        }
        // Picks one flag out of the three channel records through a member pointer, so that each
        // switch below goes through the same PairConvention rule. The result holds the wanted left
        // state in first and the right one in second.
        const auto wanted
            = [](const Quarnel::InputChannel &l, const Quarnel::InputChannel &r, const Quarnel::InputChannel &st,
                 bool Quarnel::InputChannel::*flag) { return PairConvention::wanted(l.*flag, r.*flag, st.*flag); };
        const auto phantom = wanted(pair.left, pair.right, pair.stereo, &Quarnel::InputChannel::enable48v);
        // Phantom power sits in the mirror under 4 and 5 for pair 0, and under 6 and 7 for pair 1.
        syncButtonToState(page->m_map_pbtn_input_48VL[s], mirror, 4 + 2 * s, phantom.first);
        syncButtonToState(page->m_map_pbtn_input_48VR[s], mirror, 5 + 2 * s, phantom.second);
        // S lights when both sides are on. It reads the mirror after the two clicks, so a side
        // that refused its click keeps S dark.
        SoundCardControlStyle::syncButtonSelectedState(page->m_map_pbtn_input_48VS[s],
                                                       mirror.value(4 + 2 * s) == 1 && mirror.value(5 + 2 * s) == 1,
                                                       state.m_map_input_48v_statusS, s);
        if (s == 0)
            applyInputInstState(0, pair.left.instEnable, pair.right.instEnable, pair.stereo.instEnable);
        const auto autoGain = wanted(pair.left, pair.right, pair.stereo, &Quarnel::InputChannel::autoGainEnable);
        // Card channels count from 1 across the pairs: pair 0 uses 1 and 2, pair 1 uses 3 and 4.
        applyAutoGain(card, page->m_map_pbtn_input_autoL[s], 2 * s + 1, autoGain.first);
        applyAutoGain(card, page->m_map_pbtn_input_autoR[s], 2 * s + 2, autoGain.second);
        SoundCardControlStyle::syncButtonSelectedState(
            page->m_map_pbtn_input_autoS[s], autoGain.first && autoGain.second, state.m_map_input_auto_statusS, s);
        const auto pr = wanted(pair.left, pair.right, pair.stereo, &Quarnel::InputChannel::prEnable);
        // PR follows the same pattern from key 20: 20 and 21 for pair 0, 22 and 23 for pair 1.
        syncButtonToState(page->m_map_pbtn_input_prL[s], mirror, 20 + 2 * s, pr.first);
        syncButtonToState(page->m_map_pbtn_input_prR[s], mirror, 21 + 2 * s, pr.second);
        const bool prBoth = mirror.value(20 + 2 * s) == 1 && mirror.value(21 + 2 * s) == 1;
        SoundCardControlStyle::syncButtonSelectedState(page->m_map_pbtn_input_prS[s], prBoth,
                                                       state.m_map_input_pr_statusS, s);
        StripFaces::setPrIcon(page->m_map_pbtn_input_prS[s], prBoth ? 1 : 0);
        const auto solo = wanted(pair.left, pair.right, pair.stereo, &Quarnel::InputChannel::soloEnable);
        // Solo and mute live in their own maps keyed by pair, with one map per side, and not in
        // the card mirror.
        syncButtonToState(page->m_map_pbtn_input_soloL[s], state.m_map_input_solo_statusL, s, solo.first);
        syncButtonToState(page->m_map_pbtn_input_soloR[s], state.m_map_input_solo_statusR, s, solo.second);
        // Solo differs from the other switches: one soloed side is enough to light S, while 48V,
        // PR and mute need both.
        SoundCardControlStyle::syncButtonSelectedState(page->m_map_pbtn_input_soloS[s],
                                                       state.m_map_input_solo_statusL.value(s) == 1
                                                           || state.m_map_input_solo_statusR.value(s) == 1,
                                                       state.m_map_input_solo_statusS, s);
        const auto mute = wanted(pair.left, pair.right, pair.stereo, &Quarnel::InputChannel::muteEnable);
        syncButtonToState(page->m_map_pbtn_input_muteL[s], state.m_map_input_mute_statusL, s, mute.first);
        syncButtonToState(page->m_map_pbtn_input_muteR[s], state.m_map_input_mute_statusR, s, mute.second);
        SoundCardControlStyle::syncButtonSelectedState(page->m_map_pbtn_input_muteS[s],
                                                       state.m_map_input_mute_statusL.value(s) == 1
                                                           && state.m_map_input_mute_statusR.value(s) == 1,
                                                       state.m_map_input_mute_statusS, s);
    }
    // The OTG strip is handled through its S controls alone, so its mute button is clicked itself
    // instead of being derived from two sides.
    const int otg = SoundCardInputPage::OtgPair;
    page->m_map_lineedit_input_nameS[otg]->setText(config.input.otgName);
    page->m_map_gradient_dial_input_gainS[otg]->setValue(config.input.otgGainValue);
    syncButtonToState(page->m_map_pbtn_input_muteS[otg], state.m_map_input_mute_statusS, otg,
                      config.input.otgMuteEnable);
}

// Applies the mixer strips of all tabs, not just the visible one. Each strip settles its link
// first, then sets both faces' dials and faders, then its switches.
void SoundCardWorkspace::applyMixers(const Quarnel::Config &config)
{
    SoundCardMixerPage *page = m_console.mixerPage();
    if (!page)
        return;
    SoundCardState &state = m_console.state();
    for (int m = 0; m < SoundCardMixerPage::Tabs; ++m) {
        for (int p = 0; p < SoundCardMixerPage::Positions; ++p) {
            // Strips of all tabs share one flat index: with seven positions, tab 1 position 2 is
            // strip 9. captureWorkspaceConfig splits the index again the same way, so both must
            // agree.
            const int v = m * SoundCardMixerPage::Positions + p;
            const Quarnel::MixerItem &item = config.mixers[size_t(m)].items[size_t(p)];
            page->m_map_lineedit_mixer_item_nameL[v]->setText(item.leftName);
            page->m_map_lineedit_mixer_item_nameR[v]->setText(item.rightName);
            page->m_map_lineedit_mixer_item_nameS[v]->setText(item.pairName);
            // This click must come before the dials and faders. The link status is read again
            // below, so if the click fails, the controls that drive the card still match the
            // actual state and not the wish.
            if (item.linkStereoEnable != (state.m_map_mixer_link_status[v] == 1)) {
                emit(item.linkStereoEnable ? page->m_map_cklabel_mixer_item_linkL
                                           : page->m_map_cklabel_mixer_item_linkS)[v]
                    ->clicked(false);
            }
            // Dials L and SL drive one channel, as do R and SR: only the shown face's controls go to the card.
            const bool linked = state.m_map_mixer_link_status.value(v) == 1;
            setControl(page->m_map_dial_mixer_item_gainL[v], item.gainLeft, !linked);
            setControl(page->m_map_dial_mixer_item_gainR[v], item.gainRight, !linked);
            setControl(page->m_map_dial_mixer_item_gainSL[v], item.gainStereoLeft, linked);
            setControl(page->m_map_dial_mixer_item_gainSR[v], item.gainStereoRight, linked);
            setControl(page->m_map_dsilider_mixer_item_sound_gainL[v], item.volumeLeft, !linked);
            setControl(page->m_map_dsilider_mixer_item_sound_gainR[v], item.volumeRight, !linked);
            setControl(page->m_map_dsilider_mixer_item_sound_gainSLR[v], item.volumeStereo, linked);
            // The labels are written by hand because a hidden fader was set with its signals
            // blocked and cannot update its label through them.
            page->m_map_label_mixer_item_sound_gainL[v]->setText(QString::number(item.volumeLeft));
            page->m_map_label_mixer_item_sound_gainR[v]->setText(QString::number(item.volumeRight));
            page->m_map_label_mixer_item_sound_gainSLR[v]->setText(QString::number(item.volumeStereo));

            const auto pr = PairConvention::wanted(item.prLeft, item.prRight, item.prStereo);
            syncButtonToState(page->m_map_pbtn_mixer_prL[v], state.m_map_mixer_pr_statusL, v, pr.first);
            syncButtonToState(page->m_map_pbtn_mixer_prR[v], state.m_map_mixer_pr_statusR, v, pr.second);
            const bool prBoth
                = state.m_map_mixer_pr_statusL.value(v) == 1 && state.m_map_mixer_pr_statusR.value(v) == 1;
            SoundCardControlStyle::syncButtonSelectedState(page->m_map_pbtn_mixer_prS[v], prBoth,
                                                           state.m_map_mixer_pr_statusS, v);
            StripFaces::setPrIcon(page->m_map_pbtn_mixer_prS[v], prBoth ? 1 : 0);
            const auto solo = PairConvention::wanted(item.soloLeft, item.soloRight, item.soloStereo);
            syncButtonToState(page->m_map_pbtn_mixer_soloL[v], state.m_map_mixer_solo_statusL, v, solo.first);
            syncButtonToState(page->m_map_pbtn_mixer_soloR[v], state.m_map_mixer_solo_statusR, v, solo.second);
            SoundCardControlStyle::syncButtonSelectedState(page->m_map_pbtn_mixer_soloS[v],
                                                           state.m_map_mixer_solo_statusL.value(v) == 1
                                                               || state.m_map_mixer_solo_statusR.value(v) == 1,
                                                           state.m_map_mixer_solo_statusS, v);
            const auto mute = PairConvention::wanted(item.muteLeft, item.muteRight, item.muteStereo);
            syncButtonToState(page->m_map_pbtn_mixer_muteL[v], state.m_map_mixer_mute_statusL, v, mute.first);
            syncButtonToState(page->m_map_pbtn_mixer_muteR[v], state.m_map_mixer_mute_statusR, v, mute.second);
            SoundCardControlStyle::syncButtonSelectedState(page->m_map_pbtn_mixer_muteS[v],
                                                           state.m_map_mixer_mute_statusL.value(v) == 1
                                                               && state.m_map_mixer_mute_statusR.value(v) == 1,
                                                           state.m_map_mixer_mute_statusS, v);
        }
    }
}

// Looks up where a source sits in the menus: its family and its row there. The groups store source
// numbers from 1, so source index 0 is found as 1. When nothing matches, family and row stay
// untouched and the result is false.
bool SoundCardWorkspace::menuPlace(int sourceIndex, int &family, int &row) const
{
    const QMap<int, QMap<int, int>> &groups = m_console.state().m_map_source_group_ids;
    for (auto f = groups.cbegin(); f != groups.cend(); ++f) {
        for (auto r = f->cbegin(); r != f->cend(); ++r) {
            if (r.value() == sourceIndex + 1) {
                family = f.key();
                row = r.key();
                return true;
            }
        }
    }
    return false;
}

// Selects the monitor source as if picked from the menu. An index outside the name list, such as
// the -1 that a capture stores for an unknown text, leaves the current source alone. The output
// page must exist; applyMonitor checks that.
void SoundCardWorkspace::chooseMonitorSource(int sourceIndex)
{
    SoundCardOutputPage *page = m_console.outputPage();
    const QStringList &names = m_console.state().m_list_source_names;
    // A source that the menu button already names is not selected again, which spares the card a
    // needless command.
    if (sourceIndex < 0 || sourceIndex >= names.size()
        || names.indexOf(page->m_pbtn_monitor_menu->text()) == sourceIndex)
        return;
    int family = 0;
    int row = 0;
    // Has to precede the radio button lookup, since rows that have not been added yet cannot be
    // found.
    page->addSourceRows();
    QRadioButton *radio = radioNamed(page->m_monitor_source_group, names.at(sourceIndex));
    if (!menuPlace(sourceIndex, family, row) || !radio) {
        qWarning() << "monitor source not offered:" << names.at(sourceIndex);
        return;
    }
    page->selectMonitorSource(family, row, SourceMenu::familyItems(family), radio);
}

// Does for an output or loopback strip what chooseMonitorSource does for the monitor. Each strip
// has two menus, one per face, so both radio buttons must be found before anything is selected;
// otherwise the two faces could show different sources.
void SoundCardWorkspace::chooseOutputSource(bool loopback, int strip, int sourceIndex)
{
    SoundCardOutputPage *page = m_console.outputPage();
    SoundCardOutputPage::Section &section = loopback ? page->m_loopback : page->m_output;
    const QStringList &names = m_console.state().m_list_source_names;
    if (sourceIndex < 0 || sourceIndex >= names.size() || names.indexOf(section.menuS[strip]->text()) == sourceIndex)
        return;
    int family = 0;
    int row = 0;
    page->addSourceRows();
    // value() yields null for a strip without a group, and radioNamed turns that into "not found",
    // which ends in the warning below.
    QRadioButton *radioLR = radioNamed(section.groupLR.value(strip), names.at(sourceIndex));
    QRadioButton *radioS = radioNamed(section.groupS.value(strip), names.at(sourceIndex));
    if (!menuPlace(sourceIndex, family, row) || !radioLR || !radioS) {
        qWarning() << "source not offered on strip" << strip << ":" << names.at(sourceIndex);
        return;
    }
    const QStringList items = SourceMenu::familyItems(family);
    if (loopback)
        page->selectLoopbackSource(strip, family, row, items, radioLR, radioS);
    else
        page->selectOutputSource(strip, family, row, items, radioLR, radioS);
}

// Applies the monitor's name, source and gain, then its six input switches.
void SoundCardWorkspace::applyMonitor(const Quarnel::Config &config)
{
    SoundCardOutputPage *page = m_console.outputPage();
    if (!page)
        return;
    QMap<int, int> &mirror = m_console.state().m_map_A9_device_status;
    const Quarnel::MonitorConfig &monitor = config.monitor;
    page->m_lineedit_monitor_name->setText(monitor.name);
    chooseMonitorSource(monitor.selChannel);
    page->m_map_dial_monitor_gain->setValue(monitor.gainValue);
    // Each entry pairs a button with its mirror key and wanted state. The joint buttons for 1+2
    // and 3+4 have keys of their own, 84 and 85, so they are clicked like the single ones and not
    // derived from them.
    const std::pair<QPushButton *, std::pair<int, bool>> switches[] = {
        { page->m_pbtn_monitor_input1, { 0, monitor.in1MonitorEnable } },
        { page->m_pbtn_monitor_input2, { 1, monitor.in2MonitorEnable } },
        { page->m_pbtn_monitor_input12, { 84, monitor.in12MonitorEnable } },
        { page->m_pbtn_monitor_input3, { 2, monitor.in3MonitorEnable } },
        { page->m_pbtn_monitor_input4, { 3, monitor.in4MonitorEnable } },
        { page->m_pbtn_monitor_input34, { 85, monitor.in34MonitorEnable } },
    };
    for (const auto &entry : switches)
        syncButtonToState(entry.first, mirror, entry.second.first, entry.second.second);
}

void SoundCardWorkspace::applyOutputs(const Quarnel::Config &config)
{
    SoundCardOutputPage *page = m_console.outputPage();
    if (!page)
        return;
    SoundCardState &state = m_console.state();
    QMap<int, int> &mirror = state.m_map_A9_device_status;
    // One routine serves outputs and loopbacks: the flag picks the page section, the link map and
    // the map for the S mute. The mute keys of the two sides come from the strip's descriptor and
    // point into the shared mirror.
    const auto applyStrip = [&](bool loopback, int i, const QString &name, bool link, int source, int left, int right,
                                int stereo, bool muteL, bool muteR, bool muteS) {
        SoundCardOutputPage::Section &section = loopback ? page->m_loopback : page->m_output;
        const OutputStripDescriptor &descriptor = section.descriptors.at(i);
        QMap<int, int> &linkStatus = loopback ? state.m_map_loopback_link_status : state.m_map_output_link_status;
        section.nameLR[i]->setText(name);
        section.nameS[i]->setText(name);
        // Link first, as in the mixers: it decides below which faders send their value to the
        // card.
        if (link != (linkStatus[i] == 1))
            emit(link ? section.linkLR : section.linkS)[i]->clicked(false);
        chooseOutputSource(loopback, i, source);
        // One channel pair behind two faces: only the shown face's faders go to the card.
        const bool linked = linkStatus.value(i) == 1;
        setControl(section.faderL[i], left, !linked);
        setControl(section.faderR[i], right, !linked);
        setControl(section.faderS[i], stereo, linked);
        // The labels take the faders' values, not the configuration's, so a number outside a
        // fader's range shows as the value the fader settled on.
        section.labelL[i]->setText(QString::number(section.faderL[i]->value()));
        section.labelR[i]->setText(QString::number(section.faderR[i]->value()));
        section.labelS[i]->setText(QString::number(section.faderS[i]->value()));
        const auto mute = PairConvention::wanted(muteL, muteR, muteS);
        syncButtonToState(section.muteL[i], mirror, descriptor.muteKeyLeft, mute.first);
        syncButtonToState(section.muteR[i], mirror, descriptor.muteKeyRight, mute.second);
        SoundCardControlStyle::syncButtonSelectedState(
            section.muteS[i], mirror.value(descriptor.muteKeyLeft) == 1 && mirror.value(descriptor.muteKeyRight) == 1,
            loopback ? state.m_map_loopback_mute_statusS : state.m_map_output_mute_statusS, i);
    };
    for (int o = 0; o < 5; ++o) {
        const Quarnel::OutputConfig &out = config.outputs[size_t(o)];
        applyStrip(false, o, out.name, out.linkStereoEnable, out.selChannel, out.volumeLeft, out.volumeRight,
                   out.volumeStereo, out.muteLeft, out.muteRight, out.muteStereo);
        // Two outputs have one extra switch each: index 2 the headphone gain, index 3 the S/PDIF
        // switch. For other outputs these fields are not looked at.
        if (o == 2)
            syncButtonToState(page->m_map_pbtn_output_headset_gainS[2], mirror, OutputStripDescriptor::HeadphoneGainKey,
                              out.gainEnable);
        else if (o == 3)
            syncButtonToState(page->m_map_pbtn_output_spdif_onS[3], mirror, OutputStripDescriptor::SpdifKey, out.spdifEnable);
    }
    for (int j = 0; j < 3; ++j) {
        const Quarnel::LoopbackConfig &loop = config.loopbacks[size_t(j)];
        applyStrip(true, j, loop.name, loop.linkStereoEnable, loop.selChannel, loop.volumeLeft, loop.volumeRight,
                   loop.volumeStereo, loop.muteLeft, loop.muteRight, loop.muteStereo);
    }
}

// Fills config from what the pages show, without asking the card. Switches are read from the
// buttons and links from the state maps. Fields belonging to a missing page keep the values config
// came with.
void SoundCardWorkspace::captureWorkspaceConfig(Quarnel::Config &config) const
{
    SoundCardState &state = m_console.state();
    const QString appDir = m_console.shell().applicationDir();
    Quarnel::SettingsConfig &settings = config.settings;
    settings.currUseTheme = DatabaseManager::instance()->getCurrentTheme();
    settings.currUseLanguage = m_console.shell().languageIndex();
    // The interface ratio, the auto run and auto save settings and their interval are stored as
    // fixed values; they do not come from a control.
    settings.currUseInterfaceRatio = 1.0;
    settings.autoRun = false;
    settings.autoSaveWorkspace = false;
    settings.autoSaveIntervalTime = 15000;
    settings.workspaceStorageDir = appDir + QStringLiteral("/ConfigScheme/");
    settings.upgradeFileFirmwarePath = appDir + QStringLiteral("/firmware/");
    settings.configSchemeName = state.curr_use_config_scheme.configName(state.curr_use_config_scheme.activeConfig);
    // Without a selected tab the lookup gives -1, which is stored as tab 0.
    settings.currMixerIndex = qMax(0, SoundCardReadIn(m_console).selectedMixerTab());

    if (SoundCardDevicePage *device = m_console.devicePage()) {
        config.screen.screenTheme = device->m_menu_display_theme_color->currentIndex();
        config.screen.rgbFlashingMode = device->m_menu_rgb_flashing_mode->currentIndex();
        config.screen.autoSleepTime = device->m_menu_close_display_time->currentIndex();
        config.screen.autoBackMainDisplay = device->m_menu_autoback_maindisplay->currentIndex();
        config.screen.lcdBrightness = device->m_slider_display_brightness->value();
        config.screen.rgbBrightness = device->m_slider_rgb_brightness->value();
        config.screen.rgbColor = 1;
        config.button.buttonAFunction = device->m_menu_button_A_function->currentIndex();
        config.button.buttonBFunction = device->m_menu_button_B_function->currentIndex();
    }
    if (SoundCardInputPage *page = m_console.inputPage()) {
        for (int s = 0; s < 2; ++s) {
            Quarnel::InputPair &pair = config.input.pairs[size_t(s)];
            pair.leftName = page->m_map_lineedit_input_nameL[s]->text();
            pair.rightName = page->m_map_lineedit_input_nameR[s]->text();
            pair.pairName = page->m_map_lineedit_input_nameS[s]->text();
            pair.linkStereoEnable = state.m_map_input_link_status.value(s) == 1;
            pair.left.gainValue = page->m_map_gradient_dial_input_gainL[s]->value();
            pair.right.gainValue = page->m_map_gradient_dial_input_gainR[s]->value();
            // The stereo gain is taken from the two sides and not from the S dial: 30 and 42 give
            // 30.
            pair.stereo.gainValue = qMin(pair.left.gainValue, pair.right.gainValue);
            // Reads one switch on both sides and sets the stereo flag when both are on. The button
            // maps are passed in, so one lambda covers each flag.
            const auto capture = [&](bool Quarnel::InputChannel::*flag, const QMap<int, QPushButton *> &left,
                                     const QMap<int, QPushButton *> &right) {
                pair.left.*flag = selected(left.value(s));
                pair.right.*flag = selected(right.value(s));
                pair.stereo.*flag = pair.left.*flag && pair.right.*flag;
            };
            capture(&Quarnel::InputChannel::enable48v, page->m_map_pbtn_input_48VL, page->m_map_pbtn_input_48VR);
            capture(&Quarnel::InputChannel::autoGainEnable, page->m_map_pbtn_input_autoL, page->m_map_pbtn_input_autoR);
            capture(&Quarnel::InputChannel::prEnable, page->m_map_pbtn_input_prL, page->m_map_pbtn_input_prR);
            capture(&Quarnel::InputChannel::soloEnable, page->m_map_pbtn_input_soloL, page->m_map_pbtn_input_soloR);
            capture(&Quarnel::InputChannel::muteEnable, page->m_map_pbtn_input_muteL, page->m_map_pbtn_input_muteR);
            // Just the first pair has instrument switches; the second pair's flags stay as they
            // were in config.
            if (s == 0)
                capture(&Quarnel::InputChannel::instEnable, page->m_map_pbtn_input_instL, page->m_map_pbtn_input_instR);
        }
        const int otg = SoundCardInputPage::OtgPair;
        config.input.otgName = page->m_map_lineedit_input_nameS[otg]->text();
        config.input.otgGainValue = page->m_map_gradient_dial_input_gainS[otg]->value();
        config.input.otgMuteEnable = selected(page->m_map_pbtn_input_muteS[otg]);
    }
    if (SoundCardMixerPage *page = m_console.mixerPage()) {
        for (int v = 0; v < SoundCardMixerPage::Tabs * SoundCardMixerPage::Positions; ++v) {
            // Undoes the flat strip index: strip 9 is mixer 1, item 2. The 7 has to equal
            // SoundCardMixerPage::Positions.
            Quarnel::MixerItem &item = config.mixers[size_t(v / 7)].items[size_t(v % 7)];
            item.leftName = page->m_map_lineedit_mixer_item_nameL[v]->text();
            item.rightName = page->m_map_lineedit_mixer_item_nameR[v]->text();
            item.pairName = page->m_map_lineedit_mixer_item_nameS[v]->text();
            // Must be set before captureVolumes, which reads it to choose between the S fader and
            // the smaller side.
            item.linkStereoEnable = state.m_map_mixer_link_status.value(v) == 1;
            item.gainLeft = page->m_map_dial_mixer_item_gainL[v]->value();
            item.gainRight = page->m_map_dial_mixer_item_gainR[v]->value();
            item.gainStereoLeft = page->m_map_dial_mixer_item_gainSL[v]->value();
            item.gainStereoRight = page->m_map_dial_mixer_item_gainSR[v]->value();
            captureVolumes(item, page->m_map_dsilider_mixer_item_sound_gainL[v],
                           page->m_map_dsilider_mixer_item_sound_gainR[v],
                           page->m_map_dsilider_mixer_item_sound_gainSLR[v]);
            item.prLeft = selected(page->m_map_pbtn_mixer_prL[v]);
            item.prRight = selected(page->m_map_pbtn_mixer_prR[v]);
            item.prStereo = item.prLeft && item.prRight;
            item.soloLeft = selected(page->m_map_pbtn_mixer_soloL[v]);
            item.soloRight = selected(page->m_map_pbtn_mixer_soloR[v]);
            item.soloStereo = item.soloLeft && item.soloRight;
            item.muteLeft = selected(page->m_map_pbtn_mixer_muteL[v]);
            item.muteRight = selected(page->m_map_pbtn_mixer_muteR[v]);
            item.muteStereo = item.muteLeft && item.muteRight;
        }
    }
    // Monitor, outputs and loopbacks share this page, so without it the capture ends here, with
    // the parts above already filled.
    SoundCardOutputPage *page = m_console.outputPage();
    if (!page)
        return;
    const QStringList &names = state.m_list_source_names;
    Quarnel::MonitorConfig &monitor = config.monitor;
    monitor.name = page->m_lineedit_monitor_name->text();
    // A button text that is not a source name gives -1, which applying later skips, leaving the
    // source unchanged.
    monitor.selChannel = names.indexOf(page->m_pbtn_monitor_menu->text());
    monitor.gainValue = page->m_map_dial_monitor_gain->value();
    monitor.in1MonitorEnable = selected(page->m_pbtn_monitor_input1);
    monitor.in2MonitorEnable = selected(page->m_pbtn_monitor_input2);
    monitor.in12MonitorEnable = selected(page->m_pbtn_monitor_input12);
    monitor.in3MonitorEnable = selected(page->m_pbtn_monitor_input3);
    monitor.in4MonitorEnable = selected(page->m_pbtn_monitor_input4);
    monitor.in34MonitorEnable = selected(page->m_pbtn_monitor_input34);
    for (int o = 0; o < 5; ++o) {
        Quarnel::OutputConfig &out = config.outputs[size_t(o)];
        const SoundCardOutputPage::Section &section = page->m_output;
        out.name = section.nameS[o]->text();
        // As with the mixers, the link flag has to be in place before captureVolumes runs a few
        // lines down.
        out.linkStereoEnable = state.m_map_output_link_status.value(o) == 1;
        // The source is read from the S face's menu, the same one that chooseOutputSource compares
        // with, so capture and apply agree on the current source.
        out.selChannel = names.indexOf(section.menuS[o]->text());
        captureVolumes(out, section.faderL[o], section.faderR[o], section.faderS[o]);
        if (o == 2)
            out.gainEnable = selected(page->m_map_pbtn_output_headset_gainS[2]);
        if (o == 3)
            out.spdifEnable = selected(page->m_map_pbtn_output_spdif_onS[3]);
        out.muteLeft = selected(section.muteL[o]);
        out.muteRight = selected(section.muteR[o]);
        out.muteStereo = out.muteLeft && out.muteRight;
    }
    for (int j = 0; j < 3; ++j) {
        Quarnel::LoopbackConfig &loop = config.loopbacks[size_t(j)];
        const SoundCardOutputPage::Section &section = page->m_loopback;
        loop.name = section.nameS[j]->text();
        loop.linkStereoEnable = state.m_map_loopback_link_status.value(j) == 1;
        loop.selChannel = names.indexOf(section.menuS[j]->text());
        captureVolumes(loop, section.faderL[j], section.faderR[j], section.faderS[j]);
        loop.muteLeft = selected(section.muteL[j]);
        loop.muteRight = selected(section.muteR[j]);
        loop.muteStereo = loop.muteLeft && loop.muteRight;
    }
}
