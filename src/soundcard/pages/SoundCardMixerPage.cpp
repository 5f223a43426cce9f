/*
 * Builds the four mixer tabs and their channel-pair strips, sends what the user does on them to
 * the card, and shows what the card reports back. Each strip has two looks, an L/R pair and one
 * linked S face; both are kept, so linking only swaps the widget in the tab's row. Widgets and
 * flags are filed under one key, tab * Positions + position, and the per-channel card ids under 2
 * * key + side. User actions run from widget signal to card call to stored state; selecting a tab
 * runs the other way and reads the card's status into both.
 */
#include "SoundCardMixerPage.h"

#include "BidirectionalDial.h"
#include "ClickableLabel.h"
#include "DoubleClickSlider.h"
#include "LayoutUtils.h"
#include "LevelMeter.h"
#include "MirroredValue.h"
#include "MixerStatus.h"
#include "RoundedWidget.h"
#include "SoundCardConsole.h"
#include "SoundCardControlStyle.h"
#include "SoundCardGainMath.h"
#include "StereoPairToggle.h"
#include "USBDevice/AudioHidCtrl.h"

#include <QButtonGroup>
#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Positions of the 0 to 100 ratio dials: linking puts the left channel at one end and the right
// channel at the other, unlinking puts both back in the centre.
constexpr int RatioCentre = 50;
constexpr int RatioLeft = 0;
constexpr int RatioRight = 100;

// With true the line is a short fixed bar for the row of tab buttons; with false it keeps its
// width and stretches to the height of the strips it parts.
QFrame *separator(bool horizontalBar)
{
    auto *line = new QFrame;
    line->setObjectName(QStringLiteral("frame_line_mixer_bar"));
    line->setContentsMargins(0, 0, 0, 0);
    line->setFrameShape(QFrame::NoFrame);
    line->setFrameShadow(QFrame::Plain);
    if (horizontalBar) {
        line->setFixedSize(2, 24);
    } else {
        line->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        line->setFixedWidth(2);
    }
    return line;
}

// The level passed in is only the starting look; it lasts until SoundCardMeters writes the first
// reported level.
LevelMeter *mixerMeter(const QString &objectName, double level, bool scale)
{
    auto *meter = new LevelMeter(Qt::Vertical);
    meter->setObjectName(objectName);
    meter->setRange(-60, 0);
    meter->setPeakHoldEnabled(true);
    meter->setBorderColor(Qt::transparent);
    meter->setLevel(level);
    meter->setScaleVisible(scale);
    meter->setTickLabelsVisible(scale);
    return meter;
}

// The "state" property is more than a style hook: SoundCardMeters reads it back from the MUTE
// buttons to decide whether a post-fader meter is silent.
QPushButton *stateButton(const QString &objectName, const QString &text)
{
    auto *button = new QPushButton(text);
    button->setObjectName(objectName);
    button->setProperty("state", QStringLiteral("normal"));
    return button;
}

// Used for log lines only. The face indexes the array directly, so it has to be L, R or S.
const char *faceName(int face)
{
    static const char *const names[] = { "L", "R", "SLR" };
    return names[face];
}

} // namespace

SoundCardMixerPage::SoundCardMixerPage(SoundCardConsole &console)
    : m_console(console)
{
    SoundCardState &state = m_console.state();
    // The binding holds addresses of the button maps and of the console's flag maps, not copies.
    // The button maps may therefore still be empty here and are filled later by buildStrip(), but
    // the maps themselves must stay in place for as long as m_muteSolo is used. Within each group
    // the order is L, R, S.
    m_muteSolo = std::make_unique<MuteSoloButtons>(
        MuteSoloRules::Page::Mixer,
        MuteSoloButtons::Binding {
            { &m_map_pbtn_mixer_soloL, &m_map_pbtn_mixer_soloR, &m_map_pbtn_mixer_soloS },
            { &m_map_pbtn_mixer_muteL, &m_map_pbtn_mixer_muteR, &m_map_pbtn_mixer_muteS },
            { &state.m_map_mixer_solo_statusL, &state.m_map_mixer_solo_statusR, &state.m_map_mixer_solo_statusS },
            { &state.m_map_mixer_mute_statusL, &state.m_map_mixer_mute_statusR, &state.m_map_mixer_mute_statusS },
            &state.m_map_mixer_link_status });
}

SoundCardMixerPage::~SoundCardMixerPage() = default;

// Assembles the tab buttons and the stack, then selects the first tab, which already queries the
// card if there is one. The returned widget has no parent yet, so the caller has to place it. The
// signal handlers capture this object, which must therefore outlive the widgets' use.
QWidget *SoundCardMixerPage::createSoundCardMixerPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("widget_mixer"));
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(16, 16, 16, 16);
    pageLayout->setSpacing(16);

    auto *panel = new RoundedWidget;
    panel->setObjectName(QStringLiteral("rwidget_mixer_sub"));
    panel->setContentsMargins(2, 2, 2, 2);
    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->setSpacing(16);

    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("widget_switch_mixer_bar"));
    bar->setContentsMargins(0, 0, 0, 0);
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(0, 0, 0, 0);
    barLayout->addStretch(1);

    m_stackedwidget_mixer = new QStackedWidget;
    m_stackedwidget_mixer->setContentsMargins(16, 16, 16, 16);
    // Parented to the page widget, because a button group is not part of any layout and would
    // otherwise have no owner.
    m_buttongroup_switch_mixer = new QButtonGroup(page);
    m_buttongroup_switch_mixer->setExclusive(true);

    static const char *const texts[Tabs] = { "Mixer A", "Mixer B", "Mixer C", "Mixer D" };
    // The button id and the stack index are both the tab number because buttons and pages are
    // added in the same order; onMixerSwitchClicked() uses one id for both.
    for (int tab = 0; tab < Tabs; ++tab) {
        QPushButton *button = stateButton(QStringLiteral("pbtn_switch_mixer"), QString::fromLatin1(texts[tab]));
        m_buttongroup_switch_mixer->addButton(button, tab);
        barLayout->addWidget(button);
        if (tab < Tabs - 1)
            barLayout->addWidget(separator(true));
        // All link states are 0, so each strip starts with its L/R look. That matches a link flag
        // that is absent from the state and reads as 0; queryMixerSchemeStatus() swaps faces only
        // where the flag changes and relies on this match.
        m_stackedwidget_mixer->addWidget(createSoundCardMixerItem(tab, QVector<quint8>(Positions, 0)));
    }
    barLayout->addStretch(1);
    panelLayout->addWidget(bar, 0);
    panelLayout->addWidget(m_stackedwidget_mixer, 1);

    QObject::connect(m_buttongroup_switch_mixer, &QButtonGroup::idClicked,
                     [this](int id) { onMixerSwitchClicked(id); });
    // Emitted after the connection is made and after the tabs are built, so the first tab goes
    // through the same path as a click: page shown, button marked, status read. Earlier, there
    // would be no handler to hear it, or no strips to fill.
    emit m_buttongroup_switch_mixer->idClicked(0);
    pageLayout->addWidget(panel);
    return page;
}

