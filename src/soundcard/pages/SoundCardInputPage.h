#pragma once

#include "MuteSoloButtons.h"
#include "StripFaces.h"

#include <QMap>
#include <functional>
#include <memory>

class ClickableLabel;
class GradientDial;
class LevelMeter;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QWidget;
class RoundedWidget;
class SoundCardConsole;

// The input page: the pairs IN 1+2, IN 3+4 and OTG IN as strips with an L and an R face side by
// side or one linked S face, and the operations behind their gain, link, 48V, INST, PR, AUTO,
// SOLO and MUTE controls. Pair p: 0 IN 1+2, 1 IN 3+4, 2 OTG IN; faces 0 L, 1 R, 2 S.
class SoundCardInputPage
{
public:
    enum Face { L = 0, R = 1, S = 2 };
    // The value fields: L and R, and SL and SR on the S face.
    enum GainField { FieldL = 0, FieldR = 1, FieldSL = 2, FieldSR = 3 };
    enum Switch { Phantom48V = 0, Instrument = 1, PhaseReverse = 2 };

    static constexpr int PairCount = 3;
    static constexpr int OtgPair = 2;

    explicit SoundCardInputPage(SoundCardConsole &console);
    ~SoundCardInputPage();

    // Builds and wires the page once; sends nothing. The caller owns the returned "widget_input".
    QWidget *createSoundCardInputPage();

    // Operations (each looks the card up afresh and does nothing without one, except the field).
    void setInputGainFromEdit(int pair, int field);
    void onInputGainDialChanged(int pair, int face, int value);
    void onInputStereoGainDialChanged(int pair, int value, int minimum, int maximum);
    void linkInputPair(int pair, int face);
    void unlinkInputPair(int pair);
    void toggleInput48V(int pair, int face) { toggleInputSide(Phantom48V, pair, face); }
    void toggleInputInst(int pair, int face) { toggleInputSide(Instrument, pair, face); }
    void toggleInputPhaseReverse(int pair, int face) { toggleInputSide(PhaseReverse, pair, face); }
    void toggleInputStereo48V(int pair) { toggleInputStereo(Phantom48V, pair); }
    void toggleInputStereoInst(int pair) { toggleInputStereo(Instrument, pair); }
    void toggleInputStereoPhaseReverse(int pair) { toggleInputStereo(PhaseReverse, pair); }
    void openAutoGainCheck(int pair, int face);
    void onInputSoloClicked(int pair, int face);
    void onInputMuteClicked(int pair, int face);

    QHBoxLayout *m_hlayout_input_content = nullptr;
    QMap<int, QWidget *> m_map_widget_input_itemLR;
    QMap<int, RoundedWidget *> m_map_rwidget_input_subL, m_map_rwidget_input_subR, m_map_rwidget_input_subS;
    QMap<int, QLineEdit *> m_map_lineedit_input_nameL, m_map_lineedit_input_nameR, m_map_lineedit_input_nameS;
    QMap<int, GradientDial *> m_map_gradient_dial_input_gainL, m_map_gradient_dial_input_gainR,
        m_map_gradient_dial_input_gainS;
    QMap<int, QLineEdit *> m_map_lineedit_input_gain_valueL, m_map_lineedit_input_gain_valueR,
        m_map_lineedit_input_gain_valueSL, m_map_lineedit_input_gain_valueSR;
    QMap<int, ClickableLabel *> m_map_cklabel_input_linkL, m_map_cklabel_input_linkR, m_map_cklabel_input_linkS;
    QMap<int, LevelMeter *> m_map_levelmeter_input_valueL, m_map_levelmeter_input_valueR,
        m_map_levelmeter_input_valueSL, m_map_levelmeter_input_valueSR;
    QMap<int, QPushButton *> m_map_pbtn_input_48VL, m_map_pbtn_input_48VR, m_map_pbtn_input_48VS;
    QMap<int, QPushButton *> m_map_pbtn_input_instL, m_map_pbtn_input_instR, m_map_pbtn_input_instS;
    QMap<int, QPushButton *> m_map_pbtn_input_autoL, m_map_pbtn_input_autoR, m_map_pbtn_input_autoS;
    QMap<int, QPushButton *> m_map_pbtn_input_prL, m_map_pbtn_input_prR, m_map_pbtn_input_prS;
    QMap<int, QPushButton *> m_map_pbtn_input_soloL, m_map_pbtn_input_soloR, m_map_pbtn_input_soloS;
    QMap<int, QPushButton *> m_map_pbtn_input_muteL, m_map_pbtn_input_muteR, m_map_pbtn_input_muteS;

private:
    // One switch kind: its status keys, buttons, stereo map and command.
    struct SwitchDescriptor;
    SwitchDescriptor switchDescriptor(Switch kind);

    void buildPair(int pair);
    void connectPair(int pair);
    void toggleInputSide(Switch kind, int pair, int face);
    void toggleInputStereo(Switch kind, int pair);

    SoundCardConsole &m_console;
    std::unique_ptr<MuteSoloButtons> m_muteSolo;
    StripFaces m_faces;
};
