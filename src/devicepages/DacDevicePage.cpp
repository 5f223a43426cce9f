/*
 * Builds a device page of four side-by-side columns and keeps its widgets in step when the gain
 * range, the chosen setting or the current effect changes. The constructor creates the columns and
 * their contents once and hides what the first look does not need, so a look is chosen by showing
 * and hiding. Several blocks exist in two versions; the second has object names ending in _at and
 * index 1 in the paired arrays. The settings list and the sub-item blocks share one row order,
 * which showSubItemBlock relies on. No signals are connected here.
 */
#include "DacDevicePage.h"

#include "ClickableLabel.h"
#include "CoverPictureLabel.h"
#include "CustomDelegate.h"
#include "CustomPlot.h"
#include "CustomScale.h"
#include "EffectCaption.h"
#include "EqPlotBuilders.h"
#include "Globals.h"
#include "GradientWidget.h"
#include "ListRowHeight.h"
#include "MarqueeLabel.h"
#include "RoundedWidget.h"
#include "SlidableProgressBar.h"
#include "SoundEffectCardWidget.h"
#include "StyledListWidget.h"
#include "SwitchButtonWidget.h"
#include "TextIconButton.h"
#include "UiHooks.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidgetItem>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

namespace {

// Tall enough that the card (128) over the gradient's margins ends where the covering picture's product begins.
constexpr int ZyPanelMinimumHeight = 420;
// Weighs against the stretch of 1 below the tips: while the list can still grow, it gets about 100
// of 101 parts of the room the two share.
constexpr int PresetListStretch = 100;

// The label has no parent until the caller adds it to a layout, so each result must be placed or
// it has no owner. The object name is what style sheets and findChild select by; renaming one can
// silently drop its look.
QLabel *namedLabel(const QString &text, const QString &objectName)
{
    auto *label = new QLabel(text);
    label->setObjectName(objectName);
    return label;
}

RoundedWidget *panel(const QString &objectName)
{
    auto *widget = new RoundedWidget;
    widget->setObjectName(objectName);
    return widget;
}

// Both steps are 1, so an arrow key and a click in the groove each move the value by a single
// unit. QSlider clamps its value to the range, so the start value 0 holds only where the range
// includes it, as -60 to 12 and -255 to 255 do.
QSlider *horizontalSlider(const QString &objectName, int minimum, int maximum)
{
    auto *slider = new QSlider(Qt::Horizontal);
    slider->setObjectName(objectName);
    slider->setRange(minimum, maximum);
    slider->setSingleStep(1);
    slider->setPageStep(1);
    slider->setValue(0);
    slider->setFixedHeight(40);
    return slider;
}

// The minor step should divide the major one so that the two sets of marks coincide: 10 with 2 and
// 5 with 1 both give five minor steps to a major one.
CustomScale *micScale(const QString &objectName, int minimum, int maximum, int major, int minor)
{
    auto *scale = new CustomScale;
    scale->setObjectName(objectName);
    scale->setDirection(CustomScale::Horizontal);
    scale->setRange(minimum, maximum);
    scale->setMajorTickStep(major);
    scale->setMinorTickStep(minor);
    scale->setMajorTickWidth(2);
    scale->setMinorTickWidth(1);
    scale->setMajorTickLength(10);
    scale->setMinorTickLength(9);
    scale->setLeftMargin(16);
    scale->setRightMargin(16);
    scale->setTopMargin(0);
    scale->setBottomMargin(0);
    return scale;
}

// A value label over a scale over a slider, as both microphone panels show them.
QWidget *micBlock(QLabel *&value, const QString &valueName, CustomScale *scale, QSlider *slider)
{
    // The new value label goes back to the caller through the reference. The scale and the slider
    // are passed as plain pointers, so the caller must have created both before this call.
    auto *block = new QWidget;
    auto *layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    // Without margins or spacing the scale sits directly on top of the slider, where its marks can
    // be read against the handle.
    layout->setSpacing(0);
    auto *valueRow = new QWidget;
    auto *row = new QHBoxLayout(valueRow);
    value = namedLabel(QStringLiteral("0dB"), valueName);
    // Spans its row with the text centred: in the sheet's large type "-60dB" is far wider than "0dB".
    value->setFixedHeight(32);
    value->setAlignment(Qt::AlignCenter);
    row->addWidget(value, 4);
    layout->addWidget(valueRow);
    layout->addWidget(scale);
    layout->addWidget(slider);
    return block;
}

} // namespace

