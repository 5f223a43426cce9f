/*
 * Builds the input page's strips, one per channel pair, and turns their controls into commands for
 * the current card. A pair has a split face with left and right columns and a stereo face; both
 * exist from the start, and linking or unlinking swaps which one sits in the pair's slot of the
 * page layout. buildPair creates the widgets and files them in maps keyed by pair, then
 * connectPair wires them to the handlers. The handlers send to the card and record the outcome in
 * the console's shared SoundCardState. createSoundCardInputPage must run before the handlers are
 * used, since they look their widgets up in those maps.
 */
#include "SoundCardInputPage.h"

#include "AutoGainCheck.h"
#include "ClickableLabel.h"
#include "GradientDial.h"
#include "InputGainMath.h"
#include "LayoutUtils.h"
#include "LevelMeter.h"
#include "RoundedWidget.h"
#include "SoundCardConsole.h"
#include "SoundCardControlStyle.h"
#include "StereoPairToggle.h"
#include "USBDevice/AudioHidCtrl.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Status keys of the card's status data.
constexpr int Key48V = 4;
// The switch keys are bases, one key per channel: base + 2 * pair + face. The right side of the
// first pair has its instrument state at 8 + 0 + 1 = 9.
constexpr int KeyInst = 8;
constexpr int KeyPr = 20;
// One key per pair instead of per channel, so the second pair's link state is at 86 + 1 = 87.
constexpr int KeyLink = 86;

constexpr int LinkLabelSize = 42;
constexpr int SpacerSize = 12;

// The object name and the dynamic "state" property are what a style sheet can select on. Setting
// them before the button is first shown avoids a repolish. The button has no parent until a layout
// or setParent gives it one.
QPushButton *stateButton(const QString &objectName, const QString &text)
{
    auto *button = new QPushButton(text);
    button->setObjectName(objectName);
    button->setProperty("state", QStringLiteral("normal"));
    return button;
}

// A feature a pair lacks keeps its button, transparent and without a state.
QPushButton *placeholderButton()
{
    auto *button = new QPushButton(QStringLiteral(" "));
    button->setObjectName(QStringLiteral("pbtn_func_empty"));
    return button;
}

QLineEdit *centredEdit(const QString &objectName, const QString &text)
{
    auto *edit = new QLineEdit(text);
    edit->setObjectName(objectName);
    edit->setAlignment(Qt::AlignCenter);
    return edit;
}

// With no text the label has no useful size of its own, so the fixed square keeps its place in the
// column.
ClickableLabel *emptyLabel(const QString &objectName, int size)
{
    auto *label = new ClickableLabel(QString());
    label->setObjectName(objectName);
    label->setAlignment(Qt::AlignCenter);
    label->setFixedSize(size, size);
    return label;
}

// The level passed in is only a starting value, within the range -60 to 0. Scale and tick labels
// are set by buildPair, because they depend on where the meter stands.
LevelMeter *inputMeter(const QString &objectName, double level)
{
    auto *meter = new LevelMeter(Qt::Vertical);
    meter->setObjectName(objectName);
    meter->setRange(-60, 0);
    meter->setPeakHoldEnabled(true);
    meter->setBorderColor(Qt::transparent);
    meter->setLevel(level);
    return meter;
}

} // namespace

// What differs between the 48V, instrument and phase switches, so that toggleInputSide and
// toggleInputStereo can serve all three. It holds pointers into the page and the console's state,
// so a change made through it lands in the real maps.
struct SoundCardInputPage::SwitchDescriptor
{
    // Base of the per-channel keys in m_map_A9_device_status.
    int keyBase;
    // Indexed by face: L, R, S.
    QMap<int, QPushButton *> *buttons[3];
    // The stereo face's own on/off flag, keyed by pair and kept apart from the two channels'
    // states.
    QMap<int, int> *stereoFlags;
    // Takes a channel id and 0 or 1; the callers treat a result of 0 as success.
    int (AudioHidCtrl::*command)(int, int);
    // A QString pattern with %1 for the pair, or null when the click is not logged.
    const char *clickLog;
    // A printf format that must take exactly two ints, the value sent and then the result.
    const char *resultLog;
};

// The button and state maps are bound by address. The button maps are filled only later by
// buildPair, so a copy taken here would stay empty. Each group is ordered L, R, S, and the
// console's state has to outlive the page.
SoundCardInputPage::SoundCardInputPage(SoundCardConsole &console)
    : m_console(console)
{
    SoundCardState &state = m_console.state();
    m_muteSolo = std::make_unique<MuteSoloButtons>(
        MuteSoloRules::Page::Input,
        MuteSoloButtons::Binding {
            { &m_map_pbtn_input_soloL, &m_map_pbtn_input_soloR, &m_map_pbtn_input_soloS },
            { &m_map_pbtn_input_muteL, &m_map_pbtn_input_muteR, &m_map_pbtn_input_muteS },
            { &state.m_map_input_solo_statusL, &state.m_map_input_solo_statusR, &state.m_map_input_solo_statusS },
            { &state.m_map_input_mute_statusL, &state.m_map_input_mute_statusR, &state.m_map_input_mute_statusS },
            &state.m_map_input_link_status });
}

// MuteSoloButtons is a complete type here, as deleting the object from make_unique requires.
SoundCardInputPage::~SoundCardInputPage() = default;

