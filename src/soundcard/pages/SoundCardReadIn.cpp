/*
 * Reads the state of the connected sound card and shows it on the console's pages.
 * querySoundCardDeviceStatus copies the status bytes into the mirror map of SoundCardState, and
 * the show methods then read that mirror through status(), so it has to be filled before they run.
 * Along with the widgets they update the link, mute and switch maps of the same state. The later
 * methods read the two configurations stored on the card, keep them as records and may write a
 * first default scheme file. Strip names and a few menu choices are taken from the pages through
 * pageTexts.
 */
#include "SoundCardReadIn.h"

#include "BidirectionalDial.h"
#include "ClickableLabel.h"
#include "CustomMenu.h"
#include "DeviceSettingsMath.h"
#include "DoubleClickSlider.h"
#include "GradientDial.h"
#include "IconCache.h"
#include "LayoutUtils.h"
#include "MirroredValue.h"
#include "RoundedWidget.h"
#include "SchemeFileOperations.h"
#include "SchemeList.h"
#include "SoundCardConsole.h"
#include "SoundCardControlStyle.h"
#include "SoundCardDevicePage.h"
#include "SoundCardInputPage.h"
#include "SoundCardMixerPage.h"
#include "SoundCardOutputPage.h"
#include "StripFaces.h"
#include "USBDevice/AudioHidCtrl.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

namespace {

using Layout = SoundCardStatusLayout;

// Formats bytes for the log as two upper-case hex digits and a space, so 10 becomes "0A ".
QString hexLines(const quint8 *data, int length)
{
    QString text;
    for (int i = 0; i < length; ++i) {
        text += QStringLiteral("%1 ").arg(data[i], 2, 16, QLatin1Char('0')).toUpper();
        // Breaks the line after bytes 31, 63 and so on, which gives 32 bytes a line.
        if (i % 32 == 31)
            text += QLatin1Char('\n');
    }
    return text;
}

// A slider shows the position of a value in its table, when the value is listed.
void showOnSlider(QSlider *slider, const QVector<int> &table, int value)
{
    // Slider positions count from 1. In the display brightness table, 8 has index 5 and gives
    // position 6; 5 is not listed, so indexOf returns -1, the position is 0 and the slider stays
    // where it is.
    const int position = table.indexOf(value) + 1;
    if (position > 0)
        MirroredValue::show(slider, position);
}

// Brings the face in the layout into line with a link byte. It trusts the recorded status to
// describe the face now on show, so code that swaps a face elsewhere must record it in the same
// map.
void swapIfChanged(QMap<int, int> &linkStatus, int key, int linked, QBoxLayout *layout, int index, QWidget *stereo,
                   QWidget *split)
{
    // Only zero or non-zero counts, and a key without an entry reads as 0. A strip that was never
    // linked and is reported unlinked is thus left alone, which spares the layout a needless swap.
    if ((linkStatus.value(key) != 0) == (linked != 0))
        return;
    linkStatus[key] = linked != 0 ? 1 : 0;
    // The status is recorded even when there is no layout or no such item; only the swap is
    // skipped.
    if (layout && index < layout->count())
        replaceWidgetAt(layout, index, linked != 0 ? stereo : split, false);
}

// Checks the rows whose hideMenuText property equals the name and unchecks the others. It can only
// mark rows that already exist, which is why callers add the source rows first.
void checkRows(QButtonGroup *group, const QString &name)
{
    if (!group)
        return;
    // Qt refuses to uncheck the checked button of an exclusive group. Without this step the old
    // row would stay checked when no row carries the name.
    group->setExclusive(false);
    for (QAbstractButton *radio : group->buttons())
        radio->setChecked(radio->property("hideMenuText").toString() == name);
    group->setExclusive(true);
}

} // namespace

SoundCardReadIn::SoundCardReadIn(SoundCardConsole &console)
    : m_console(console)
{
}

