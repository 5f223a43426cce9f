/*
 * Builds the sound card's device page in three columns and carries its controls' input to the card
 * or to the USB audio driver. Brightness, LED colour and key functions go through the console's
 * current card and are dropped when there is none; sample rate, buffer size and safe mode go to
 * the driver API with the handle and instance that setAsioTargets stored. The show and set methods
 * work the other way and put reported values on the page. The two ASIO menus are tied to sorted
 * lists by row number, so a list and its menu must change together.
 */
#include "SoundCardDevicePage.h"

#include "AppShell.h"
#include "CardChangeWatch.h"
#include "ClickableLabel.h"
#include "CustomDelegate.h"
#include "CustomMenu.h"
#include "DevicePagesPort.h"
#include "DeviceSettingsMath.h"
#include "FittedPicture.h"
#include "ListRowHeight.h"
#include "MirroredValue.h"
#include "OverlayScrollArea.h"
#include "RoundedProgressBar.h"
#include "RoundedWidget.h"
#include "SideBar.h"
#include "SoundCardConsole.h"
#include "SoundCardDialogs.h"
#include "SoundCardReadIn.h"
#include "StyledListWidget.h"
#include "SwitchButton.h"
#include "SwitchButtonWidget.h"
#include "TUsbAudioApiDll.h"
#include "USBDevice/AudioHidCtrl.h"
#include "UiHooks.h"

#include <QButtonGroup>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidgetItem>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace {

// Used both for each item's height and for the whole list's fixed height in listBlock, so the two
// stay in step when it changes.
constexpr int RowHeight = 50;
constexpr int ListPlusHeight = 16;
constexpr int SuggestMaximumHeight = 72;

// The object name lets a style sheet select the label. The label has no parent until a layout
// takes it, so the caller has to place it.
QLabel *namedLabel(const QString &text, const QString &objectName)
{
    auto *label = new QLabel(text);
    label->setObjectName(objectName);
    return label;
}

// A list block: a rounded container holding a styled list of fixed-height rows.
RoundedWidget *listBlock(const QString &containerName, StyledListWidget *list, const QList<QWidget *> &rows)
{
    auto *container = new RoundedWidget;
    container->setObjectName(containerName);
    container->setContentsMargins(0, 0, 0, 0);
    addDropShadow(container, 24, 30);
    auto *layout = new QVBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The list is the delegate's parent and deletes it; setItemDelegate itself takes no ownership.
    auto *delegate = new CustomDelegate(list);
    list->setItemDelegate(delegate);
    for (QWidget *row : rows) {
        // Constructing the item with the list appends it at once. It has to be in the list before
        // setItemWidget, which then hands the row widget over to the list.
        auto *item = new QListWidgetItem(list);
        setListRowHeight(item, RowHeight);
        list->setItemWidget(item, row);
    }
    // The last row needs no line below it: with three rows this hides the separator of index 2.
    // The callers pass two to five rows, so the index is never negative.
    delegate->setSeparatorHidden(rows.size() - 1, true);
    list->setItemPlusHeight(ListPlusHeight);
    // The height follows from the number of rows, as the list is not meant to stretch with the
    // column. One row takes 16 + 50 = 66 pixels, so three rows give 66 * 3 + 32 = 230 and five
    // give 362.
    list->setFixedHeight((ListPlusHeight + RowHeight) * rows.size() + 32);
    layout->addWidget(list);
    return container;
}

// The layout must stay a QHBoxLayout: the callers fetch it with row->layout() and cast it
// statically to that type, which would be undefined behaviour with another layout.
QWidget *rowWidget()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 0, 12, 0);
    return row;
}

// The range comes before the value because QSlider bounds a value to the range it has at that
// moment. The positions 1 to 10 are the page's own scale, not the card's.
QSlider *settingSlider(int value)
{
    auto *slider = new QSlider(Qt::Horizontal);
    slider->setObjectName(QStringLiteral("silider_display_adjust"));
    slider->setFixedHeight(32);
    slider->setRange(1, 10);
    slider->setSingleStep(1);
    slider->setPageStep(1);
    slider->setValue(value);
    slider->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    return slider;
}

RoundedWidget *column(const QString &objectName, int blur)
{
    auto *widget = new RoundedWidget;
    widget->setObjectName(objectName);
    addDropShadow(widget, blur, 30);
    widget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    widget->setMinimumWidth(0);
    return widget;
}

// Called first by the handlers of the page's menus, so a choice is in the log even when no card or
// driver call follows.
void logSelection(int index, const QString &text, const QVariant &userData)
{
    qDebug() << "滤波器菜单选中项:" << index << text << userData;
}

} // namespace

// The handlers connected below capture this without a context object, so Qt does not cut those
// connections when this object is destroyed. It has to outlive the widgets it builds, and the
// console, held by reference, has to outlive both.
SoundCardDevicePage::SoundCardDevicePage(SoundCardConsole &console)
    : m_console(console)
{
}

// Returns a page without a parent, which the caller has to place. The show and set methods work on
// widgets created here, so this must run before any of them.
QWidget *SoundCardDevicePage::createSoundCardDevicePage()
{
    auto *page = new QWidget;
    m_hlayout_scdev_device = new QHBoxLayout(page);
    m_hlayout_scdev_device->setContentsMargins(16, 16, 16, 16);
    m_hlayout_scdev_device->setSpacing(16);
    // Column 2 has to be built before column 3: it creates the firmware panel that column 3 puts
    // into its layout. The stretches share the width 6 : 5 : 4, so of 1500 free pixels the first
    // column gets about 600, as far as minimum widths allow.
    m_hlayout_scdev_device->addWidget(buildColumn1(), 6);
    m_hlayout_scdev_device->addWidget(buildColumn2(), 5);
    m_hlayout_scdev_device->addWidget(buildColumn3(), 4);
    return page;
}