// Neither widget passed in may be null: buildProductColumn sets sizes on the button and puts both
// into its selector row. Adding them to that layout makes the column their parent, so from then on
// they are destroyed with the page unless they are moved elsewhere.
DacDevicePage::DacDevicePage(TextIconButton *button, SwitchButtonWidget *link, QWidget *parent)
    : QWidget(parent)
    , productButton(button)
    , linkSwitch(link)
{
    mainRow = new QHBoxLayout(this);
    mainRow->setContentsMargins(16, 16, 16, 16);
    mainRow->setSpacing(16);
    // The builders return widgets without a parent; adding them to mainRow below hands them to the
    // page. They also fill the members that the public methods use, such as settingsList and
    // subItemBlocks, so all four must run before any of those methods is called.
    columns[ProductColumn] = buildProductColumn();
    columns[PresetColumn] = buildPresetColumn();
    columns[SettingsColumn] = buildSettingsColumn();
    columns[SubItemColumn] = buildSubItemColumn();
    static const int stretches[] = { 45, 55, 55, 45 };
    for (int i = 0; i < 4; ++i) {
        // With the size hints ignored, the row is divided by the stretches, so long texts or large
        // pictures do not shift the columns. A hidden column takes no share: at first only product
        // and presets are visible and split the width 45 to 55.
        columns[i]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        addDropShadow(columns[i], 24, 30);
        mainRow->addWidget(columns[i]);
        mainRow->setStretch(i, stretches[i]);
    }
    columns[SettingsColumn]->hide();
    columns[SubItemColumn]->hide();
    // The card is a child of the page but is not in mainRow, so no layout here gives it a place or
    // takes room for it.
    effectCard = new SoundEffectCardWidget(this);
    effectCard->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    effectCard->hide();
}

// The text is translated anew on each call, so it follows the translator installed at that moment;
// a copy kept across a language change would go stale.
QString DacDevicePage::dreUpgradeNote()
{
    return tr("DRE优化功能需升级固件后使用。");
}

// The line break belongs to the source text that tr looks up. Changing it, even to a plain
// newline, makes an existing translation of this entry miss and the source text appear instead.
QString DacDevicePage::dreDescription()
{
    return tr(
        "431xx芯片内置了动态范围增强功能（DRE），该功能主要用于拓宽动态范围，但是会导致多音测试时失真劣化。\r\n"
        "HALVORIS针对该问题进行了调教，DRE优化开启后保证了较低输出电平时的动态范围，解决了多音测试时失真劣化问题。");
}

// Stacks five areas and keeps them in columnItems from top to bottom: picture, plain effect panel,
// its _at version, volume and microphone. The index is the only link between an area and its
// stretch, so a new area needs an entry in both arrays and a higher loop limit.
QWidget *DacDevicePage::buildProductColumn()
{
    auto *column = panel(QStringLiteral("rwidget_devicepage_product_show"));
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);

    auto *pictureArea = new QWidget;
    pictureArea->setContentsMargins(24, 24, 24, 0);
    // Ignoring the vertical hint keeps a tall product picture from pushing the areas below it
    // down; the height comes from the area's stretch of 60.
    pictureArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    auto *pictureLayout = new QVBoxLayout(pictureArea);
    auto *selectorRow = new QHBoxLayout;
    productButton->setFixedHeight(48);
    productButton->setMinimumWidth(220);
    selectorRow->addWidget(productButton);
    selectorRow->addStretch();
    selectorRow->addWidget(linkSwitch);
    pictureLayout->addLayout(selectorRow);
    pictureLayout->addStretch();
    productPicture = new QLabel;
    productPicture->setAlignment(Qt::AlignCenter);
    productPicture->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The picture takes the room between the selector and the panels below, not the spacers around it.
    pictureLayout->addWidget(productPicture, 1);
    pictureLayout->addStretch();
    productPicture->hide();

    // buildEffectPanels makes two panels, one returned and one handed back through this pointer.
    // Neither has a parent until the loop below adds it to the column.
    QWidget *zyPanel = nullptr;
    QWidget *effectPanel = buildEffectPanels(zyPanel);
    columnItems[0] = pictureArea;
    columnItems[1] = effectPanel;
    columnItems[2] = zyPanel;
    columnItems[3] = buildVolumePanel();
    columnItems[4] = buildMicrophonePanel();
    static const int stretches[] = { 60, 50, 20, 30, 10 };
    for (int i = 0; i < 5; ++i) {
        // The widget must be in the layout, and so have a parent, before it is made visible; shown
        // without one it would open as a window of its own. With i < 2 only the picture and the
        // plain effect panel start visible, sharing the height 60 to 50.
        layout->addWidget(columnItems[i], stretches[i]);
        columnItems[i]->setVisible(i < 2);
    }
    return column;
}

