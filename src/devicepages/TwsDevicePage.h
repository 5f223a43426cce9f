#pragma once

#include <QWidget>

class CircleProgressBar;
class ClickableLabel;
class CoverPictureLabel;
class CustomMenu;
class DynamicButtonBar;
class MultiLineLabel;
class QButtonGroup;
class QLabel;
class QListWidget;
class QPushButton;
class QSlider;
class RoundedWidget;
class SoundEffectCardWidget;
class SwitchButtonWidget;
class TextIconButton;

// The Bluetooth earphone page: device column, settings column and button-assignment column. It
// only builds and holds its widgets; the controls' handlers and the refresh routines fill and read
// them. The product button, menu and link switch come from the product selector.
class TwsDevicePage : public QWidget
{
    Q_OBJECT

public:
    TwsDevicePage(TextIconButton *productButton, SwitchButtonWidget *linkSwitch, QWidget *parent = nullptr);

    // Device column
    TextIconButton *productButton = nullptr;
    SwitchButtonWidget *linkSwitch = nullptr;
    QLabel *productPicture = nullptr;
    QLabel *productName = nullptr; // not placed: the device switching writes it all the same
    DynamicButtonBar *soundModeBar = nullptr; // m_dynamic_btnbar_sound_mode
    CircleProgressBar *batteryLeft = nullptr;
    CircleProgressBar *batteryRight = nullptr;
    CoverPictureLabel *effectPicture = nullptr;
    RoundedWidget *currentEffectCard = nullptr;
    QLabel *currentEffectCaption = nullptr;
    MultiLineLabel *currentEffectName = nullptr;
    SoundEffectCardWidget *effectCard = nullptr; // not placed

    // Settings column
    QListWidget *functionList = nullptr; // m_listwidget_btkeymap_item
    QLabel *keyLabels[6] = {};
    QListWidget *leftNoiseList = nullptr;
    QListWidget *rightNoiseList = nullptr;
    QButtonGroup *leftNoiseGroup = nullptr; // m_buttongroup_lear_noise_control, ids 0..2
    QButtonGroup *rightNoiseGroup = nullptr;
    QSlider *volumeSlider = nullptr; // m_slider_sound_volume
    QLabel *volumeValue = nullptr;
    SwitchButtonWidget *memorySwitch = nullptr; // m_swbtn_memory_back
    SwitchButtonWidget *earDetectionSwitch = nullptr; // m_swbtn_ear_detection
    ClickableLabel *memoryTips = nullptr;
    ClickableLabel *earDetectionTips = nullptr;

    // Button-assignment column
    QLabel *functionTitle = nullptr; // label_ex_subitem_titlename
    DynamicButtonBar *earBar = nullptr; // dynamic_btnbar_op_ear
    QButtonGroup *gestureGroup = nullptr; // m_buttongroup_bthotkey: ids 1, 2, 3 taps, 0 off
    QPushButton *saveButton = nullptr; // btn_hotkeys_save_apply

    // The current sound effect's name, with its icon in the caption or the "in use" text without one.
    void showCurrentEffect(const QString &name, const QString &iconPath);

    static QString memoryExplanation();
    static QString earDetectionExplanation();

private:
    QWidget *buildDeviceColumn();
    QWidget *buildSettingsColumn();
    QWidget *buildAssignmentColumn();
    QWidget *buildFunctionList();
    RoundedWidget *buildNoiseCard(QWidget *parent);
    QListWidget *buildNoiseList(const QString &objectName, QButtonGroup *group);
    RoundedWidget *buildVolumeCard(QWidget *parent);
    RoundedWidget *buildSwitchCard(const QString &cardName, const QString &text, const QString &labelName,
                                   SwitchButtonWidget *&switchWidget, ClickableLabel *&tips, QWidget *parent);
    QWidget *buildProductNameRow();
};