// Builds a row of name, value label and icon, and hands the label and its menu back through the
// two out-parameters. Only opening the popup is connected here; the caller connects the menu's
// itemClicked to whatever a choice should do.
QWidget *SoundCardDevicePage::menuRow(const QString &name, const QString &nameObject, const QString &value,
                                      const QString &valueObject, const QStringList &items, int popupWidth,
                                      ClickableLabel **label, CustomMenu **menu)
{
    QWidget *row = rowWidget();
    auto *layout = static_cast<QHBoxLayout *>(row->layout());
    layout->addWidget(namedLabel(name, nameObject), 4);
    auto *inner = new QHBoxLayout;
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(12);
    *label = new ClickableLabel(value);
    (*label)->setObjectName(valueObject);
    auto *icon = new ClickableLabel(QString());
    // setAsioSettingsAvailable finds the icon again by this derived name, so the suffix has to be
    // the same in both places.
    icon->setObjectName(valueObject + QStringLiteral("_icon"));
    *menu = new CustomMenu(*label);
    // The width before the rows, which keep the width they were added with; it never changes.
    (*menu)->setMenuWidth(popupWidth);
    (*menu)->setItems(items);
    inner->addStretch();
    inner->addWidget(*label);
    inner->addWidget(icon);
    layout->addLayout(inner, 6);
    // Plain pointer copies for the lambdas, which run long after this call has returned. They stay
    // with this row's widgets, whatever the out-parameters' targets hold later.
    ClickableLabel *valueLabel = *label;
    CustomMenu *valueMenu = *menu;
    // The icon has no popup of its own. Its click is passed on as a click on the label, so both
    // open the menu at the same place.
    QObject::connect(icon, &ClickableLabel::clicked, [valueLabel] { emit valueLabel->clicked(true); });
    QObject::connect(valueLabel, &ClickableLabel::clicked,
                     [this, valueLabel, valueMenu] { showLabelPopup(valueLabel, valueMenu); });
    return row;
}

// Column 1 stacks the product row, the picture, the ASIO settings and the version list. The rates,
// sizes, versions and serial number written here are start texts, which the show methods replace.
QWidget *SoundCardDevicePage::buildColumn1()
{
    RoundedWidget *col = column(QStringLiteral("rwidget_scdev_column1"), 24);
    auto *layout = new QVBoxLayout(col);
    layout->setSpacing(12);

    // The product selector belongs to the device pages; the page only places it.
    auto *productRow = new QHBoxLayout;
    productRow->setContentsMargins(0, 0, 0, 0);
    DevicePagesPort &devicePages = m_console.shell().devicePages();
    // The port can give null for the button and for the link switch; the row then simply goes
    // without that widget.
    if (QWidget *button = devicePages.productButton(3))
        productRow->addWidget(button);
    productRow->addStretch();
    if (QWidget *link = devicePages.linkSwitch(3))
        productRow->addWidget(link);
    layout->addLayout(productRow);
    layout->addStretch();

    m_label_scdev_product_pix = new ClickableLabel(QString());
    m_label_scdev_product_pix->setAlignment(Qt::AlignCenter);
    m_label_scdev_product_pix->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    QObject::connect(m_label_scdev_product_pix, &ClickableLabel::clicked, [this] { onScdevProductPixClicked(); });
    // The picture takes the room above the settings, not the spacers around it.
    layout->addWidget(m_label_scdev_product_pix, 1);
    layout->addStretch();

    QList<QWidget *> asioRows;
    // The item list is empty because the rates and sizes are known only when showAsioChoices
    // receives them; fillAsioMenu adds the rows then.
    asioRows << menuRow(QObject::tr("采样率"), QStringLiteral("label_col1_row2_item1_L"), QStringLiteral("48000"),
                        QStringLiteral("cklabel_asio_sample_rate"), {}, 188, &m_cklabel_asio_sample_rate,
                        &m_menu_asio_sample_rate);
    asioRows << menuRow(QObject::tr("缓冲区大小"), QStringLiteral("label_col1_row2_item2_L"), QStringLiteral("1024"),
                        QStringLiteral("cklabel_asio_bufer_size"), {}, 188, &m_cklabel_asio_bufer_size,
                        &m_menu_asio_bufer_size);
    QWidget *safeRow = rowWidget();
    safeRow->layout()->addWidget(namedLabel(QObject::tr("安全模式"), QStringLiteral("label_col1_row2_item3_L")));
    static_cast<QHBoxLayout *>(safeRow->layout())->addStretch();
    m_swbtn_scdev_safe_mode = new SwitchButton;
    m_swbtn_scdev_safe_mode->setContentsMargins(0, 0, 0, 0);
    static_cast<QHBoxLayout *>(safeRow->layout())->addWidget(m_swbtn_scdev_safe_mode, 0, Qt::AlignVCenter);
    asioRows << safeRow;
    m_stylelwd_scdev_col1_row2 = new StyledListWidget;
    m_stylelwd_scdev_col1_row2->setObjectName(QStringLiteral("stylelwd_scdev_col1_row2"));
    layout->addWidget(listBlock(QStringLiteral("rwidget_scdev_col1_row2"), m_stylelwd_scdev_col1_row2, asioRows));
    // The row number in this signal is used as an index into the sorted rate list, so the menu
    // must hold exactly that list's entries in that order.
    QObject::connect(m_menu_asio_sample_rate, &CustomMenu::itemClicked,
                     [this](int i, const QString &t, const QVariant &d) { onAsioSampleRateSelected(i, t, d); });
    QObject::connect(m_menu_asio_bufer_size, &CustomMenu::itemClicked,
                     [this](int i, const QString &t, const QVariant &d) { onAsioBufferSizeSelected(i, t, d); });
    QObject::connect(m_swbtn_scdev_safe_mode, &SwitchButton::stateChanged,
                     [this](bool checked) { onScdevSafeModeChanged(checked); });

    // Like menuRow, returns the row and leaves the value label in the out-parameter, so the text
    // can be replaced later without searching for the label.
    const auto infoRow = [](const QString &name, const QString &nameObject, const QString &value,
                            const QString &valueObject, QLabel **valueLabel) {
        QWidget *row = rowWidget();
        auto *rowLayout = static_cast<QHBoxLayout *>(row->layout());
        rowLayout->addWidget(namedLabel(name, nameObject));
        rowLayout->addStretch();
        *valueLabel = namedLabel(value, valueObject);
        rowLayout->addWidget(*valueLabel);
        return row;
    };
    QList<QWidget *> infoRows;
    infoRows << infoRow(QObject::tr("硬件版本"), QStringLiteral("label_col1_row3_item1_L"), QStringLiteral("V2.4.3"),
                        QStringLiteral("label_scdevice_hw_version"), &m_label_scdevice_hw_version);
    infoRows << infoRow(QObject::tr("固件版本"), QStringLiteral("label_col1_row3_item2_L"), QStringLiteral("V2.4.3"),
                        QStringLiteral("label_scdevice_fw_version"), &m_label_scdevice_fw_version);
    // Eighteen x characters hold the place until showDeviceInformation sets the serial number.
    infoRows << infoRow(QObject::tr("序列号"), QStringLiteral("label_col1_row3_item3_L"), QString(18, QLatin1Char('x')),
                        QStringLiteral("label_scdevice_serial_number"), &m_label_scdevice_serial_number);
    // Built but not listed: the meters write the temperature here.
    QWidget *temperatureRow
        = infoRow(QObject::tr("温度"), QStringLiteral("label_col1_row3_item3_L"), QStringLiteral("26°"),
                  QStringLiteral("label_scdevice_serial_number"), &m_label_scdevice_temperature);
    // Without a parent the row would belong to nobody and would be a window of its own if shown.
    // As a hidden child it lives and dies with the column, and the temperature label stays valid
    // for its writer.
    temperatureRow->setParent(col);
    temperatureRow->hide();
    m_stylelwd_scdev_col1_row3 = new StyledListWidget;
    m_stylelwd_scdev_col1_row3->setObjectName(QStringLiteral("stylelwd_scdev_col1_row3"));
    layout->addWidget(listBlock(QStringLiteral("rwidget_scdev_col1_row3"), m_stylelwd_scdev_col1_row3, infoRows));
    return col;
}