// Builds the display of the current effect twice, once for each look. The caption and name labels
// of both are kept as members because showCurrentEffect writes to both sets.
QWidget *DacDevicePage::buildEffectPanels(QWidget *&zyPanel)
{
    auto *effectPanel = new QWidget;
    effectPanel->setContentsMargins(24, 0, 24, 24);
    effectPanel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *effectPanelLayout = new QVBoxLayout(effectPanel);
    effectPanelLayout->setContentsMargins(0, 0, 0, 0);
    auto *showEq = panel(QStringLiteral("rwidget_showeq_devicepage"));
    showEq->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *showEqLayout = new QVBoxLayout(showEq);
    showEqLayout->setContentsMargins(0, 8, 0, 0);
    showEqLayout->setSpacing(0);
    showEqLayout->addWidget(namedLabel(tr("当前音效"), QStringLiteral("label_curr_secard_title")));
    effectPicture = new CoverPictureLabel;
    effectPicture->setAlignment(Qt::AlignCenter);
    effectPicture->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    effectPictureSource = QPixmap(QStringLiteral(":/icons/halvoris_res_icon/音效图2x.png"));
    effectPicture->setPicture(effectPictureSource);
    showEqLayout->addWidget(effectPicture, 1);
    effectNameCard = panel(QStringLiteral("rwidget_showeq_name_devicepage"));
    effectNameCard->setMinimumSize(300, 52);
    effectNameCard->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *nameRow = new QHBoxLayout(effectNameCard);
    nameRow->setContentsMargins(0, 0, 8, 0);
    effectCaption = namedLabel(tr("当前使用 : "), QStringLiteral("qlabel_show_curr_use_soundeffect_tips_or_icon"));
    effectCaption->setContentsMargins(26, 0, 0, 0);
    effectCaption->setAlignment(Qt::AlignVCenter);
    effectName = new MarqueeLabel;
    effectName->setObjectName(QStringLiteral("qlabel_show_curr_use_soundeffect_name"));
    effectName->setText(tr("默认音效"));
    effectName->setWordWrap(true);
    nameRow->addWidget(effectCaption, 0, Qt::AlignVCenter);
    nameRow->addWidget(effectName, 1, Qt::AlignVCenter);
    showEqLayout->addWidget(effectNameCard);
    effectPanelLayout->addWidget(showEq);

    zyPanel = new QWidget;
    zyPanel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *zyLayout = new QVBoxLayout(zyPanel);
    zyLayout->setContentsMargins(0, 0, 0, 0);
    auto *gradient = new GradientWidget;
    gradient->setObjectName(QStringLiteral("gwidget_devicepage_curr_se_at"));
    gradient->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *gradientLayout = new QVBoxLayout(gradient);
    auto *card = new QWidget;
    card->setObjectName(QStringLiteral("widget_curr_secard_at"));
    card->setFixedHeight(128);
    auto *cardLayout = new QVBoxLayout(card);
    auto *titleAt = namedLabel(tr("当前音效"), QStringLiteral("label_curr_secard_title_at"));
    titleAt->setContentsMargins(24, 0, 0, 0);
    cardLayout->addWidget(titleAt);
    effectCardAt = panel(QStringLiteral("rwidget_currse_show_at"));
    effectCardAt->setFixedHeight(68);
    effectCardAt->setMinimumWidth(300);
    auto *atRow = new QHBoxLayout(effectCardAt);
    effectCaptionAt = namedLabel(tr("当前使用 : "), QStringLiteral("label_curr_usese_tipsoricon_at"));
    effectCaptionAt->setContentsMargins(26, 0, 0, 0);
    effectNameAt = namedLabel(tr("默认音效"), QStringLiteral("label_curr_usese_name_at"));
    // Plain text shows a name letter for letter. By default QLabel guesses the format, and a name
    // containing tags would be rendered as rich text.
    effectNameAt->setTextFormat(Qt::PlainText);
    // The panel's own margins already frame the row: with the layout's on top, 18 px were left for an 18 px name.
    const QMargins rowMargins = atRow->contentsMargins();
    atRow->setContentsMargins(rowMargins.left(), 0, rowMargins.right(), 0);
    atRow->addWidget(effectCaptionAt, 0, Qt::AlignVCenter);
    atRow->addWidget(effectNameAt, 1, Qt::AlignVCenter);
    atRow->addStretch();
    cardLayout->addWidget(effectCardAt);
    // The card keeps to the panel's opaque top; the product picture shows through the clear bottom, below it.
    gradient->setMinimumHeight(ZyPanelMinimumHeight);
    gradientLayout->addWidget(card);
    // This stretch takes the spare height under the card; without it the card, whose height is
    // fixed, would float in the middle of the gradient.
    gradientLayout->addStretch(1);
    zyLayout->addWidget(gradient);
    return effectPanel;
}