// Fills one tab's row with strips and separators in turn. Both looks of a strip are built, but
// only the one chosen by linkStates enters the row; a position missing from that list counts as
// not linked. The row is remembered per tab because swapFace() later exchanges widgets in it by
// index.
QWidget *SoundCardMixerPage::createSoundCardMixerItem(int tab, const QVector<quint8> &linkStates)
{
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("scrollarea_mixer"));
    scroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    scroll->setContentsMargins(0, 0, 0, 0);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_map_scrollarea_mixer_n[tab] = scroll;

    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("widget_scrollarea_mixer_n"));
    // In the scroll area before its contents: the area measures a widget it is given, which nobody needs yet.
    scroll->setWidget(content);
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 16);
    row->setSpacing(16);
    m_map_hlayout_scrollarea_mixer_n[tab] = row;

    for (int position = 0; position < Positions; ++position) {
        const int key = tab * Positions + position;
        buildStrip(tab, position);
        // Both looks are handed over before either is placed, since the one left out of the row
        // gets no parent from the layout.
        m_faces.keep(m_map_widget_mixer_itemLR[key]);
        m_faces.keep(m_map_widget_mixer_itemS[key]);
        row->addWidget(linkStates.value(position) != 0 ? m_map_widget_mixer_itemS[key]
                                                       : m_map_widget_mixer_itemLR[key]);
        // One separator between neighbours puts the strip of a position at row item 2 * position,
        // which swapFace() depends on. Adding another item to the row would shift that index.
        if (position < Positions - 1)
            row->addWidget(separator(false));
        // Wired only once the strip is complete, so the values set while building do not reach the
        // handlers and nothing is sent to the card.
        connectStrip(key);
    }
    return scroll;
}