// Column 2 lists the device settings and the two key functions and ends with the update and reset
// buttons. It also creates the firmware file panel, because the Browse and update connections made
// here need its path field.
QWidget *SoundCardDevicePage::buildColumn2()
{
    RoundedWidget *col = column(QStringLiteral("rwidget_scdev_column2"), 24);
    auto *layout = new QVBoxLayout(col);
    layout->setSpacing(12);
    layout->addWidget(namedLabel(QObject::tr("设置"), QStringLiteral("label_scdev_c2_title")));

    // Name and slider share the row 4 to 6, the same split menuRow uses, so names and values line
    // up down the list.
    const auto sliderRow = [](const QString &name, const QString &nameObject, QSlider *slider) {
        QWidget *row = rowWidget();
        auto *rowLayout = static_cast<QHBoxLayout *>(row->layout());
        rowLayout->addWidget(namedLabel(name, nameObject), 4);
        rowLayout->addWidget(slider, 6);
        return row;
    };
    // Start positions on the page's scale; lcdLevel and rgbBrightness work out what the card gets
    // once a slider moves.
    m_slider_display_brightness = settingSlider(8);
    m_slider_rgb_brightness = settingSlider(10);
    QList<QWidget *> settingRows;
    settingRows << sliderRow(QObject::tr("LCD屏亮度调节"), QStringLiteral("label_col2_row1_item1_L"),
                             m_slider_display_brightness);
    settingRows << sliderRow(QObject::tr("RGB亮度调节"), QStringLiteral("label_col2_row1_item2_L"),
                             m_slider_rgb_brightness);

    QWidget *colorRow = rowWidget();
    auto *colorLayout = static_cast<QHBoxLayout *>(colorRow->layout());
    colorLayout->addWidget(namedLabel(QObject::tr("RGB颜色修改"), QStringLiteral("label_col2_row1_item3_L")), 4);
    auto *swatches = new QHBoxLayout;
    swatches->setContentsMargins(0, 0, 0, 0);
    // Exclusive, so checking one swatch unchecks the one before. The group is a child of the
    // column and is deleted with it.
    m_btngroup_scdevice_color = new QButtonGroup(col);
    m_btngroup_scdevice_color->setExclusive(true);
    // Buttons below PresetCount are presets, numbered from 1 in their object names: i = 0 is
    // pbtn_scdevice_color1. The remaining button opens the colour dialog and gets no stretch after
    // it, so the row ends flush with it.
    for (int i = 0; i < 7; ++i) {
        auto *button = new QPushButton;
        button->setObjectName(i < DeviceSettingsMath::PresetCount ? QStringLiteral("pbtn_scdevice_color%1").arg(i + 1)
                                                                  : QStringLiteral("pbtn_scdevice_getcolor"));
        button->setCheckable(true);
        m_btngroup_scdevice_color->addButton(button);
        m_pbtn_scdevice_color[i] = button;
        swatches->addWidget(button);
        if (i < DeviceSettingsMath::PresetCount)
            swatches->addStretch();
        // Checks the swatch when the mouse goes down, since the colour is sent on the same signal.
        // Being connected first, it runs before the colour handler. The release does not undo it,
        // because the checked button of an exclusive group cannot be unchecked by a click.
        QObject::connect(button, &QPushButton::pressed, [button] { button->setChecked(true); });
        if (i < DeviceSettingsMath::PresetCount)
            QObject::connect(button, &QPushButton::pressed, [this, i] { onRgbPresetColorPressed(i); });
        else
            QObject::connect(button, &QPushButton::pressed, [this] { onRgbCustomColorPressed(); });
    }
    colorLayout->addLayout(swatches, 6);
    settingRows << colorRow;
    // The order of the items matters: the chosen row goes to enableRGBLed as it is, so 关闭 sends 0,
    // 呼吸 sends 1 and 常亮 sends 2.
    settingRows << menuRow(QObject::tr("RGB闪烁方式"), QStringLiteral("label_col2_row1_item4_L"), QObject::tr("呼吸"),
                           QStringLiteral("cklabel_close_display_time"),
                           { QObject::tr("关闭"), QObject::tr("呼吸"), QObject::tr("常亮") }, 188,
                           &m_cklabel_rgb_flashing_mode, &m_menu_rgb_flashing_mode);
    // Here too the row is sent, not the seconds: 从不 is 0, 10S is 1, 30S is 2 and 60S is 3. A new
    // time in the middle would renumber those after it.
    settingRows << menuRow(QObject::tr("息屏/自动休眠时间"), QStringLiteral("label_col2_row1_item4_L"),
                           QStringLiteral("60S"), QStringLiteral("cklabel_close_display_time"),
                           { QObject::tr("从不"), QStringLiteral("10S"), QStringLiteral("30S"), QStringLiteral("60S") },
                           188, &m_cklabel_close_display_time, &m_menu_close_display_time);
    // Built but not listed: the capture reads these two menus.
    for (QWidget *hidden :
         { menuRow(QObject::tr("自动返回主界面"), QStringLiteral("label_col2_row1_item5_L"), QObject::tr("是"),
                   QStringLiteral("cklabel_autoback_maindisplay"), { QObject::tr("是"), QObject::tr("否") }, 188,
                   &m_cklabel_autoback_maindisplay, &m_menu_autoback_maindisplay),
           menuRow(QObject::tr("主题"), QStringLiteral("label_col2_row1_item6_L"), QObject::tr("深色"),
                   QStringLiteral("cklabel_display_theme_color"), { QObject::tr("深色"), QObject::tr("浅色") }, 188,
                   &m_cklabel_display_theme_color, &m_menu_display_theme_color) }) {
        hidden->setParent(col);
        hidden->hide();
    }
    m_stylelwd_scdev_col2_row1 = new StyledListWidget;
    m_stylelwd_scdev_col2_row1->setObjectName(QStringLiteral("stylelwd_scdev_col2_row1"));
    layout->addWidget(listBlock(QStringLiteral("rwidget_scdev_col2_row1"), m_stylelwd_scdev_col2_row1, settingRows));

    // Shared by both keys, and the row number is what setKeyFunc receives: 加载配置A is 0, 切换输入通道 is 7
    // and 返回主界面 is 15. An entry inserted in the middle shifts the number of each entry after it,
    // so the order must match what the card expects.
    const QStringList keyFunctions = {
        QObject::tr("加载配置A"),   QObject::tr("加载配置B"),    QObject::tr("1输入配置"),
        QObject::tr("2输入配置"),   QObject::tr("3输入配置"),    QObject::tr("4输入配置"),
        QObject::tr("OTG输入配置"), QObject::tr("切换输入通道"), QObject::tr("1+2输出配置"),
        QObject::tr("3+4输出配置"), QObject::tr("耳机输出配置"), QObject::tr("SPDIF输出配置"),
        QObject::tr("OTG输出配置"), QObject::tr("切换输出通道"), QObject::tr("返回上一级"),
        QObject::tr("返回主界面"),
    };
    QList<QWidget *> keyRows;
    keyRows << menuRow(QObject::tr("按键A功能"), QStringLiteral("label_col2_row2_item1_L"), QObject::tr("耳机输出"),
                       QStringLiteral("cklabel_button_A_function"), keyFunctions, 216, &m_cklabel_button_A_function,
                       &m_menu_button_A_function);
    keyRows << menuRow(QObject::tr("按键B功能"), QStringLiteral("label_col2_row2_item2_L"), QObject::tr("输入通道切换"),
                       QStringLiteral("cklabel_button_B_function"), keyFunctions, 216, &m_cklabel_button_B_function,
                       &m_menu_button_B_function);
    m_stylelwd_scdev_col2_row2 = new StyledListWidget;
    m_stylelwd_scdev_col2_row2->setObjectName(QStringLiteral("stylelwd_scdev_col2_row2"));
    layout->addWidget(listBlock(QStringLiteral("rwidget_scdev_col2_row2"), m_stylelwd_scdev_col2_row2, keyRows));

    // The firmware file the update button sends. Column 2's lists fill it on the smaller screen, so the panel
    // goes to column 3, whose scheme list scrolls.
    auto *filePanel = new RoundedWidget;
    // The panel carries the same object name as column 3 itself, so style rules written for that
    // name apply to both widgets.
    filePanel->setObjectName(QStringLiteral("rwidget_scdev_column3"));
    filePanel->setContentsMargins(4, 4, 4, 4);
    auto *fileLayout = new QVBoxLayout(filePanel);
    fileLayout->setSpacing(12);
    auto *pathRow = new QHBoxLayout;
    m_lineedit_upgrade_file_path = new QLineEdit;
    m_lineedit_upgrade_file_path->setObjectName(QStringLiteral("lineedit_upgrade_file_path"));
    m_lineedit_upgrade_file_path->setFixedHeight(32);
    auto *browse = new QPushButton(QObject::tr("Browse..."));
    browse->setObjectName(QStringLiteral("pbtn_browse_upgrade_file"));
    browse->setFixedHeight(32);
    pathRow->addWidget(m_lineedit_upgrade_file_path);
    pathRow->addWidget(browse);
    m_plaintextedit_suggest = new QPlainTextEdit;
    m_plaintextedit_suggest->setObjectName(QStringLiteral("plaintextedit_suggest"));
    // A few lines of progress text; the scheme list above takes the rest of the column.
    m_plaintextedit_suggest->setMaximumHeight(SuggestMaximumHeight);
    m_progressbar_upgrade_progress = new RoundedProgressBar;
    m_progressbar_upgrade_progress->setObjectName(QStringLiteral("progressbar_upgrade_progress"));
    m_progressbar_upgrade_progress->setRange(0, 100);
    m_progressbar_upgrade_progress->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_progressbar_upgrade_progress->setTextVisible(true);
    m_progressbar_upgrade_progress->setAlignment(Qt::AlignHCenter);
    fileLayout->addLayout(pathRow);
    fileLayout->addWidget(m_plaintextedit_suggest);
    fileLayout->addWidget(m_progressbar_upgrade_progress);
    layout->addStretch();
    // Held at its own height: the scheme list above it takes the column's spare room.
    filePanel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    // The panel has no parent yet. Column 3's layout gives it one, and until then this member is
    // the only way to reach it.
    m_firmware_file_panel = filePanel;

    m_pbtn_scdev_ota = new QPushButton(QObject::tr("固件更新"));
    m_pbtn_scdev_ota->setObjectName(QStringLiteral("pbtn_scdev_ota"));
    m_pbtn_scdev_reset = new QPushButton(QObject::tr("恢复出厂设置"));
    m_pbtn_scdev_reset->setObjectName(QStringLiteral("pbtn_scdev_reset"));
    layout->addWidget(m_pbtn_scdev_ota);
    layout->addWidget(m_pbtn_scdev_reset);

    // Connected only now, after the sliders got their start values, so building the page sends no
    // brightness to the card.
    QObject::connect(m_slider_display_brightness, &QSlider::valueChanged,
                     [this](int value) { onDisplayBrightnessChanged(value); });
    QObject::connect(m_slider_rgb_brightness, &QSlider::valueChanged,
                     [this](int value) { onRgbBrightnessChanged(value); });
    QObject::connect(m_menu_rgb_flashing_mode, &CustomMenu::itemClicked,
                     [this](int i, const QString &t, const QVariant &d) { onRgbFlashingModeSelected(i, t, d); });
    QObject::connect(m_menu_close_display_time, &CustomMenu::itemClicked,
                     [this](int i, const QString &t, const QVariant &d) { onDisplayAutoCloseSelected(i, t, d); });
    QObject::connect(m_menu_autoback_maindisplay, &CustomMenu::itemClicked,
                     [this](int i, const QString &t, const QVariant &d) { onAutoBackMainDisplaySelected(i, t, d); });
    QObject::connect(m_menu_display_theme_color, &CustomMenu::itemClicked,
                     [this](int i, const QString &t, const QVariant &d) { onThemeColorSelected(i, t, d); });
    QObject::connect(m_menu_button_A_function, &CustomMenu::itemClicked,
                     [this](int i, const QString &t, const QVariant &d) { onKeyAFunctionSelected(i, t, d); });
    QObject::connect(m_menu_button_B_function, &CustomMenu::itemClicked,
                     [this](int i, const QString &t, const QVariant &d) { onKeyBFunctionSelected(i, t, d); });
    QObject::connect(browse, &QPushButton::clicked, [this] { onBrowseUpgradeFile(); });
    // The path is read at the click and not captured earlier, so it is whatever was typed or
    // browsed last, and an empty text goes out as it is. The page only emits the request; the
    // update itself is up to the signal's receivers.
    QObject::connect(m_pbtn_scdev_ota, &QPushButton::clicked,
                     [this] { emit m_console.firmwareDownloadRequested(m_lineedit_upgrade_file_path->text()); });
    // Reacts to the press and not to the completed click, so the restore starts before the button
    // is released.
    QObject::connect(m_pbtn_scdev_reset, &QPushButton::pressed, [this] { onScdevRestoreDefaults(); });
    return col;
}