// variant indexes the paired arrays of arrows, value labels and sliders, so it must be 0 or 1. A
// second call with the same index would overwrite the pointers to the first set; buildVolumePanel
// makes one call for each.
QWidget *DacDevicePage::buildBalance(int variant)
{
    const bool zy = variant == 1;
    const QString suffix = zy ? QStringLiteral("_at") : QString();
    auto *box = zy ? static_cast<QWidget *>(panel(QStringLiteral("rwidget_curr_sound_balance_at")))
                   : static_cast<QWidget *>(panel(QStringLiteral("rwidget_curr_sound_balance")));
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(6, 0, 6, 0);
    layout->setSpacing(zy ? 0 : 6);
    // Variant 1 carries its title inside the box, while for variant 0 buildVolumePanel puts the
    // title above it.
    if (zy)
        layout->addWidget(namedLabel(tr("声道平衡"), QStringLiteral("qlabel_adc_amp_sound_bl_at")));

    auto *arrows = new QHBoxLayout;
    arrows->setSpacing(2);
    leftArrows[variant] = new ClickableLabel;
    rightArrows[variant] = new ClickableLabel;
    // Variant 1 gets object names but no pictures here, and variant 0 gets pictures but no names,
    // so changing the arrow icons of one does not reach the other.
    if (zy) {
        leftArrows[variant]->setObjectName(QStringLiteral("clicklabel_left_img_at"));
        rightArrows[variant]->setObjectName(QStringLiteral("clicklabel_right_img_at"));
    } else {
        leftArrows[variant]->setPixmap(QPixmap(QStringLiteral(":/icons/halvoris_res_icon/left_-.png"))
                                           .scaledToHeight(18, Qt::SmoothTransformation));
        rightArrows[variant]->setPixmap(QPixmap(QStringLiteral(":/icons/halvoris_res_icon/right_+.png"))
                                            .scaledToHeight(18, Qt::SmoothTransformation));
    }
    // The suffix is empty or _at, which gives label_sound_value_show or label_sound_value_show_at,
    // so the two versions can be styled apart. The fixed width keeps the arrows in place when the
    // number gets longer.
    balanceLabels[variant] = namedLabel(QStringLiteral("0"), QStringLiteral("label_sound_value_show") + suffix);
    balanceLabels[variant]->setFixedSize(48, 32);
    balanceLabels[variant]->setAlignment(Qt::AlignCenter);
    arrows->addStretch();
    arrows->addWidget(leftArrows[variant]);
    arrows->addWidget(balanceLabels[variant], 4);
    arrows->addWidget(rightArrows[variant]);
    arrows->addStretch();
    layout->addLayout(arrows);

    auto *tick = new QFrame;
    if (zy) {
        tick->setObjectName(QStringLiteral("QFrame_verticalLine_at"));
        tick->setFixedSize(3, 12);
    } else {
        tick->setFixedSize(4, 16);
        tick->setStyleSheet(QStringLiteral("background-color: #d5d5d4;"));
    }
    tick->setFrameShape(QFrame::NoFrame);
    tick->setFrameShadow(QFrame::Plain);
    layout->addWidget(tick, 0, Qt::AlignHCenter);

    auto *sliderRow = new QHBoxLayout;
    // The range is symmetrical so that 0, the start value, lies in the middle of the travel, where
    // the centred tick above points. Changing one limit without the other would move 0 away from
    // the tick.
    balanceSliders[variant] = horizontalSlider(QStringLiteral("slider_sound_dacamp_balance") + suffix, -255, 255);
    sliderRow->addWidget(namedLabel(tr("左"), QStringLiteral("qlabel_adc_amp_left") + suffix));
    sliderRow->addWidget(balanceSliders[variant]);
    sliderRow->addWidget(namedLabel(tr("右"), QStringLiteral("qlabel_adc_amp_right") + suffix));
    layout->addLayout(sliderRow);
    return box;
}

// Builds volume, sample rate and balance twice inside one panel, the plain block visible and
// volumeBlockAt hidden. Index 0 belongs to the plain block and index 1 to the other, so a new
// volume, rate or balance has to be written to both indexes to be right in either look.
QWidget *DacDevicePage::buildVolumePanel()
{
    auto *volumePanel = new QWidget;
    volumePanel->setContentsMargins(24, 0, 24, 24);
    volumePanel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *panelLayout = new QVBoxLayout(volumePanel);
    panelLayout->setContentsMargins(0, 0, 0, 0);

    auto *block = new QWidget;
    block->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *blockLayout = new QVBoxLayout(block);
    blockLayout->setSpacing(16);
    auto *volumeRow = panel(QStringLiteral("rwidget_curr_sound_value"));
    volumeRow->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *volumeLayout = new QHBoxLayout(volumeRow);
    volumeLayout->setContentsMargins(8, 0, 8, 0);
    volumeLayout->addWidget(namedLabel(tr("当前音量"), QStringLiteral("qlabel_adc_amp_csr")));
    // Both bars are made together so that they share one range, but they get their parents further
    // down: bar 0 in volumeLayout and bar 1 in atVolume.
    for (int i = 0; i < 2; ++i) {
        volumeBars[i] = new SlidableProgressBar;
        volumeBars[i]->setObjectName(i == 0 ? QStringLiteral("progressbar_dacamp_sound_value")
                                            : QStringLiteral("progressbar_dacamp_sound_value_at"));
        volumeBars[i]->setRange(0, 60);
        volumeBars[i]->setValue(0);
    }
    volumeLayout->addWidget(volumeBars[0]);
    blockLayout->addWidget(volumeRow);
    auto *rateRow = panel(QStringLiteral("rwidget_curr_sample_rate"));
    rateRow->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    rateRow->setFixedHeight(68);
    auto *rateLayout = new QHBoxLayout(rateRow);
    rateLayout->setContentsMargins(8, 2, 2, 2);
    rateLayout->addWidget(namedLabel(tr("采样率"), QStringLiteral("qlabel_adc_amp_sr")));
    rateLayout->addStretch();
    // Starts empty, so the row shows only its title until a rate is written.
    sampleRateLabels[0] = namedLabel(QString(), QStringLiteral("qlabel_adc_amp_srate"));
    rateLayout->addWidget(sampleRateLabels[0]);
    blockLayout->addWidget(rateRow);
    auto *balance = panel(QStringLiteral("rwidget_sound_balance"));
    balance->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *balanceLayout = new QVBoxLayout(balance);
    auto *balanceTitle = namedLabel(tr("声道平衡"), QStringLiteral("qlabel_adc_amp_sound_bl"));
    balanceTitle->setContentsMargins(24, 16, 16, 12);
    balanceLayout->addWidget(balanceTitle);
    balanceLayout->addWidget(buildBalance(0));
    blockLayout->addWidget(balance);
    panelLayout->addWidget(block);

    volumeBlockAt = panel(QStringLiteral("rwidget_devicepage_dacamp_at"));
    volumeBlockAt->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *atLayout = new QVBoxLayout(volumeBlockAt);
    atLayout->setSpacing(0);
    auto *atVolume = new QHBoxLayout;
    atVolume->setContentsMargins(24, 24, 24, 12);
    atVolume->setSpacing(8);
    atVolume->addWidget(namedLabel(tr("当前音量"), QStringLiteral("qlabel_adc_amp_csr_at")));
    atVolume->addWidget(volumeBars[1]);
    atLayout->addLayout(atVolume);
    auto *atRateRow = new QWidget;
    auto *atRate = new QHBoxLayout(atRateRow);
    atRate->setContentsMargins(24, 12, 24, 12);
    atRate->setSpacing(8);
    atRate->addWidget(namedLabel(tr("采样率"), QStringLiteral("qlabel_adc_amp_sr_at")));
    atRate->addStretch();
    sampleRateLabels[1] = namedLabel(QString(), QStringLiteral("qlabel_adc_amp_srate_at"));
    atRate->addWidget(sampleRateLabels[1]);
    atLayout->addWidget(atRateRow);
    atLayout->addWidget(buildBalance(1));
    // An explicit hide survives the move into the layout on the next line, so making the panel
    // visible does not bring this block up along with the plain one.
    volumeBlockAt->hide();
    panelLayout->addWidget(volumeBlockAt);
    return volumePanel;
}