// Creates the widgets of both looks and files them in the member maps under the strip's key. The L
// and R columns end up side by side in the first container, the S column alone in the second.
// Running it twice for one key would replace the map entries and lose track of the earlier
// widgets.
void SoundCardMixerPage::buildStrip(int tab, int position)
{
    // Starting texts of the name fields, by position and then by face. The fields can be edited,
    // and setMixerConfigByStatus() takes the names from the fields, not from this table.
    static const char *const names[Positions][3] = {
        { "IN1", "IN2", "IN 1+2" },
        { "IN3", "IN4", "IN 3+4" },
        { "Playback 1", "Playback 2", "Playback 1+2" },
        { "Playback 3", "Playback 4", "Playback 3+4" },
        { "Playback 5", "Playback 6", "Playback 5+6" },
        { "Playback 7", "Playback 8", "Playback 7+8" },
        { "OTG L", "OTG R", "OTG" },
    };
    const int key = tab * Positions + position;

    QWidget *containers[2];
    // The loop variable is a reference to the array element, so the new widget lands in containers
    // and not in a copy of the pointer.
    for (QWidget *&container : containers) {
        container = new QWidget;
        container->setContentsMargins(0, 0, 0, 0);
        auto *layout = new QHBoxLayout(container);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(16);
    }
    m_map_widget_mixer_itemLR[key] = containers[0];
    m_map_widget_mixer_itemS[key] = containers[1];

    QVBoxLayout *columns[3];
    QLineEdit *nameEdits[3];
    QMap<int, QVBoxLayout *> *columnMaps[3]
        = { &m_map_vlayout_mixer_itemL, &m_map_vlayout_mixer_itemR, &m_map_vlayout_mixer_itemS };
    QMap<int, QLineEdit *> *nameMaps[3]
        = { &m_map_lineedit_mixer_item_nameL, &m_map_lineedit_mixer_item_nameR, &m_map_lineedit_mixer_item_nameS };
    // The loops over faces use L, R and S as array indices, so each three-entry table in this
    // method must list its maps in that order.
    for (int face = L; face <= S; ++face) {
        columns[face] = new QVBoxLayout;
        columns[face]->setSpacing(0);
        (*columnMaps[face])[key] = columns[face];
        nameEdits[face] = new QLineEdit(QString::fromLatin1(names[position][face]));
        nameEdits[face]->setObjectName(QStringLiteral("lineedit_mixer_item_name"));
        nameEdits[face]->setAlignment(Qt::AlignCenter);
        nameEdits[face]->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        (*nameMaps[face])[key] = nameEdits[face];
    }
    nameEdits[S]->setFixedWidth(256);

    auto *dialBox = new QWidget;
    dialBox->setContentsMargins(0, 0, 0, 0);
    dialBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *dialBoxLayout = new QHBoxLayout(dialBox);
    dialBoxLayout->setContentsMargins(0, 0, 0, 0);
    dialBoxLayout->setSpacing(0);
    m_map_widget_mixer_item_gainS[key] = dialBox;
    // The S look has two dials, because a linked pair still keeps a separate ratio for each of its
    // channels. The four dials start in the centre.
    QMap<int, BidirectionalDial *> *dialMaps[4] = { &m_map_dial_mixer_item_gainL, &m_map_dial_mixer_item_gainR,
                                                    &m_map_dial_mixer_item_gainSL, &m_map_dial_mixer_item_gainSR };
    for (auto *map : dialMaps) {
        (*map)[key] = SoundCardControlStyle::createBidirectionalDial(QStringLiteral("dial_mixer_item_gain"), 1, 0, 100,
                                                                     RatioCentre, RatioCentre, false, false, 5, 2, 5, 3,
                                                                     5, 10, 2, 1, 8, 1, 3, 4, 5);
    }
    dialBoxLayout->addWidget(m_map_dial_mixer_item_gainSL[key]);
    dialBoxLayout->addWidget(m_map_dial_mixer_item_gainSR[key]);

    static const char *const linkNames[3]
        = { "label_mixer_link_itemL", "label_mixer_link_itemR", "label_mixer_link_itemS" };
    QMap<int, ClickableLabel *> *linkMaps[3]
        = { &m_map_cklabel_mixer_item_linkL, &m_map_cklabel_mixer_item_linkR, &m_map_cklabel_mixer_item_linkS };
    for (int face = L; face <= S; ++face) {
        auto *link = new ClickableLabel(QString());
        link->setObjectName(QString::fromLatin1(linkNames[face]));
        link->setAlignment(Qt::AlignCenter);
        link->setFixedSize(42, 42);
        (*linkMaps[face])[key] = link;
    }

    // One table row per meter. It holds the address of the target map, so the loop below can
    // insert the new meter without naming the member again.
    struct MeterSpec
    {
        QMap<int, LevelMeter *> *map;
        const char *name;
        double level;
        bool scale;
    };
    // Only the post-fader meters carry a scale; the source meters beside them share it by eye.
    const MeterSpec meters[] = {
        { &m_map_levelmeter_mixer_item_valueL, "levelmeter_mixer_item_valueL", -60, false },
        { &m_map_levelmeter_mixer_item_valueR, "levelmeter_mixer_item_valueR", -60, false },
        { &m_map_levelmeter_mixer_item_valueSL, "levelmeter_mixer_item_valueSL", -3, false },
        { &m_map_levelmeter_mixer_item_valueSR, "levelmeter_mixer_item_valueSR", 0, false },
        { &m_map_levelmeter_mixer_item_macs_valueL, "levelmeter_mixer_item_macs_valueL", -60, true },
        { &m_map_levelmeter_mixer_item_macs_valueR, "levelmeter_mixer_item_macs_valueR", -60, true },
        { &m_map_levelmeter_mixer_item_macs_valueSL, "levelmeter_mixer_item_macs_valueSL", -60, true },
        { &m_map_levelmeter_mixer_item_macs_valueSR, "levelmeter_mixer_item_macs_valueSR", -60, true },
    };
    for (const MeterSpec &meter : meters)
        (*meter.map)[key] = mixerMeter(QString::fromLatin1(meter.name), meter.level, meter.scale);

    QMap<int, QLabel *> *labelMaps[3] = { &m_map_label_mixer_item_sound_gainL, &m_map_label_mixer_item_sound_gainR,
                                          &m_map_label_mixer_item_sound_gainSLR };
    QMap<int, DoubleClickSlider *> *faderMaps[3]
        = { &m_map_dsilider_mixer_item_sound_gainL, &m_map_dsilider_mixer_item_sound_gainR,
            &m_map_dsilider_mixer_item_sound_gainSLR };
    QWidget *faderGroups[3];
    for (int face = L; face <= S; ++face) {
        faderGroups[face] = new QWidget;
        auto *groupLayout = new QVBoxLayout(faderGroups[face]);
        groupLayout->setContentsMargins(0, 0, 0, 0);
        groupLayout->setSpacing(4);
        auto *label = new QLabel(face == S ? QStringLiteral("0") : QStringLiteral("-96"));
        label->setObjectName(QStringLiteral("label_sound_gain_show"));
        label->setFixedSize(32, 24);
        label->setAlignment(Qt::AlignCenter);
        auto *fader = new DoubleClickSlider;
        fader->setObjectName(QStringLiteral("dsilider_sound_gain"));
        fader->setFixedWidth(32);
        fader->setOrientation(Qt::Vertical);
        // The range is in dB with steps of 1. Its lower end is also the target of a double click
        // on a fader standing at 0.
        fader->setRange(-96, 12);
        fader->setSingleStep(1);
        fader->setPageStep(1);
        fader->setValue(0);
        fader->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        groupLayout->addWidget(label);
        groupLayout->addWidget(fader);
        (*labelMaps[face])[key] = label;
        (*faderMaps[face])[key] = fader;
    }

    QLayout *meterRows[3];
    // L and R use the same arrangement: the source meter and the post-fader meter on the left, the
    // fader pushed to the right by the stretches.
    for (int face = L; face <= R; ++face) {
        auto *inner = new QHBoxLayout;
        inner->setContentsMargins(0, 0, 0, 0);
        inner->addWidget((face == L ? m_map_levelmeter_mixer_item_valueL : m_map_levelmeter_mixer_item_valueR)[key]);
        inner->addWidget(
            (face == L ? m_map_levelmeter_mixer_item_macs_valueL : m_map_levelmeter_mixer_item_macs_valueR)[key]);
        inner->addStretch();
        auto *outer = new QHBoxLayout;
        outer->setContentsMargins(0, 0, 0, 0);
        outer->setSpacing(0);
        outer->addLayout(inner);
        outer->addStretch();
        outer->addWidget(faderGroups[face]);
        meterRows[face] = outer;
    }
    // The S look puts the one fader in the middle with a meter pair on either side. The right pair
    // is added in mirrored order, post-fader meter first, so that the source meters sit on the
    // outer edges.
    auto *stereoRow = new QHBoxLayout;
    stereoRow->setContentsMargins(0, 0, 0, 0);
    stereoRow->setSpacing(4);
    auto *stereoLeft = new QHBoxLayout;
    stereoLeft->addWidget(m_map_levelmeter_mixer_item_valueSL[key]);
    stereoLeft->addWidget(m_map_levelmeter_mixer_item_macs_valueSL[key]);
    auto *stereoRight = new QHBoxLayout;
    stereoRight->addWidget(m_map_levelmeter_mixer_item_macs_valueSR[key]);
    stereoRight->addWidget(m_map_levelmeter_mixer_item_valueSR[key]);
    stereoRow->addLayout(stereoLeft);
    stereoRow->addStretch();
    stereoRow->addWidget(faderGroups[S]);
    stereoRow->addStretch();
    stereoRow->addLayout(stereoRight);
    meterRows[S] = stereoRow;

    struct ButtonDescriptor
    {
        QMap<int, QPushButton *> *maps[3];
        const char *name;
        const char *text;
    };
    // PR has to stay the first entry: the icon setup after the inner loop reaches its button as
    // buttons[0].
    const ButtonDescriptor buttons[] = {
        { { &m_map_pbtn_mixer_prL, &m_map_pbtn_mixer_prR, &m_map_pbtn_mixer_prS }, "pbtn_mixer_pr", "" },
        { { &m_map_pbtn_mixer_soloL, &m_map_pbtn_mixer_soloR, &m_map_pbtn_mixer_soloS }, "pbtn_mixer_solo", "SOLO" },
        { { &m_map_pbtn_mixer_muteL, &m_map_pbtn_mixer_muteR, &m_map_pbtn_mixer_muteS }, "pbtn_mixer_mute", "MUTE" },
    };
    QVBoxLayout *buttonColumns[3];
    for (int face = L; face <= S; ++face) {
        buttonColumns[face] = new QVBoxLayout;
        buttonColumns[face]->setSpacing(16);
        for (const ButtonDescriptor &descriptor : buttons) {
            QPushButton *button = stateButton(QString::fromLatin1(descriptor.name), QString::fromLatin1(descriptor.text));
            (*descriptor.maps[face])[key] = button;
            buttonColumns[face]->addWidget(button);
        }
        QPushButton *pr = (*buttons[0].maps[face])[key];
        // PR has no caption, so the icon alone tells its state; 0 is the off look, in line with
        // the "normal" state the button was created with.
        StripFaces::setPrIcon(pr, 0);
        pr->setIconSize(QSize(26, 26));
        pr->setLayoutDirection(Qt::LeftToRight);
    }

    QWidget *faceDials[3] = { m_map_dial_mixer_item_gainL[key], m_map_dial_mixer_item_gainR[key], dialBox };
    // The columns are stacked in the same order, so the controls keep their sequence when one look
    // replaces the other.
    for (int face = L; face <= S; ++face) {
        columns[face]->addWidget(nameEdits[face], 0, Qt::AlignCenter);
        columns[face]->addSpacing(20);
        columns[face]->addWidget(faceDials[face], 0, Qt::AlignCenter);
        columns[face]->addWidget((*linkMaps[face])[key], 0, Qt::AlignCenter);
        columns[face]->addSpacing(20);
        columns[face]->addLayout(meterRows[face]);
        columns[face]->addSpacing(20);
        columns[face]->addLayout(buttonColumns[face]);
    }
    // The cast holds because both containers were given a QHBoxLayout at the top of this method.
    auto *pairLayout = static_cast<QHBoxLayout *>(containers[0]->layout());
    pairLayout->addLayout(columns[L]);
    pairLayout->addWidget(separator(false));
    pairLayout->addLayout(columns[R]);
    static_cast<QHBoxLayout *>(containers[1]->layout())->addLayout(columns[S]);
}

