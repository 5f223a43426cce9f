/*
 * Builds the firmware page's widget tree once, in the constructor, and afterwards only changes the
 * state line, its icon and the device picture. The constructor stacks the parts made by the create
 * functions into one card on the left. Those functions also set the member pointers that the
 * header's accessors return, so each has to run before its widgets are used. Style rules and
 * lookups can reach the widgets by object name. State reports enter through showState, which picks
 * the icon by code and then sets the text. No signal is connected here, so a click on the upgrade
 * button has to be handled by whoever takes it from upgradeButton().
 */
#include "FirmwareUpgradePage.h"

#include "CustomDelegate.h"
#include "FittedPicture.h"
#include "RoundedProgressBar.h"
#include "RoundedWidget.h"
#include "UiHooks.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Shared by the outer card, the three cards inside it and both buttons, so their shadows match.
constexpr int SHADOW_BLUR = 24;
constexpr int SHADOW_ALPHA = 30;

const char *const ICON_SUCCESS = ":/icons/halvoris_res_icon/checkmark_succ.png";
const char *const ICON_FAILURE = ":/icons/halvoris_res_icon/checkmark_fail.png";
const char *const ICON_DOING = ":/icons/halvoris_res_icon/doing.png";
const char *const ICON_ROW_ARROW = ":/icons/halvoris_res_icon/ic_left_gray.png";

// The label comes back without a parent; the layout it is added to hands it to the widget that
// owns that layout, which then deletes it.
QLabel *namedLabel(const QString &objectName, const QString &text = QString())
{
    auto *label = new QLabel(text);
    label->setObjectName(objectName);
    return label;
}

// One row of the mode list: a caption and the arrow picture.
QWidget *modeRow(const QString &rowName, const QString &labelName, const QString &text, const QString &picName)
{
    // Parentless until createModeList passes it to setItemWidget, which gives the list ownership.
    auto *row = new QWidget;
    row->setObjectName(rowName);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(8, 2, 2, 2);
    layout->addWidget(namedLabel(labelName, text));
    layout->addStretch();
    QLabel *arrow = namedLabel(picName);
    // Only the height is fixed and the width follows the picture's ratio: one of 48 x 96 would
    // become 12 x 24.
    arrow->setPixmap(QPixmap(QString::fromLatin1(ICON_ROW_ARROW)).scaledToHeight(24, Qt::SmoothTransformation));
    layout->addWidget(arrow);
    return row;
}

} // namespace

FirmwareUpgradePage::FirmwareUpgradePage(QWidget *parent)
    : QWidget(parent)
{
    // Ignored keeps the page's own height hint out of a surrounding layout's sums, so the tall
    // card does not force that much height on its container.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);

    auto *card = new RoundedWidget;
    card->setObjectName(QStringLiteral("rwidget_upgrade"));
    auto *cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(8, 8, 8, 8);
    cardLayout->setSpacing(16);
    cardLayout->addWidget(namedLabel(QStringLiteral("qlabel_firmware_upgrade_title"), tr("固件升级")));
    cardLayout->addWidget(createDeviceCard());
    cardLayout->addWidget(createModeList());
    cardLayout->addWidget(namedLabel(QStringLiteral("qlabel_upgrade_status")));

    auto *tipsRow = new QWidget;
    tipsRow->setFixedHeight(64);
    auto *tipsLayout = new QHBoxLayout(tipsRow);
    tipsLayout->setSpacing(6);
    tipsLayout->addWidget(namedLabel(QStringLiteral("label_upgrade_icon_tips")));
    QLabel *tips = namedLabel(QStringLiteral("label_upgrade_page_tips"),
                              tr("固件升级过程中请勿拔出设备或者断开连接，以免固件升级失败。"));
    tips->setWordWrap(true);
    // The stretch gives the text all the width beside the icon label; it wraps there, within the
    // row's fixed 64 pixels.
    tipsLayout->addWidget(tips, 1);
    cardLayout->addWidget(tipsRow);

    QLabel *statusTips = namedLabel(QStringLiteral("qlabel_upgrade_status_tips"), tr("当前状态"));
    statusTips->setContentsMargins(24, 0, 0, 0);
    cardLayout->addWidget(statusTips);
    cardLayout->addWidget(createStatusCard());

    m_upgradeButton = new QPushButton(tr("固件OTA升级"));
    m_upgradeButton->setObjectName(QStringLiteral("btn_ota_upgrade"));
    auto *checkButton = new QPushButton(tr("检查更新"));
    checkButton->setObjectName(QStringLiteral("btn_ota_check_upgrade"));
    // Hidden explicitly, so showing the page does not bring it up, and a hidden widget takes no
    // room in the layout. It has no member or accessor and can be found only by its object name.
    checkButton->hide();
    cardLayout->addWidget(m_upgradeButton);
    cardLayout->addWidget(checkButton);
    cardLayout->addStretch();

    // The casts give the braced list a single element type, which the loop needs since the card
    // and the buttons are of different classes. The inner cards get their shadows in their own
    // create functions.
    for (QWidget *shadowed :
         { static_cast<QWidget *>(card), static_cast<QWidget *>(m_upgradeButton), static_cast<QWidget *>(checkButton) })
        addDropShadow(shadowed, SHADOW_BLUR, SHADOW_ALPHA);

    auto *pageLayout = new QHBoxLayout(this);
    pageLayout->setContentsMargins(16, 16, 16, 16);
    pageLayout->setSpacing(16);
    pageLayout->addWidget(card, 4);
    // The empty label holds the right part of the page. With a width of 1048, margins of 32 and
    // spacing of 16 leave 1000, shared 4 to 6 as about 400 for the card and 600 for the label.
    pageLayout->addWidget(new QLabel, 6);
}