QWidget *DacDevicePage::buildMicrophonePanel()
{
    auto *microphone = new QWidget;
    microphone->setObjectName(QStringLiteral("widget_mic_adc_voice"));
    microphone->setContentsMargins(24, 0, 24, 24);
    microphone->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *outer = new QVBoxLayout(microphone);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *voice = panel(QStringLiteral("rwidget_adc_voice"));
    auto *layout = new QVBoxLayout(voice);
    layout->setContentsMargins(24, 12, 24, 12);
    layout->setSpacing(0);
    auto *title = namedLabel(tr("麦克风音量增益"), QStringLiteral("qlabel_adc_voice"));
    title->setContentsMargins(0, 8, 0, 0);
    layout->addWidget(title);
    // Slider and scale get the same limits, -60 and 12, and setMicGainRange later changes both
    // together. With different limits the marks would stand beside the wrong slider positions.
    adcSlider = horizontalSlider(QStringLiteral("slider_adc_value"), -60, 12);
    adcScale = micScale(QStringLiteral("customscale_adc_mic"), -60, 12, 10, 2);
    layout->addWidget(micBlock(adcValue, QStringLiteral("label_adc_value_show"), adcScale, adcSlider));
    outer->addWidget(voice);
    static const char *const dbTexts[] = { "-60dB", "+12dB", "-15dB", "+15dB" };
    // The labels are children of the page and in no layout, so they have no place until one is
    // given to them. They form two pairs, 0 with 1 and 2 with 3, each with the lower limit first;
    // setMicGainRange relies on that order.
    for (int i = 0; i < 4; ++i) {
        dbLabels[i] = new QLabel(QLatin1String(dbTexts[i]), this);
        dbLabels[i]->hide();
    }
    return microphone;
}

QWidget *DacDevicePage::buildPresetColumn()
{
    auto *column = panel(QStringLiteral("rwidget_devicepage_sound_settings"));
    auto *layout = new QVBoxLayout(column);
    layout->setSpacing(12);
    layout->addWidget(namedLabel(tr("声音设置"), QStringLiteral("label_se_sound_settings")));
    eqPlot = createTypecEqPlot();
    eqPlot->setContentsMargins(0, 0, 0, 0);
    eqPlot->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    eqPlot->setFixedHeight(160);
    layout->addWidget(eqPlot);
    // The picture has a place of its own right under the plot. Hidden, it takes none of the
    // column's height, so its fixed 200 px count only once it is shown.
    presetPicture = new QLabel;
    presetPicture->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    presetPicture->setFixedHeight(200);
    presetPicture->setAlignment(Qt::AlignCenter);
    presetPicture->hide();
    layout->addWidget(presetPicture);
    layout->addStretch(0);
    presetList = new StyledListWidget;
    presetList->setObjectName(QStringLiteral("listwidget_devicepage_se"));
    presetList->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // A view does not take ownership of the delegate set on it, so it is the list as parent that
    // deletes the delegate in the end.
    presetDelegate = new CustomDelegate(presetList);
    presetList->setItemDelegate(presetDelegate);
    addDropShadow(presetList, 24, 20);
    // The list takes the column's spare room before the stretch under the tips does, up to its rows' height.
    layout->addWidget(presetList, PresetListStretch);
    auto *tipsRow = new QWidget;
    tipsRow->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    tipsRow->setFixedHeight(80);
    auto *tipsLayout = new QHBoxLayout(tipsRow);
    tipsLayout->setSpacing(6);
    tipsLayout->addWidget(namedLabel(QString(), QStringLiteral("label_tips_icon")), 0, Qt::AlignLeft);
    auto *tips
        = namedLabel(tr("选择音效后，可实时预览播放效果；点击「保存并应用」，所选音效将立即覆盖原有设置并生效。"),
                     QStringLiteral("label_device_page_tips"));
    tips->setWordWrap(true);
    // The whole row's width: held at its size hint, the text wrapped early and its last line was cut.
    tipsLayout->addWidget(tips, 1);
    layout->addWidget(tipsRow);
    layout->addStretch(1);
    saveButton = new QPushButton(tr("保存并应用"));
    saveButton->setObjectName(QStringLiteral("btn_se_save_and_apply"));
    layout->addWidget(saveButton);
    return column;
}