// Reads one byte of the mirror. The operator[] inserts 0 for a key that was never filled, so an
// unread byte counts as 0. Bytes come in as 0 to 255; callers that expect a signed value cast to
// qint8.
int SoundCardReadIn::status(int key)
{
    return m_console.state().m_map_A9_device_status[key];
}

// Gives the first tab, in index order, whose button has "selected" in its state property, or -1
// when there is none or no mixer page.
int SoundCardReadIn::selectedMixerTab() const
{
    SoundCardMixerPage *mixer = m_console.mixerPage();
    if (!mixer)
        return -1;
    for (int tab = 0; tab < SoundCardMixerPage::Tabs; ++tab) {
        QAbstractButton *button = mixer->m_buttongroup_switch_mixer->button(tab);
        if (button && button->property("state").toString().contains(QLatin1String("selected")))
            return tab;
    }
    return -1;
}

// Collects what a configuration takes from the pages instead of the status bytes. A page that does
// not exist leaves its fields at their defaults.
SoundCardStatusLayout::PageTexts SoundCardReadIn::pageTexts() const
{
    Layout::PageTexts texts;
    // Together with value(), which gives null for an unknown strip, this turns an absent line edit
    // into an empty text.
    const auto text = [](QLineEdit *edit) { return edit ? edit->text() : QString(); };
    if (SoundCardInputPage *input = m_console.inputPage()) {
        for (int s = 0; s < 2; ++s) {
            texts.inputNames[size_t(s)]
                = { text(input->m_map_lineedit_input_nameL.value(s)), text(input->m_map_lineedit_input_nameR.value(s)),
                    text(input->m_map_lineedit_input_nameS.value(s)) };
        }
        // The OTG strip has a single name, taken from its S face.
        texts.otgName = text(input->m_map_lineedit_input_nameS.value(SoundCardInputPage::OtgPair));
    }
    if (SoundCardOutputPage *output = m_console.outputPage()) {
        texts.monitorName = text(output->m_lineedit_monitor_name);
        for (int j = 0; j < 3; ++j)
            texts.loopbackNames[size_t(j)]
                = { text(output->m_loopback.nameLR.value(j)), text(output->m_loopback.nameS.value(j)) };
        for (int k = 0; k < 5; ++k)
            texts.outputNames[size_t(k)]
                = { text(output->m_output.nameLR.value(k)), text(output->m_output.nameS.value(k)) };
    }
    if (SoundCardDevicePage *device = m_console.devicePage()) {
        texts.screenTheme = device->m_menu_display_theme_color->currentIndex();
        texts.autoBackMainDisplay = device->m_menu_autoback_maindisplay->currentIndex();
    }
    return texts;
}

// Refreshes everything from the card. Returns 0 only when the status was read and had at least one
// byte. Without a card it returns -1 at once and leaves the pages untouched, unlike a failed read.
int SoundCardReadIn::querySoundCardDeviceStatus()
{
    AudioHidCtrl *card = m_console.currentCard();
    if (!card)
        return -1;
    QString names[4];
    // The four scheme names are read for the log only; nothing below depends on them.
    card->getConfigSchemeName(0x0A, names[0]);
    card->getConfigSchemeName(0x0B, names[1]);
    card->getConfigSchemeName(0x0C, names[2]);
    card->getCurrConfigSchemeName(names[3]);
    qDebug() << "querySoundCardDeviceStatus getConfigSchemeName(0x0A) << : " << names[0]
             << "querySoundCardDeviceStatus getConfigSchemeName(0x0B) << : " << names[1]
             << "querySoundCardDeviceStatus getConfigSchemeName(0x0C) << : " << names[2]
             << "getCurrConfigSchemeName() : " << names[3];

    SoundCardState &state = m_console.state();
    quint8 data[AudioHidCtrl::DATA_MAX] = {};
    int length = 0;
    const int ret = card->queryDeviceStatus(data, AudioHidCtrl::DATA_MAX, length);
    if (ret == 0) {
        qDebug().noquote() << "querySoundCardDeviceStatus queryDeviceStatus << : " << length << '\n'
                           << hexLines(data, length);
        // The offset of a byte is its key in the mirror. Keys at or beyond length keep what they
        // held before, so a short answer does not clear the rest.
        for (int i = 0; i < length; ++i)
            state.m_map_A9_device_status[i] = data[i];
        Layout::setConfigByStatus(state.curr_device_config, data, length, pageTexts());
    }
    // A failed read still shows the mirror as it stands.
    showDevicePage();
    showInputs();
    showOutputs();
    showMonitoring();
    const int tab = selectedMixerTab();
    // A tab of 0 or more also proves that the mixer page exists, since selectedMixerTab returns -1
    // without one.
    if (tab >= 0)
        m_console.mixerPage()->queryMixerSchemeStatus(tab);
    return ret == 0 && length > 0 ? 0 : -1;
}

