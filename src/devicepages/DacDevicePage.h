#pragma once

#include "DacPageRules.h"

#include <QPixmap>
#include <QWidget>

class ClickableLabel;
class CoverPictureLabel;
class CustomDelegate;
class CustomPlot;
class CustomScale;
class MarqueeLabel;
class QBoxLayout;
class QButtonGroup;
class QLabel;
class QPushButton;
class QSlider;
class RoundedWidget;
class SlidableProgressBar;
class SoundEffectCardWidget;
class StyledListWidget;
class SwitchButtonWidget;
class TextIconButton;

// The USB device page (dongles and DAC/amplifiers): product column, preset panel, DAC settings panel
// and sub-item panel. It builds and holds its widgets; the controls' handlers live apart.
class DacDevicePage : public QWidget
{
    Q_OBJECT

public:
    DacDevicePage(TextIconButton *productButton, SwitchButtonWidget *linkSwitch, QWidget *parent = nullptr);

    enum Column { ProductColumn = 0, PresetColumn = 1, SettingsColumn = 2, SubItemColumn = 3 };
    QBoxLayout *mainRow = nullptr;
    QWidget *columns[4] = {};

    // Product column
    TextIconButton *productButton = nullptr;
    SwitchButtonWidget *linkSwitch = nullptr;
    QLabel *productPicture = nullptr; // m_label_devicepage_product_pix
    QWidget *columnItems[5] = {}; // picture area, effect, ZY effect, volume, microphone
    CoverPictureLabel *effectPicture = nullptr; // m_cklabel_devicepage_se_pix
    QPixmap effectPictureSource; // m_pixmap_devicepage_se
    RoundedWidget *effectNameCard = nullptr; // rwidget_showeq_name_devicepage
    QLabel *effectCaption = nullptr;
    MarqueeLabel *effectName = nullptr;
    RoundedWidget *effectCardAt = nullptr; // rwidget_currse_show_at
    QLabel *effectCaptionAt = nullptr;
    QLabel *effectNameAt = nullptr;
    SlidableProgressBar *volumeBars[2] = {}; // m_progressbar_dacamp_sound_value(_at)
    QLabel *sampleRateLabels[2] = {}; // qlabel_adc_amp_srate(_at)
    QSlider *balanceSliders[2] = {}; // m_slider_dacamp_sound_balance(_at)
    QLabel *balanceLabels[2] = {}; // label_sound_value_show(_at)
    ClickableLabel *leftArrows[2] = {};
    ClickableLabel *rightArrows[2] = {};
    QWidget *volumeBlockAt = nullptr; // rwidget_devicepage_dacamp_at
    QSlider *adcSlider = nullptr; // slider_adc_value
    QLabel *adcValue = nullptr; // label_adc_value_show
    CustomScale *adcScale = nullptr; // customscale_adc_mic
    QLabel *dbLabels[4] = {}; // not placed: -60dB, +12dB, -15dB, +15dB

    // Preset panel
    CustomPlot *eqPlot = nullptr; // m_typec_eq_plot
    QLabel *presetPicture = nullptr; // m_label_devicepage_se_pix
    StyledListWidget *presetList = nullptr; // listwidget_devicepage_se
    CustomDelegate *presetDelegate = nullptr;
    QPushButton *saveButton = nullptr; // btn_se_save_and_apply

    // DAC settings panel
    StyledListWidget *settingsList = nullptr; // listwidget_dacamp_device_item
    QLabel *settingValues[6] = {}; // gain, filter, output mode, light, microphone, official preset
    ClickableLabel *dreTips = nullptr;
    SwitchButtonWidget *dreSwitch = nullptr; // m_swbtn_dac_dre

    // Sub-item panel
    QWidget *subItemBlocks[6] = {};
    QButtonGroup *gainGroup = nullptr; // m_buttongroup_dacamp_gain
    QButtonGroup *filterGroup = nullptr; // m_buttongroup_dacamp_filter
    QButtonGroup *outputModeGroup = nullptr; // m_buttongroup_dacamp_dac_om
    QButtonGroup *lightGroup = nullptr; // m_buttongroup_dacamp_light
    QButtonGroup *eqFilterTypeGroup = nullptr; // m_buttongroup_dacamp_eqfilter_type
    QSlider *micGainSlider = nullptr; // slider_mic_gain_value
    QLabel *micGainValue = nullptr; // label_mic_gain_value_show

    SoundEffectCardWidget *effectCard = nullptr; // m_secard_devicepage, not placed

    // The current sound effect's name, with its icon in the captions or the "in use" text without one.
    void showCurrentEffect(const QString &name, const QString &iconPath);
    // Shows the sub-item block of a settings row and hides the others.
    void showSubItemBlock(int row);
    // The family's microphone and ADC gain range on both sliders, the ADC ruler and the limit labels; a slider
    // whose value falls outside sends nothing for the move.
    void setMicGainRange(const DacPageRules::MicGainRange &range);

    static QString dreUpgradeNote();
    static QString dreDescription();

private:
    QWidget *buildProductColumn();
    QWidget *buildBalance(int variant);
    QWidget *buildVolumePanel();
    QWidget *buildMicrophonePanel();
    QWidget *buildEffectPanels(QWidget *&zyPanel);
    QWidget *buildPresetColumn();
    QWidget *buildSettingsColumn();
    QWidget *buildSubItemColumn();
    QWidget *buildChoiceBlock(const QString &title, const QString &titleName, const QString &panelName,
                              QButtonGroup *&group, const QList<QPair<QString, QString>> &choices,
                              const QList<int> &ids);
};