QWidget *DacDevicePage::buildSettingsColumn()
{
    // The columns are the title, then the object names of the title, value and picture labels.
    // QT_TR_NOOP only marks a title for translation and leaves the source text in the table; tr in
    // the loop below does the translating, so both are needed. The order must match subItemBlocks
    // in buildSubItemColumn.
    static const char *const rows[6][4] = {
        { QT_TR_NOOP("增益"), "qlabel_adc_amp_gain", "qlabel_adc_amp_gain_type", "qlabel_gain_pic" },
        { QT_TR_NOOP("滤波器"), "qlabel_adc_amp_filter", "qlabel_adc_amp_filter_type", "qlabel_filter_pic" },
        { QT_TR_NOOP("DAC输出模式"), "qlabel_adc_amp_dacOutputMode", "qlabel_adc_amp_dacOutputMode_type",
          "qlabel_dacOutputMode_pic" },
        { QT_TR_NOOP("灯光"), "qlabel_adc_amp_lightItem", "qlabel_adc_amp_lightItem_type", "qlabel_lightItem_pic" },
        { QT_TR_NOOP("麦克风音量增益"), "qlabel_adc_amp_mic_gain", "qlabel_adc_amp_mic_gain", "qlabel_mic_gain_pic" },
        { QT_TR_NOOP("官方预设"), "qlabel_adc_amp_eqfilter_type", "qlabel_adc_amp_dacamp_eqfilter_type",
          "qlabel_eqfilter_type_pic" },
    };
    auto *column = panel(QStringLiteral("rwidget_dacamp_sound_settings"));
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(16);
    layout->addWidget(namedLabel(tr("声音设置"), QStringLiteral("label_amp_device_se_sound_settings")));
    auto *picture = namedLabel(QString(), QStringLiteral("label_at_device_pix"));
    picture->setFixedHeight(284);
    picture->setAlignment(Qt::AlignCenter);
    picture->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Expanding);
    layout->addWidget(picture);
    layout->addStretch(0);

    auto *item = panel(QStringLiteral("rwidget_dacamp_device_settings_item"));
    item->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    addDropShadow(item, 24, 30);
    auto *itemLayout = new QVBoxLayout(item);
    itemLayout->setSpacing(0);
    // The panel's own 16 px margins are all the room around the list: the product looks give the panel the rows'
    // height plus those two margins (3 x 66 + 32 = 230), and a layout margin on top made the list scroll.
    itemLayout->setContentsMargins(0, 0, 0, 0);
    settingsList = new StyledListWidget;
    settingsList->setObjectName(QStringLiteral("listwidget_dacamp_device_item"));
    settingsList->setItemDelegate(new CustomDelegate(settingsList));
    settingsList->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    for (int row = 0; row < 6; ++row) {
        // Constructing the item with the list as its parent appends it, so an item's position in
        // the list equals its row in the table.
        auto *listItem = new QListWidgetItem(settingsList);
        setListRowHeight(listItem, 50);
        auto *rowWidget = new QWidget;
        auto *rowLayout = new QHBoxLayout(rowWidget);
        rowLayout->setContentsMargins(2, 2, 2, 2);
        rowLayout->addWidget(namedLabel(tr(rows[row][0]), QLatin1String(rows[row][1])));
        rowLayout->addStretch();
        // Value labels start empty and are kept by row number, so index 0 is the gain and index 1
        // the filter.
        settingValues[row] = namedLabel(QString(), QLatin1String(rows[row][2]));
        settingValues[row]->setTextFormat(Qt::PlainText);
        rowLayout->addWidget(settingValues[row]);
        rowLayout->addWidget(namedLabel(QString(), QLatin1String(rows[row][3])));
        settingsList->setItemWidget(listItem, rowWidget);
        // This has to follow setItemWidget, which shows the widget it takes over and would undo an
        // earlier hide. For rows 2 and 3 only the contents are hidden; their items stay in the
        // list, so the last two rows keep the numbers 4 and 5 that match their blocks.
        rowWidget->setVisible(row != 2 && row != 3);
    }
    itemLayout->addWidget(settingsList);
    layout->addWidget(item, 1);

    auto *dre = panel(QStringLiteral("rwidget_dac_dre"));
    dre->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    addDropShadow(dre, 24, 30);
    auto *dreRow = new QHBoxLayout(dre);
    dreRow->setSpacing(8);
    dreRow->addWidget(namedLabel(tr("DAC DRE优化"), QStringLiteral("qlabel_adc_dre")));
    dreTips = new ClickableLabel;
    // The tips icon in buildPresetColumn has the same object name, so a style rule on that name
    // reaches both.
    dreTips->setObjectName(QStringLiteral("label_tips_icon"));
    dreTips->setToolTip(tr("点击查看DRE功能说明"));
    dreRow->addWidget(dreTips);
    dreSwitch = new SwitchButtonWidget;
    dreSwitch->setStatusTexts(QString(), QString());
    dreRow->addWidget(dreSwitch);
    layout->addWidget(dre, 1);
    layout->addStretch(1);
    return column;
}