void SoundCardReadIn::showDevicePage()
{
    SoundCardDevicePage *page = m_console.devicePage();
    if (!page)
        return;
    const int rgb = status(73);
    qDebug() << "rgb_led_brightness : " << rgb;
    // The LED brightness goes in steps of ten, so 70 gives position 7, while 75 would leave the
    // slider alone.
    showOnSlider(page->m_slider_rgb_brightness, { 10, 20, 30, 40, 50, 60, 70, 80, 90, 100 }, rgb);
    selectRgbPresetByColor(status(74), status(75), status(76));
    const int lcd = status(88);
    qDebug() << "screen_lcd_brightness : " << lcd;
    showOnSlider(page->m_slider_display_brightness, { 1, 2, 3, 4, 6, 8, 10, 12, 14, 16 }, lcd);
    const struct
    {
        CustomMenu *menu;
        ClickableLabel *label;
        int key;
    } menus[] = { { page->m_menu_close_display_time, page->m_cklabel_close_display_time, 89 },
                  { page->m_menu_rgb_flashing_mode, page->m_cklabel_rgb_flashing_mode, 95 },
                  { page->m_menu_button_A_function, page->m_cklabel_button_A_function, 96 },
                  { page->m_menu_button_B_function, page->m_cklabel_button_B_function, 97 } };
    // The status byte doubles as the row index of the menu, so the order of a menu's rows must
    // follow the card's numbering.
    for (const auto &row : menus) {
        const int value = status(row.key);
        // The menu is set first, and its index is then read back to learn whether it took the
        // value.
        MirroredValue::show(row.menu, value);
        // A value the menu does not list leaves both as they were.
        if (row.menu->currentIndex() == value)
            row.label->setText(row.menu->itemText(value));
    }
}

// Marks the preset that matches the LED colour. For a colour that matches none, it clears the
// presets and leaves the custom button as it was, so possibly no button is checked at all.
void SoundCardReadIn::selectRgbPresetByColor(int red, int green, int blue)
{
    SoundCardDevicePage *page = m_console.devicePage();
    if (!page || !page->m_btngroup_scdevice_color)
        return;
    const int preset = DeviceSettingsMath::presetForLedColor(red, green, blue);
    if (preset >= 0) {
        page->m_pbtn_scdevice_color[preset]->setChecked(true);
        return;
    }
    // The custom button sits right behind the presets, at index PresetCount.
    QPushButton *custom = page->m_pbtn_scdevice_color[DeviceSettingsMath::PresetCount];
    const bool customChecked = custom->isChecked();
    // An exclusive group would not let its checked preset be cleared. The custom button's state
    // was read before this point and is put back before the group becomes exclusive again.
    page->m_btngroup_scdevice_color->setExclusive(false);
    for (int i = 0; i < DeviceSettingsMath::PresetCount; ++i)
        page->m_pbtn_scdevice_color[i]->setChecked(false);
    custom->setChecked(customChecked);
    page->m_btngroup_scdevice_color->setExclusive(true);
}

