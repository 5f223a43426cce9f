/*
 * Connects the earphone page's widgets to headset commands and writes what the headset reports
 * back into the page. Each handler looks the headset up anew and sends nothing when the lookup
 * gives null. Sound mode, noise control and volume go out as soon as they change, while button
 * assignments wait for the save button. The noise handlers share one remembered mode and one
 * touched flag per ear, which rememberNoiseModes must set after the boxes have been refreshed.
 * Assignments are read as a full set of six, changed in one place and sent back whole.
 */
#include "TwsPageControls.h"

#include "AppShell.h"
#include "Bluetooth/TaviHeadphones.h"
#include "ClickableLabel.h"
#include "CoverPictureLabel.h"
#include "ConditionState.h"
#include "DynamicButtonBar.h"
#include "Globals.h"
#include "MirroredValue.h"
#include "Monitor/UsbDeviceInfo.h"
#include "RoundedWidget.h"
#include "SwitchButton.h"
#include "SwitchButtonWidget.h"
#include "TwsDevicePage.h"
#include "TwsPageRules.h"
#include "WidgetEventWatcher.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDebug>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>

namespace {

// Marks an assignment field that the headset's reply did not fill. Zero would not do, because 0 is
// a real gesture value (off).
constexpr int Unset = -1;

} // namespace

// The page's widgets must already be built: connectPage uses them at once, and the noise row
// handlers keep copies of the list and group pointers.
TwsPageControls::TwsPageControls(TwsDevicePage &page, AppShell &shell, TaviLookup tavi, QObject *parent)
    : QObject(parent)
    , m_page(page)
    , m_shell(shell)
    , m_tavi(std::move(tavi))
{
    connectPage();
}

void TwsPageControls::connectPage()
{
    connect(m_page.soundModeBar, &DynamicButtonBar::currentIndexChanged, this, &TwsPageControls::onSoundModeChanged);
    // idClicked follows clicks but not setChecked, so code that only ticks boxes sends no command.
    connect(m_page.leftNoiseGroup, &QButtonGroup::idClicked, this, [this] { onNoiseControlClicked(0); });
    connect(m_page.rightNoiseGroup, &QButtonGroup::idClicked, this, [this] { onNoiseControlClicked(1); });
    // A click anywhere on a noise row toggles that row's box.
    auto forward = [](QListWidget *list, QButtonGroup *group) {
        // The row number doubles as the button id, so the third row clicks the button with id 2.
        // It has to be click(), as setChecked would not emit idClicked and the change would never
        // reach the headset.
        return [list, group](QListWidgetItem *item) {
            if (QAbstractButton *box = group->button(list->row(item)))
                box->click();
        };
    };
    connect(m_page.leftNoiseList, &QListWidget::itemClicked, this,
            forward(m_page.leftNoiseList, m_page.leftNoiseGroup));
    connect(m_page.rightNoiseList, &QListWidget::itemClicked, this,
            forward(m_page.rightNoiseList, m_page.rightNoiseGroup));
    // valueChanged also fires when code moves the slider, so filling it from a refresh sends a
    // volume command unless its signals are blocked.
    connect(m_page.volumeSlider, &QSlider::valueChanged, this, &TwsPageControls::onVolumeChanged);
    connect(m_page.memorySwitch, &SwitchButtonWidget::linkedChanged, this, &TwsPageControls::onMemoryChanged);
    connect(m_page.functionList, &QListWidget::itemClicked, this, &TwsPageControls::onFunctionRowClicked);
    connect(m_page.saveButton, &QPushButton::clicked, this, &TwsPageControls::onSaveAndApply);
    connect(m_page.memoryTips, &ClickableLabel::clicked, this,
            [this] { m_shell.alert(tr("提示"), TwsDevicePage::memoryExplanation()); });
    connect(m_page.earDetectionTips, &ClickableLabel::clicked, this,
            [this] { m_shell.alert(tr("提示"), TwsDevicePage::earDetectionExplanation()); });
    auto toEffects = [this] { m_shell.navigateTo(2); };
    connect(m_page.effectPicture, &ClickableLabel::clicked, this, toEffects);
    WidgetEventWatcher::watch(m_page.currentEffectCard, toEffects, [this](bool entered) { onHover(entered); });
}

// A negative mode means none is known, and noiseCode then works from the boxes even for an
// untouched ear.
void TwsPageControls::rememberNoiseModes(int leftMode, int rightMode)
{
    m_keptMode[0] = leftMode;
    m_keptMode[1] = rightMode;
    m_touched[0] = m_touched[1] = false;
}

void TwsPageControls::onSoundModeChanged(int index)
{
    qDebug() << "m_dynamic_btnbar_sound_mode DynamicButtonBar::currentIndexChanged index : " << index;
    TaviHeadphones *tavi = m_tavi();
    const int result = tavi ? tavi->setAncOrTransparencyMode(index) : 0;
    qDebug() << "setAncOrTransparencyMode " << result;
}

// With 5 remembered for the left ear, this returns 5 until a left box is clicked, and from then on
// the code is looked up from the three boxes. The right ear keeps its own state throughout.
int TwsPageControls::noiseCode(int earGroup) const
{
    // The refresh's rows and the condition table are not inverses: an ear left alone since the
    // refresh goes back as it was read.
    if (!m_touched[earGroup] && m_keptMode[earGroup] >= 0)
        return m_keptMode[earGroup];
    const QButtonGroup *group = earGroup == 0 ? m_page.leftNoiseGroup : m_page.rightNoiseGroup;
    return findConditionState(ConditionStateTable(), group->button(0)->isChecked(), group->button(1)->isChecked(),
                              group->button(2)->isChecked())
        .value;
}