// Builds a titled panel of radio buttons and hands its new group back through the reference. ids
// runs parallel to choices and must be at least as long, because ids.at(i) may not go past the
// end. An id of -1 would make QButtonGroup assign one of its own.
QWidget *DacDevicePage::buildChoiceBlock(const QString &title, const QString &titleName, const QString &panelName,
                                         QButtonGroup *&group, const QList<QPair<QString, QString>> &choices,
                                         const QList<int> &ids)
{
    auto *block = new QWidget;
    auto *layout = new QVBoxLayout(block);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(16);
    auto *titleLabel = namedLabel(title, titleName);
    titleLabel->setFont(GLOB_AppFontLarge);
    layout->addWidget(titleLabel);
    auto *choicePanel = panel(panelName);
    choicePanel->setContentsMargins(8, 8, 8, 8);
    addDropShadow(choicePanel, 16, 20);
    auto *choiceLayout = new QVBoxLayout(choicePanel);
    choiceLayout->setSpacing(16);
    // A button group is not a widget and no layout adopts it, so the panel is named as parent to
    // delete it. The group is exclusive by default: checking one radio clears the others. None is
    // checked at the start.
    group = new QButtonGroup(choicePanel);
    for (int i = 0; i < choices.size(); ++i) {
        auto *radio = new QRadioButton(choices.at(i).first);
        radio->setObjectName(choices.at(i).second);
        // The id identifies the choice, whatever its place in the layout: in the gain block the
        // high setting is id 1.
        group->addButton(radio, ids.at(i));
        choiceLayout->addWidget(radio);
    }
    layout->addWidget(choicePanel);
    return block;
}

// Fills the blocks in the order of the settings rows: 0 gain, 1 filter, 2 output mode, 3 light, 4
// microphone gain, 5 preset. A new setting needs a row and a block at the same index, and the loop
// limits of 6 raised here, in buildSettingsColumn and in showSubItemBlock.
QWidget *DacDevicePage::buildSubItemColumn()
{
    auto *column = panel(QStringLiteral("rwidget_ex_subitem_select"));
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    subItemBlocks[0] = buildChoiceBlock(tr("增益选择"), QStringLiteral("label_gain_title"),
                                        QStringLiteral("rwidget_gain_select"), gainGroup,
                                        { { tr("低增益 2Vrms"), QStringLiteral("dac_amp_radio_low_gain") },
                                          { tr("高增益 4Vrms"), QStringLiteral("dac_amp_radio_high_gain") } },
                                        { 0, 1 });
    subItemBlocks[1] = buildChoiceBlock(tr("滤波器选择"), QStringLiteral("label_filter_title"),
                                        QStringLiteral("rwidget_filter_select"), filterGroup,
                                        { { tr("低延迟快速陡降"), QStringLiteral("dac_amp_radio_filter_0") },
                                          { tr("带相位补偿快速陡降"), QStringLiteral("dac_amp_radio_filter_1") },
                                          { tr("低延迟慢速缓降"), QStringLiteral("dac_amp_radio_filter_2") },
                                          { tr("带相位补偿慢速缓降"), QStringLiteral("dac_amp_radio_filter_3") },
                                          { tr("NOS非过采样滤波器"), QStringLiteral("dac_amp_radio_filter_4") } },
                                        { 0, 1, 2, 3, 4 });
    // The two class names are not passed through tr, so they read the same in every language; the
    // title is translated.
    subItemBlocks[2] = buildChoiceBlock(tr("DAC输出模式选择"), QStringLiteral("label_dacoutmode_title"),
                                        QStringLiteral("rwidget_dacout_mode_select"), outputModeGroup,
                                        { { QStringLiteral("Class AB"), QStringLiteral("dac_amp_radio_dacOutMode_0") },
                                          { QStringLiteral("Class H"), QStringLiteral("dac_amp_radio_dacOutMode_1") } },
                                        { 0, 1 });
    // Id 0 is on and id 1 is off, so the id cannot be used directly as an on/off flag.
    subItemBlocks[3] = buildChoiceBlock(tr("灯光选择"), QStringLiteral("label_light_title"),
                                        QStringLiteral("rwidget_light_select"), lightGroup,
                                        { { tr("开启"), QStringLiteral("dac_amp_radio_light_0") },
                                          { tr("关闭"), QStringLiteral("dac_amp_radio_light_1") } },
                                        { 0, 1 });
    // Put together by hand because buildChoiceBlock makes only radio buttons and this setting uses
    // a slider. It still takes index 4 to match its row, and micBlock gives it the same layout as
    // the microphone panel.
    auto *mic = new QWidget;
    auto *micLayout = new QVBoxLayout(mic);
    micLayout->setContentsMargins(8, 8, 8, 8);
    micLayout->setSpacing(16);
    auto *micTitle = namedLabel(tr("麦克风音量增益选择"), QStringLiteral("label_micgain_title"));
    micTitle->setFont(GLOB_AppFontLarge);
    micLayout->addWidget(micTitle);
    auto *micPanel = panel(QStringLiteral("rwidget_ex_subitem_mic_gain_select"));
    addDropShadow(micPanel, 24, 30);
    auto *micPanelLayout = new QVBoxLayout(micPanel);
    micPanelLayout->setContentsMargins(24, 12, 24, 12);
    micPanelLayout->setSpacing(0);
    micGainSlider = horizontalSlider(QStringLiteral("slider_mic_gain_value"), -60, 12);
    micPanelLayout->addWidget(micBlock(micGainValue, QStringLiteral("label_mic_gain_value_show"),
                                       micScale(QStringLiteral("customscale_mic_gain"), -15, 15, 5, 1), micGainSlider));
    micLayout->addWidget(micPanel);
    subItemBlocks[4] = mic;
    // These radios start with empty captions; until texts are set, only their object names and the
    // ids 0 to 3 tell them apart.
    subItemBlocks[5] = buildChoiceBlock(tr("官方预设选择"), QStringLiteral("label_eqfilter_title"),
                                        QStringLiteral("rwidget_eqfilter_type_select"), eqFilterTypeGroup,
                                        { { QString(), QStringLiteral("dac_amp_radio_eqfilter_type_0") },
                                          { QString(), QStringLiteral("dac_amp_radio_eqfilter_type_1") },
                                          { QString(), QStringLiteral("dac_amp_radio_eqfilter_type_2") },
                                          { QString(), QStringLiteral("dac_amp_radio_eqfilter_type_3") } },
                                        { 0, 1, 2, 3 });
    for (QWidget *block : subItemBlocks)
        layout->addWidget(block);
    // Holds the visible block at the top of the column, since hidden blocks take up no height.
    layout->addStretch(1);
    // One block at a time, the first row's until a row is chosen: all six at once do not fit the column and
    // squeeze their choices out of sight.
    for (int i = 1; i < 6; ++i)
        subItemBlocks[i]->hide();
    return column;
}

