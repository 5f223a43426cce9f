/*
 * Holds the widgets of the monitoring section, the output strips and the loopback strips, together
 * with the handlers that answer them. The volume, mute, link and name handlers are thin forwards:
 * each picks m_output or m_loopback and calls a private method that works on whichever Section it
 * is given. The widgets live in the maps of a Section, keyed by strip index, and the longer m_map_
 * names are mostly references to those same maps. SoundCardReadIn works on these public members
 * directly to show what the card reports, and calls addSourceRows first so that the source rows
 * exist before it checks one.
 */
#pragma once

#include "OutputStripDescriptor.h"
#include "StripFaces.h"

#include <QMap>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>

// Forward declarations are enough because these types appear here only as pointers or references;
// code that dereferences a widget must include its header. OutputStripDescriptor and StripFaces
// are held by value, so their full headers are included above.
class BidirectionalDial;
class ClickableLabel;
class DoubleClickSlider;
class LevelMeter;
class OffsetMenu;
class QButtonGroup;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QVBoxLayout;
class QWidget;
class SoundCardConsole;

// The output page: the monitoring section, five output strips and three loopback strips. Outputs
// and loopbacks are one kind of strip told apart by their OutputStripDescriptor; each has an L/R face and
// a linked S face, swapped at item 2 * strip of its section's layout.
class SoundCardOutputPage
{
public:
    // Unscoped, so a face passes as a plain int to the handlers below. The numbers 0, 1 and 2 are
    // therefore what callers and the private methods have to agree on.
    enum Face { L = 0, R = 1, S = 2 };

    // The widgets of one section's strips, by strip index.
    struct Section
    {
        QVector<OutputStripDescriptor> descriptors;
        // Null until the section has been built. With the spacing of 2 * strip, strip 3 is found
        // at item 6.
        QHBoxLayout *layout = nullptr;
        // Both faces of a strip are kept here, although only one of them sits in the layout at a
        // time, so a new value has to be shown on both. On a mutable map, operator[] with an
        // unknown strip inserts a null pointer; value() returns null without inserting.
        QMap<int, QWidget *> itemLR, itemS;
        QMap<int, QVBoxLayout *> vlayoutLR, vlayoutS;
        QMap<int, QLineEdit *> nameLR, nameS;
        QMap<int, QPushButton *> menuLR, menuS;
        QMap<int, OffsetMenu *> rootLR, rootS;
        QMap<int, QButtonGroup *> groupLR, groupS;
        QMap<int, ClickableLabel *> linkLR, linkS;
        // The S face has a single fader but still two channels to show, so it has meter pairs of
        // its own, SL and SR, beside those of L and R.
        QMap<int, LevelMeter *> valueL, valueR, valueSL, valueSR, macsL, macsR, macsSL, macsSR;
        // Each label belongs to the fader of the same side. The read-in writes into it the number
        // it shows on that fader, which for S is the lower of the two sides.
        QMap<int, QLabel *> labelL, labelR, labelS;
        QMap<int, DoubleClickSlider *> faderL, faderR, faderS;
        // S has a state of its own and is no copy of L or R: the read-in marks it selected when
        // either side of the strip is muted.
        QMap<int, QPushButton *> muteL, muteR, muteS;
    };

    // The console is held by reference, so it must outlive the page.
    explicit SoundCardOutputPage(SoundCardConsole &console);
    ~SoundCardOutputPage();

    // Builds the page once; sends nothing. The caller owns the page.
    QWidget *createSoundCardOutputPage();
    // The source menus get their rows when first opened; finding a row by its source needs them all first.
    void addSourceRows();

    // Monitoring.
    void selectMonitorSource(int family, int row, const QStringList &items, QRadioButton *radio);
    // The dial reports a double, while the card's status holds the gain as one signed byte, which
    // the read-in takes from key 60.
    void onMonitorGainDialChanged(double value);
    // Identified by the button itself instead of an index; m_monitorSwitches ties a button to its
    // channel and key.
    void toggleMonitorInput(QPushButton *button);
    // For the buttons that cover two inputs, 12 and 34. The read-in takes their state from keys 84
    // and 85, apart from keys 0 to 3 of the single inputs.
    void toggleMonitorInputPair(QPushButton *button);
    static void setMenuWidthToButton(QMenu *menu, QPushButton *button);