// Column 3 holds the scheme list with its buttons, the firmware panel and the auto-save switch. It
// needs m_firmware_file_panel from buildColumn2. Nothing is connected here; the import label,
// buttons, groups, list layout and switch are kept in members.
QWidget *SoundCardDevicePage::buildColumn3()
{
    RoundedWidget *col = column(QStringLiteral("rwidget_scdev_column3"), 16);
    col->setContentsMargins(16, 16, 16, 16);
    auto *layout = new QVBoxLayout(col);
    layout->setSpacing(12);

    auto *titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->addWidget(namedLabel(QObject::tr("预设"), QStringLiteral("label_scdev_c3_title")));
    titleRow->addStretch();
    m_label_scdev_scheme_import = new ClickableLabel(QString());
    m_label_scdev_scheme_import->setObjectName(QStringLiteral("label_scdev_scheme_import"));
    m_label_scdev_scheme_import->setToolTip(QObject::tr("导入配置方案"));
    titleRow->addWidget(m_label_scdev_scheme_import);
    layout->addLayout(titleRow);

    auto *schemeBox = new RoundedWidget;
    schemeBox->setObjectName(QStringLiteral("rwidget_scdev_col1_row2"));
    schemeBox->setContentsMargins(0, 0, 0, 0);
    addDropShadow(schemeBox, 24, 30);
    auto *schemeLayout = new QVBoxLayout(schemeBox);
    schemeLayout->setContentsMargins(0, 0, 0, 0);
    schemeLayout->setSpacing(0);
    auto *scroll = new OverlayScrollArea;
    scroll->setObjectName(QStringLiteral("scrollarea_audio_config_scheme"));
    // The list follows the viewport's width. With the horizontal bar switched off, a row wider
    // than the column is cut off and cannot be scrolled to.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    scroll->setContentsMargins(0, 16, 0, 16);
    auto *list = new RoundedWidget;
    list->setObjectName(QStringLiteral("rwidget_scdev_scheme"));
    list->setContentsMargins(0, 0, 0, 0);
    addDropShadow(list, 24, 30);
    m_vlayout_config_scheme_list = new QVBoxLayout(list);
    m_vlayout_config_scheme_list->setContentsMargins(0, 0, 0, 0);
    m_vlayout_config_scheme_list->setSpacing(0);
    // This closing stretch pushes the scheme rows to the top. A new row has to be inserted before
    // it, at count() - 1; one appended after it would end up at the bottom of the area.
    m_vlayout_config_scheme_list->addStretch();
    scroll->setWidget(list);
    schemeLayout->addWidget(scroll);
    auto *schemeButtons = new QHBoxLayout;
    schemeButtons->setContentsMargins(16, 16, 16, 16);
    schemeButtons->setSpacing(16);
    m_pbtn_scdev_new_config = new QPushButton(QObject::tr("新建"));
    m_pbtn_scdev_new_config->setObjectName(QStringLiteral("pbtn_scdev_new_config"));
    m_pbtn_scdev_save_config = new QPushButton(QObject::tr("保存"));
    m_pbtn_scdev_save_config->setObjectName(QStringLiteral("pbtn_scdev_save_config"));
    schemeButtons->addWidget(m_pbtn_scdev_new_config);
    schemeButtons->addWidget(m_pbtn_scdev_save_config);
    schemeLayout->addLayout(schemeButtons);
    layout->addWidget(schemeBox);
    // Two separate groups, because a QButtonGroup is exclusive within itself: a choice in one does
    // not uncheck a button in the other. Both are deleted with the column.
    m_btngroup_config_scheme = new QButtonGroup(col);
    m_btngroup_config_slot = new QButtonGroup(col);

    auto *autosave = new RoundedWidget;
    autosave->setObjectName(QStringLiteral("rwidget_scdev_col3_autosave"));
    addDropShadow(autosave, 24, 30);
    auto *autosaveLayout = new QHBoxLayout(autosave);
    autosaveLayout->setContentsMargins(0, 0, 0, 0);
    autosaveLayout->setSpacing(8);
    autosaveLayout->addWidget(namedLabel(QObject::tr("自动保存"), QStringLiteral("label_scdev_autosave")));
    auto *tips = new ClickableLabel(QString());
    tips->setObjectName(QStringLiteral("label_tips_icon"));
    tips->setToolTip(QObject::tr("点击查看功能说明"));
    autosaveLayout->addWidget(tips);
    m_swbtnwidget_scdev_autosave = new SwitchButtonWidget;
    m_swbtnwidget_scdev_autosave->setStatusTexts(QObject::tr(""), QObject::tr(""));
    autosaveLayout->addWidget(m_swbtnwidget_scdev_autosave);
    layout->addWidget(m_firmware_file_panel);
    layout->addWidget(autosave);
    return col;
}