// Connects both looks of a strip, including the one not on show, as the hidden controls are also
// set by code. It must run once per strip; a second run would make each change go to the card
// twice. The key is captured by value, so the handlers stay tied to their strip.
void SoundCardMixerPage::connectStrip(int key)
{
    // The S dials have their own identifiers so that the log can tell them apart; the handler then
    // treats DialSL like DialL and DialSR like DialR.
    const std::pair<BidirectionalDial *, int> dials[] = { { m_map_dial_mixer_item_gainL[key], DialL },
                                                          { m_map_dial_mixer_item_gainSL[key], DialSL },
                                                          { m_map_dial_mixer_item_gainR[key], DialR },
                                                          { m_map_dial_mixer_item_gainSR[key], DialSR } };
    for (const auto &dial : dials) {
        const int which = dial.second;
        QObject::connect(dial.first, &BidirectionalDial::valueChanged,
                         [this, key, which](int value) { onMixerRatioDialChanged(key, which, value); });
    }
    DoubleClickSlider *faders[3]
        = { m_map_dsilider_mixer_item_sound_gainL[key], m_map_dsilider_mixer_item_sound_gainR[key],
            m_map_dsilider_mixer_item_sound_gainSLR[key] };
    for (int face = L; face <= S; ++face) {
        // A double click only moves the fader. The card hears of it through valueChanged below, so
        // both kinds of movement share one sending path.
        QObject::connect(faders[face], &DoubleClickSlider::doubleClicked,
                         [this, key, face](int value) { onMixerFaderDoubleClicked(key, face, value); });
        QObject::connect(faders[face], &QAbstractSlider::valueChanged,
                         [this, key, face](int value) { onMixerFaderChanged(key, face, value); });
    }
    QObject::connect(m_map_pbtn_mixer_prL[key], &QPushButton::clicked, [this, key] { onMixerPrClicked(key, L); });
    QObject::connect(m_map_pbtn_mixer_prR[key], &QPushButton::clicked, [this, key] { onMixerPrClicked(key, R); });
    QObject::connect(m_map_pbtn_mixer_prS[key], &QPushButton::clicked, [this, key] { onMixerPrSClicked(key); });
    const QMap<int, QPushButton *> *solo[3]
        = { &m_map_pbtn_mixer_soloL, &m_map_pbtn_mixer_soloR, &m_map_pbtn_mixer_soloS };
    const QMap<int, QPushButton *> *mute[3]
        = { &m_map_pbtn_mixer_muteL, &m_map_pbtn_mixer_muteR, &m_map_pbtn_mixer_muteS };
    for (int face = L; face <= S; ++face) {
        QObject::connect((*solo[face])[key], &QPushButton::clicked,
                         [this, key, face] { onMixerSoloClicked(key, face); });
        QObject::connect((*mute[face])[key], &QPushButton::clicked,
                         [this, key, face] { onMixerMuteClicked(key, face); });
    }
    // Either link label of the L/R look joins the pair, and the label of the S look parts it
    // again.
    QObject::connect(m_map_cklabel_mixer_item_linkL[key], &ClickableLabel::clicked,
                     [this, key] { onMixerLinkClicked(key, L); });
    QObject::connect(m_map_cklabel_mixer_item_linkR[key], &ClickableLabel::clicked,
                     [this, key] { onMixerLinkClicked(key, R); });
    QObject::connect(m_map_cklabel_mixer_item_linkS[key], &ClickableLabel::clicked,
                     [this, key] { onMixerUnlinkClicked(key); });
}