    // Outputs.
    void selectOutputSource(int strip, int family, int row, const QStringList &items, QRadioButton *radioLR,
                            QRadioButton *radioS);
    // This and the similar forwards below fix the section, so that the callers need to know only
    // the strip and the face. The strip is the key into the section's maps.
    void onOutputVolumeChanged(int strip, int face, int value) { sideVolume(m_output, strip, face, value); }
    void onOutputStereoVolumeChanged(int strip, int value) { stereoVolume(m_output, strip, value); }
    void resetOutputFader(int strip, int face, int value) { resetFader(m_output, strip, face, value); }
    void toggleOutputMute(int strip, int face) { sideMute(m_output, strip, face); }
    void toggleOutputStereoMute(int strip) { stereoMute(m_output, strip); }
    void linkOutputPair(int strip, int count) { linkPair(m_output, strip, count); }
    void unlinkOutputPair(int strip, int count) { unlinkPair(m_output, strip, count); }
    void copyOutputName(int strip, int fromFace) { copyName(m_output, strip, fromFace); }
    // The read-in shows this switch for strip 2 alone, the only key it uses in the headset gain
    // maps.
    void toggleHeadphoneGain(int strip);
    // The counterpart for strip 3, the only key the read-in uses in the S/PDIF maps.
    void toggleSpdifOutput(int strip);

    // Loopbacks.
    void selectLoopbackSource(int strip, int family, int row, const QStringList &items, QRadioButton *radioLR,
                              QRadioButton *radioS);
    // These run the same private methods as the outputs, so a change in one of those methods
    // affects both kinds of strip.
    void onLoopbackVolumeChanged(int strip, int face, int value) { sideVolume(m_loopback, strip, face, value); }
    void onLoopbackStereoVolumeChanged(int strip, int value) { stereoVolume(m_loopback, strip, value); }
    void resetLoopbackFader(int strip, int face, int value) { resetFader(m_loopback, strip, face, value); }
    void toggleLoopbackMute(int strip, int face) { sideMute(m_loopback, strip, face); }
    void toggleLoopbackStereoMute(int strip) { stereoMute(m_loopback, strip); }
    void linkLoopbackPair(int strip, int count) { linkPair(m_loopback, strip, count); }
    void unlinkLoopbackPair(int strip, int count) { unlinkPair(m_loopback, strip, count); }
    void copyLoopbackName(int strip, int fromFace) { copyName(m_loopback, strip, fromFace); }

    // Declared ahead of the aliases that are bound to its members.
    Section m_output;
    Section m_loopback;

    QLineEdit *m_lineedit_monitor_name = nullptr;
    QPushButton *m_pbtn_monitor_menu = nullptr;
    OffsetMenu *m_monitor_menu = nullptr;
    QButtonGroup *m_monitor_source_group = nullptr;
    LevelMeter *m_levelmeter_monitor_valueL = nullptr;
    LevelMeter *m_levelmeter_monitor_valueR = nullptr;
    // The braces set the four pointers to null until the meters are made.
    LevelMeter *m_levelmeter_monitor_input_value[4] = {};
    // A single dial, in spite of the map in its name.
    BidirectionalDial *m_map_dial_monitor_gain = nullptr;
    QPushButton *m_pbtn_monitor_input1 = nullptr;
    QPushButton *m_pbtn_monitor_input2 = nullptr;
    // The pair buttons carry a link icon besides their selected state; the read-in picks the
    // linked icon when the status value is 1.
    QPushButton *m_pbtn_monitor_input12 = nullptr;
    QPushButton *m_pbtn_monitor_input3 = nullptr;
    QPushButton *m_pbtn_monitor_input4 = nullptr;
    QPushButton *m_pbtn_monitor_input34 = nullptr;