// Opens the menu 56 pixels to the right of the label, centred on its height, in screen
// coordinates. For a label at (100, 200) that is 60 wide and 20 high, and a menu 120 high, x is
// 100 + 60 + 56 = 216 and y is 200 + 10 - 60 = 150.
void SoundCardDevicePage::showLabelPopup(ClickableLabel *label, CustomMenu *menu)
{
    const QPoint origin = label->mapToGlobal(QPoint(0, 0));
    menu->exec(QPoint(origin.x() + label->width() + 56, origin.y() + label->height() / 2 - menu->height() / 2));
}

// Gives each listed menu with the label it belongs to and the side it opens on, which is the
// right, as in showLabelPopup. The pointers are read from the members at the call, so the columns
// must have been built.
QVector<FeatureArea::PopupMenu> SoundCardDevicePage::popupMenus() const
{
    QVector<FeatureArea::PopupMenu> menus;
    const std::pair<ClickableLabel *, CustomMenu *> beside[] = {
        { m_cklabel_asio_sample_rate, m_menu_asio_sample_rate },
        { m_cklabel_asio_bufer_size, m_menu_asio_bufer_size },
        { m_cklabel_close_display_time, m_menu_close_display_time },
        { m_cklabel_autoback_maindisplay, m_menu_autoback_maindisplay },
        { m_cklabel_display_theme_color, m_menu_display_theme_color },
        { m_cklabel_button_A_function, m_menu_button_A_function },
        { m_cklabel_button_B_function, m_menu_button_B_function },
    };
    for (const auto &entry : beside)
        menus.append({ entry.second, entry.first, FeatureArea::PopupMenu::Right });
    return menus;
}