// Returns a fresh descriptor on each call; it is cheap, holding only pointers and constants. A new
// switch needs its own case, because whatever is not caught in the switch gets the phase
// descriptor.
SoundCardInputPage::SwitchDescriptor SoundCardInputPage::switchDescriptor(Switch kind)
{
    SoundCardState &state = m_console.state();
    switch (kind) {
    case Phantom48V:
        return { Key48V,
                 { &m_map_pbtn_input_48VL, &m_map_pbtn_input_48VR, &m_map_pbtn_input_48VS },
                 &state.m_map_input_48v_statusS,
                 &AudioHidCtrl::enablePhantomPower48V,
                 "Input 48VButton[%1] clicked",
                 "enablePhantomPower48V %d ret %d" };
    case Instrument:
        return { KeyInst,
                 { &m_map_pbtn_input_instL, &m_map_pbtn_input_instR, &m_map_pbtn_input_instS },
                 &state.m_map_input_inst_statusS,
                 &AudioHidCtrl::enableInstrument,
                 "Input InstButton[%1] clicked",
                 "enableInstrument %d ret %d" };
    case PhaseReverse:
        break;
    }
    // Returned after the switch so that every path yields a value. The null click text is why both
    // toggles test clickLog before using it.
    return { KeyPr,
             { &m_map_pbtn_input_prL, &m_map_pbtn_input_prR, &m_map_pbtn_input_prS },
             &state.m_map_input_pr_statusS,
             &AudioHidCtrl::enableSoftwareAntiphase,
             nullptr,
             "enableSoftwareAntiphase %d ret %d" };
}

// Returns a page without a parent, so the caller takes it over. A second call would overwrite the
// map entries with new widgets and leave the first page's controls out of reach of the handlers.
QWidget *SoundCardInputPage::createSoundCardInputPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("widget_input"));
    m_hlayout_input_content = new QHBoxLayout(page);
    m_hlayout_input_content->setContentsMargins(16, 16, 16, 16);
    m_hlayout_input_content->setSpacing(16);

    // The pairs are added in order, so a pair's number is also its index in the layout.
    // linkInputPair and unlinkInputPair rely on this when they swap faces.
    for (int pair = 0; pair < PairCount; ++pair) {
        buildPair(pair);
        // Both faces are handed over, because only one of them is in the layout at a time and the
        // other has to remain available for the next swap.
        m_faces.keep(m_map_widget_input_itemLR.value(pair));
        m_faces.keep(m_map_rwidget_input_subS.value(pair));
        // The OTG pair is always linked.
        m_hlayout_input_content->addWidget(pair == OtgPair ? static_cast<QWidget *>(m_map_rwidget_input_subS[pair])
                                                           : m_map_widget_input_itemLR[pair]);
    }
    // Added after the strips: a stretch in front of them would shift every index by one and break
    // the swaps.
    m_hlayout_input_content->addStretch();
    // Wired only once all pairs are built, so value changes made during building cannot reach the
    // card or a handler whose widgets do not exist yet.
    for (int pair = 0; pair < PairCount; ++pair)
        connectPair(pair);
    return page;
}