// Shows the two input pairs and the OTG strip, on the L, R and S faces alike, so that a later
// change of face finds current values.
void SoundCardReadIn::showInputs()
{
    SoundCardInputPage *page = m_console.inputPage();
    if (!page)
        return;
    SoundCardState &state = m_console.state();
    QMap<int, int> &mirror = state.m_map_A9_device_status;
    const auto sync = SoundCardControlStyle::syncButtonSelectedState;
    for (int s = 0; s < 2; ++s) {
        // Here the strip index is the layout item itself, unlike the output page with its 2 *
        // strip.
        swapIfChanged(state.m_map_input_link_status, s, status(Layout::inputLink(s)), page->m_hlayout_input_content, s,
                      page->m_map_rwidget_input_subS[s], page->m_map_widget_input_itemLR[s]);
        // Switches recorded in the mirror: S shows both sides on.
        const struct
        {
            // One row describes one switch: its buttons in the order L, R, S, the function that
            // gives the status key for a pair and side, and the map for the S state, keyed by
            // pair.
            QMap<int, QPushButton *> *buttons[3];
            int (*key)(int, int);
            QMap<int, int> *stereo;
        } mirrored[] = {
            { { &page->m_map_pbtn_input_48VL, &page->m_map_pbtn_input_48VR, &page->m_map_pbtn_input_48VS },
              &Layout::input48V,
              &state.m_map_input_48v_statusS },
            { { &page->m_map_pbtn_input_instL, &page->m_map_pbtn_input_instR, &page->m_map_pbtn_input_instS },
              &Layout::inputInst,
              &state.m_map_input_inst_statusS },
            { { &page->m_map_pbtn_input_prL, &page->m_map_pbtn_input_prR, &page->m_map_pbtn_input_prS },
              &Layout::inputPr,
              &state.m_map_input_pr_statusS },
        };
        for (const auto &sw : mirrored) {
            // Both sides are read before the first sync, because that call is handed the same
            // mirror these values come from.
            const int left = status(sw.key(s, 0));
            const int right = status(sw.key(s, 1));
            sync((*sw.buttons[0])[s], left == 1, mirror, sw.key(s, 0));
            sync((*sw.buttons[1])[s], right == 1, mirror, sw.key(s, 1));
            // S has no byte of its own on the card, so its state goes to a separate map. With left
            // 1 and right 0 it shows off.
            sync((*sw.buttons[2])[s], left == 1 && right == 1, *sw.stereo, s);
        }
        // Solo S shows either side soloed, mute S both sides muted.
        const int soloL = status(Layout::inputSolo(s, 0)), soloR = status(Layout::inputSolo(s, 1));
        // The solo and mute states of the pairs go to maps of their own, keyed by pair, whereas
        // the switches above use the mirror. With only the left side soloed, S shows solo; with
        // only the left side muted, S does not show mute.
        sync(page->m_map_pbtn_input_soloL[s], soloL == 1, state.m_map_input_solo_statusL, s);
        sync(page->m_map_pbtn_input_soloR[s], soloR == 1, state.m_map_input_solo_statusR, s);
        sync(page->m_map_pbtn_input_soloS[s], soloL == 1 || soloR == 1, state.m_map_input_solo_statusS, s);
        const int muteL = status(Layout::inputMute(s, 0)), muteR = status(Layout::inputMute(s, 1));
        sync(page->m_map_pbtn_input_muteL[s], muteL == 1, state.m_map_input_mute_statusL, s);
        sync(page->m_map_pbtn_input_muteR[s], muteR == 1, state.m_map_input_mute_statusR, s);
        sync(page->m_map_pbtn_input_muteS[s], muteL == 1 && muteR == 1, state.m_map_input_mute_statusS, s);
        // The icons are chosen from the maps handed to sync above, so these lines have to come
        // after the loop.
        StripFaces::setPrIcon(page->m_map_pbtn_input_prL[s], mirror.value(Layout::inputPr(s, 0)));
        StripFaces::setPrIcon(page->m_map_pbtn_input_prR[s], mirror.value(Layout::inputPr(s, 1)));
        StripFaces::setPrIcon(page->m_map_pbtn_input_prS[s], state.m_map_input_pr_statusS.value(s));
    }
    // The OTG strip keeps its S face; its link byte is recorded only.
    state.m_map_input_link_status[SoundCardInputPage::OtgPair] = status(90);
    const int otgMuteL = status(91), otgMuteR = status(92);
    // The OTG mutes are kept in the mirror under their status keys, and any non-zero byte counts
    // as muted, where the pairs ask for exactly 1.
    sync(page->m_map_pbtn_input_muteL[2], otgMuteL != 0, mirror, 91);
    sync(page->m_map_pbtn_input_muteR[2], otgMuteR != 0, mirror, 92);
    // As for the pairs and as the configuration stores it: S shows both sides muted.
    sync(page->m_map_pbtn_input_muteS[2], otgMuteL != 0 && otgMuteR != 0, state.m_map_input_mute_statusS, 2);

    // Each row holds the strip index, then the status keys of the left and right gain.
    const std::array<int, 3> gainKeys[3] = { { 0, 46, 47 }, { 1, 48, 49 }, { 2, 93, 94 } };
    for (const auto &keys : gainKeys) {
        const int s = keys[0];
        // Gains are signed bytes: 244 in the mirror becomes -12.
        const int left = qint8(status(keys[1]));
        const int right = qint8(status(keys[2]));
        // The S dial carries the lower gain, and this offset keeps the distance between the sides.
        // Left 10 and right 14 give an offset of 4 and a dial at 10; left 20 and right 15 give -5
        // and 15.
        state.m_map_input_gain_offset[s] = right - left;
        MirroredValue::show(page->m_map_gradient_dial_input_gainL[s], left);
        MirroredValue::show(page->m_map_gradient_dial_input_gainR[s], right);
        MirroredValue::show(page->m_map_gradient_dial_input_gainS[s], qMin(left, right));
        page->m_map_lineedit_input_gain_valueL[s]->setText(QString::number(left));
        page->m_map_lineedit_input_gain_valueR[s]->setText(QString::number(right));
        // The S face still shows both real gains as numbers, since its dial can show only one.
        page->m_map_lineedit_input_gain_valueSL[s]->setText(QString::number(left));
        page->m_map_lineedit_input_gain_valueSR[s]->setText(QString::number(right));
    }
}