namespace {
// Replaces the menu's rows with the numbers in values, in the same order, so that row i stands for
// values[i]. Signals are blocked meanwhile, so that emptying and refilling the menu cannot reach
// the handlers that change the driver's settings.
void fillAsioMenu(CustomMenu *menu, const QList<uint> &values)
{
    QStringList texts;
    for (uint value : values)
        texts << QString::number(value);
    const bool blocked = menu->blockSignals(true);
    // setItems appends: the rows of an earlier card or report would stay before the new ones.
    menu->clear();
    menu->setItems(texts);
    // Restores the state found on entry instead of plainly unblocking, so a menu that the caller
    // had already blocked stays blocked.
    menu->blockSignals(blocked);
}

// Translates a value into its row: with 44100, 48000 and 96000 listed, 48000 is row 1. A value
// that is not listed, such as 0 for none, gives -1, which the handlers treat as no row.
void selectAsioRow(CustomMenu *menu, const QList<uint> &values, uint current)
{
    MirroredValue::show(menu, values.indexOf(current));
}
} // namespace

// Shows a complete set of choices. Each list is filled before its current value is shown, because
// the value's row is looked up in that list. The preferred size comes last and so overrides the
// row that setAsioBufferSizes carried over.
void SoundCardDevicePage::showAsioChoices(const QList<uint> &rates, uint currentRate, const QList<uint> &sizes,
                                          uint preferredSize)
{
    m_list_asio_sample_rates = rates;
    // Sorted before the menu is filled, since the handlers index this list with the menu's row.
    // Rates arriving as 96000, 44100, 48000 become rows 0 to 2 as 44100, 48000, 96000.
    std::sort(m_list_asio_sample_rates.begin(), m_list_asio_sample_rates.end());
    fillAsioMenu(m_menu_asio_sample_rate, m_list_asio_sample_rates);
    showAsioSampleRate(currentRate);
    setAsioBufferSizes(sizes);
    showAsioBufferSize(preferredSize);
}

// The label follows the rate and not the row: a rate that the list lacks gives row -1 but is still
// shown, for example as 88200 Hz.
void SoundCardDevicePage::showAsioSampleRate(uint rate)
{
    selectAsioRow(m_menu_asio_sample_rate, m_list_asio_sample_rates, rate);
    // 0: the card has no current rate (it plays nothing), and the page shows none.
    m_cklabel_asio_sample_rate->setText(rate ? QStringLiteral("%1 Hz").arg(rate) : QString());
}

// Replaces the sizes but keeps the selected size rather than the selected row. If row 1 of 64,
// 128, 256 was selected, 128 is remembered and found at row 2 of a new list 32, 64, 128. A size
// that is gone gives row -1. The label is left alone; showAsioBufferSize sets it.
void SoundCardDevicePage::setAsioBufferSizes(const QList<uint> &sizes)
{
    // Has to be read before the list is replaced, as the row has a meaning only with the old list.
    // value() gives 0 for a row past the end, the same result as for no selection.
    const uint shown = m_menu_asio_bufer_size->currentIndex() >= 0
        ? m_list_asio_buffer_sizes.value(m_menu_asio_bufer_size->currentIndex())
        : 0;
    m_list_asio_buffer_sizes = sizes;
    std::sort(m_list_asio_buffer_sizes.begin(), m_list_asio_buffer_sizes.end());
    fillAsioMenu(m_menu_asio_bufer_size, m_list_asio_buffer_sizes);
    selectAsioRow(m_menu_asio_bufer_size, m_list_asio_buffer_sizes, shown);
}

// Counterpart of showAsioSampleRate, but without a unit, just as onAsioBufferSizeSelected writes
// the bare number.
void SoundCardDevicePage::showAsioBufferSize(uint size)
{
    selectAsioRow(m_menu_asio_bufer_size, m_list_asio_buffer_sizes, size);
    // 0: no buffer size (no ASIO), and the page shows none.
    m_cklabel_asio_bufer_size->setText(size ? QString::number(size) : QString());
}

// Shows a state that comes from outside the page. When the switch already has that state it is not
// touched at all.
void SoundCardDevicePage::setAsioSafeMode(bool on)
{
    if (m_swbtn_scdev_safe_mode->isChecked() != on)
        MirroredValue::show(m_swbtn_scdev_safe_mode, on);
}

// The handle is used for setting the sample rate, the instance for setting the preferred buffer
// size. Both have to match the connected device before an ASIO setting is changed. The page
// neither opens nor closes the handle, so its lifetime stays with the caller.
void SoundCardDevicePage::setAsioTargets(uint handle, uint asioInstance)
{
    m_tusbdevice_audio_handle = handle;
    m_tusbdevice_audio_asio_instance = asioInstance;
}

// Label, icon and switch change together. A disabled widget gets no mouse clicks, but an icon left
// enabled would still pass its own click on to the label's popup.
void SoundCardDevicePage::setAsioSettingsAvailable(bool available)
{
    // The sheets keep the disabled rate as readable as before: it is the card's rate, only not the page's to
    // change. The buffer size, which the driver does not have, is greyed.
    for (ClickableLabel *value : { m_cklabel_asio_sample_rate, m_cklabel_asio_bufer_size }) {
        value->setEnabled(available);
        const QString iconName = value->objectName() + QStringLiteral("_icon");
        // Label and icon are children of the same row widget, so searching from the label's parent
        // finds the icon of this row and needs no member for it.
        if (auto *icon = value->parentWidget()->findChild<ClickableLabel *>(iconName))
            icon->setEnabled(available);
    }
    m_swbtn_scdev_safe_mode->setEnabled(available);
}

