/*
 * Stores one status report of the card as raw and dB levels per meter slot in the shared console
 * state, then redraws the meters of the input, output and mixer pages from that state. Each page
 * is looked up afresh and skipped while it is null, so a report may arrive before the pages exist.
 * Source meters show the stored dB level, while post-fader meters also take in the fader value and
 * drop to silence when the matching MUTE button is selected.
 */
#include "SoundCardMeters.h"

#include "DoubleClickSlider.h"
#include "LevelMeter.h"
#include "SoundCardConsole.h"
#include "SoundCardDevicePage.h"
#include "SoundCardGainMath.h"
#include "SoundCardInputPage.h"
#include "SoundCardMixerPage.h"
#include "SoundCardOutputPage.h"
#include "SoundCardReadIn.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>

namespace {

// Level shown by a muted post-fader meter; it is the lower end of the -60 to 0 range the mixer
// meters are built with.
constexpr double Silent = -60.0;

// Asks the button's own "state" property, so a meter goes silent by what the button shows and not
// by the stored mute flags. A null button counts as not muted.
bool muted(QWidget *button)
{
    return button && button->property("state").toString().contains(QLatin1String("selected"));
}

} // namespace

SoundCardMeters::SoundCardMeters(SoundCardConsole &console)
    : m_console(console)
{
}

// The levels must be stored before the show methods run, as these read the state maps and do not
// see the report itself.
void SoundCardMeters::apply(const SoundCardStatusLayout::Report &report)
{
    SoundCardState &state = m_console.state();
    if (SoundCardDevicePage *device = m_console.devicePage())
        device->m_label_scdevice_temperature->setText(QStringLiteral("%1°").arg(report.temperature));
    for (int i = 0; i < SoundCardStatusLayout::MeterSlots; ++i) {
        const quint32 raw = report.raw[size_t(i)];
        state.m_map_meter_raw_levels[i] = raw;
        state.m_map_meter_levels[i] = linearToDb(raw);
    }
    showInputs();
    showMonitoring();
    showOutputs();
    showMixer();
}

// The post-fader levels are worked out from the raw values, not from the stored dB ones. A slot
// missing from the maps reads as 0.
bool SoundCardMeters::computeSourceMeterLevels(int sourceIndex, int gainLeft, int gainRight, float &levelLeft,
                                               float &levelRight, float &postLeft, float &postRight) const
{
    int a = 0;
    int b = 0;
    // indexOf() gives -1 for a menu text that is not in the source list, and that index is turned
    // away here.
    if (!SoundCardStatusLayout::sourceSlots(sourceIndex, a, b))
        return false;
    const SoundCardState &state = m_console.state();
    levelLeft = float(state.m_map_meter_levels.value(a));
    levelRight = float(state.m_map_meter_levels.value(b));
    postLeft = gainProductToDb(int(state.m_map_meter_raw_levels.value(a)), gainLeft);
    postRight = gainProductToDb(int(state.m_map_meter_raw_levels.value(b)), gainRight);
    return true;
}

void SoundCardMeters::showInputs()
{
    SoundCardInputPage *page = m_console.inputPage();
    const QMap<int, double> &levels = m_console.state().m_map_meter_levels;
    if (page) {
        // Slots 0 and 1 feed IN 1+2, 2 and 3 feed IN 3+4, 20 and 21 feed OTG IN. L and SL take the
        // same level, as do R and SR, so the pair is up to date whichever face is showing.
        const int slotPairs[3][2] = { { 0, 1 }, { 2, 3 }, { 20, 21 } };
        for (int s = 0; s < 3; ++s) {
            page->m_map_levelmeter_input_valueL[s]->setLevel(levels.value(slotPairs[s][0]));
            page->m_map_levelmeter_input_valueSL[s]->setLevel(levels.value(slotPairs[s][0]));
            page->m_map_levelmeter_input_valueR[s]->setLevel(levels.value(slotPairs[s][1]));
            page->m_map_levelmeter_input_valueSR[s]->setLevel(levels.value(slotPairs[s][1]));
        }
    }
    if (SoundCardOutputPage *output = m_console.outputPage()) {
        for (int i = 0; i < 4; ++i)
            output->m_levelmeter_monitor_input_value[i]->setLevel(levels.value(i));
    }
}

void SoundCardMeters::showMonitoring()
{
    SoundCardOutputPage *page = m_console.outputPage();
    if (!page)
        return;
    float left = 0, right = 0, postLeft = 0, postRight = 0;
    // Just the source levels are shown here, so the gains are passed as 0 and the post-fader
    // results go unused.
    computeSourceMeterLevels(m_console.state().m_list_source_names.indexOf(page->m_pbtn_monitor_menu->text()), 0, 0,
                             left, right, postLeft, postRight);
    page->m_levelmeter_monitor_valueL->setLevel(left);
    page->m_levelmeter_monitor_valueR->setLevel(right);
}