// Shows one source on both faces of a strip. The index counts from 0, while the card counts from
// 1, so callers subtract 1 and a status byte of 0 arrives as -1. The buttons must exist; a null
// group is tolerated by checkRows.
void SoundCardReadIn::showSource(int sourceIndex, QPushButton *buttonLR, QPushButton *buttonS, QButtonGroup *groupLR,
                                 QButtonGroup *groupS)
{
    const QStringList &names = m_console.state().m_list_source_names;
    // An index outside 0 to 15 falls back on the source the S button already names, which then
    // brings the LR button and the checked rows into line with it.
    if (sourceIndex < 0 || sourceIndex > 15)
        sourceIndex = names.indexOf(buttonS->text());
    // Catches a button text that is no source name, where indexOf gave -1, and a list shorter than
    // the index asks for. The strip then stays as it is.
    if (sourceIndex < 0 || sourceIndex >= names.size())
        return;
    const QString name = names.at(sourceIndex);
    buttonLR->setText(name);
    buttonS->setText(name);
    checkRows(groupLR, name);
    checkRows(groupS, name);
}

void SoundCardReadIn::showOutputs()
{
    SoundCardOutputPage *page = m_console.outputPage();
    if (!page)
        return;
    // The source menus fill on first opening, and checkRows would find nothing to check in a menu
    // that was never opened.
    page->addSourceRows();
    SoundCardState &state = m_console.state();
    QMap<int, int> &mirror = state.m_map_A9_device_status;
    const auto sync = SoundCardControlStyle::syncButtonSelectedState;
    const auto showFaders = [](SoundCardOutputPage::Section &section, int strip, int left, int right) {
        // S takes the lower side: -20 and -6 put its fader and label at -20.
        const int values[3] = { left, right, qMin(left, right) };
        DoubleClickSlider *faders[3] = { section.faderL[strip], section.faderR[strip], section.faderS[strip] };
        QLabel *labels[3] = { section.labelL[strip], section.labelR[strip], section.labelS[strip] };
        for (int f = 0; f < 3; ++f) {
            MirroredValue::show(faders[f], values[f]);
            labels[f]->setText(QString::number(values[f]));
        }
    };

    for (int j = 0; j < 3; ++j) {
        SoundCardOutputPage::Section &loopbacks = page->m_loopback;
        const int muteL = status(Layout::loopbackMute(j, 0)), muteR = status(Layout::loopbackMute(j, 1));
        sync(loopbacks.muteL[j], muteL == 1, mirror, Layout::loopbackMute(j, 0));
        sync(loopbacks.muteR[j], muteR == 1, mirror, Layout::loopbackMute(j, 1));
        // Mute S is on here when either side is muted; the inputs ask for both.
        sync(loopbacks.muteS[j], muteL == 1 || muteR == 1, state.m_map_loopback_mute_statusS, j);
        showSource(status(Layout::loopbackSource(j)) - 1, loopbacks.menuLR[j], loopbacks.menuS[j], loopbacks.groupLR[j],
                   loopbacks.groupS[j]);
        // Volumes are signed bytes like the gains, so the cast must come before qMin compares the
        // sides. Otherwise -6 would count as 250.
        showFaders(loopbacks, j, qint8(status(Layout::loopbackVolume(j, 0))),
                   qint8(status(Layout::loopbackVolume(j, 1))));
        // Widgets on both faces are already up to date at this point, so the face that comes in
        // shows current values.
        swapIfChanged(state.m_map_loopback_link_status, j, status(Layout::loopbackLink(j)), loopbacks.layout, 2 * j,
                      loopbacks.itemS[j], loopbacks.itemLR[j]);
    }
    for (int k = 0; k < 5; ++k) {
        SoundCardOutputPage::Section &outputs = page->m_output;
        // The positions of an output's status bytes come from the layout as one set of keys, so
        // the loop body is the same for the five strips.
        const Layout::OutputBytes bytes = Layout::output(k);
        const int muteL = status(bytes.muteLeft), muteR = status(bytes.muteRight);
        sync(outputs.muteL[k], muteL == 1, mirror, bytes.muteLeft);
        sync(outputs.muteR[k], muteR == 1, mirror, bytes.muteRight);
        sync(outputs.muteS[k], muteL == 1 || muteR == 1, state.m_map_output_mute_statusS, k);
        // Only strips 2 and 3 have an extra switch, and only for them are the extra button maps
        // read.
        if (k == 2) {
            const bool gain = status(OutputStripDescriptor::HeadphoneGainKey) == 1;
            SoundCardControlStyle::setButtonSelectedState(page->m_map_pbtn_output_headset_gainLR[k], gain);
            // The two faces share one state, so it is recorded once, through the S button; the LR
            // button above is only redrawn.
            sync(page->m_map_pbtn_output_headset_gainS[k], gain, state.m_map_output_gain_status, k);
        } else if (k == 3) {
            const bool spdif = status(OutputStripDescriptor::SpdifKey) == 1;
            SoundCardControlStyle::setButtonSelectedState(page->m_map_pbtn_output_spdif_onLR[k], spdif);
            sync(page->m_map_pbtn_output_spdif_onS[k], spdif, state.m_map_output_spdif_status, k);
        }
        swapIfChanged(state.m_map_output_link_status, k, status(bytes.link), outputs.layout, 2 * k, outputs.itemS[k],
                      outputs.itemLR[k]);
        showSource(status(bytes.source) - 1, outputs.menuLR[k], outputs.menuS[k], outputs.groupLR[k],
                   outputs.groupS[k]);
        showFaders(outputs, k, qint8(status(bytes.volumeLeft)), qint8(status(bytes.volumeRight)));
    }
}