void SoundCardDevicePage::showFirmwareRevision(const QString &revision)
{
    m_label_scdevice_fw_version->setText(revision);
}

void SoundCardDevicePage::showDeviceInformation(const QString &hardwareVersion, const QString &serialNumber)
{
    m_label_scdevice_hw_version->setText(hardwareVersion);
    m_label_scdevice_serial_number->setText(serialNumber);
}

void SoundCardDevicePage::setProductPixmap(const QPixmap &picture)
{
    FittedPicture::show(m_label_scdev_product_pix, picture);
}

// Puts the built-in logo in the picture's place and sets the column shares again. If the resource
// does not load, the present picture stays, but the shares are still set.
void SoundCardDevicePage::showRoundLogo()
{
    const QPixmap logo(QStringLiteral(":/icons/halvoris_res_logo/ic_round_logo.png"));
    if (!logo.isNull())
        FittedPicture::show(m_label_scdev_product_pix, logo);
    // The same shares as in createSoundCardDevicePage, indexed by the order in which the columns
    // were added there; a change has to be made in both places.
    static const int stretches[] = { 6, 5, 4 };
    for (int column = 0; column < 3; ++column)
        m_hlayout_scdev_device->setStretch(column, stretches[column]);
}

// Common path of the menus that set something on the card. The label takes the new text only when
// send returns 0, so after a failed command, or without a card, it keeps the previous text. send
// runs before this returns and is not stored.
void SoundCardDevicePage::menuCommand(const char *tag, ClickableLabel *label, int index, const QString &text,
                                      const std::function<int(AudioHidCtrl *)> &send)
{
    // Asked for at each command and not kept in a member, so the command goes to the card that is
    // current now.
    AudioHidCtrl *card = m_console.currentCard();
    if (!card)
        return;
    const int ret = send(card);
    // The tags end with an open bracket that this line closes, so a log entry reads like
    // setKeyAFunc[ 3 ] ret 0.
    qDebug() << tag << index << "] ret" << ret;
    if (ret == 0)
        label->setText(text);
}

// Runs at each valueChanged, and a QSlider emits that during a drag by default, so one drag can
// send several levels. The result is only logged; the slider stays where the user put it.
void SoundCardDevicePage::onDisplayBrightnessChanged(int value)
{
    AudioHidCtrl *card = m_console.currentCard();
    if (!card)
        return;
    const int level = DeviceSettingsMath::lcdLevel(value);
    qDebug() << "setDisplayBrightness[" << level << "] ret" << card->setDisplayBrightness(level);
}

// Same path as the display slider but with a conversion of its own, so the scale of one can change
// without the other.
void SoundCardDevicePage::onRgbBrightnessChanged(int value)
{
    AudioHidCtrl *card = m_console.currentCard();
    if (!card)
        return;
    const int brightness = DeviceSettingsMath::rgbBrightness(value);
    qDebug() << "setRGBLedBrightness[" << brightness << "] ret" << card->setRGBLedBrightness(brightness);
}

// Common end of the preset and custom colours. The card gets the three numbers that ledColor makes
// of the colour, while the log shows the colour before that conversion, so the two can differ.
void SoundCardDevicePage::sendLedColor(const QColor &color)
{
    AudioHidCtrl *card = m_console.currentCard();
    if (!card)
        return;
    const std::array<int, 3> sent = DeviceSettingsMath::ledColor(color);
    const int ret = card->setRGBLedColor(sent[0], sent[1], sent[2]);
    qDebug() << ret << "setRGBLedColor R" << color.red() << "G" << color.green() << "B" << color.blue();
}

// preset is the button's loop index from buildColumn2, counted from 0, so the swatch named
// pbtn_scdevice_color1 sends the first entry of the table.
void SoundCardDevicePage::onRgbPresetColorPressed(int preset)
{
    // The presets' colours come from one table, the one the style sheets paint the swatches with.
    if (preset >= 0 && preset < DeviceSettingsMath::PresetCount)
        sendLedColor(DeviceSettingsMath::presetColors()[size_t(preset)]);
}

void SoundCardDevicePage::onRgbCustomColorPressed()
{
    // Red is only the colour the dialog starts with. QColorDialog reports a cancel as an invalid
    // colour, and then nothing is sent.
    const QColor color = m_console.dialogs().getColor(Qt::red, m_console.dialogParent(), QObject::tr("请选择颜色"),
                                                      QColorDialog::ShowAlphaChannel);
    if (color.isValid())
        sendLedColor(color);
}

// Despite its name, enableRGBLed takes the menu's row from 0 to 2 and so selects a mode instead of
// just switching on or off.
void SoundCardDevicePage::onRgbFlashingModeSelected(int index, const QString &text, const QVariant &userData)
{
    logSelection(index, text, userData);
    menuCommand("enableRGBLed[", m_cklabel_rgb_flashing_mode, index, text,
                [index](AudioHidCtrl *card) { return card->enableRGBLed(index); });
}

void SoundCardDevicePage::onDisplayAutoCloseSelected(int index, const QString &text, const QVariant &userData)
{
    logSelection(index, text, userData);
    menuCommand("setDisplayAutoClose[", m_cklabel_close_display_time, index, text,
                [index](AudioHidCtrl *card) { return card->setDisplayAutoClose(index); });
}

// The first argument of setKeyFunc, 10 here and 11 for key B, is what tells the two keys apart;
// the function numbers are the same for both.
void SoundCardDevicePage::onKeyAFunctionSelected(int index, const QString &text, const QVariant &userData)
{
    logSelection(index, text, userData);
    menuCommand("setKeyAFunc[", m_cklabel_button_A_function, index, text,
                [index](AudioHidCtrl *card) { return card->setKeyFunc(10, index); });
}

void SoundCardDevicePage::onKeyBFunctionSelected(int index, const QString &text, const QVariant &userData)
{
    logSelection(index, text, userData);
    menuCommand("setKeyBFunc[", m_cklabel_button_B_function, index, text,
                [index](AudioHidCtrl *card) { return card->setKeyFunc(11, index); });
}