    // The output section's widgets under their own names.
    QHBoxLayout *&m_hlayout_output_content = m_output.layout;
    // These are references, not copies: a widget entered under one name is found at once under the
    // other. A reference cannot be rebound, so each name stays tied to the section of this object,
    // and the class has no implicit assignment.
    QMap<int, QWidget *> &m_map_widget_output_itemLR = m_output.itemLR;
    QMap<int, QWidget *> &m_map_widget_output_itemS = m_output.itemS;
    QMap<int, QLineEdit *> &m_map_lineedit_output_nameLR = m_output.nameLR;
    QMap<int, QLineEdit *> &m_map_lineedit_output_nameS = m_output.nameS;
    QMap<int, QPushButton *> &m_map_pbtn_output_menuLR = m_output.menuLR;
    QMap<int, QPushButton *> &m_map_pbtn_output_menuS = m_output.menuS;
    QMap<int, OffsetMenu *> &m_map_menu_output_rootLR = m_output.rootLR;
    QMap<int, OffsetMenu *> &m_map_menu_output_rootS = m_output.rootS;
    QMap<int, QButtonGroup *> &m_map_output_source_groupLR = m_output.groupLR;
    QMap<int, QButtonGroup *> &m_map_output_source_groupS = m_output.groupS;
    QMap<int, ClickableLabel *> &m_map_cklabel_output_linkLR = m_output.linkLR;
    QMap<int, ClickableLabel *> &m_map_cklabel_output_linkS = m_output.linkS;
    QMap<int, QVBoxLayout *> &m_map_vlayout_output_itemLR = m_output.vlayoutLR;
    QMap<int, QVBoxLayout *> &m_map_vlayout_output_itemS = m_output.vlayoutS;
    QMap<int, LevelMeter *> &m_map_levelmeter_output_valueL = m_output.valueL;
    QMap<int, LevelMeter *> &m_map_levelmeter_output_valueR = m_output.valueR;
    QMap<int, LevelMeter *> &m_map_levelmeter_output_valueSL = m_output.valueSL;
    QMap<int, LevelMeter *> &m_map_levelmeter_output_valueSR = m_output.valueSR;
    QMap<int, LevelMeter *> &m_map_levelmeter_output_macs_valueL = m_output.macsL;
    QMap<int, LevelMeter *> &m_map_levelmeter_output_macs_valueR = m_output.macsR;
    QMap<int, LevelMeter *> &m_map_levelmeter_output_macs_valueSL = m_output.macsSL;
    QMap<int, LevelMeter *> &m_map_levelmeter_output_macs_valueSR = m_output.macsSR;
    QMap<int, QLabel *> &m_map_label_output_sound_gainL = m_output.labelL;
    QMap<int, QLabel *> &m_map_label_output_sound_gainR = m_output.labelR;
    QMap<int, QLabel *> &m_map_label_output_sound_gainS = m_output.labelS;
    QMap<int, DoubleClickSlider *> &m_map_dsilider_output_sound_gainL = m_output.faderL;
    QMap<int, DoubleClickSlider *> &m_map_dsilider_output_sound_gainR = m_output.faderR;
    QMap<int, DoubleClickSlider *> &m_map_dsilider_output_sound_gainS = m_output.faderS;
    QMap<int, QPushButton *> &m_map_pbtn_output_muteL = m_output.muteL;
    QMap<int, QPushButton *> &m_map_pbtn_output_muteR = m_output.muteR;
    QMap<int, QPushButton *> &m_map_pbtn_output_muteS = m_output.muteS;
    // Unlike their neighbours, these maps belong to the page itself and have no counterpart in
    // Section, because loopbacks have no such switch. Each strip's LR and S faces have a button,
    // and both show one state.
    QMap<int, QPushButton *> m_map_pbtn_output_headset_gainLR, m_map_pbtn_output_headset_gainS;
    QMap<int, QPushButton *> m_map_pbtn_output_spdif_onLR, m_map_pbtn_output_spdif_onS;