// Creates the three faces of one pair and files each control under the pair's number. L and R go
// into one container; S stays without a parent until the page places it or a link swaps it in. The
// OTG pair gets the same set of controls, so the handlers need no special lookup, but shows fewer
// of them.
void SoundCardInputPage::buildPair(int pair)
{
    static const char *const names[PairCount][3]
        = { { "IN1", "IN2", "IN 1+2" }, { "IN3", "IN4", "IN 3+4" }, { "OTG IN L", "OTG IN R", "OTG IN" } };
    const bool otg = pair == OtgPair;

    auto *container = new QWidget;
    // Two columns of 274 and the gap of 16 make 564, so each split column is as wide as the stereo
    // face.
    container->setFixedWidth(564);
    container->setContentsMargins(0, 0, 0, 0);
    auto *containerLayout = new QHBoxLayout(container);
    containerLayout->setContentsMargins(0, 0, 0, 0);
    containerLayout->setSpacing(16);
    m_map_widget_input_itemLR[pair] = container;

    RoundedWidget *faces[3];
    QVBoxLayout *faceLayouts[3];
    for (int face = L; face <= S; ++face) {
        faces[face] = new RoundedWidget;
        faces[face]->setObjectName(QStringLiteral("rwidget_input_sub"));
        faces[face]->setContentsMargins(2, 2, 2, 2);
        faceLayouts[face] = new QVBoxLayout(faces[face]);
        faceLayouts[face]->setContentsMargins(0, 0, 0, 0);
        faceLayouts[face]->setSpacing(16);
    }
    faces[S]->setFixedWidth(274);
    m_map_rwidget_input_subL[pair] = faces[L];
    m_map_rwidget_input_subR[pair] = faces[R];
    m_map_rwidget_input_subS[pair] = faces[S];

    QLineEdit *nameEdits[3];
    GradientDial *dials[3];
    QMap<int, QLineEdit *> *nameMaps[3]
        = { &m_map_lineedit_input_nameL, &m_map_lineedit_input_nameR, &m_map_lineedit_input_nameS };
    QMap<int, GradientDial *> *dialMaps[3]
        = { &m_map_gradient_dial_input_gainL, &m_map_gradient_dial_input_gainR, &m_map_gradient_dial_input_gainS };
    // The OTG dial is created with -96 and 0 where the others get 0 and 79. connectPair reads the
    // limits back from the dial, so these numbers are written only here.
    for (int face = L; face <= S; ++face) {
        nameEdits[face] = centredEdit(QStringLiteral("lineedit_item_name"), QString::fromUtf8(names[pair][face]));
        (*nameMaps[face])[pair] = nameEdits[face];
        dials[face] = SoundCardControlStyle::createGradientDial(QStringLiteral("dial_input_gain"), otg ? -96 : 0,
                                                                otg ? 0 : 79, 0, 18, 4, 8, 5, 5, 14, 2, 1, 8, 2, 4, 4);
        dials[face]->setFixedSize(200, 200);
        (*dialMaps[face])[pair] = dials[face];
    }

    // The texts start at 0 by hand, because no dial signal is connected yet that would fill them.
    // The stereo face has two fields, one per channel, although it has a single dial.
    QLineEdit *valueL = centredEdit(QStringLiteral("lineedit_input_gain_value"), QStringLiteral("0"));
    QLineEdit *valueR = centredEdit(QStringLiteral("lineedit_input_gain_value"), QStringLiteral("0"));
    QLineEdit *valueSL = centredEdit(QStringLiteral("lineedit_input_gain_valueSL"), QStringLiteral("0"));
    QLineEdit *valueSR = centredEdit(QStringLiteral("lineedit_input_gain_valueSR"), QStringLiteral("0"));
    m_map_lineedit_input_gain_valueL[pair] = valueL;
    m_map_lineedit_input_gain_valueR[pair] = valueR;
    m_map_lineedit_input_gain_valueSL[pair] = valueSL;
    m_map_lineedit_input_gain_valueSR[pair] = valueSR;

    // One spacer goes above and one below each link label. They are kept in no map, since nothing
    // changes them later; the face that holds them owns them.
    ClickableLabel *spacers[3][2];
    for (auto &faceSpacers : spacers) {
        for (auto &spacer : faceSpacers)
            spacer = emptyLabel(QStringLiteral("cklabel_empty"), SpacerSize);
    }
    // OTG labels get a different object name, so a style rule for the link labels' names does not
    // match them.
    static const char *const linkNames[3] = { "cklabel_input_linkL", "cklabel_input_linkR", "cklabel_input_linkS" };
    ClickableLabel *links[3];
    for (int face = L; face <= S; ++face)
        links[face] = emptyLabel(QString::fromLatin1(otg ? "label_link_empty" : linkNames[face]), LinkLabelSize);
    if (otg)
        links[S]->setEnabled(false); // the OTG pair can neither be split nor relinked
    m_map_cklabel_input_linkL[pair] = links[L];
    m_map_cklabel_input_linkR[pair] = links[R];
    m_map_cklabel_input_linkS[pair] = links[S];

    LevelMeter *meterL = inputMeter(QStringLiteral("levelmeter_input_valueL"), -60);
    LevelMeter *meterR = inputMeter(QStringLiteral("levelmeter_input_valueR"), -60);
    LevelMeter *meterSL = inputMeter(QStringLiteral("levelmeter_input_valueSL"), -3);
    LevelMeter *meterSR = inputMeter(QStringLiteral("levelmeter_input_valueSR"), 0);
    // On the stereo face the two meters stand side by side with the same range, so only the right
    // one draws the scale.
    meterR->setScaleVisible(true);
    meterR->setTickLabelsVisible(true);
    meterSR->setScaleVisible(true);
    meterSR->setTickLabelsVisible(true);
    meterSL->setScaleVisible(false);
    meterSL->setTickLabelsVisible(false);
    m_map_levelmeter_input_valueL[pair] = meterL;
    m_map_levelmeter_input_valueR[pair] = meterR;
    m_map_levelmeter_input_valueSL[pair] = meterSL;
    m_map_levelmeter_input_valueSR[pair] = meterSR;

    // 48V, INST and AUTO: real buttons, or placeholders where IN 3+4 has no INST.
    struct Feature
    {
        QMap<int, QPushButton *> *maps[3];
        const char *objectName;
        const char *text;
        // False puts a placeholder in the maps instead of a real button.
        bool present;
    };
    // The order matters twice: it is the order of the buttons from top to bottom, and the OTG
    // branch below takes MUTE by its index 5. Inserting or moving a row means checking that index.
    const Feature features[] = {
        { { &m_map_pbtn_input_48VL, &m_map_pbtn_input_48VR, &m_map_pbtn_input_48VS }, "pbtn_input_48V", "48V", true },
        { { &m_map_pbtn_input_instL, &m_map_pbtn_input_instR, &m_map_pbtn_input_instS },
          "pbtn_input_inst",
          "INST",
          pair != 1 },
        { { &m_map_pbtn_input_autoL, &m_map_pbtn_input_autoR, &m_map_pbtn_input_autoS },
          "pbtn_input_auto",
          "AUTO",
          true },
        { { &m_map_pbtn_input_prL, &m_map_pbtn_input_prR, &m_map_pbtn_input_prS }, "pbtn_input_pr", "", true },
        { { &m_map_pbtn_input_soloL, &m_map_pbtn_input_soloR, &m_map_pbtn_input_soloS },
          "pbtn_input_solo",
          "SOLO",
          true },
        { { &m_map_pbtn_input_muteL, &m_map_pbtn_input_muteR, &m_map_pbtn_input_muteS },
          "pbtn_input_mute",
          "MUTE",
          true },
    };
    // Fills every map for every pair, placeholders included, so connectPair never meets a missing
    // button.
    for (const Feature &feature : features) {
        for (int face = L; face <= S; ++face) {
            QPushButton *button = feature.present
                ? stateButton(QString::fromLatin1(feature.objectName), QString::fromLatin1(feature.text))
                : placeholderButton();
            (*feature.maps[face])[pair] = button;
        }
    }
    // The phase button has no text and shows its state by icon alone, so it needs the icon for 0
    // from the start.
    for (QPushButton *button : { m_map_pbtn_input_prL[pair], m_map_pbtn_input_prR[pair], m_map_pbtn_input_prS[pair] }) {
        StripFaces::setPrIcon(button, 0);
        button->setIconSize(QSize(26, 26));
        button->setLayoutDirection(Qt::LeftToRight);
    }

    // A QMap iterates in key order, so keys 0 and 1 fix the left meter before the right one on the
    // stereo face.
    QMap<int, LevelMeter *> faceMeters[3]
        = { { { 0, meterL } }, { { 0, meterR } }, { { 0, meterSL }, { 1, meterSR } } };
    // Only two entries: the S face has its own branch below and must not index this array.
    QLineEdit *faceValues[2] = { valueL, valueR };
    for (int face = L; face <= S; ++face) {
        auto *column = new QVBoxLayout;
        if (otg) {
            // The stretch pushes MUTE, the one button OTG shows, to the bottom of the column.
            column->addStretch();
            column->addWidget((*features[5].maps[face])[pair]);
        } else {
            for (int i = 0; i < 6; ++i) {
                // Stretches go between buttons only: six buttons get five, and the first and last
                // sit flush with the column's ends.
                if (i > 0)
                    column->addStretch();
                column->addWidget((*features[i].maps[face])[pair]);
            }
        }
        auto *meterRow = new QHBoxLayout;
        meterRow->setContentsMargins(0, 0, 0, 0);
        meterRow->setSpacing(4);
        for (LevelMeter *meter : qAsConst(faceMeters[face]))
            meterRow->addWidget(meter);
        meterRow->addStretch();
        meterRow->addLayout(column);

        auto *inner = new QVBoxLayout;
        inner->setContentsMargins(16, 16, 16, 16);
        inner->addWidget(dials[face], 0, Qt::AlignCenter);
        if (face == S) {
            auto *valueBox = new RoundedWidget;
            valueBox->setObjectName(QStringLiteral("rwidget_gain_valueSLR"));
            valueBox->setContentsMargins(0, 0, 0, 0);
            auto *valueLayout = new QHBoxLayout(valueBox);
            valueLayout->setContentsMargins(0, 0, 0, 0);
            valueLayout->addWidget(valueSL);
            if (otg)
                valueSR->setParent(valueBox); // kept for the handlers, never shown
            else
                valueLayout->addWidget(valueSR);
            inner->addWidget(valueBox);
        } else {
            inner->addWidget(faceValues[face]);
        }
        inner->addWidget(spacers[face][0], 0, Qt::AlignCenter);
        inner->addWidget(links[face], 0, Qt::AlignCenter);
        inner->addWidget(spacers[face][1], 0, Qt::AlignCenter);
        inner->addLayout(meterRow);

        faceLayouts[face]->addWidget(nameEdits[face]);
        faceLayouts[face]->addLayout(inner);
    }
    if (otg) {
        valueSR->hide();
        // The OTG strip's other buttons exist and are wired but never placed.
        for (const Feature &feature : features) {
            for (int face = L; face <= S; ++face) {
                QPushButton *button = (*feature.maps[face])[pair];
                // MUTE already has a parent, because adding the nested layouts to the face's
                // layout reparented their widgets; this check must therefore come after the loop
                // above. The other five have none, and without this step nothing would own them
                // and showing one would open a separate window.
                if (!button->parent()) {
                    button->setParent(faces[face]);
                    button->hide();
                }
            }
        }
    }
    // S is left out here: it takes the whole container's place when the pair is linked.
    containerLayout->addWidget(faces[L]);
    containerLayout->addWidget(faces[R]);
}