// Applies one range to both gain sliders, to the scale of the microphone panel and to the limit
// labels. The minimum must not exceed the maximum: QSlider would raise its maximum to the minimum,
// while the scale is handed both numbers unchanged.
void DacDevicePage::setMicGainRange(const DacPageRules::MicGainRange &range)
{
    for (QSlider *slider : { adcSlider, micGainSlider }) {
        // Narrowing moves a handle that stood outside; that is no choice of the user, so nothing is sent.
        const QSignalBlocker blocker(slider);
        // A handle at -40 goes to -15 when the range becomes -15 to 15, without a valueChanged
        // signal. The blocker lives for one pass of the loop, so each slider gets its signals back
        // as soon as its range is set.
        slider->setRange(range.min, range.max);
    }
    adcScale->setRange(float(range.min), float(range.max));
    adcScale->setMajorTickStep(float(range.majorStep));
    adcScale->setMinorTickStep(float(range.minorStep));
    // Labels are written in pairs, lower limit first. With micLabels set, i takes 0 and 2 and all
    // four change; without it only the first pair does, and labels 2 and 3 keep their earlier
    // text.
    const int labels = range.micLabels ? 4 : 2;
    for (int i = 0; i < labels; i += 2) {
        dbLabels[i]->setText(DacPageRules::gainLimitText(range.min));
        dbLabels[i + 1]->setText(DacPageRules::gainLimitText(range.max));
    }
}

// Opens the sub-item column with the block for one row of the settings list. A row without a
// block, such as the -1 a list reports when nothing is current, still opens the column but hides
// all the blocks.
void DacDevicePage::showSubItemBlock(int row)
{
    // Raises the product column from the 45 parts set in the constructor. Beside the settings
    // column (55) and the sub-item column (45) it then gets 60 of 160 parts, or 37.5 percent of
    // the width. The new stretch stays in force after the sub-item column is hidden, until it is
    // set again.
    mainRow->setStretch(ProductColumn, 60);
    columns[SubItemColumn]->show();
    // Each block is set on every call, so the one shown before is hidden without having to be
    // remembered.
    for (int i = 0; i < 6 && i < settingsList->count(); ++i)
        subItemBlocks[i]->setVisible(i == row);
}

// Writes the effect to both versions of the display and to the card, whether they are visible or
// not, so that switching the look needs no refresh. A further place that shows the effect has to
// be added here, or it will keep the old name.
void DacDevicePage::showCurrentEffect(const QString &name, const QString &iconPath)
{
    for (QLabel *caption : { effectCaption, effectCaptionAt })
        EffectCaption::show(caption, iconPath);
    effectName->setText(name);
    effectNameAt->setText(name);
    effectCard->setCurrentEffect(name, iconPath);
}
