/*
 * Turns one click into rule changes: it copies the page's flag maps into a snapshot, lets the
 * rules send to the card through a callback, then writes the changes they return to the maps and
 * buttons.
 */
#include "MuteSoloButtons.h"

#include "SoundCardControlStyle.h"
#include "USBDevice/AudioHidCtrl.h"

#include <QPushButton>

MuteSoloButtons::MuteSoloButtons(MuteSoloRules::Page page, const Binding &binding)
    : m_rules(page)
    , m_binding(binding)
{
}

void MuteSoloButtons::click(AudioHidCtrl *card, int strip, int face, MuteSoloRules::Action action)
{
    if (!card)
        return;
    MuteSoloRules::Flags flags;
    for (int f = 0; f < 3; ++f) {
        flags.solo[f] = *m_binding.soloFlags[f];
        flags.mute[f] = *m_binding.muteFlags[f];
    }
    flags.link = *m_binding.linkFlags;
    // The rules decide which commands go out; this only picks the card call by action and hands
    // its return value back to them.
    const auto send = [card](MuteSoloRules::Action what, int channel, int enable) {
        return what == MuteSoloRules::Action::Mute ? card->enableSoftwareMute(channel, enable)
                                                   : card->enableSoftwareSolo(channel, enable);
    };
    const QVector<MuteSoloRules::Change> changes = m_rules.click(flags, strip, face, action, send);
    for (const MuteSoloRules::Change &change : changes) {
        const bool mute = change.action == MuteSoloRules::Action::Mute;
        QMap<int, int> &states = mute ? *m_binding.muteFlags[change.face] : *m_binding.soloFlags[change.face];
        // value() gives null for a strip without a button; the flag then goes straight into the
        // map.
        QPushButton *button = (mute ? m_binding.muteButtons : m_binding.soloButtons)[change.face]->value(change.strip);
        if (button)
            SoundCardControlStyle::syncButtonSelectedState(button, change.value == 1, states, change.strip);
        else
            states[change.strip] = change.value;
    }
}