// Shows the monitoring gain, source and input switches, which also belong to the output page.
void SoundCardReadIn::showMonitoring()
{
    SoundCardOutputPage *page = m_console.outputPage();
    if (!page)
        return;
    page->addSourceRows();
    SoundCardState &state = m_console.state();
    MirroredValue::show(page->m_map_dial_monitor_gain, qint8(status(60)));
    const int source = status(45);
    // Monitoring accepts card sources 7 to 16, which are list indices 6 to 15. Byte 16, for
    // example, gives index 15. Any other byte falls back on the source named on the button.
    const int index = source >= 7 && source <= 16
        ? source - 1
        : state.m_list_source_names.indexOf(page->m_pbtn_monitor_menu->text());
    // Checked again because the fallback can give -1 or one of the first six sources, which
    // monitoring does not take.
    if (index >= 6 && index <= 15) {
        const QString name = state.m_list_source_names.value(index);
        page->m_pbtn_monitor_menu->setText(name);
        checkRows(page->m_monitor_source_group, name);
    }
    // Each button is paired with its key in the mirror: 0 to 3 for single inputs, 84 and 85 for
    // the pairs.
    const std::pair<QPushButton *, int> switches[] = {
        { page->m_pbtn_monitor_input1, 0 }, { page->m_pbtn_monitor_input2, 1 }, { page->m_pbtn_monitor_input12, 84 },
        { page->m_pbtn_monitor_input3, 2 }, { page->m_pbtn_monitor_input4, 3 }, { page->m_pbtn_monitor_input34, 85 },
    };
    for (const auto &entry : switches) {
        const int value = status(entry.second);
        SoundCardControlStyle::syncButtonSelectedState(entry.first, value != 0, state.m_map_A9_device_status,
                                                       entry.second);
        // Only the pair buttons change their icon, and their keys are the ones from 84 up.
        if (entry.second >= 84)
            entry.first->setIcon(IconCache::icon(
                value == 1 ? QStringLiteral(":/icons/halvoris_res_icon/SoundCard/ic_soundcard_link.png")
                           : QStringLiteral(":/icons/halvoris_res_icon/SoundCard/ic_soundcard_unlink.png")));
    }
}

