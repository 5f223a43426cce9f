#pragma once

#include "MuteSoloButtons.h"
#include "StripFaces.h"

#include <QMap>
#include <QVector>
#include <memory>

namespace Quarnel {
struct Config;
}

class BidirectionalDial;
class ClickableLabel;
class DoubleClickSlider;
class LevelMeter;
class QButtonGroup;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class QWidget;
class SoundCardConsole;

// The mixer page: Mixer A to D as tabs of seven strips (IN 1+2, IN 3+4, Playback 1+2 .. 7+8, OTG),
// each with L and R faces or one linked S face, and the operations of their balance dials, faders,
// PR, SOLO, MUTE and link controls. Strip key = tab * 7 + position.
class SoundCardMixerPage
{
public:
    enum Face { L = 0, R = 1, S = 2 };
    // The balance dials: L and R, and SL and SR on the S face.
    enum Dial { DialL = 0, DialR = 1, DialSL = 2, DialSR = 3 };

    static constexpr int Tabs = 4;
    static constexpr int Positions = 7;

    explicit SoundCardMixerPage(SoundCardConsole &console);
    ~SoundCardMixerPage();

    // Builds the page once and selects Mixer A; sends no setting. The caller owns the page.
    QWidget *createSoundCardMixerPage();
    // The sub-page of one tab; a non-zero linkStates byte starts that strip linked.
    QWidget *createSoundCardMixerItem(int tab, const QVector<quint8> &linkStates);

    void onMixerSwitchClicked(int id);
    void onMixerRatioDialChanged(int key, int dial, int value);
    void onMixerFaderChanged(int key, int face, int value);
    void onMixerFaderDoubleClicked(int key, int face, int value);
    void onMixerPrClicked(int key, int face);
    void onMixerPrSClicked(int key);
    void onMixerLinkClicked(int key, int face);
    void onMixerUnlinkClicked(int key);
    // Sends a strip's stereo link (1) or unlink (0); true when the card took it and the state records it.
    bool sendMixerLink(int key, int enabled);
    void onMixerSoloClicked(int key, int face);
    void onMixerMuteClicked(int key, int face);

    // Reads mixer n of the card into the live configuration and shows it on its tab.
    void queryMixerSchemeStatus(int mixer);
    // Fills mixer n of config from mixer data with the names of the tab's fields.
    void setMixerConfigByStatus(Quarnel::Config &config, const quint8 *data, int length, int mixer) const;

    QButtonGroup *m_buttongroup_switch_mixer = nullptr;
    QStackedWidget *m_stackedwidget_mixer = nullptr;
    QMap<int, QScrollArea *> m_map_scrollarea_mixer_n;
    QMap<int, QHBoxLayout *> m_map_hlayout_scrollarea_mixer_n;
    QMap<int, QWidget *> m_map_widget_mixer_itemLR, m_map_widget_mixer_itemS;
    QMap<int, QVBoxLayout *> m_map_vlayout_mixer_itemL, m_map_vlayout_mixer_itemR, m_map_vlayout_mixer_itemS;
    QMap<int, QLineEdit *> m_map_lineedit_mixer_item_nameL, m_map_lineedit_mixer_item_nameR,
        m_map_lineedit_mixer_item_nameS;
    QMap<int, QWidget *> m_map_widget_mixer_item_gainS;
    QMap<int, BidirectionalDial *> m_map_dial_mixer_item_gainL, m_map_dial_mixer_item_gainR,
        m_map_dial_mixer_item_gainSL, m_map_dial_mixer_item_gainSR;
    QMap<int, ClickableLabel *> m_map_cklabel_mixer_item_linkL, m_map_cklabel_mixer_item_linkR,
        m_map_cklabel_mixer_item_linkS;
    QMap<int, LevelMeter *> m_map_levelmeter_mixer_item_valueL, m_map_levelmeter_mixer_item_valueR,
        m_map_levelmeter_mixer_item_valueSL, m_map_levelmeter_mixer_item_valueSR;
    QMap<int, LevelMeter *> m_map_levelmeter_mixer_item_macs_valueL, m_map_levelmeter_mixer_item_macs_valueR,
        m_map_levelmeter_mixer_item_macs_valueSL, m_map_levelmeter_mixer_item_macs_valueSR;
    QMap<int, QLabel *> m_map_label_mixer_item_sound_gainL, m_map_label_mixer_item_sound_gainR,
        m_map_label_mixer_item_sound_gainSLR;
    QMap<int, DoubleClickSlider *> m_map_dsilider_mixer_item_sound_gainL, m_map_dsilider_mixer_item_sound_gainR,
        m_map_dsilider_mixer_item_sound_gainSLR;
    QMap<int, QPushButton *> m_map_pbtn_mixer_prL, m_map_pbtn_mixer_prR, m_map_pbtn_mixer_prS;
    QMap<int, QPushButton *> m_map_pbtn_mixer_soloL, m_map_pbtn_mixer_soloR, m_map_pbtn_mixer_soloS;
    QMap<int, QPushButton *> m_map_pbtn_mixer_muteL, m_map_pbtn_mixer_muteR, m_map_pbtn_mixer_muteS;

private:
    void buildStrip(int tab, int position);
    void connectStrip(int key);
    // Sets one fader and its label from the card, sending nothing.
    void showFader(DoubleClickSlider *fader, QLabel *label, int value);
    void swapFace(int key, bool linked);

    SoundCardConsole &m_console;
    std::unique_ptr<MuteSoloButtons> m_muteSolo;
    StripFaces m_faces;
};