// Besides showing the page, this reads the tab's status from the card on each selection. That is
// needed because the ratio gains in the state are stored by position alone and so hold one mixer
// at a time: after a change from tab 0 to tab 2, showMixer() would otherwise mix with the gains of
// tab 0.
void SoundCardMixerPage::onMixerSwitchClicked(int id)
{
    m_stackedwidget_mixer->setCurrentIndex(id);
    for (QAbstractButton *button : m_buttongroup_switch_mixer->buttons())
        SoundCardControlStyle::setButtonSelectedState(button, m_buttongroup_switch_mixer->id(button) == id);
    queryMixerSchemeStatus(id);
}

// Sends one channel's ratio and updates the gains that the post-fader meters are computed from.
// Without a card neither happens. The card's return value is only logged, and the gains follow the
// dial in either case.
void SoundCardMixerPage::onMixerRatioDialChanged(int key, int dial, int value)
{
    static const char *const dialNames[] = { "gainL", "gainR", "gainSL", "gainSR" };
    qDebug("Mixer m_map_dial_mixer_item_%s in tab[%d][%d] value[%d]", dialNames[dial], key / Positions, key % Positions,
           value);
    AudioHidCtrl *card = m_console.currentCard();
    if (!card)
        return;
    SoundCardState &state = m_console.state();
    const int side = dial == DialL || dial == DialSL ? L : R;
    // Each strip owns two neighbouring ids. Tab 1, position 2 gives key 9 with 7 strips per tab,
    // so its left channel uses entry 18 and its right channel entry 19.
    const int ret = card->setMixerLRRatio(state.m_mixer_ratio_channel_ids.value(2 * key + side), value);
    qDebug("%s setMixerLRRatio %d ret %d", side == L ? "L" : "R", value, ret);
    const int position = key % Positions;
    // One channel's ratio yields two gains, its share in the left and in the right side of the
    // mix. Both are stored by position, not by key.
    if (side == L)
        mixerRatioToGains(position, value, state.m_vec_mixer_left_gainL, state.m_vec_mixer_right_gainL);
    else
        mixerRatioToGains(position, value, state.m_vec_mixer_left_gainR, state.m_vec_mixer_right_gainR);
}

// The label is updated before the card is looked up, so the number follows the fader even with no
// card present.
void SoundCardMixerPage::onMixerFaderChanged(int key, int face, int value)
{
    QLabel *label = (face == L       ? m_map_label_mixer_item_sound_gainL
                         : face == R ? m_map_label_mixer_item_sound_gainR
                                     : m_map_label_mixer_item_sound_gainSLR)
                        .value(key);
    if (label)
        label->setText(QString::number(value));
    qDebug("Mixer m_map_dsilider_mixer_item_sound_gain%s in tab[%d][%d] value[%d]", faceName(face), key / Positions,
           key % Positions, value);
    AudioHidCtrl *card = m_console.currentCard();
    if (!card)
        return;
    const QVector<int> &ids = m_console.state().m_mixer_volume_channel_ids;
    // An L or R fader sends to its own channel, the S fader to both. For key 9, face R sends entry
    // 19 alone, while face S sends entries 18 and 19 with the same value.
    for (int side = L; side <= R; ++side) {
        if (face != S && face != side)
            continue;
        const int ret = card->setVolumeValue(ids.value(2 * key + side), value);
        qDebug("%s setVolumeValue %d ret %d", side == L ? "L" : "R", value, ret);
    }
}

// Toggles between 0 dB and the bottom of the range: a fader at -20 goes to 0, and one at 0 goes to
// -96. The resulting valueChanged updates the label and the card.
void SoundCardMixerPage::onMixerFaderDoubleClicked(int key, int face, int value)
{
    qDebug("m_map_dsilider_mixer_item_sound_gain%s[%d] doubleClicked value[%d]", faceName(face), key, value);
    DoubleClickSlider *fader = (face == L       ? m_map_dsilider_mixer_item_sound_gainL
                                    : face == R ? m_map_dsilider_mixer_item_sound_gainR
                                                : m_map_dsilider_mixer_item_sound_gainSLR)
                                   .value(key);
    if (fader)
        fader->setValue(value != 0 ? 0 : fader->minimum());
}