// Reads the stored configuration m, 0 or 1, which the card knows as 0x0A or 0x0B, and fills config
// from its bytes and the given texts. The caller's name serves the log only.
bool SoundCardReadIn::readStoredStatus(AudioHidCtrl &card, int m, Quarnel::Config &config,
                                       const SoundCardStatusLayout::PageTexts &texts, const char *caller)
{
    quint8 data[AudioHidCtrl::DATA_MAX] = {};
    int length = 0;
    // A failed read returns before config is touched.
    if (card.getConfigSchemeStatus(0x0A + m, data, AudioHidCtrl::DATA_MAX, length) != 0)
        return false;
    qDebug().noquote() << caller << "getConfigSchemeStatus[" << 10 + m << "] :" << length << '\n'
                       << hexLines(data, length);
    return Layout::setConfigByStatus(config, data, length, texts);
}

// Renews the record of one slot. It first takes what the caller knows, possibly nothing, and
// replaces that only when the card can be read.
void SoundCardReadIn::readCardStoredConfig(Quarnel::ConfigSlot slot, const std::optional<Quarnel::Config> &stored)
{
    std::optional<Quarnel::Config> &record = m_console.state().m_card_stored_configs[size_t(slot)];
    // A read that fails leaves only what is known: an old record would say the card still stores what it no longer
    // does.
    record = stored;
    AudioHidCtrl *card = m_console.currentCard();
    Quarnel::Config config;
    // The slot's number is both the index of the record and the offset from 0x0A, so A has to be 0
    // and B 1. Reading into a local config keeps a failed attempt out of the record.
    if (card && readStoredStatus(*card, int(slot), config, pageTexts(), "readCardStoredConfig"))
        record = config;
}