QWidget *FirmwareUpgradePage::createDeviceCard()
{
    auto *card = new RoundedWidget;
    card->setObjectName(QStringLiteral("rwidget_deviceinfo"));
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(0, 0, 0, 0);

    m_deviceName = namedLabel(QStringLiteral("qlabel_upgrade_device_name"));
    m_deviceName->setFixedHeight(48);
    // The top margin comes out of the fixed height: 48 - 24 leaves 24 pixels for the name.
    m_deviceName->setContentsMargins(24, 24, 0, 0);
    layout->addWidget(m_deviceName, 0, Qt::AlignLeft);

    m_devicePicture = namedLabel(QStringLiteral("qlabel_upgrade_device_pic"));
    // 300 x 300 where the window is tall enough; smaller on a short one, never over the version rows below.
    m_devicePicture->setMinimumSize(160, 160);
    m_devicePicture->setMaximumSize(300, 300);
    m_devicePicture->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_devicePicture->setAlignment(Qt::AlignCenter);
    auto *pictureRow = new QHBoxLayout;
    pictureRow->addStretch();
    // The picture has the only stretch factor in the row, so it widens first, up to its maximum of
    // 300; the stretches on both sides then share the rest and centre it.
    pictureRow->addWidget(m_devicePicture, 1);
    pictureRow->addStretch();
    layout->addLayout(pictureRow, 1);
    layout->addWidget(createVersionRows());
    addDropShadow(card, SHADOW_BLUR, SHADOW_ALPHA);
    return card;
}

QWidget *FirmwareUpgradePage::createVersionRows()
{
    auto *rows = new QWidget;
    rows->setObjectName(QStringLiteral("widget_firmware_version"));
    // The 2-pixel line leaves 94 pixels for the two rows, and each row spends 16 of its share on
    // its margins.
    rows->setFixedHeight(96);
    auto *layout = new QVBoxLayout(rows);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The labels have no parent until addLayout joins the row to a layout already set on the
    // widget, which then adopts them.
    auto addRow = [layout](QLabel *caption, QLabel *value) {
        auto *row = new QHBoxLayout;
        row->setContentsMargins(24, 8, 24, 8);
        row->addWidget(caption);
        row->addStretch();
        row->addWidget(value);
        layout->addLayout(row);
    };
    m_currentVersion = namedLabel(QStringLiteral("qlabel_upgrade_device_version"));
    addRow(namedLabel(QStringLiteral("qlabel_upgrade_device_curr_version"), tr("当前版本")), m_currentVersion);
    auto *line = new QFrame;
    line->setObjectName(QStringLiteral("QFrame_upgrade_version_line"));
    line->setFixedHeight(2);
    line->setFrameShape(QFrame::HLine);
    layout->addWidget(line);
    // The caption and its value share the object name, so one rule styles both.
    m_newestVersion = namedLabel(QStringLiteral("qlabel_upgrade_device_new_version"));
    addRow(namedLabel(QStringLiteral("qlabel_upgrade_device_new_version"), tr("最新版本")), m_newestVersion);
    return rows;
}