// Flips PR for one channel. The card is asked first, and the button, flag and icon change only if
// it returns 0, so a refused change leaves the display as it was. The face must be L or R; S would
// address entry 2 * key + 2, which is the left channel of the next strip.
void SoundCardMixerPage::onMixerPrClicked(int key, int face)
{
    qDebug("Press %s_PR botton in tab[%d][%d]", face == L ? "L" : "R", key / Positions, key % Positions);
    AudioHidCtrl *card = m_console.currentCard();
    if (!card)
        return;
    SoundCardState &state = m_console.state();
    QMap<int, int> &flags = face == L ? state.m_map_mixer_pr_statusL : state.m_map_mixer_pr_statusR;
    // Works because the flag is 0 or 1; a key that has no entry yet reads as 0, so the first press
    // switches on.
    const int value = 1 - flags.value(key);
    const int ret = card->enableSoftwareAntiphase(state.m_mixer_pr_channel_ids.value(2 * key + face), value);
    qDebug("%s enableSoftwareAntiphase %d ret %d", face == L ? "L" : "R", value, ret);
    if (ret != 0)
        return;
    QPushButton *button = (face == L ? m_map_pbtn_mixer_prL : m_map_pbtn_mixer_prR)[key];
    SoundCardControlStyle::syncButtonSelectedState(button, value == 1, flags, key);
    // The icon is taken from the flag map, so it has to come after the call that brings button and
    // flag into line.
    StripFaces::setPrIcon(button, flags.value(key));
}

// Flips PR for a linked pair through StereoPairToggle, starting from the S flag. Each side is sent
// on its own and shown as soon as the card accepts it, so if one side fails, the L and R flags
// still record what the card took.
void SoundCardMixerPage::onMixerPrSClicked(int key)
{
    qDebug("Press S_PR botton in tab[%d][%d]", key / Positions, key % Positions);
    AudioHidCtrl *card = m_console.currentCard();
    if (!card)
        return;
    SoundCardState &state = m_console.state();
    QMap<int, int> *flags[3]
        = { &state.m_map_mixer_pr_statusL, &state.m_map_mixer_pr_statusR, &state.m_map_mixer_pr_statusS };
    QPushButton *buttons[3] = { m_map_pbtn_mixer_prL[key], m_map_pbtn_mixer_prR[key], m_map_pbtn_mixer_prS[key] };
    // Brings one face's button, flag and icon into line; used for the single sides and for S.
    const auto show = [&](int face, int value) {
        SoundCardControlStyle::syncButtonSelectedState(buttons[face], value == 1, *flags[face], key);
        StripFaces::setPrIcon(buttons[face], flags[face]->value(key));
    };
    const StereoPairToggle::Outcome outcome = StereoPairToggle::run(flags[S]->value(key), [&](int face, int value) {
        const int ret = card->enableSoftwareAntiphase(state.m_mixer_pr_channel_ids.value(2 * key + face), value);
        qDebug("%s enableSoftwareAntiphase %d ret %d", face == L ? "L" : "R", value, ret);
        if (ret == 0)
            show(face, value);
        // The result goes back to run(), since the outcome checked below depends on how the two
        // sides fared.
        return ret;
    });
    // S follows only when the outcome says the pair as a whole has switched; otherwise its flag
    // and button keep their earlier value.
    if (outcome.stereoSwitched())
        show(S, outcome.target);
}

// Common first step of linking and unlinking. It returns true only after the card has accepted the
// change and the link flag is stored; with no card or an error it changes nothing, and the callers
// then stop before touching any widget. The log line reads the tab's row, so the tab must have
// been built.
bool SoundCardMixerPage::sendMixerLink(int key, int enabled)
{
    const int tab = key / Positions;
    const int position = key % Positions;
    qDebug("key %d row items %d", key, m_map_hlayout_scrollarea_mixer_n.value(tab)->count());
    AudioHidCtrl *card = m_console.currentCard();
    if (!card)
        return false;
    SoundCardState &state = m_console.state();
    const int linked = state.m_map_mixer_link_status.value(key);
    qDebug("Press link botton in tab[%d][%d],Stereo Mixer [%d] -> [%d]", tab, position, linked, 1 - linked);
    const int ret = card->enableStereo(state.m_mixer_link_channel_ids.value(key), enabled);
    qDebug("enableStereo %d ret %d", 1 - linked, ret);
    if (ret != 0)
        return false;
    // Stored after the card's answer, because this flag is later compared with the reported link
    // state to decide whether the strip's look must change.
    state.m_map_mixer_link_status[key] = enabled;
    return true;
}

// Joins a pair in a fixed order: the card is switched first, then the S controls are derived from
// L and R, and the S look is put in the row last, when it is complete. The face only affects the
// log, since both labels do the same.
void SoundCardMixerPage::onMixerLinkClicked(int key, int face)
{
    const int tab = key / Positions;
    const int position = key % Positions;
    qDebug("m_map_cklabel_mixer_item_link%s[%d] clicked", face == L ? "L" : "R", key);
    if (!sendMixerLink(key, 1))
        return;
    SoundCardState &state = m_console.state();

    // The L and R flags are passed by value and only the S map can be written through these
    // arguments. The separate flags thus stay available for the L/R look after a later unlink.
    StripFaces::mergeSwitchIntoStereo(m_map_pbtn_mixer_prL[key], m_map_pbtn_mixer_prR[key], m_map_pbtn_mixer_prS[key],
                                      state.m_map_mixer_pr_statusL.value(key), state.m_map_mixer_pr_statusR.value(key),
                                      state.m_map_mixer_pr_statusS, key);
    StripFaces::mergeSwitchIntoStereo(m_map_pbtn_mixer_soloL[key], m_map_pbtn_mixer_soloR[key],
                                      m_map_pbtn_mixer_soloS[key], state.m_map_mixer_solo_statusL.value(key),
                                      state.m_map_mixer_solo_statusR.value(key), state.m_map_mixer_solo_statusS, key);
    StripFaces::mergeSwitchIntoStereo(m_map_pbtn_mixer_muteL[key], m_map_pbtn_mixer_muteR[key],
                                      m_map_pbtn_mixer_muteS[key], state.m_map_mixer_mute_statusL.value(key),
                                      state.m_map_mixer_mute_statusR.value(key), state.m_map_mixer_mute_statusS, key);
    qDebug("key %d m_map_mixer_pr_statusS %d", key, state.m_map_mixer_pr_statusS.value(key));
    // Read from the S map, so it must follow the PR merge above.
    StripFaces::setPrIcon(m_map_pbtn_mixer_prS[key], state.m_map_mixer_pr_statusS.value(key));

    // The lower of the two volumes wins, so linking does not make either channel louder: L at -10
    // and R at -4 give an S volume of -10.
    const int volume = qMin(m_map_dsilider_mixer_item_sound_gainL[key]->value(),
                            m_map_dsilider_mixer_item_sound_gainR[key]->value());
    if (face == L)
        qDebug("tab %d key %d replace at %d", tab, key, 2 * position);
    // The linked pair is spread fully, left channel to one end and right channel to the other.
    // When a dial moves, its own handler passes the ratio on to the card and to the stored gains.
    m_map_dial_mixer_item_gainSL[key]->setValue(RatioLeft);
    m_map_dial_mixer_item_gainSR[key]->setValue(RatioRight);
    // The S volume goes to each channel once, whether or not the S fader moves.
    DoubleClickSlider *stereo = m_map_dsilider_mixer_item_sound_gainSLR[key];
    // With signals on, setValue() would emit for a fader that moves and stay silent for one that
    // does not. Blocking it and emitting once by hand covers both: an S fader going from 0 to -10
    // sends one time, and so does one already at -10. The block must be lifted before the emit, or
    // that signal would be swallowed too.
    const bool blocked = stereo->blockSignals(true);
    stereo->setValue(volume);
    stereo->blockSignals(blocked);
    emit stereo->valueChanged(volume);
    if (face == R)
        qDebug("tab %d key %d replace at %d", tab, key, 2 * position);
    // Uses the flag already set by sendMixerLink(), so the stored link state and the look in the
    // row agree again from here on.
    swapFace(key, true);
}