    // The loopback section's widgets under their own names.
    QHBoxLayout *&m_map_hlayout_loopback_content = m_loopback.layout;
    // Same scheme as for the outputs. The layout alias above has map in its name but refers to a
    // single layout pointer.
    QMap<int, QWidget *> &m_map_widget_loopback_itemLR = m_loopback.itemLR;
    QMap<int, QWidget *> &m_map_widget_loopback_itemS = m_loopback.itemS;
    QMap<int, QLineEdit *> &m_map_lineedit_loopback_nameLR = m_loopback.nameLR;
    QMap<int, QLineEdit *> &m_map_lineedit_loopback_nameS = m_loopback.nameS;
    QMap<int, QPushButton *> &m_map_pbtn_loopback_menuLR = m_loopback.menuLR;
    QMap<int, QPushButton *> &m_map_pbtn_loopback_menuS = m_loopback.menuS;
    QMap<int, OffsetMenu *> &m_map_menu_loopback_rootLR = m_loopback.rootLR;
    QMap<int, OffsetMenu *> &m_map_menu_loopback_rootS = m_loopback.rootS;
    QMap<int, QVBoxLayout *> &m_map_vlayout_loopback_itemLR = m_loopback.vlayoutLR;
    QMap<int, QVBoxLayout *> &m_map_vlayout_loopback_itemS = m_loopback.vlayoutS;
    QMap<int, QButtonGroup *> &m_map_loopback_source_groupLR = m_loopback.groupLR;
    QMap<int, QButtonGroup *> &m_map_loopback_source_groupS = m_loopback.groupS;
    QMap<int, ClickableLabel *> &m_map_cklabel_loopback_linkLR = m_loopback.linkLR;
    QMap<int, ClickableLabel *> &m_map_cklabel_loopback_linkS = m_loopback.linkS;
    QMap<int, LevelMeter *> &m_map_levelmeter_loopback_valueL = m_loopback.valueL;
    QMap<int, LevelMeter *> &m_map_levelmeter_loopback_valueR = m_loopback.valueR;
    QMap<int, LevelMeter *> &m_map_levelmeter_loopback_valueSL = m_loopback.valueSL;
    QMap<int, LevelMeter *> &m_map_levelmeter_loopback_valueSR = m_loopback.valueSR;
    QMap<int, LevelMeter *> &m_map_levelmeter_loopback_macs_valueL = m_loopback.macsL;
    QMap<int, LevelMeter *> &m_map_levelmeter_loopback_macs_valueR = m_loopback.macsR;
    QMap<int, LevelMeter *> &m_map_levelmeter_loopback_macs_valueSL = m_loopback.macsSL;
    QMap<int, LevelMeter *> &m_map_levelmeter_loopback_macs_valueSR = m_loopback.macsSR;
    QMap<int, QLabel *> &m_map_label_loopback_sound_gainL = m_loopback.labelL;
    QMap<int, QLabel *> &m_map_label_loopback_sound_gainR = m_loopback.labelR;
    QMap<int, QLabel *> &m_map_label_loopback_sound_gainS = m_loopback.labelS;
    QMap<int, DoubleClickSlider *> &m_map_dsilider_loopback_sound_gainL = m_loopback.faderL;
    QMap<int, DoubleClickSlider *> &m_map_dsilider_loopback_sound_gainR = m_loopback.faderR;
    QMap<int, DoubleClickSlider *> &m_map_dsilider_loopback_sound_gainS = m_loopback.faderS;
    // The side letter leads in these three names; they are still the L, R and S mute maps of the
    // loopback section.
    QMap<int, QPushButton *> &LmapLoopbackMuteBtns = m_loopback.muteL;
    QMap<int, QPushButton *> &RmapLoopbackMuteBtns = m_loopback.muteR;
    QMap<int, QPushButton *> &SmapLoopbackMuteBtns = m_loopback.muteS;

private:
    QWidget *buildMonitoring();
    // The section comes in by mutable reference to receive its widgets, while title and
    // descriptors bring in what differs between outputs and loopbacks.
    QWidget *buildSection(Section &section, const QString &title, const QVector<OutputStripDescriptor> &descriptors);
    void buildStrip(Section &section, const OutputStripDescriptor &descriptor);
    void connectStrip(Section &section, int strip);
    // Returns the map itself, so a write through the result changes the shared state. Outputs and
    // loopbacks need separate maps because both number their strips from 0.
    QMap<int, int> &linkStatus(const Section &section);
    QMap<int, int> &muteStatusS(const Section &section);

    // Takes a radio button for each face, since the LR menu and the S menu both list the sources
    // and have to agree on the chosen one.
    void selectSource(Section &section, int strip, int family, int row, const QStringList &items, QRadioButton *radioLR,
                      QRadioButton *radioS);
    void sideVolume(Section &section, int strip, int face, int value);
    void stereoVolume(Section &section, int strip, int value);
    void resetFader(Section &section, int strip, int face, int value);
    void sideMute(Section &section, int strip, int face);
    void stereoMute(Section &section, int strip);
    void linkPair(Section &section, int strip, int count);
    void unlinkPair(Section &section, int strip, int count);
    void copyName(Section &section, int strip, int fromFace);
    void toggleMonitorSwitch(QPushButton *button);
    int sendMute(const OutputStripDescriptor &descriptor, int face, int value);
    // Runs addRows once, when one of the menus is about to show or with addSourceRows, whichever comes first.
    void deferSourceRows(const QVector<OffsetMenu *> &menus, std::function<void()> addRows);

    struct MonitorSwitch
    {
        // The struct has no defaults, so an entry should give all four values, in this order.
        QPushButton *button;
        int channel;
        int key;
        bool pair;
    };

    SoundCardConsole &m_console;
    StripFaces m_faces;
    QVector<MonitorSwitch> m_monitorSwitches;
    // Shared pointers let a menu and addSourceRows refer to one and the same function object,
    // which is what allows the rows to be added once from either side.
    QVector<std::shared_ptr<std::function<void()>>> m_pendingSourceRows;
};