// Connects one pair's controls. The lambdas capture this and have no context object, so a
// connection lasts as long as its sender, and the page object must outlive the widgets.
void SoundCardInputPage::connectPair(int pair)
{
    // editingFinished comes on Enter and on loss of focus, so a half-typed number is not sent.
    const auto connectField = [this, pair](QLineEdit *edit, int field) {
        QObject::connect(edit, &QLineEdit::editingFinished, [this, pair, field] { setInputGainFromEdit(pair, field); });
    };
    connectField(m_map_lineedit_input_gain_valueL[pair], FieldL);
    connectField(m_map_lineedit_input_gain_valueR[pair], FieldR);
    connectField(m_map_lineedit_input_gain_valueSL[pair], FieldSL);
    connectField(m_map_lineedit_input_gain_valueSR[pair], FieldSR);

    QObject::connect(m_map_gradient_dial_input_gainL[pair], &GradientDial::valueChanged,
                     [this, pair](int value) { onInputGainDialChanged(pair, L, value); });
    QObject::connect(m_map_gradient_dial_input_gainR[pair], &GradientDial::valueChanged,
                     [this, pair](int value) { onInputGainDialChanged(pair, R, value); });
    GradientDial *stereoDial = m_map_gradient_dial_input_gainS[pair];
    // The limits are read once and captured. If the dial's range were changed later, the handler
    // would go on using the old ones.
    const int minimum = stereoDial->minimum();
    const int maximum = stereoDial->maximum();
    QObject::connect(stereoDial, &GradientDial::valueChanged, [this, pair, minimum, maximum](int value) {
        onInputStereoGainDialChanged(pair, value, minimum, maximum);
    });

    // Either side's label links the pair; the side passed on serves only the log.
    QObject::connect(m_map_cklabel_input_linkL[pair], &ClickableLabel::clicked,
                     [this, pair] { linkInputPair(pair, L); });
    QObject::connect(m_map_cklabel_input_linkR[pair], &ClickableLabel::clicked,
                     [this, pair] { linkInputPair(pair, R); });
    QObject::connect(m_map_cklabel_input_linkS[pair], &ClickableLabel::clicked,
                     [this, pair] { unlinkInputPair(pair); });

    // Gives the three buttons of one feature a common handler that receives the face. The lambda
    // copies run, because the std::function built from the argument is gone when this call ends.
    const auto connectFaces = [pair](const QMap<int, QPushButton *> *maps[3], const std::function<void(int)> &run) {
        for (int face = L; face <= S; ++face)
            QObject::connect((*maps[face])[pair], &QPushButton::clicked, [run, face] { run(face); });
    };
    const QMap<int, QPushButton *> *phantom[3]
        = { &m_map_pbtn_input_48VL, &m_map_pbtn_input_48VR, &m_map_pbtn_input_48VS };
    const QMap<int, QPushButton *> *inst[3]
        = { &m_map_pbtn_input_instL, &m_map_pbtn_input_instR, &m_map_pbtn_input_instS };
    const QMap<int, QPushButton *> *solo[3]
        = { &m_map_pbtn_input_soloL, &m_map_pbtn_input_soloR, &m_map_pbtn_input_soloS };
    const QMap<int, QPushButton *> *mute[3]
        = { &m_map_pbtn_input_muteL, &m_map_pbtn_input_muteR, &m_map_pbtn_input_muteS };
    const QMap<int, QPushButton *> *pr[3] = { &m_map_pbtn_input_prL, &m_map_pbtn_input_prR, &m_map_pbtn_input_prS };
    const QMap<int, QPushButton *> *autoGain[3]
        = { &m_map_pbtn_input_autoL, &m_map_pbtn_input_autoR, &m_map_pbtn_input_autoS };
    // S works on both channels with one flag, while L and R switch a single channel, hence the two
    // routes.
    connectFaces(phantom,
                 [this, pair](int face) { face == S ? toggleInputStereo48V(pair) : toggleInput48V(pair, face); });
    connectFaces(inst,
                 [this, pair](int face) { face == S ? toggleInputStereoInst(pair) : toggleInputInst(pair, face); });
    connectFaces(solo, [this, pair](int face) { onInputSoloClicked(pair, face); });
    connectFaces(mute, [this, pair](int face) { onInputMuteClicked(pair, face); });
    connectFaces(pr, [this, pair](int face) {
        face == S ? toggleInputStereoPhaseReverse(pair) : toggleInputPhaseReverse(pair, face);
    });
    connectFaces(autoGain, [this, pair](int face) { openAutoGainCheck(pair, face); });
}