// Parts a pair again. The L and R faders were left alone while the S look was in use, so they
// still hold their own values, which are now sent to replace the common volume on the card. The S
// controls keep their last state until the next link or status query sets them.
void SoundCardMixerPage::onMixerUnlinkClicked(int key)
{
    const int tab = key / Positions;
    const int position = key % Positions;
    qDebug("m_map_cklabel_mixer_item_linkS[%d] clicked", key);
    if (!sendMixerLink(key, 0))
        return;
    SoundCardState &state = m_console.state();
    qDebug("key %d m_map_mixer_pr_statusL %d", key, state.m_map_mixer_pr_statusL.value(key));
    // A press on the S button may have changed the single flags while the pair was linked, so both
    // icons are drawn again from them.
    StripFaces::setPrIcon(m_map_pbtn_mixer_prL[key], state.m_map_mixer_pr_statusL.value(key));
    qDebug("key %d m_map_mixer_pr_statusR %d", key, state.m_map_mixer_pr_statusR.value(key));
    StripFaces::setPrIcon(m_map_pbtn_mixer_prR[key], state.m_map_mixer_pr_statusR.value(key));

    // Parted channels start from the centre and not from the ratio they had before linking.
    m_map_dial_mixer_item_gainL[key]->setValue(RatioCentre);
    m_map_dial_mixer_item_gainR[key]->setValue(RatioCentre);
    for (DoubleClickSlider *fader :
         { m_map_dsilider_mixer_item_sound_gainL[key], m_map_dsilider_mixer_item_sound_gainR[key] }) {
        // Each side's own volume goes to the card again.
        emit fader->valueChanged(fader->value());
    }
    qDebug("tab %d key %d replace at %d", tab, key, 2 * position);
    swapFace(key, false);
}

void SoundCardMixerPage::onMixerSoloClicked(int key, int face)
{
    qDebug("Press %s_Solo botton in tab[%d][%d]",
           face == L       ? "L"
               : face == R ? "R"
                           : "S",
           key / Positions, key % Positions);
    // The buttons and flags are reached through the maps bound in the constructor. The card
    // pointer is passed on as it is, without a null check here.
    m_muteSolo->click(m_console.currentCard(), key, face, MuteSoloRules::Action::Solo);
}

void SoundCardMixerPage::onMixerMuteClicked(int key, int face)
{
    qDebug("Press %s_Mute botton in tab[%d][%d]",
           face == L       ? "L"
               : face == R ? "R"
                           : "S",
           key / Positions, key % Positions);
    // Same path as SOLO with a different action, so the two kinds of button go through one set of
    // rules.
    m_muteSolo->click(m_console.currentCard(), key, face, MuteSoloRules::Action::Mute);
}

// Puts the wanted look at the strip's place in its row. Key 9 is tab 1, position 2, so item 4 is
// replaced. The look taken out stays in its map and is needed again for the next swap. Callers
// must have stored the link flag, since it is not set here.
void SoundCardMixerPage::swapFace(int key, bool linked)
{
    replaceWidgetAt(m_map_hlayout_scrollarea_mixer_n.value(key / Positions), 2 * (key % Positions),
                    linked ? m_map_widget_mixer_itemS[key] : m_map_widget_mixer_itemLR[key], false);
}

// Combines the card's status bytes with the names typed on the page, which the card's data alone
// would not supply here, and writes them into the entry of one mixer. An index outside the tabs
// returns before it can reach the config array.
void SoundCardMixerPage::setMixerConfigByStatus(Quarnel::Config &config, const quint8 *data, int length,
                                                int mixer) const
{
    if (mixer < 0 || mixer >= Tabs)
        return;
    std::array<MixerStatus::Names, Positions> names;
    for (int position = 0; position < Positions; ++position) {
        const int key = mixer * Positions + position;
        // A strip that is not built yet has no field in the map and yields an empty name instead
        // of a null access.
        const auto text = [key](const QMap<int, QLineEdit *> &edits) {
            return edits.value(key) ? edits.value(key)->text() : QString();
        };
        names[size_t(position)] = { text(m_map_lineedit_mixer_item_nameL), text(m_map_lineedit_mixer_item_nameR),
                                    text(m_map_lineedit_mixer_item_nameS) };
    }
    MixerStatus::setMixerConfigByStatus(config.mixers[size_t(mixer)], data, length, names);
}