// Passing nullopt means that a slot which cannot be read ends up without a record.
void SoundCardReadIn::readCardStoredConfigs()
{
    readCardStoredConfig(Quarnel::ConfigSlot::A, std::nullopt);
    readCardStoredConfig(Quarnel::ConfigSlot::B, std::nullopt);
}

// Fills both configurations of the scheme from the card, renews the records, and saves the scheme
// as a file if the folder has none yet. The early returns further down skip only the file; the
// scheme and the records are filled by then.
void SoundCardReadIn::querySoundCardDeviceDefaultConfig(Quarnel::ConfigScheme &scheme)
{
    std::array<std::optional<Quarnel::Config>, 2> &stored = m_console.state().m_card_stored_configs;
    // Cleared before the card is looked up, so without a card no old record remains.
    stored = {};
    AudioHidCtrl *card = m_console.currentCard();
    if (!card)
        return;
    // Without a selected tab the index would be -1, so the first tab is used.
    const int mixerIndex = qMax(0, selectedMixerTab());
    scheme.configA.settings.currMixerIndex = mixerIndex;
    scheme.configB.settings.currMixerIndex = mixerIndex;
    const Layout::PageTexts texts = pageTexts();
    for (int m = 0; m < 2; ++m) {
        Quarnel::Config &config = scheme.config(m == 0 ? Quarnel::ConfigSlot::A : Quarnel::ConfigSlot::B);
        // The record is a copy taken before the mixer loop, so what the loop adds to config does
        // not reach it.
        if (readStoredStatus(*card, m, config, texts, "querySoundCardDeviceDefaultConfig"))
            stored[size_t(m)] = config;
        for (int n = 0; n < 4; ++n) {
            quint8 mixer[AudioHidCtrl::DATA_MAX] = {};
            int mixerLength = 0;
            const int ret = card->getMixerConfigSchemeStatus(n, mixer, AudioHidCtrl::DATA_MAX, mixerLength);
            qDebug() << "querySoundCardDeviceDefaultConfig"
                     << "[" << 10 + m << "] :"
                     << "getMixerConfigSchemeStatus[" << 10 + n << "] :" << mixerLength;
            // The mixer page does the conversion, so without that page the mixer part of config
            // stays as it was.
            if (ret == 0 && m_console.mixerPage())
                m_console.mixerPage()->setMixerConfigByStatus(config, mixer, mixerLength, n);
        }
    }
    // The file goes into the scheme folder under the scheme's own name, whatever the configurations say.
    if (!Quarnel::isUsableSchemeName(scheme.schemeName)) {
        qWarning() << "querySoundCardDeviceDefaultConfig: unusable scheme name" << scheme.schemeName;
        return;
    }
    // Made once, into a folder without a scheme: the default's name follows the language, so a check by name
    // alone would make one more default after every change of language.
    const QString folder = m_console.schemeFolder();
    if (!SchemeList::schemeFiles(folder).isEmpty())
        return;
    // A file of that name that is no scheme is the user's own: the default goes beside it, named as its file.
    const QString path = SchemeFileOperations::freeFilePath(QDir(folder), scheme.schemeName, QStringLiteral("ini"));
    // The path may differ from the name asked for, and the scheme must bear the name of its file.
    // completeBaseName drops only the last suffix: "My.Default.ini" gives "My.Default".
    scheme.schemeName = QFileInfo(path).completeBaseName();
    // mkpath also succeeds when the folder already exists; if it cannot be made, save is not
    // tried. A failure is only logged.
    const bool saved = QDir().mkpath(folder) && scheme.save(path);
    qDebug() << "MainWindow::querySoundCardDeviceDefaultConfig"
             << "schemeSaveOk" << saved;
}