void SoundCardMeters::showOutputs()
{
    SoundCardOutputPage *page = m_console.outputPage();
    if (!page)
        return;
    const QStringList &names = m_console.state().m_list_source_names;
    for (SoundCardOutputPage::Section *section : { &page->m_output, &page->m_loopback }) {
        const bool outputs = section == &page->m_output;
        for (int i = 0; i < section->descriptors.size(); ++i) {
            const int source = names.indexOf(section->menuS[i]->text());
            const int volumeS = section->faderS[i]->value();
            float left = 0, right = 0, postLeft = 0, postRight = 0;
            computeSourceMeterLevels(source, section->faderL[i]->value(), section->faderR[i]->value(), left, right,
                                     postLeft, postRight);
            float stereoLeft = 0, stereoRight = 0, stereoPostLeft = 0, stereoPostRight = 0;
            // This call differs from the one above only in its gains: the S fader's value stands
            // for both sides, where the first call took the L and R faders apart.
            computeSourceMeterLevels(source, volumeS, volumeS, stereoLeft, stereoRight, stereoPostLeft,
                                     stereoPostRight);
            const bool muteL = muted(section->muteL[i]);
            const bool muteR = muted(section->muteR[i]);
            // The stereo MUTE silences an output's S meters; a loopback's follow its L and R mutes.
            const bool muteSL = outputs ? muted(section->muteS[i]) : muteL;
            const bool muteSR = outputs ? muted(section->muteS[i]) : muteR;
            section->valueL[i]->setLevel(left);
            section->valueR[i]->setLevel(right);
            section->valueSL[i]->setLevel(outputs ? stereoLeft : left);
            section->valueSR[i]->setLevel(outputs ? stereoRight : right);
            section->macsL[i]->setLevel(muteL ? Silent : postLeft);
            section->macsR[i]->setLevel(muteR ? Silent : postRight);
            section->macsSL[i]->setLevel(muteSL ? Silent : stereoPostLeft);
            section->macsSR[i]->setLevel(muteSR ? Silent : stereoPostRight);
        }
    }
}

void SoundCardMeters::showMixer()
{
    SoundCardMixerPage *page = m_console.mixerPage();
    if (!page)
        return;
    const SoundCardState &state = m_console.state();
    // Only the selected tab is redrawn; a negative index falls back to the first tab so that the
    // keys below stay valid.
    const int tab = qMax(0, SoundCardReadIn(m_console).selectedMixerTab());
    for (int k = 0; k < SoundCardMixerPage::Positions; ++k) {
        const int key = tab * SoundCardMixerPage::Positions + k;
        // The first six positions take consecutive slot pairs and the last one the OTG pair: k = 3
        // reads slots 6 and 7, k = 6 reads 20 and 21.
        const int a = k < 6 ? 2 * k : 20;
        const int b = a + 1;
        page->m_map_levelmeter_mixer_item_valueL[key]->setLevel(state.m_map_meter_levels.value(a));
        page->m_map_levelmeter_mixer_item_valueSL[key]->setLevel(state.m_map_meter_levels.value(a));
        page->m_map_levelmeter_mixer_item_valueR[key]->setLevel(state.m_map_meter_levels.value(b));
        page->m_map_levelmeter_mixer_item_valueSR[key]->setLevel(state.m_map_meter_levels.value(b));
        int mixLeft = 0;
        int mixRight = 0;
        // The raw pair goes through the stored ratio gains into a left and a right mix level,
        // which are turned into dB afterwards.
        mixChannelGains(k, int(state.m_map_meter_raw_levels.value(a)), int(state.m_map_meter_raw_levels.value(b)),
                        state.m_vec_mixer_left_gainL, state.m_vec_mixer_left_gainR, state.m_vec_mixer_right_gainL,
                        state.m_vec_mixer_right_gainR, mixLeft, mixRight);
        const double left = linearToDb(quint32(mixLeft));
        const double right = linearToDb(quint32(mixRight));
        const int faderL = page->m_map_dsilider_mixer_item_sound_gainL[key]->value();
        const int faderR = page->m_map_dsilider_mixer_item_sound_gainR[key]->value();
        const int faderS = page->m_map_dsilider_mixer_item_sound_gainSLR[key]->value();
        const bool muteL = muted(page->m_map_pbtn_mixer_muteL[key]);
        const bool muteR = muted(page->m_map_pbtn_mixer_muteR[key]);
        // Both terms are in dB, so the fader is simply added: a mix at -12 with the fader at -6
        // shows -18. The S meters use the S fader but follow the L and R mutes.
        page->m_map_levelmeter_mixer_item_macs_valueL[key]->setLevel(muteL ? Silent : left + faderL);
        page->m_map_levelmeter_mixer_item_macs_valueR[key]->setLevel(muteR ? Silent : right + faderR);
        page->m_map_levelmeter_mixer_item_macs_valueSL[key]->setLevel(muteL ? Silent : left + faderS);
        page->m_map_levelmeter_mixer_item_macs_valueSR[key]->setLevel(muteR ? Silent : right + faderS);
    }
}