// Shows a reported value. The label is written here and not left to onMixerFaderChanged(), which
// would also send the value to the card it has just come from.
void SoundCardMixerPage::showFader(DoubleClickSlider *fader, QLabel *label, int value)
{
    MirroredValue::show(fader, value);
    label->setText(QString::number(value));
}

// Takes the card's status of one mixer into the device config, the widgets of both looks, the
// flags and the ratio gains. With no card, a bad index or a failed query it returns before
// changing anything. The tab must have been built, as the widgets are used without a null check.
void SoundCardMixerPage::queryMixerSchemeStatus(int mixer)
{
    AudioHidCtrl *card = m_console.currentCard();
    if (!card || mixer < 0 || mixer >= Tabs)
        return;
    // Zeroed because record() is given no length: for a reply shorter than the buffer, bytes the
    // query leaves untouched read as 0 and not as leftovers from the stack.
    quint8 data[AudioHidCtrl::DATA_MAX] = {};
    int length = 0;
    if (card->queryMixerSchemeStatus(mixer, data, AudioHidCtrl::DATA_MAX, length) != 0)
        return;
    SoundCardState &state = m_console.state();
    setMixerConfigByStatus(state.curr_device_config, data, length, mixer);

    for (int position = 0; position < Positions; ++position) {
        const int key = mixer * Positions + position;
        const MixerStatus::Record record = MixerStatus::record(data, position);
        // Each channel's balance goes to its dial in both looks, so the hidden one is already
        // correct if the face is swapped below. The map's address tells which side a dial belongs
        // to.
        for (auto *dials : { &m_map_dial_mixer_item_gainL, &m_map_dial_mixer_item_gainSL, &m_map_dial_mixer_item_gainR,
                             &m_map_dial_mixer_item_gainSR }) {
            BidirectionalDial *dial = (*dials)[key];
            const bool left = dials == &m_map_dial_mixer_item_gainL || dials == &m_map_dial_mixer_item_gainSL;
            MirroredValue::show(dial, left ? record.balanceLeft : record.balanceRight);
        }
        // Computed directly, since going through onMixerRatioDialChanged() would send the ratio
        // back to the card. From here on, the mixer meters use this tab's gains.
        mixerRatioToGains(position, record.balanceLeft, state.m_vec_mixer_left_gainL, state.m_vec_mixer_right_gainL);
        mixerRatioToGains(position, record.balanceRight, state.m_vec_mixer_left_gainR, state.m_vec_mixer_right_gainR);
        showFader(m_map_dsilider_mixer_item_sound_gainL[key], m_map_label_mixer_item_sound_gainL[key],
                  record.volumeLeft);
        showFader(m_map_dsilider_mixer_item_sound_gainR[key], m_map_label_mixer_item_sound_gainR[key],
                  record.volumeRight);
        // Same rule as in onMixerLinkClicked(): reported volumes of -10 and -4 put the S fader at
        // -10.
        showFader(m_map_dsilider_mixer_item_sound_gainSLR[key], m_map_label_mixer_item_sound_gainSLR[key],
                  qMin(record.volumeLeft, record.volumeRight));
        qDebug("m_map_dsilider_mixer_item_sound_gainL[%d] %d R %d", key, record.volumeLeft, record.volumeRight);

        // The S look shows a switch that is on at either side.
        const auto showSwitch
            = [key](QPushButton *const buttons[3], QMap<int, int> *const flags[3], bool left, bool right) {
                  // The order is L, R, S. A switch that is on only at the left gives true, false,
                  // true.
                  const bool values[3] = { left, right, left || right };
                  for (int face = L; face <= S; ++face)
                      SoundCardControlStyle::syncButtonSelectedState(buttons[face], values[face], *flags[face], key);
              };
        QPushButton *const prButtons[3]
            = { m_map_pbtn_mixer_prL[key], m_map_pbtn_mixer_prR[key], m_map_pbtn_mixer_prS[key] };
        QMap<int, int> *const prFlags[3]
            = { &state.m_map_mixer_pr_statusL, &state.m_map_mixer_pr_statusR, &state.m_map_mixer_pr_statusS };
        showSwitch(prButtons, prFlags, record.prLeft, record.prRight);
        // Comes after showSwitch(), because the icons are read from the flags it is given to
        // update. SOLO and MUTE have captions and need no such step.
        for (int face = L; face <= S; ++face)
            StripFaces::setPrIcon(prButtons[face], prFlags[face]->value(key));
        QPushButton *const soloButtons[3]
            = { m_map_pbtn_mixer_soloL[key], m_map_pbtn_mixer_soloR[key], m_map_pbtn_mixer_soloS[key] };
        QMap<int, int> *const soloFlags[3]
            = { &state.m_map_mixer_solo_statusL, &state.m_map_mixer_solo_statusR, &state.m_map_mixer_solo_statusS };
        showSwitch(soloButtons, soloFlags, record.soloLeft, record.soloRight);
        QPushButton *const muteButtons[3]
            = { m_map_pbtn_mixer_muteL[key], m_map_pbtn_mixer_muteR[key], m_map_pbtn_mixer_muteS[key] };
        QMap<int, int> *const muteFlags[3]
            = { &state.m_map_mixer_mute_statusL, &state.m_map_mixer_mute_statusR, &state.m_map_mixer_mute_statusS };
        showSwitch(muteButtons, muteFlags, record.muteLeft, record.muteRight);

        // The row is touched only when the reported link differs from the stored flag. A stored 0
        // with a reported 1 stores 1 and brings in the S look; equal values leave the row alone.
        // This holds as long as the flag matches the look on show, so whoever changes one must
        // change the other.
        const int linked = record.link ? 1 : 0;
        if (linked != state.m_map_mixer_link_status.value(key)) {
            state.m_map_mixer_link_status[key] = linked;
            qDebug("queryMixerSchemeStatus replaceWidgetAt mixer %d key %d position %d", mixer, key, position);
            swapFace(key, linked == 1);
        }
    }
}