// Hands the typed gain to the dial and sends nothing itself: the dial's valueChanged handler does
// the sending and rewrites the fields, so typing and turning take one path. Both stereo fields
// drive the same dial, so a number typed into either is a new stereo gain, not a gain for that
// side.
void SoundCardInputPage::setInputGainFromEdit(int pair, int field)
{
    // Indexed by field, so the order has to match FieldL, FieldR, FieldSL, FieldSR.
    static QMap<int, QLineEdit *> SoundCardInputPage::*const fields[4] = {
        &SoundCardInputPage::m_map_lineedit_input_gain_valueL, &SoundCardInputPage::m_map_lineedit_input_gain_valueR,
        &SoundCardInputPage::m_map_lineedit_input_gain_valueSL, &SoundCardInputPage::m_map_lineedit_input_gain_valueSR
    };
    if (field < FieldL || field > FieldSR)
        return;
    // value() gives null for an unknown pair without inserting an entry; the check below then
    // skips the call.
    QLineEdit *edit = (this->*fields[field]).value(pair);
    GradientDial *dial = field == FieldL ? m_map_gradient_dial_input_gainL.value(pair)
        : field == FieldR                ? m_map_gradient_dial_input_gainR.value(pair)
                                         : m_map_gradient_dial_input_gainS.value(pair);
    if (edit && dial)
        dial->setValue(InputGainMath::gainFromText(edit->text()));
}

