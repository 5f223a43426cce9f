#pragma once

#include "FeatureArea.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class AudioHidCtrl;
class ClickableLabel;
class CustomMenu;
class QButtonGroup;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPixmap;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QVBoxLayout;
class QWidget;
class RoundedProgressBar;
class SoundCardConsole;
class StyledListWidget;
class SwitchButton;
class SwitchButtonWidget;

// The sound card's device page: product selector (given by the device pages), picture, ASIO choices,
// device information, screen, lighting and key settings, firmware file and factory reset, and the
// (empty) scheme area; with the handlers of its controls.
class SoundCardDevicePage
{
public:
    static constexpr uint SafeModeOptions = 0x10001;

    explicit SoundCardDevicePage(SoundCardConsole &console);

    // Builds the page once; sends nothing. The caller owns the page.
    QWidget *createSoundCardDevicePage();

    // The driver's sample rates and buffer sizes, ascending, with the current ones selected silently.
    void showAsioChoices(const QList<uint> &rates, uint currentRate, const QList<uint> &sizes, uint preferredSize);
    // The status checker's ASIO report: each shows the value and selects its menu row silently (none when the
    // menu lacks it; 0 shows nothing); the buffer-size menu is rebuilt ascending; the safe-mode switch follows
    // without a signal.
    void showAsioSampleRate(uint rate);
    void setAsioBufferSizes(const QList<uint> &sizes);
    void showAsioBufferSize(uint size);
    void setAsioSafeMode(bool on);
    void setAsioTargets(uint handle, uint asioInstance);
    // Without the driver's ASIO settings the rate is shown but not offered for a change, and the buffer size and
    // safe mode are disabled.
    void setAsioSettingsAvailable(bool available);
    void showFirmwareRevision(const QString &revision);
    void showDeviceInformation(const QString &hardwareVersion, const QString &serialNumber);
    void setProductPixmap(const QPixmap &picture);
    // The sound card's own product look: the round logo as its picture and the columns at 6, 5 and 4.
    void showRoundLogo();
    // The menus that open beside their value labels: ASIO, display and key functions (the flashing-mode menu
    // stays where it opened).
    QVector<FeatureArea::PopupMenu> popupMenus() const;

    void onDisplayBrightnessChanged(int value);
    void onRgbBrightnessChanged(int value);
    void onRgbPresetColorPressed(int preset);
    void onRgbCustomColorPressed();
    void onRgbFlashingModeSelected(int index, const QString &text, const QVariant &userData);
    void onDisplayAutoCloseSelected(int index, const QString &text, const QVariant &userData);
    void onKeyAFunctionSelected(int index, const QString &text, const QVariant &userData);
    void onKeyBFunctionSelected(int index, const QString &text, const QVariant &userData);
    void onThemeColorSelected(int index, const QString &text, const QVariant &userData);
    void onAutoBackMainDisplaySelected(int index, const QString &text, const QVariant &userData);
    void onAsioSampleRateSelected(int index, const QString &text, const QVariant &userData);
    void onAsioBufferSizeSelected(int index, const QString &text, const QVariant &userData);
    void onScdevSafeModeChanged(bool checked);
    void onBrowseUpgradeFile();
    void onScdevRestoreDefaults();
    void onScdevProductPixClicked();
    // Opens menu beside its value label: at the label's right edge + 56, centred on it.
    void showLabelPopup(ClickableLabel *label, CustomMenu *menu);

    QHBoxLayout *m_hlayout_scdev_device = nullptr;
    ClickableLabel *m_label_scdev_product_pix = nullptr;
    StyledListWidget *m_stylelwd_scdev_col1_row2 = nullptr;
    ClickableLabel *m_cklabel_asio_sample_rate = nullptr;
    CustomMenu *m_menu_asio_sample_rate = nullptr;
    ClickableLabel *m_cklabel_asio_bufer_size = nullptr;
    CustomMenu *m_menu_asio_bufer_size = nullptr;
    SwitchButton *m_swbtn_scdev_safe_mode = nullptr;
    QList<uint> m_list_asio_sample_rates;
    QList<uint> m_list_asio_buffer_sizes;
    uint m_tusbdevice_audio_handle = 0;
    uint m_tusbdevice_audio_asio_instance = 0;
    StyledListWidget *m_stylelwd_scdev_col1_row3 = nullptr;
    QLabel *m_label_scdevice_hw_version = nullptr;
    QLabel *m_label_scdevice_fw_version = nullptr;
    QLabel *m_label_scdevice_serial_number = nullptr;
    QLabel *m_label_scdevice_temperature = nullptr;
    StyledListWidget *m_stylelwd_scdev_col2_row1 = nullptr;
    QSlider *m_slider_display_brightness = nullptr;
    QSlider *m_slider_rgb_brightness = nullptr;
    QPushButton *m_pbtn_scdevice_color[7] = {};
    QButtonGroup *m_btngroup_scdevice_color = nullptr;
    ClickableLabel *m_cklabel_rgb_flashing_mode = nullptr;
    CustomMenu *m_menu_rgb_flashing_mode = nullptr;
    ClickableLabel *m_cklabel_close_display_time = nullptr;
    CustomMenu *m_menu_close_display_time = nullptr;
    ClickableLabel *m_cklabel_autoback_maindisplay = nullptr;
    CustomMenu *m_menu_autoback_maindisplay = nullptr;
    ClickableLabel *m_cklabel_display_theme_color = nullptr;
    CustomMenu *m_menu_display_theme_color = nullptr;
    StyledListWidget *m_stylelwd_scdev_col2_row2 = nullptr;
    ClickableLabel *m_cklabel_button_A_function = nullptr;
    CustomMenu *m_menu_button_A_function = nullptr;
    ClickableLabel *m_cklabel_button_B_function = nullptr;
    CustomMenu *m_menu_button_B_function = nullptr;
    QPushButton *m_pbtn_scdev_ota = nullptr;
    QPushButton *m_pbtn_scdev_reset = nullptr;
    QLineEdit *m_lineedit_upgrade_file_path = nullptr;
    QPlainTextEdit *m_plaintextedit_suggest = nullptr;
    RoundedProgressBar *m_progressbar_upgrade_progress = nullptr;
    // Built with column 2's controls, placed in column 3 where the scheme list gives way to it.
    QWidget *m_firmware_file_panel = nullptr;
    QVBoxLayout *m_vlayout_config_scheme_list = nullptr;
    QButtonGroup *m_btngroup_config_scheme = nullptr;
    QButtonGroup *m_btngroup_config_slot = nullptr;
    SwitchButtonWidget *m_swbtnwidget_scdev_autosave = nullptr;
    QPushButton *m_pbtn_scdev_new_config = nullptr;
    QPushButton *m_pbtn_scdev_save_config = nullptr;
    ClickableLabel *m_label_scdev_scheme_import = nullptr;

private:
    QWidget *buildColumn1();
    QWidget *buildColumn2();
    QWidget *buildColumn3();
    // A menu row's value label, icon and menu; the icon opens the same popup as the label.
    QWidget *menuRow(const QString &name, const QString &nameObject, const QString &value, const QString &valueObject,
                     const QStringList &items, int popupWidth, ClickableLabel **label, CustomMenu **menu);
    // One command of a menu: on success the row's text goes to the label.
    void menuCommand(const char *tag, ClickableLabel *label, int index, const QString &text,
                     const std::function<int(AudioHidCtrl *)> &send);
    void sendLedColor(const QColor &color);
    void setAsioPreferredSize(uint rate, int sizeRow, bool safeMode);

    SoundCardConsole &m_console;
};