// Unlike the card's menus, this one and onAutoBackMainDisplaySelected send nothing, so the text
// changes at once and needs no card.
void SoundCardDevicePage::onThemeColorSelected(int index, const QString &text, const QVariant &userData)
{
    logSelection(index, text, userData);
    m_cklabel_display_theme_color->setText(text);
}

void SoundCardDevicePage::onAutoBackMainDisplaySelected(int index, const QString &text, const QVariant &userData)
{
    logSelection(index, text, userData);
    m_cklabel_autoback_maindisplay->setText(text);
}

// Gives the driver the preferred buffer size for a rate. sizeRow is a row of the size menu and so
// an index into the sorted list: with 64, 128 and 256, row 2 sends 256. The rate, size and safe
// mode handlers all end here because the driver call takes the three values together.
void SoundCardDevicePage::setAsioPreferredSize(uint rate, int sizeRow, bool safeMode)
{
    if (sizeRow < 0 || sizeRow >= m_list_asio_buffer_sizes.size()) {
        // No listed buffer size yet (before the first link, or the driver's value is not listed).
        qWarning() << "TUSBAUDIO_SetASIOBufferPreferredSize skipped: no buffer size row" << sizeRow;
        return;
    }
    const uint size = m_list_asio_buffer_sizes.at(sizeRow);
    // Both states are sent: switching safe mode off passes 0 in the same call instead of leaving
    // the call out.
    const uint options = safeMode ? SafeModeOptions : 0;
    const TUsbAudioStatus status = GLOB_TUsbAudioApiDll.TUSBAUDIO_SetASIOBufferPreferredSize(
        m_tusbdevice_audio_asio_instance, rate, size, options);
    // Qt::hex stays in force on the stream, so Qt::dec has to follow the status, or the rate and
    // size would be logged in hexadecimal.
    qDebug() << "TUSBAUDIO_SetASIOBufferPreferredSize openRet" << Qt::hex << status << Qt::dec << "asioInstance"
             << m_tusbdevice_audio_asio_instance << "referenceSampleRate" << rate << "preferredSize" << size
             << "options" << options;
}

void SoundCardDevicePage::onAsioSampleRateSelected(int index, const QString &text, const QVariant &userData)
{
    logSelection(index, text, userData);
    // The menu rows are bare numbers, so the unit is added here to match showAsioSampleRate: 48000
    // becomes 48000 Hz.
    m_cklabel_asio_sample_rate->setText(text + QStringLiteral(" Hz"));
    if (index < 0 || index >= m_list_asio_sample_rates.size()) {
        qWarning() << "TUSBAUDIO_SetSampleRate skipped: no sample rate row" << index;
        return;
    }
    // The number comes from the list by row and not from parsing the menu's text, so the text can
    // change its form without affecting the driver call.
    const uint rate = m_list_asio_sample_rates.at(index);
    const TUsbAudioStatus status = GLOB_TUsbAudioApiDll.TUSBAUDIO_SetSampleRate(m_tusbdevice_audio_handle, rate);
    qDebug() << "TUSBAUDIO_SetSampleRate openRet" << Qt::hex << status << Qt::dec << "setSampleRate" << rate;
    // The preferred size is given for a reference rate, so it is sent again with the new one. The
    // rate just chosen is passed on directly; size and safe mode are read from the page.
    setAsioPreferredSize(rate, m_menu_asio_bufer_size->currentIndex(), m_swbtn_scdev_safe_mode->isChecked());
}

// The new size row comes from the signal and the rate from the other menu's current row. Without a
// valid rate row there is no reference rate to name, and the driver call is skipped.
void SoundCardDevicePage::onAsioBufferSizeSelected(int index, const QString &text, const QVariant &userData)
{
    logSelection(index, text, userData);
    m_cklabel_asio_bufer_size->setText(text);
    const int rateRow = m_menu_asio_sample_rate->currentIndex();
    if (rateRow < 0 || rateRow >= m_list_asio_sample_rates.size()) {
        qWarning() << "TUSBAUDIO_SetASIOBufferPreferredSize skipped: no sample rate row" << rateRow;
        return;
    }
    setAsioPreferredSize(m_list_asio_sample_rates.at(rateRow), index, m_swbtn_scdev_safe_mode->isChecked());
}

// Safe mode travels only as the options of the preferred size call, so a change sends the current
// rate and size again. The new state is taken from the signal.
void SoundCardDevicePage::onScdevSafeModeChanged(bool checked)
{
    qDebug() << "m_swbtn_scdev_safe_mode SwitchButton::stateChanged" << checked;
    const int rateRow = m_menu_asio_sample_rate->currentIndex();
    // The row is negative when the current rate is not in the list. The upper bound keeps at()
    // within the list, as it does not tolerate an index past the end.
    if (rateRow < 0 || rateRow >= m_list_asio_sample_rates.size()) {
        qWarning() << "TUSBAUDIO_SetASIOBufferPreferredSize skipped: no sample rate row" << rateRow;
        return;
    }
    setAsioPreferredSize(m_list_asio_sample_rates.at(rateRow), m_menu_asio_bufer_size->currentIndex(), checked);
}

void SoundCardDevicePage::onBrowseUpgradeFile()
{
    const QString path
        = m_console.dialogs().getOpenFileName(m_console.dialogParent(), QObject::tr("请选择一个 .bin 文件"),
                                              QObject::tr("Binary files (*.bin);;All files (*.*)"));
    // A cancelled file dialog gives an empty path, and the field then keeps its text. The file is
    // not opened here; the update button reads the field later.
    if (!path.isEmpty())
        m_lineedit_upgrade_file_path->setText(path);
}

// Restores the card's defaults and then brings the console back in step with it. The order
// matters: the stored configurations and the status have to be read after the reset, or the pages
// would show the values from before it.
void SoundCardDevicePage::onScdevRestoreDefaults()
{
    AudioHidCtrl *card = m_console.currentCard();
    if (!card)
        return;
    qDebug() << "restoreDefaultSettings ret" << card->restoreDefaultSettings();
    // The card's stored configurations may be its defaults now.
    SoundCardReadIn(m_console).readCardStoredConfigs();
    // The reset is the console's own: the pages show what the card plays now, so that the card's report of it
    // reads back nothing new and is not taken for a key of the card.
    m_console.cardChanges().forget();
    m_console.querySoundCardDeviceStatus();
}

// The family number 3 is the one this page also uses for its product button and link switch.
// Without a side bar for that family the click does nothing.
void SoundCardDevicePage::onScdevProductPixClicked()
{
    if (SideBar *bar = m_console.shell().familySideBar(3))
        bar->setCurrentIndex(1);
}