// Sends one channel's gain, then brings the stereo face in line. The stereo dial shows the lower
// gain and the difference is stored for later stereo moves: with L at 20 and R at 35 it shows 20
// and the offset is 15. Without a card it returns first, so fields and offset stay as they were.
void SoundCardInputPage::onInputGainDialChanged(int pair, int face, int value)
{
    AudioHidCtrl *card = m_console.currentCard();
    if (!card)
        return;
    SoundCardState &state = m_console.state();
    // Channels are numbered across pairs: the right side of the second pair is 2 * 1 + 1 = 3. The
    // result is only logged; the fields follow the dial even when the command fails.
    const int ret = card->setVolumeValue(state.m_input_channel_ids.value(2 * pair + face), value);
    qDebug("m_map_gradient_dial_input_gain%s[%d] setVolumeValue %d ret %d", face == L ? "L" : "R", pair, value, ret);

    const QString text = QString::number(value);
    (face == L ? m_map_lineedit_input_gain_valueL : m_map_lineedit_input_gain_valueR)[pair]->setText(text);
    (face == L ? m_map_lineedit_input_gain_valueSL : m_map_lineedit_input_gain_valueSR)[pair]->setText(text);
    const int left = m_map_gradient_dial_input_gainL[pair]->value();
    const int right = m_map_gradient_dial_input_gainR[pair]->value();
    GradientDial *stereo = m_map_gradient_dial_input_gainS[pair];
    // Unblocked, this setValue would run the stereo handler and send both channels again. The
    // earlier blocking state is restored rather than simply cleared.
    const bool blocked = stereo->blockSignals(true);
    stereo->setValue(qMin(left, right));
    stereo->blockSignals(blocked);
    // Signed, right minus left: negative when the left side is louder.
    state.m_map_input_gain_offset[pair] = right - left;
}

// Moves both channels from one dial. OTG gives both sides the same value; the other pairs get two
// gains computed from the current ones, the stored offset and the dial's limits. The offset is not
// rewritten here, so the difference set on the single dials stays the reference for the next move.
void SoundCardInputPage::onInputStereoGainDialChanged(int pair, int value, int minimum, int maximum)
{
    AudioHidCtrl *card = m_console.currentCard();
    if (!card)
        return;
    SoundCardState &state = m_console.state();
    GradientDial *dialL = m_map_gradient_dial_input_gainL[pair];
    GradientDial *dialR = m_map_gradient_dial_input_gainR[pair];
    InputGainMath::Pair gains { value, value };
    if (pair == OtgPair) {
        // The command runs as an argument of the log call, so removing a log line here would also
        // remove the send.
        qDebug("m_map_gradient_dial_input_gainS[%d] L setVolumeValue %d ret %d", pair, value,
               card->setVolumeValue(state.m_input_channel_ids.value(2 * pair), value));
        qDebug("m_map_gradient_dial_input_gainS[%d] R setVolumeValue %d ret %d", pair, value,
               card->setVolumeValue(state.m_input_channel_ids.value(2 * pair + 1), value));
    } else {
        // Uses the single dials' values from before this move, so it must run before show changes
        // them. A pair with no stored offset counts as 0.
        gains = InputGainMath::followStereoGain(dialL->value(), dialR->value(), value,
                                                state.m_map_input_gain_offset.value(pair), minimum, maximum);
        qDebug("m_map_gradient_dial_input_gainS[%d] L setVolumeValue %d ret %d", pair, gains.left,
               card->setVolumeValue(state.m_input_channel_ids.value(2 * pair), gains.left));
    }
    // Signals are blocked because the single dial's handler would send the gain a second time and
    // overwrite the stored offset.
    const auto show = [](QLineEdit *field, QLineEdit *stereoField, GradientDial *dial, int gain) {
        field->setText(QString::number(gain));
        stereoField->setText(QString::number(gain));
        const bool blocked = dial->blockSignals(true);
        dial->setValue(gain);
        dial->blockSignals(blocked);
    };
    show(m_map_lineedit_input_gain_valueL[pair], m_map_lineedit_input_gain_valueSL[pair], dialL, gains.left);
    // OTG has already sent its right channel above.
    if (pair != OtgPair) {
        qDebug("m_map_gradient_dial_input_gainS[%d] R setVolumeValue %d ret %d", pair, gains.right,
               card->setVolumeValue(state.m_input_channel_ids.value(2 * pair + 1), gains.right));
    }
    show(m_map_lineedit_input_gain_valueR[pair], m_map_lineedit_input_gain_valueSR[pair], dialR, gains.right);
}

