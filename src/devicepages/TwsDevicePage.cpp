/*
 * Builds the earphone page: three columns with the product, its sound mode, batteries and current
 * effect on the left, the settings in the middle and the gesture assignment on the right. The
 * constructor calls one builder per column, and the builders leave the widgets that change later
 * in members. No signals are connected here, so reacting to the controls is up to the code that
 * uses the page. After construction, showCurrentEffect is the one method here that changes what is
 * displayed. The product button and link switch come from outside and get their parent while the
 * first column is built.
 */
#include "TwsDevicePage.h"

#include "Bluetooth/TaviHeadphones.h"
#include "CircleProgressBar.h"
#include "ClickableLabel.h"
#include "CoverPictureLabel.h"
#include "CustomDelegate.h"
#include "DynamicButtonBar.h"
#include "EffectCaption.h"
#include "FoldableWidget.h"
#include "Globals.h"
#include "IconCache.h"
#include "ListRowHeight.h"
#include "ModeEntryWidget.h"
#include "MultiLineLabel.h"
#include "RoundedWidget.h"
#include "SoundEffectCardWidget.h"
#include "SwitchButtonWidget.h"
#include "TextIconButton.h"
#include "UiHooks.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSlider>
#include <QVBoxLayout>

namespace {

// The two ends of the gradient on the battery rings and the effect card. The border gradients
// further down repeat the same red, green and blue with an alpha value, so a change of colour has
// to be made there as well.
const QColor GLOB_BrandStart(209, 221, 233);
const QColor GLOB_BrandEnd(235, 219, 196);

// Constructing the layout with an owner installs it on that widget, so the owner must not have a
// layout yet. Margins and spacing are zeroed because a new layout otherwise takes them from the
// style.
template<typename Layout> Layout *bareLayout(QWidget *owner)
{
    auto *layout = new Layout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

// A card made without a parent gets one when it is added to a layout; pass the parent where the
// card should be made in its final place.
RoundedWidget *whiteCard(double opacity, double borderSize, QWidget *parent = nullptr)
{
    auto *card = new RoundedWidget(parent);
    card->setSolidColors(Qt::white, Qt::white);
    card->setOpacity(opacity);
    card->setBorderSize(borderSize);
    return card;
}

// The 48 px card of a button bar as tall as itself: without the panel's 16 px contents margins, which would
// push the bar down and cut its buttons at the card's edge.
RoundedWidget *barCard(double opacity)
{
    auto *card = whiteCard(opacity, 2);
    // The same 48 px as the button bars placed inside, so the two heights have to change together.
    card->setFixedHeight(48);
    card->setContentsMargins(0, 0, 0, 0);
    return card;
}

// The object name is what a style sheet or findChild can address, so renaming one can silently
// drop a style.
QLabel *namedLabel(const QString &text, const QString &objectName)
{
    auto *label = new QLabel(text);
    label->setObjectName(objectName);
    return label;
}

ClickableLabel *tipsIcon()
{
    auto *icon = new ClickableLabel;
    icon->setPixmap(QPixmap(QStringLiteral(":/icons/halvoris_res_icon/ic_tips.png"))
                        .scaled(24, 24, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    // In a free function the text is translated in the "QObject" context, not in that of
    // TwsDevicePage.
    icon->setToolTip(QObject::tr("点击查看功能说明"));
    return icon;
}

} // namespace

// The button and switch are stored before the body runs because buildDeviceColumn places them;
// both must be valid.
TwsDevicePage::TwsDevicePage(TextIconButton *button, SwitchButtonWidget *link, QWidget *parent)
    : QWidget(parent)
    , productButton(button)
    , linkSwitch(link)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(16);
    layout->addWidget(buildDeviceColumn());
    layout->addWidget(buildSettingsColumn());
    layout->addWidget(buildAssignmentColumn());
    // The columns ignore their width hints, so these factors alone share the width. On a page 1664
    // px wide, margins and gaps take 64, and the remaining 1600 split into 600, 550 and 450.
    layout->setStretch(0, 60);
    layout->setStretch(1, 55);
    layout->setStretch(2, 45);
}

QString TwsDevicePage::memoryExplanation()
{
    return tr("开启此功能，耳机回盒后重新打开，将记忆APP设置的音量。");
}

// Tells what switching the function off does, whereas memoryExplanation tells what switching on
// does.
QString TwsDevicePage::earDetectionExplanation()
{
    return tr("关闭入耳检测功能，戴上耳机时将不会自动播放音乐，取下耳机时不会自动暂停音乐。");
}

// Stacks three blocks: product choice with picture, sound mode with batteries, and current effect.
// Their vertical policy is Ignored, so the stretch factors at the end set the heights.
QWidget *TwsDevicePage::buildDeviceColumn()
{
    auto *column = new RoundedWidget;
    column->setObjectName(QStringLiteral("rwidget_twsdevicepage_column1"));
    column->setGradientColors(QColor(200, 200, 200), QColor(200, 200, 200), RoundedWidget::RightTopToLeftBottom, 0.2);
    column->setBorderSize(1);
    column->setBorderColor(QColor(0, 0, 0, 10));
    // Ignored in both directions, so that a long product name or a large picture cannot widen this
    // column at the cost of the other two.
    column->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    addDropShadow(column, 24, 30);
    auto *layout = bareLayout<QVBoxLayout>(column);

    auto *selector = new QWidget;
    selector->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    auto *selectorLayout = new QVBoxLayout(selector);
    selectorLayout->setContentsMargins(24, 24, 24, 0);
    selectorLayout->setSpacing(0);
    auto *selectorRow = new QHBoxLayout;
    productButton->setFixedHeight(48);
    productButton->setMinimumWidth(220);
    selectorRow->addWidget(productButton);
    selectorRow->addStretch();
    selectorRow->addWidget(linkSwitch);
    // The row has no widget of its own until it is added here. This step gives the button and the
    // switch a parent, which is what ProductSelector's destructor checks before it deletes them.
    selectorLayout->addLayout(selectorRow);
    selectorLayout->addStretch();
    productPicture = new QLabel;
    productPicture->setFixedWidth(320);
    productPicture->setAlignment(Qt::AlignCenter);
    productPicture->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Centred across, but as tall as the room: a label sized by its picture would keep the first, smallest fit.
    selectorLayout->addWidget(productPicture, 1, Qt::AlignHCenter);
    // The returned row is not placed in this column. The call is still needed, as it creates the
    // productName label.
    buildProductNameRow();

    auto *mode = new QWidget;
    mode->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    auto *modeLayout = new QVBoxLayout(mode);
    modeLayout->setContentsMargins(24, 16, 24, 16);
    modeLayout->setSpacing(16);
    auto *modeCard = barCard(0.1);
    modeCard->setBorderGradientColor(QColor(255, 255, 255, 235), QColor(255, 255, 255, 235));
    soundModeBar = new DynamicButtonBar;
    soundModeBar->setObjectName(QStringLiteral("dynamic_btnbar_sound_mode"));
    soundModeBar->setFixedHeight(48);
    // The order is off, transparency, noise reduction: the same as the ids 0, 1 and 2 in
    // buildNoiseList.
    soundModeBar->addButton(
        tr("关闭"),
        IconCache::icon(QStringLiteral(":/icons/halvoris_res_icon/bluetoothres/ic_close_anc_not_activated.png")));
    soundModeBar->addButton(
        tr("通透模式"),
        IconCache::icon(QStringLiteral(":/icons/halvoris_res_icon/bluetoothres/ic_transparency_not_activated.png")));
    soundModeBar->addButton(
        tr("降噪模式"),
        IconCache::icon(QStringLiteral(":/icons/halvoris_res_icon/bluetoothres/ic_anc_not_activated.png")));
    bareLayout<QHBoxLayout>(modeCard)->addWidget(soundModeBar);
    modeLayout->addWidget(modeCard);

    auto *battery = new QWidget;
    battery->setObjectName(QStringLiteral("widget_tws_battery"));
    auto *batteryLayout = bareLayout<QHBoxLayout>(battery);
    // Side 0 is the left ear and side 1 the right; both halves are built alike and differ in
    // names, caption and the member that keeps the ring.
    for (int side = 0; side < 2; ++side) {
        auto *half = new QWidget;
        half->setObjectName(side == 0 ? QStringLiteral("widget_tws_battery_l")
                                      : QStringLiteral("widget_tws_battery_r"));
        auto *halfLayout = bareLayout<QHBoxLayout>(half);
        auto *ring = new CircleProgressBar;
        ring->setBackgroundColor(QColor(242, 242, 242));
        ring->setUseGradient(true);
        ring->setGradientColors({ GLOB_BrandStart, GLOB_BrandEnd });
        ring->setRange(0, 100);
        // No battery is shown before one is read.
        ring->clearValue();
        // Room for a full battery's figure at a readable size inside the line. The default line of 10 px left
        // the Japanese label too little of the half's width beside a ring that large.
        ring->setLineWidth(8);
        ring->setMinimumSize(ring->readableSide(), ring->readableSide());
        // A stretch on both sides keeps caption and ring together in the middle of their half.
        halfLayout->addStretch();
        halfLayout->addWidget(side == 0 ? namedLabel(tr("左耳电量"), QStringLiteral("label_tws_battery_l"))
                                        : namedLabel(tr("右耳电量"), QStringLiteral("label_tws_battery_r")),
                              0, Qt::AlignVCenter);
        halfLayout->addWidget(ring, 0, Qt::AlignVCenter);
        halfLayout->addStretch();
        (side == 0 ? batteryLeft : batteryRight) = ring;
        batteryLayout->addWidget(half);
    }
    modeLayout->addWidget(battery);
    // The column shares its height by stretch alone, which left the rings too small for their figures.
    mode->setMinimumHeight(modeLayout->minimumSize().height());

    auto *effect = new QWidget;
    effect->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    auto *effectLayout = new QVBoxLayout(effect);
    effectLayout->setContentsMargins(24, 0, 24, 24);
    auto *effectBox = whiteCard(0.08, 0);
    effectBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *effectBoxLayout = new QVBoxLayout(effectBox);
    effectBoxLayout->setContentsMargins(0, 8, 0, 0);
    effectBoxLayout->setSpacing(0);
    effectBoxLayout->addWidget(namedLabel(tr("当前音效"), QStringLiteral("label_curr_secard_title")));
    // Takes the height left over in the box, since it has stretch 1 and the card below it has a
    // fixed vertical policy.
    effectPicture = new CoverPictureLabel;
    effectPicture->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    effectPicture->setAlignment(Qt::AlignCenter);
    effectPicture->setPicture(QPixmap(QStringLiteral(":/icons/halvoris_res_icon/音效图2x.png")));
    effectBoxLayout->addWidget(effectPicture, 1, Qt::AlignCenter);
    currentEffectCard = new RoundedWidget;
    currentEffectCard->setGradientColors(GLOB_BrandStart, GLOB_BrandEnd, RoundedWidget::RightTopToLeftBottom, 0.08);
    currentEffectCard->setBorderGradientColor(QColor(209, 221, 233, 76), QColor(235, 219, 196, 76));
    currentEffectCard->setMinimumSize(300, 52);
    currentEffectCard->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *cardRow = new QHBoxLayout(currentEffectCard);
    cardRow->setContentsMargins(0, 0, 8, 0);
    currentEffectCaption
        = namedLabel(tr("当前使用 : "), QStringLiteral("qlabel_show_curr_use_soundeffect_tips_or_icon"));
    // The indent sits on the caption itself, as the row's left margin is 0; it equals the 26 px
    // left margin of the product name row.
    currentEffectCaption->setContentsMargins(26, 0, 0, 0);
    currentEffectName = new MultiLineLabel(tr("默认音效"));
    currentEffectName->setObjectName(QStringLiteral("qlabel_show_curr_use_soundeffect_name"));
    // The card is one line high, so a long effect name must not wrap.
    currentEffectName->setMaxLines(1);
    cardRow->addWidget(currentEffectCaption, 0, Qt::AlignVCenter);
    cardRow->addWidget(currentEffectName, 1, Qt::AlignVCenter);
    effectBoxLayout->addWidget(currentEffectCard);
    effectLayout->addWidget(effectBox);
    // Made as a child of the page, put in no layout and hidden. showCurrentEffect keeps it up to
    // date all the same, so it must exist before that is called.
    effectCard = new SoundEffectCardWidget(this);
    effectCard->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    effectCard->hide();

    // The factors add up to 160: a column 800 px high gives 400, 175 and 225. The middle block
    // also has a minimum height, and when its share falls below that, the other two give way.
    layout->addWidget(selector, 80);
    layout->addWidget(mode, 35);
    layout->addWidget(effect, 45);
    return column;
}

// Builds the caption, name and arrow of a row that belongs to the page, lies in no layout and
// starts hidden. The productName label stays valid for as long as the row does.
QWidget *TwsDevicePage::buildProductNameRow()
{
    auto *row = new RoundedWidget(this);
    row->setGradientColors(QColor(200, 200, 200), QColor(200, 200, 200), RoundedWidget::RightTopToLeftBottom, 0.2);
    row->setContentsMargins(1, 1, 1, 1);
    row->setMinimumSize(300, 52);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(26, 0, 8, 0);
    layout->setSpacing(8);
    layout->addWidget(namedLabel(tr("名称"), QStringLiteral("qlabel_twsdevicepage_curr_product_tip")), 0,
                      Qt::AlignVCenter);
    layout->addStretch();
    productName = namedLabel(QString(), QStringLiteral("qlabel_twsdevicepage_curr_product_name"));
    // The name is data and not markup, so it is shown character by character.
    productName->setTextFormat(Qt::PlainText);
    layout->addWidget(productName, 0, Qt::AlignVCenter);
    auto *arrow = new QLabel;
    arrow->setPixmap(QPixmap(QStringLiteral(":/icons/halvoris_res_icon/ic_left_gray.png"))
                         .scaledToHeight(26, Qt::SmoothTransformation));
    layout->addWidget(arrow, 0, Qt::AlignVCenter);
    row->hide();
    return row;
}

// Puts the list of key functions above a scroll area with the setting cards. The list lies outside
// that area and stays in view while the cards scroll.
QWidget *TwsDevicePage::buildSettingsColumn()
{
    auto *column = whiteCard(0.2, 1);
    column->setObjectName(QStringLiteral("rwidget_twsdevicepage_column2"));
    column->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    addDropShadow(column, 24, 30);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(16);
    layout->addWidget(namedLabel(tr("自定义按键"), QStringLiteral("label_twsdevicepage_customization_name")));
    layout->addWidget(buildFunctionList());

    // In its place before its sheet and contents: a widget with its own sheet polishes all it holds again
    // whenever it moves to another parent.
    auto *scroll = new QScrollArea(column);
    layout->addWidget(scroll);
    // Clears the background of the area and of the content widget inside its viewport, so the
    // column's card shows through.
    scroll->setStyleSheet(
        QStringLiteral("QScrollArea {    background-color: transparent;    border: none;}QScrollArea > "
                       "QWidget > QWidget {    background-color: transparent;}"));
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the content follow the width of the viewport; otherwise it would keep its own size and
    // the cards would not fill the column.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Hides the bar but not the scrolling: the wheel still moves the content.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    // In the scroll area before its contents: the area measures a widget it is given, which nobody needs yet.
    scroll->setWidget(content);
    auto *contentLayout = new QVBoxLayout(content);
    contentLayout->setSpacing(16);
    // The cards are made in the area that holds them: moved in whole, each would be matched again against the
    // area's sheet, and every widget in it with a sheet of its own polished again.
    contentLayout->addWidget(buildNoiseCard(content));
    contentLayout->addWidget(buildVolumeCard(content));
    // memorySwitch and memoryTips are passed by reference and are set by this call.
    contentLayout->addWidget(buildSwitchCard(QStringLiteral("rwidget_memory_back"), tr("回盒记忆音量"),
                                             QStringLiteral("label_memory_back"), memorySwitch, memoryTips, content));
    contentLayout->addWidget(buildSwitchCard(QStringLiteral("rwidget_ear_detection"), tr("入耳检测功能"),
                                             QStringLiteral("label_ear_detection"), earDetectionSwitch,
                                             earDetectionTips, content));
    // Takes up spare height, so the cards stay at the top with their own heights.
    contentLayout->addStretch();
    return column;
}

// One row per function: its name, the keys assigned to it and a picture label. The row number ties
// names, texts and keyLabels together, so a change of order must be made in both tables and
// wherever keyLabels is indexed.
QWidget *TwsDevicePage::buildFunctionList()
{
    // Object names for a row's three labels: function, keys, picture.
    static const char *const names[6][3] = {
        { "qlabel_btfunc_prev_track", "qlabel_btkey_prev_track", "qlabel_prev_track_pic" },
        { "qlabel_btfunc_play_or_pause", "qlabel_btkey_play_or_pause", "qlabel_play_or_pause_pic" },
        { "qlabel_btfunc_next_track", "qlabel_btkey_next_track", "qlabel_next_track_pic" },
        { "qlabel_btfunc_volume_up", "qlabel_btkey_volume_up", "qlabel_volume_up_pic" },
        { "qlabel_btfunc_volume_down", "qlabel_btkey_volume_down", "qlabel_volume_down_pic" },
        { "qlabel_btfunc_voice_assistant", "qlabel_btkey_voice_assistant", "qlabel_voice_assistant_pic" },
    };
    // QT_TR_NOOP just marks the texts for translation. The tr() call in the loop translates them,
    // so they are in the language that is active when the page is built.
    static const char *const texts[6] = { QT_TR_NOOP("上一首"), QT_TR_NOOP("播放/暂停"), QT_TR_NOOP("下一首"),
                                          QT_TR_NOOP("音量加"), QT_TR_NOOP("音量减"),    QT_TR_NOOP("语音助手") };
    functionList = new QListWidget;
    functionList->setObjectName(QStringLiteral("listwidget_btkeymap_item"));
    functionList->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    functionList->setContentsMargins(0, 0, 0, 0);
    addDropShadow(functionList, 24, 30);
    auto *delegate = new CustomDelegate(functionList);
    // Row 5 is the last of the six, with nothing below it to separate.
    delegate->setSeparatorHidden(5, true);
    functionList->setItemDelegate(delegate);
    functionList->setFixedHeight(428);
    for (int row = 0; row < 6; ++row) {
        // Constructing the item with the list also appends it, which setItemWidget below relies
        // on.
        auto *item = new QListWidgetItem(functionList);
        setListRowHeight(item, 50);
        auto *rowWidget = new QWidget;
        auto *rowLayout = new QHBoxLayout(rowWidget);
        rowLayout->setContentsMargins(2, 2, 2, 2);
        rowLayout->addWidget(namedLabel(tr(texts[row]), QLatin1String(names[row][0])));
        rowLayout->addStretch();
        // Stays empty until the assigned keys are known; the pointer is kept so that the text can
        // be set later.
        keyLabels[row] = namedLabel(QString(), QLatin1String(names[row][1]));
        rowLayout->addWidget(keyLabels[row]);
        rowLayout->addWidget(namedLabel(QString(), QLatin1String(names[row][2])));
        functionList->setItemWidget(item, rowWidget);
    }
    return functionList;
}

// Fills one ear's list with the three noise modes and registers their check boxes in the group.
// The group must exist before the call, and each ear needs its own, as the ids start at 0 in both
// lists.
QListWidget *TwsDevicePage::buildNoiseList(const QString &objectName, QButtonGroup *group)
{
    static const struct
    {
        const char *icon;
        const char *title;
        const char *subtitle;
    } rows[] = {
        { ":/icons/halvoris_res_icon/bluetoothres/ic_close_anc_activated.png", QT_TR_NOOP("关闭"),
          QT_TR_NOOP("关闭噪音管理") },
        { ":/icons/halvoris_res_icon/bluetoothres/ic_transparency_activated.png", QT_TR_NOOP("通透"),
          QT_TR_NOOP("允许外部声音") },
        { ":/icons/halvoris_res_icon/bluetoothres/ic_anc_activated.png", QT_TR_NOOP("降噪"),
          QT_TR_NOOP("阻隔外部声音") },
    };
    auto *list = new QListWidget;
    list->setObjectName(objectName);
    list->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    list->setFixedHeight(150);
    for (int id = 0; id < 3; ++id) {
        auto *item = new QListWidgetItem(list);
        setListRowHeight(item, 50);
        auto *entry = new ModeEntryWidget(IconCache::icon(QLatin1String(rows[id].icon)), tr(rows[id].title),
                                          tr(rows[id].subtitle));
        // The id is the row number: 0 off, 1 transparency, 2 noise reduction. Through the group a
        // box can be found by mode and a mode by box.
        group->addButton(entry->checkBox(), id);
        list->setItemWidget(item, entry);
    }
    return list;
}

RoundedWidget *TwsDevicePage::buildNoiseCard(QWidget *parent)
{
    auto *card = whiteCard(0.08, 2, parent);
    card->setBorderColor(QColor(0, 0, 0, 15));
    card->setRadius(32);
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    card->setBorderGradientColor(QColor(209, 221, 233, 61), QColor(235, 219, 196, 61));
    leftNoiseGroup = new QButtonGroup(card);
    // Several modes can be ticked at once. The group maps ids to boxes and does not untick the
    // others, so a rule such as a minimum number of modes has to be kept by the code that handles
    // the clicks.
    leftNoiseGroup->setExclusive(false);
    rightNoiseGroup = new QButtonGroup(card);
    rightNoiseGroup->setExclusive(false);
    auto *layout = new QVBoxLayout(card);
    auto *left = new FoldableWidget(tr("左耳"), tr("噪声控制"), card);
    // The group was created above, as the builder adds its boxes to it straight away.
    leftNoiseList = buildNoiseList(QStringLiteral("listwidget_LEar_noise_control"), leftNoiseGroup);
    left->addContentWidget(leftNoiseList);
    layout->addWidget(left);
    auto *separator = new QFrame(card);
    separator->setFrameShape(QFrame::NoFrame);
    separator->setFrameShadow(QFrame::Raised);
    // With no frame shape, the visible line comes from this background and the fixed height of 1
    // px.
    separator->setStyleSheet(QStringLiteral("background: #E5E7E8; height:1px;"));
    separator->setFixedHeight(1);
    layout->addWidget(separator);
    auto *right = new FoldableWidget(tr("右耳"), tr("噪声控制"), card);
    rightNoiseList = buildNoiseList(QStringLiteral("listwidget_REar_noise_control"), rightNoiseGroup);
    right->addContentWidget(rightNoiseList);
    layout->addWidget(right);
    return card;
}

RoundedWidget *TwsDevicePage::buildVolumeCard(QWidget *parent)
{
    auto *card = new RoundedWidget(parent);
    card->setGradientColors(Qt::white, Qt::white, RoundedWidget::RightTopToLeftBottom, 0.08);
    card->setBorderSize(2);
    card->setRadius(32);
    card->setBorderColor(QColor(0, 0, 0, 15));
    card->setBorderGradientColor(QColor(209, 221, 233, 61), QColor(235, 219, 196, 61));
    auto *section = new FoldableWidget(tr("音量校准"), QString(), card);
    auto *valueRow = new QWidget;
    auto *valueLayout = bareLayout<QHBoxLayout>(valueRow);
    valueLayout->addStretch();
    valueLayout->addWidget(namedLabel(tr("当前音量 : "), QStringLiteral("label_sound_volume_calibrate_")));
    // Starts at "0" like the slider below. Nothing in this method links the two, so whoever moves
    // the slider must update the text as well.
    volumeValue = namedLabel(QStringLiteral("0"), QStringLiteral("label_sound_volume_calibrate_value"));
    valueLayout->addWidget(volumeValue);
    valueLayout->addStretch();
    section->addContentWidget(valueRow);
    volumeSlider = new QSlider(Qt::Horizontal);
    // The range is set before the value, because a slider forces its value into the range it has
    // at that moment.
    volumeSlider->setRange(TaviHeadphones::GLOB_MinVolume, TaviHeadphones::GLOB_MaxVolume);
    // A click beside the handle or a Page key moves by one step, not by the default of 10.
    volumeSlider->setPageStep(1);
    volumeSlider->setValue(0);
    volumeSlider->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::MinimumExpanding);
    volumeSlider->setMinimumSize(300, 40);
    section->addContentWidget(volumeSlider);
    bareLayout<QVBoxLayout>(card)->addWidget(section);
    return card;
}

// Makes a card with a caption, a tips icon and a switch. The two reference parameters receive the
// new widgets, so the caller's members are set on return; the card's children own them, and they
// go when the card goes.
RoundedWidget *TwsDevicePage::buildSwitchCard(const QString &cardName, const QString &text, const QString &labelName,
                                              SwitchButtonWidget *&switchWidget, ClickableLabel *&tips, QWidget *parent)
{
    auto *card = whiteCard(1, 2, parent);
    // Solid white only in the light theme: the sheets colour it by its name.
    card->setObjectName(cardName);
    card->setBorderGradientColor(QColor(0, 0, 0, 10), QColor(0, 0, 0, 10));
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    addDropShadow(card, 24, 1);
    auto *row = new QHBoxLayout(card);
    row->setSpacing(8);
    row->addWidget(namedLabel(text, labelName));
    tips = tipsIcon();
    row->addWidget(tips);
    row->addStretch();
    switchWidget = new SwitchButtonWidget;
    // The texts are emptied as well as the label hidden, so nothing is left to show for either
    // state.
    switchWidget->setStatusTexts(QString(), QString());
    // No status text beside these switches: the empty label's fixed room would push the card past the column's
    // edge wherever the caption is long (Japanese).
    switchWidget->statusLabel()->hide();
    row->addWidget(switchWidget);
    return card;
}

// Builds the editor for one function: its title, the choice of ear, the gesture and the save
// button. It holds a single set of controls, so they have to be filled again when another function
// is chosen.
QWidget *TwsDevicePage::buildAssignmentColumn()
{
    auto *column = whiteCard(1, 2);
    column->setObjectName(QStringLiteral("rwidget_twshotkey_ex_subitem_select"));
    column->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
    addDropShadow(column, 24, 30);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(16);
    // Starts with the text of row 0 in the function list.
    functionTitle = namedLabel(tr("上一首"), QStringLiteral("label_ex_subitem_titlename"));
    functionTitle->setFont(GLOB_AppFontLarge);
    layout->addWidget(functionTitle);

    auto *earCard = barCard(0.24);
    earCard->setRadius(24);
    earCard->setBorderColor(QColor(0, 0, 0, 15));
    earCard->setBorderGradientColor(QColor(209, 221, 233, 102), QColor(235, 219, 196, 102));
    earBar = new DynamicButtonBar;
    earBar->setObjectName(QStringLiteral("dynamic_btnbar_op_ear"));
    earBar->setFixedHeight(48);
    // The order is left, either ear, right, so the middle position stands for both.
    earBar->addButton(tr("左耳"),
                      IconCache::icon(QStringLiteral(":/icons/halvoris_res_icon/bluetoothres/ic_left_ear.png")));
    earBar->addButton(tr("任意耳"),
                      IconCache::icon(QStringLiteral(":/icons/halvoris_res_icon/bluetoothres/ic_any_ear.png")));
    earBar->addButton(tr("右耳"),
                      IconCache::icon(QStringLiteral(":/icons/halvoris_res_icon/bluetoothres/ic_right_ear.png")));
    bareLayout<QHBoxLayout>(earCard)->addWidget(earBar);
    layout->addWidget(earCard);

    auto *gestures = new QListWidget;
    gestures->setObjectName(QStringLiteral("listwidget_hotkey_item"));
    gestures->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
    gestures->setContentsMargins(0, 0, 0, 0);
    addDropShadow(gestures, 24, 30);
    auto *delegate = new CustomDelegate(gestures);
    // Row 3, "off", is the last one, so no line is drawn below it.
    delegate->setSeparatorHidden(3, true);
    gestures->setItemDelegate(delegate);
    gestures->setFixedHeight(296);
    // A button group is exclusive by default, so one gesture is chosen at a time, unlike the noise
    // groups.
    gestureGroup = new QButtonGroup(this);
    // The id is the number of taps, and 0 switches the function off. It differs from the row:
    // "off" is the fourth row but has id 0, and a double tap is row 1 with id 2. Read the choice
    // from the group's id, not from the position or the digit in the object name.
    static const struct
    {
        const char *text;
        const char *name;
        int id;
    } radios[] = { { QT_TR_NOOP("单击"), "radio_bthotkey_0", 1 },
                   { QT_TR_NOOP("双击"), "radio_bthotkey_1", 2 },
                   { QT_TR_NOOP("三击"), "radio_bthotkey_2", 3 },
                   { QT_TR_NOOP("关闭功能"), "radio_bthotkey_4", 0 } };
    for (const auto &entry : radios) {
        auto *item = new QListWidgetItem(gestures);
        setListRowHeight(item, 50);
        auto *radio = new QRadioButton(tr(entry.text));
        radio->setObjectName(QLatin1String(entry.name));
        gestureGroup->addButton(radio, entry.id);
        gestures->setItemWidget(item, radio);
    }
    layout->addWidget(gestures);

    auto *tipsRow = new QWidget;
    tipsRow->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *tipsLayout = bareLayout<QHBoxLayout>(tipsRow);
    // Replaces the spacing of 0 that bareLayout has set.
    tipsLayout->setSpacing(6);
    auto *icon = new QLabel;
    icon->setPixmap(QPixmap(QStringLiteral(":/icons/halvoris_res_icon/ic_tips.png"))
                        .scaled(24, 24, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    // Top alignment keeps the icon beside the first line when the text wraps.
    tipsLayout->addWidget(icon, 0, Qt::AlignTop | Qt::AlignLeft);
    auto *tips
        = namedLabel(tr("请在左右耳机均连接时设置自定义按键，仅单边连接会导致设置失败。受限于手势操作类别数量，功能大量"
                        "启用后交互体验可能不佳，请自主选择并启用常用功能以满足日常需求。"),
                     QStringLiteral("label_hotkeyset_tips"));
    // The hint is long; without wrapping it would run on as one line and be cut at the column's
    // edge.
    tips->setWordWrap(true);
    tips->setStyleSheet(QStringLiteral("color: gray;"));
    tipsLayout->addWidget(tips, 1, Qt::AlignLeft);
    layout->addWidget(tipsRow);
    // Pushes the save button to the bottom of the column.
    layout->addStretch();
    saveButton = new QPushButton(tr("保存并应用"));
    saveButton->setObjectName(QStringLiteral("btn_hotkeys_save_apply"));
    layout->addWidget(saveButton);
    return column;
}

// Shows the effect in two places, the caption and name in the first column and the hidden
// effectCard, so that both agree. Call this method rather than setting one of them alone.
void TwsDevicePage::showCurrentEffect(const QString &name, const QString &iconPath)
{
    EffectCaption::show(currentEffectCaption, iconPath);
    currentEffectName->setText(name);
    effectCard->setCurrentEffect(name, iconPath);
}
