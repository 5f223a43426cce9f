#pragma once

#include "MuteSoloRules.h"

#include <QMap>

class AudioHidCtrl;
class QPushButton;

// Binds the SOLO and MUTE buttons of one page to the rule engine: a click runs the rule against the
// card and applies the resulting flags to the buttons' looks and the page's flag maps together.
class MuteSoloButtons
{
public:
    // The page's buttons and flag maps by face (L, R, S); the maps live as long as the binding.
    struct Binding
    {
        QMap<int, QPushButton *> *soloButtons[3];
        QMap<int, QPushButton *> *muteButtons[3];
        QMap<int, int> *soloFlags[3];
        QMap<int, int> *muteFlags[3];
        QMap<int, int> *linkFlags;
    };

    MuteSoloButtons(MuteSoloRules::Page page, const Binding &binding);

    // Nothing without a card.
    void click(AudioHidCtrl *card, int strip, int face, MuteSoloRules::Action action);

private:
    MuteSoloRules m_rules;
    Binding m_binding;
};