// Switches the card to stereo, carries the two sides' switch states over to the stereo face and
// puts that face in the pair's slot. The gain needs no such step, because onInputGainDialChanged
// keeps the stereo dial and fields current, and AUTO has no on/off state to carry. On failure the
// split face stays.
void SoundCardInputPage::linkInputPair(int pair, int face)
{
    qDebug() << (face == L ? "m_map_cklabel_input_linkL" : "m_map_cklabel_input_linkR") << pair
             << "ClickableLabel::clicked";
    qDebug() << "m_hlayout_input_content" << pair << m_hlayout_input_content->count();
    AudioHidCtrl *card = m_console.currentCard();
    if (!card)
        return;
    SoundCardState &state = m_console.state();
    // Used only for the log lines; the command sends 1 whatever was cached.
    const int old = state.m_map_A9_device_status.value(KeyLink + pair);
    qDebug() << "Press link pair" << pair << "from" << (old != 0 ? 1 : 0) << "to" << (old == 0 ? 1 : 0);
    const int ret = card->enableStereo(state.m_input_link_channel_ids.value(pair), 1);
    qDebug("enableStereo %d ret %d", old == 0 ? 1 : 0, ret);
    state.m_map_A9_device_status[KeyLink + pair] = 1; // the requested state, kept even on failure
    if (ret != 0)
        return;
    // Unlike the status entry above, this is set only after success. It is also the map the mute
    // and solo buttons were given in the constructor.
    state.m_map_input_link_status[pair] = 1;

    // 48V, instrument and phase are read from the card's status by channel key; solo and mute have
    // state maps of their own.
    const QMap<int, int> &status = state.m_map_A9_device_status;
    StripFaces::mergeSwitchIntoStereo(m_map_pbtn_input_48VL[pair], m_map_pbtn_input_48VR[pair],
                                      m_map_pbtn_input_48VS[pair], status.value(Key48V + 2 * pair),
                                      status.value(Key48V + 2 * pair + 1), state.m_map_input_48v_statusS, pair);
    StripFaces::mergeSwitchIntoStereo(m_map_pbtn_input_instL[pair], m_map_pbtn_input_instR[pair],
                                      m_map_pbtn_input_instS[pair], status.value(KeyInst + 2 * pair),
                                      status.value(KeyInst + 2 * pair + 1), state.m_map_input_inst_statusS, pair);
    StripFaces::mergeSwitchIntoStereo(m_map_pbtn_input_soloL[pair], m_map_pbtn_input_soloR[pair],
                                      m_map_pbtn_input_soloS[pair], state.m_map_input_solo_statusL.value(pair),
                                      state.m_map_input_solo_statusR.value(pair), state.m_map_input_solo_statusS, pair);
    StripFaces::mergeSwitchIntoStereo(m_map_pbtn_input_muteL[pair], m_map_pbtn_input_muteR[pair],
                                      m_map_pbtn_input_muteS[pair], state.m_map_input_mute_statusL.value(pair),
                                      state.m_map_input_mute_statusR.value(pair), state.m_map_input_mute_statusS, pair);
    StripFaces::mergeSwitchIntoStereo(m_map_pbtn_input_prL[pair], m_map_pbtn_input_prR[pair],
                                      m_map_pbtn_input_prS[pair], status.value(KeyPr + 2 * pair),
                                      status.value(KeyPr + 2 * pair + 1), state.m_map_input_pr_statusS, pair);
    qDebug() << (face == L ? "m_map_cklabel_input_linkL" : "m_map_cklabel_input_linkR") << "m_map_input_pr_statusS["
             << pair << "]" << state.m_map_input_pr_statusS.value(pair);
    // Reads the stereo flag, so it has to follow the merge that was given that map.
    StripFaces::setPrIcon(m_map_pbtn_input_prS[pair], state.m_map_input_pr_statusS.value(pair));
    // Last, so the stereo face appears with its buttons already up to date.
    replaceWidgetAt(m_hlayout_input_content, pair, m_map_rwidget_input_subS[pair], false);
}

// The reverse of linkInputPair: sends 0 and brings the split face back. As there, the status entry
// takes the requested value even on failure, while the link status and the layout change only on
// success.
void SoundCardInputPage::unlinkInputPair(int pair)
{
    qDebug() << "m_map_cklabel_input_linkS" << pair << "ClickableLabel::clicked";
    qDebug() << "m_hlayout_input_content" << pair << m_hlayout_input_content->count();
    AudioHidCtrl *card = m_console.currentCard();
    if (!card)
        return;
    SoundCardState &state = m_console.state();
    const int old = state.m_map_A9_device_status.value(KeyLink + pair);
    qDebug() << "Press link pair" << pair << "from" << (old != 0 ? 1 : 0) << "to" << (old == 0 ? 1 : 0);
    const int ret = card->enableStereo(state.m_input_link_channel_ids.value(pair), 0);
    qDebug("enableStereo %d ret %d", old == 0 ? 1 : 0, ret);
    state.m_map_A9_device_status[KeyLink + pair] = 0;
    if (ret != 0)
        return;
    state.m_map_input_link_status[pair] = 0;
    // toggleInputStereo syncs the side buttons but sets the phase icon on the stereo face alone,
    // so the side icons may be out of date and are refreshed before they show again.
    for (int face = L; face <= R; ++face) {
        // For the right side of the second pair this is 20 + 2 + 1 = 23.
        const int key = KeyPr + 2 * pair + face;
        qDebug() << "m_map_cklabel_input_linkS m_map_A9_device_status[" << key << "]"
                 << state.m_map_A9_device_status.value(key);
        StripFaces::setPrIcon((face == L ? m_map_pbtn_input_prL : m_map_pbtn_input_prR)[pair],
                              state.m_map_A9_device_status.value(key));
    }
    replaceWidgetAt(m_hlayout_input_content, pair, m_map_widget_input_itemLR[pair], false);
}