void TwsPageControls::onNoiseControlClicked(int earGroup)
{
    // Must come before noiseCode is called, otherwise the remembered mode would be sent in place
    // of the new choice. The command carries both ears, so the other ear's code goes along
    // unchanged.
    m_touched[earGroup] = true;
    if (TaviHeadphones *tavi = m_tavi())
        tavi->setLREarNoiseControl(noiseCode(0), noiseCode(1));
}

// Volume and the memory flag travel in one command, so a change to either sends both: 60 with the
// switch on gives setVolume(60, 1).
void TwsPageControls::onVolumeChanged(int value)
{
    m_page.volumeValue->setText(QString::number(value));
    TaviHeadphones *tavi = m_tavi();
    const int memory = m_page.memorySwitch->switchButton()->isChecked() ? 1 : 0;
    const int result = tavi ? tavi->setVolume(value, memory) : 0;
    qDebug() << "m_slider_sound_volume setVolume = " << result;
}

void TwsPageControls::onMemoryChanged(bool on)
{
    TaviHeadphones *tavi = m_tavi();
    const int result = tavi ? tavi->setVolume(m_page.volumeSlider->value(), on ? 1 : 0) : 0;
    qDebug() << "m_swbtn_memory_back setVolume = " << result;
}

// Needs a non-null headset. Returns true only if the call gives 0 and all six entries are filled;
// with five filled, the sixth is still -1 and the result is false. After false the array may be
// partly filled and must not be used.
bool TwsPageControls::readAssignments(TaviHeadphones *tavi, ButtonAssignments &assignments, int *result) const
{
    for (ButtonAssignment &assignment : assignments)
        assignment = { Unset, Unset };
    const int read = tavi->getCustomizeButtonSettings(&assignments);
    // Stored before the early returns so that the caller can log the code of a failed read too.
    if (result)
        *result = read;
    if (read != 0)
        return false;
    // A short reply leaves assignments unset; those are never shown nor sent.
    for (const ButtonAssignment &assignment : assignments) {
        if (assignment.controlEar == Unset || assignment.gesture == Unset)
            return false;
    }
    return true;
}

// Reads the headset again on each click, so an unsaved ear or gesture choice is replaced. All six
// key labels are refreshed, but only the clicked row is loaded into the editing controls. A failed
// read leaves the page as it was.
void TwsPageControls::onFunctionRowClicked(QListWidgetItem *item)
{
    TaviHeadphones *tavi = m_tavi();
    if (!tavi)
        return;
    ButtonAssignments assignments;
    int result = 0;
    if (readAssignments(tavi, assignments, &result)) {
        const int clicked = m_page.functionList->row(item);
        qDebug() << "m_listwidget_btkeymap_item item_index " << clicked;
        for (int row = 0; row < 6; ++row) {
            const ButtonAssignment &assignment = assignments[size_t(row)];
            qDebug().noquote() << TwsPageRules::functionName(row) << " controlEar[" << assignment.controlEar
                               << TwsPageRules::earName(assignment.controlEar) << "] - [" << assignment.gesture
                               << TwsPageRules::gestureName(assignment.gesture) << " ] action";
            if (row == clicked) {
                m_page.functionList->setCurrentRow(row);
                m_page.functionTitle->setText(TwsPageRules::functionName(row));
                // The headset's ear codes and the bar's positions are numbered separately;
                // onSaveAndApply converts back with earCodeOfBarIndex.
                MirroredValue::show(m_page.earBar,
                                    TwsPageRules::earBarIndex(assignment.controlEar, TwsPageRules::Model::Tavi));
                MirroredValue::show(m_page.gestureGroup, assignment.gesture);
            }
            m_page.keyLabels[row]->setText(TwsPageRules::keyLabel(assignment.controlEar, assignment.gesture, true));
        }
    }
    qDebug() << "getCustomizeButtonSettings = " << result;
}

void TwsPageControls::onSaveAndApply()
{
    TaviHeadphones *tavi = m_tavi();
    if (!tavi)
        return;
    ButtonAssignments assignments;
    const bool read = readAssignments(tavi, assignments);
    const int row = m_page.functionList->currentRow();
    qDebug() << "m_listwidget_btkeymap_item currRow " << row;
    const int ear = TwsPageRules::earCodeOfBarIndex(m_page.earBar->currentIndex());
    const int checked = m_page.gestureGroup->checkedId();
    // checkedId is -1 when no gesture is checked, which becomes 0, off.
    const int gesture = checked >= 0 && checked <= 3 ? checked : 0;
    qDebug() << "currRow = " << row << " currCtrlEar " << ear << " currCtrlAction " << gesture;
    // Only a full read and a chosen function give six defined assignments to send.
    if (!read || row < 0 || row > 5)
        return;
    // With row 2 chosen, only assignments[2] changes and the other five go back as just read.
    assignments[size_t(row)] = { ear, gesture };
    qDebug() << "setCustomizeButtonSettings = " << tavi->setCustomizeButtonSettings(assignments);
}

// Entering and leaving differ only in border opacity: alpha 153 is 60 percent, 76 about 30.
// Without a connected device the colours are chosen for an empty model name.
void TwsPageControls::onHover(bool entered)
{
    const QSharedPointer<UsbDeviceInfo> current = GLOB_CurrConnDeviceInfo.get();
    const TwsPageRules::HoverColours colours = TwsPageRules::hoverColours(current ? current->modelName : QString());
    const auto direction = RoundedWidget::DrawDirection(colours.direction);
    RoundedWidget *card = m_page.currentEffectCard;
    card->setGradientColors(colours.color0, colours.color1, direction, 0.1);
    QColor border0 = colours.color0;
    QColor border1 = colours.color1;
    border0.setAlpha(entered ? 153 : 76);
    border1.setAlpha(entered ? 153 : 76);
    card->setBorderGradientColor(border0, border1, direction);
}