QWidget *FirmwareUpgradePage::createModeList()
{
    auto *card = new RoundedWidget;
    card->setObjectName(QStringLiteral("rwidget_upgrade_device_round"));
    card->setFixedHeight(86);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(0, 0, 0, 0);

    m_modeList = new QListWidget;
    m_modeList->setObjectName(QStringLiteral("upgrade_firmware_item_Widget"));
    auto *delegate = new CustomDelegate(m_modeList);
    m_modeList->setItemDelegate(delegate);
    // The position here is the row's index in the list: 0 for the OTA upgrade, 1 for the local
    // file. The calls below that go by index depend on this order.
    const QVector<QWidget *> rows {
        modeRow(QStringLiteral("upgrade_ota_ItemWidget"), QStringLiteral("qlabel_ota_upgrade"), tr("固件OTA升级"),
                QStringLiteral("qlabel_ota_pic")),
        modeRow(QStringLiteral("upgrade_localfile_ItemWidget"), QStringLiteral("qlabel_localfile_upgrade"),
                tr("载入本地固件升级"), QStringLiteral("qlabel_localfile_pic")),
    };
    for (int i = 0; i < rows.size(); ++i) {
        // Constructing the item with the list appends it, which has to happen before setItemWidget
        // can attach a row to it. The size hint is copied from the row because the item does not
        // take it from its widget.
        auto *item = new QListWidgetItem(m_modeList);
        item->setSizeHint(rows[i]->sizeHint());
        m_modeList->setItemWidget(item, rows[i]);
        delegate->setSeparatorHidden(i, true);
    }
    // The local file row is built but not shown. It keeps index 1, and the call has to follow the
    // loop, since item(1) is null before that.
    m_modeList->item(1)->setHidden(true);
    layout->addWidget(m_modeList);
    addDropShadow(card, SHADOW_BLUR, SHADOW_ALPHA);
    return card;
}

QWidget *FirmwareUpgradePage::createStatusCard()
{
    auto *card = new RoundedWidget;
    card->setObjectName(QStringLiteral("rwidget_upgrade_status"));
    card->setFixedHeight(120);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(24, 8, 24, 8);

    m_progressBar = new RoundedProgressBar;
    m_progressBar->setObjectName(QStringLiteral("progressbar_upgrade_progress"));
    m_progressBar->setMinimum(0);
    m_progressBar->setTextVisible(true);
    // Only the horizontal policy is replaced; the bar keeps its own vertical one.
    m_progressBar->setSizePolicy(QSizePolicy::Expanding, m_progressBar->sizePolicy().verticalPolicy());
    m_progressBar->hide();
    layout->addWidget(m_progressBar);

    auto *stateRow = new QHBoxLayout;
    m_stateIcon = new QLabel;
    // The size has to be fixed before showStateIcon, which scales the picture to it and keeps the
    // result. That call also ends by showing the label, so hide() has to come after it.
    m_stateIcon->setFixedSize(32, 32);
    showStateIcon(Failure);
    m_stateIcon->hide();
    stateRow->addWidget(m_stateIcon);
    // Empty until the versions have been compared: before that there is nothing to say.
    m_stateLabel = namedLabel(QStringLiteral("label_upgrade_state_multi"), QString());
    m_stateLabel->setWordWrap(true);
    m_stateLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    stateRow->addWidget(m_stateLabel, 1);
    layout->addLayout(stateRow);
    addDropShadow(card, SHADOW_BLUR, SHADOW_ALPHA);
    return card;
}

void FirmwareUpgradePage::showState(const QString &message, int state)
{
    // The text is set whatever the code: with 0 the icon goes and the message still appears.
    showStateIcon(state);
    m_stateLabel->setText(message);
}

void FirmwareUpgradePage::showStateIcon(int state)
{
    const char *path = state == Success ? ICON_SUCCESS
        : state == Failure              ? ICON_FAILURE
        : state == InProgress           ? ICON_DOING
                                        : nullptr;
    // Leaving before the lookup keeps other codes out of m_stateIcons: a 7 hides the icon and adds
    // no entry, so the hash holds at most three pictures.
    if (!path) {
        m_stateIcon->hide();
        return;
    }
    // Runs report their state many times; each picture is drawn once.
    QPixmap &icon = m_stateIcons[state];
    // The lookup above inserts a null pixmap for a code seen for the first time, and that marks it
    // as not yet drawn. A picture that fails to load stays null and is tried again at the next
    // report.
    if (icon.isNull())
        icon = QPixmap(QString::fromLatin1(path))
                   .scaled(m_stateIcon->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    m_stateIcon->setPixmap(icon);
    // Records which picture the label carries. It is not reset when the icon is hidden, so it
    // reads 2 after construction with nothing visible; check visibility along with it.
    m_stateIcon->setProperty("stateIcon", state);
    m_stateIcon->show();
}

void FirmwareUpgradePage::showDevicePicture(const QPixmap &picture)
{
    FittedPicture::show(m_devicePicture, picture);
}