// Flips one channel's switch on a split face. The new value is the opposite of the cached state,
// and a key not yet present reads as 0, so the first click sends 1. If the card refuses, button
// and cache stay unchanged and the next click tries the same value.
void SoundCardInputPage::toggleInputSide(Switch kind, int pair, int face)
{
    AudioHidCtrl *card = m_console.currentCard();
    if (!card || face < L || face > R)
        return;
    const SwitchDescriptor descriptor = switchDescriptor(kind);
    if (descriptor.clickLog)
        qDebug().noquote() << QString::fromLatin1(descriptor.clickLog).arg(pair);
    SoundCardState &state = m_console.state();
    // 48V on IN4, the right side of the second pair, is 4 + 2 + 1 = 7.
    const int key = descriptor.keyBase + 2 * pair + face;
    const int value = state.m_map_A9_device_status.value(key) == 0 ? 1 : 0;
    const int ret = (card->*descriptor.command)(state.m_input_channel_ids.value(2 * pair + face), value);
    qDebug(descriptor.resultLog, value, ret);
    if (ret != 0)
        return;
    QPushButton *button = (*descriptor.buttons[face])[pair];
    SoundCardControlStyle::syncButtonSelectedState(button, value == 1, state.m_map_A9_device_status, key);
    // Phase has no text to restyle, so its icon must be set too, from the status entry just passed
    // to the sync.
    if (kind == PhaseReverse)
        StripFaces::setPrIcon(button, state.m_map_A9_device_status.value(key));
}

// Flips a switch for both channels of a linked pair, starting from the stereo flag rather than
// from either channel's state. StereoPairToggle::run gets the send step as a callback and reports
// whether the stereo state as a whole switched.
void SoundCardInputPage::toggleInputStereo(Switch kind, int pair)
{
    AudioHidCtrl *card = m_console.currentCard();
    if (!card)
        return;
    const SwitchDescriptor descriptor = switchDescriptor(kind);
    SoundCardState &state = m_console.state();
    // The callback captures locals by reference, so it is valid only while run is executing.
    const StereoPairToggle::Outcome outcome
        = StereoPairToggle::run(descriptor.stereoFlags->value(pair), [&](int face, int value) {
              if (descriptor.clickLog)
                  qDebug().noquote() << QString::fromLatin1(descriptor.clickLog).arg(pair);
              const int ret = (card->*descriptor.command)(state.m_input_channel_ids.value(2 * pair + face), value);
              qDebug(descriptor.resultLog, value, ret);
              // Each side is synced as soon as its own command succeeds, so the channel states
              // stay true to the card even if the other side fails.
              if (ret == 0)
                  SoundCardControlStyle::syncButtonSelectedState((*descriptor.buttons[face])[pair], value == 1,
                                                                 state.m_map_A9_device_status,
                                                                 descriptor.keyBase + 2 * pair + face);
              return ret;
          });
    // The stereo button and flag keep their old state here, whatever happened to the single sides.
    if (!outcome.stereoSwitched())
        return;
    SoundCardControlStyle::syncButtonSelectedState((*descriptor.buttons[S])[pair], outcome.target == 1, *descriptor.stereoFlags,
                                                   pair);
    // Only the stereo icon is set; the hidden side icons wait for unlinkInputPair.
    if (kind == PhaseReverse) {
        qDebug() << "m_map_input_pr_statusS[" << pair << "]" << descriptor.stereoFlags->value(pair);
        StripFaces::setPrIcon((*descriptor.buttons[S])[pair], descriptor.stereoFlags->value(pair));
    }
}

// Starts the gain check for one channel. The right side of the second pair gives 2 + 2 = 4, and
// its stereo face gives 2 + 1 = 3, the left channel.
void SoundCardInputPage::openAutoGainCheck(int pair, int face)
{
    if (!m_console.currentCard() || face < L || face > S)
        return;
    if (face != S)
        qDebug().noquote() << QStringLiteral("Input AutoGainButton[%1] clicked").arg(pair);
    // Channel index 1 IN1 .. 4 IN4; the S face checks the pair's left channel.
    const int index = 2 * pair + (face == R ? 2 : 1);
    const QMap<int, QLineEdit *> &names = face == L ? m_map_lineedit_input_nameL
        : face == R                                 ? m_map_lineedit_input_nameR
                                                    : m_map_lineedit_input_nameS;
    // The name is read from the field at the click, so an edited name is used; a pair without a
    // name field passes an empty string.
    m_console.autoGainCheck()->openAutoGainCheck(index, names.value(pair) ? names.value(pair)->text() : QString());
}

// Solo and mute share one helper because they act on the same strips. It works on the maps bound
// in the constructor, so nothing is updated here.
void SoundCardInputPage::onInputSoloClicked(int pair, int face)
{
    qDebug() << "Press Solo botton, strip" << pair << "face" << face;
    m_muteSolo->click(m_console.currentCard(), pair, face, MuteSoloRules::Action::Solo);
}

// Differs from the solo handler only in the action; the face tells the helper whether one side or
// the linked pair was clicked.
void SoundCardInputPage::onInputMuteClicked(int pair, int face)
{
    qDebug().noquote() << QStringLiteral("Input MuteButton[%1] clicked").arg(pair);
    m_muteSolo->click(m_console.currentCard(), pair, face, MuteSoloRules::Action::Mute);
}
