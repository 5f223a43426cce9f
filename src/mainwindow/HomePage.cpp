/*
 * Builds the home page, with its carousel, device list, product picture and effect card, and keeps
 * them current. createHomePage() makes the widgets, and the methods that show or change something
 * rely on it having run. Clicks on the cards lead to a side bar item that NavigationRules finds
 * from the current device's name, except that the effect name card opens the filter menu for one
 * vendor's devices. A chosen filter goes to the device first, and the display follows only if the
 * device took it. Curves, pictures, names and counts come in through the public methods.
 */
#include "HomePage.h"

#include "AppShell.h"
#include "CarouselWidget.h"
#include "ClickableLabel.h"
#include "CloudLine.h"
#include "CustomMenu.h"
#include "DevicePagesPort.h"
#include "DeviceListWidget.h"
#include "CustomPlot.h"
#include "EqPlotBuilders.h"
#include "Globals.h"
#include "MarqueeLabel.h"
#include "MirroredValue.h"
#include "Monitor/UsbDeviceInfo.h"
#include "NavigationRules.h"
#include "RoundedWidget.h"
#include "UiHooks.h"
#include "USBDevice/DACAMPDevice.h"

#include <QDebug>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

const char *const GLOB_PictureRoot = ":/icons/halvoris_product_picture/";
const char *const GLOB_EffectPicture = ":/icons/halvoris_res_icon/音效图2x.png";

QSizePolicy policy(QSizePolicy::Policy horizontal, QSizePolicy::Policy vertical)
{
    return QSizePolicy(horizontal, vertical);
}

} // namespace

HomePage::HomePage(AppShell &shell, QObject *parent)
    : QObject(parent)
    , m_shell(shell)
{
}

HomePage::~HomePage() = default;

QVector<AdItem> HomePage::carouselEntries()
{
    struct Entry
    {
        const char *title;
        const char *subtitle;
        const char *picture;
        const char *path;
    };
    // QT_TR_NOOP only marks a text for translation, so the static table keeps the source texts and
    // tr() below translates them on each call. A title that is not marked, such as "AZE II", comes
    // back unchanged when no translation exists.
    static const Entry entries[] = {
        { "AZE II", QT_TR_NOOP("同轴圈铁 | 双单元协同\n入耳式HiFi耳机"), "aze2/aze2_ad.png",
          "/products/earphones/iem/aze-ii/" },
        { "KYRAL PRO ZY", QT_TR_NOOP("便携式解码器\n双解码双运放芯片"), "kyral-pro-zy/kyralpro_zy_ad.png",
          "/products/dac/kyral-pro/" },
        { "TALVEK VELDREN", QT_TR_NOOP("KRD5架构单动圈旗舰\nHIFI入耳式耳机"), "talvek-zy/ic_talvek_zy_4x.png",
          "/products/earphones/iem/veldren/" },
        { "EBBO", QT_TR_NOOP("KRD5架构单动圈\n入耳式HIFI监听耳机"), "ebbo/Ebbo_ad.png", "/products/earphones/iem/ebbo/" },
        { "PELMO KAVEL", QT_TR_NOOP("开放式双动圈旗舰\n入耳式HI-FI耳机"), "kavel/kavel_ad.png",
          "/products/earphones/iem/pelmo-kavel/" },
        { "TELRUNE", QT_TR_NOOP("TELRUNE-第五代KRD旗舰动圈单元\n12+N种声音TELRUNE 个性化听音体验"),
          "telrune/telrune_white_glod.png", "/products/earphones/iem/telrune/" },
        { QT_TR_NOOP("TELRUNE联名版"), QT_TR_NOOP("「Steadfast」特邀联名限定版\n第五代KRD旗舰动圈单元"),
          "telrune/telrune_black_glod.png", "/products/earphones/iem/telrune联名版/" },
        { "Q7", QT_TR_NOOP("KRD4 ULTRA 单动圈技术\n4档声音调节"), "q7/q7_ad.png", "/products/earphones/iem/q7/" },
        { "GERVA", QT_TR_NOOP("迷宫单动圈入耳式耳机"), "gerva/gerva_ad.png", "/products/earphones/iem/gerva/" },
        { "YEKO BRASOL", QT_TR_NOOP("双重后腔单动圈耳机"), "yeko brasol/YEKO brasol_theme_black.png",
          "/products/earphones/iem/yeko-brasol/" },
        { "VEXA ZY", QT_TR_NOOP("便携式解码耳放\n双解码芯片"), "vexa-zy/vexa-zy-ad.png", "/products/earphones/iem/vexa/" },
    };
    QVector<AdItem> items;
    for (const Entry &entry : entries) {
        AdItem item;
        item.title = tr(entry.title);
        item.subtitle = tr(entry.subtitle);
        // The first entry gives the picture root followed by aze2/aze2_ad.png, so the root has to
        // end in a slash. The site paths bring their own leading slash.
        item.imagePath = QLatin1String(GLOB_PictureRoot) + QString::fromUtf8(entry.picture);
        // A path may hold Chinese characters, as the one of the joint edition does, hence
        // fromUtf8().
        item.link = makerSiteUrl() + QString::fromUtf8(entry.path);
        items.append(item);
    }
    return items;
}

// The position in this list is the number that onFilterChosen() sends to the device. Putting the
// names in another order would set a different filter from the one the user reads.
QStringList HomePage::filterTypeNames()
{
    return { tr("低延迟快速陡降"), tr("带相位补偿快速陡降"), tr("低延迟慢速缓降"), tr("带相位补偿慢速缓降"),
             tr("NOS非过采样滤波器") };
}

QVector<FeatureArea::PageBuilder> HomePage::pageBuilders()
{
    // Nothing is built here: the widgets come into being when the builder is called.
    return { { 0, QStringLiteral("createHomePage"), [this] { return createHomePage(); } } };
}

QWidget *HomePage::createHomePage()
{
    auto *root = new QWidget;
    auto *grid = new QGridLayout(root);
    grid->setContentsMargins(16, 16, 16, 16);
    grid->setSpacing(16);

    m_carousel = new CarouselWidget(root);
    m_carousel->setObjectName(QStringLiteral("rwidget_carousel"));
    addDropShadow(m_carousel, 24, 30);
    for (const AdItem &item : carouselEntries())
        m_carousel->addAdItem(item);

    m_deviceList = new DeviceListWidget(root);
    m_deviceList->setObjectName(QStringLiteral("rwidget_devicelist"));
    addDropShadow(m_deviceList, 24, 30);

    QWidget *productCard = createProductCard(root);
    QWidget *effectCard = createEffectCard(root);

    // With Ignored, the size hints of these three do not count, so a large picture or a long
    // device list cannot push the other cards out of proportion. The effect card sets its own
    // policy.
    for (QWidget *widget : { static_cast<QWidget *>(m_carousel), static_cast<QWidget *>(m_deviceList), productCard })
        widget->setSizePolicy(policy(QSizePolicy::Ignored, QSizePolicy::Ignored));
    // The spans tile 9 rows and 15 columns. The device list takes columns 11 to 14 over the full
    // height; beside it the carousel takes rows 0 to 4, and the two cards share rows 5 to 8 with 6
    // and 5 columns.
    grid->addWidget(m_carousel, 0, 0, 5, 11);
    grid->addWidget(m_deviceList, 0, 11, 9, 4);
    grid->addWidget(productCard, 5, 0, 4, 6);
    grid->addWidget(effectCard, 5, 6, 4, 5);
    return root;
}

QWidget *HomePage::createProductCard(QWidget *root)
{
    auto *card = new RoundedWidget(root);
    card->setObjectName(QStringLiteral("rwidget_product_homepage"));
    addDropShadow(card, 24, 30);
    auto *cardGrid = new QGridLayout(card);
    auto *column = new QWidget(card);
    column->setContentsMargins(0, 0, 0, 0);
    // The height of the column follows the card and not its contents, so a tall picture does not
    // stretch the card.
    column->setSizePolicy(policy(QSizePolicy::Expanding, QSizePolicy::Ignored));
    auto *vlayout = new QVBoxLayout(column);
    vlayout->setContentsMargins(0, 0, 0, 0);
    auto *top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    // The product button and the link switch belong to the device pages; the page only places them.
    if (QWidget *button = m_shell.devicePages().productButton(0))
        top->addWidget(button);
    // Keeps the button at the left and the switch at the right, also when the device pages supply
    // only one of them.
    top->addStretch(1);
    if (QWidget *linkSwitch = m_shell.devicePages().linkSwitch(0))
        top->addWidget(linkSwitch);
    vlayout->addLayout(top);
    vlayout->addStretch(1);
    m_label_homepage_product_pix = new ClickableLabel(QString(), column);
    m_label_homepage_product_pix->setObjectName(QStringLiteral("m_label_homepage_product_pix"));
    m_label_homepage_product_pix->setAlignment(Qt::AlignCenter);
    m_label_homepage_product_pix->setSizePolicy(policy(QSizePolicy::Expanding, QSizePolicy::Expanding));
    connect(m_label_homepage_product_pix, &ClickableLabel::clicked, this, &HomePage::openDeviceItem);
    // Most of the card's height goes to the picture, which is scaled to its label.
    vlayout->addWidget(m_label_homepage_product_pix, 6);
    vlayout->addStretch(1);
    cardGrid->addWidget(column, 0, 0);
    return card;
}

QWidget *HomePage::createEffectCard(QWidget *root)
{
    auto *card = new RoundedWidget(root);
    card->setObjectName(QStringLiteral("rwidget_showeq_homepage"));
    card->setSizePolicy(policy(QSizePolicy::Expanding, QSizePolicy::Expanding));
    addDropShadow(card, 24, 30);
    auto *vlayout = new QVBoxLayout(card);
    vlayout->setContentsMargins(0, 0, 0, 0);

    m_caption = new QLabel(tr("当前音效"), card);
    m_caption->setObjectName(QStringLiteral("label_curr_secard_title"));
    m_caption->setContentsMargins(8, 8, 8, 8);

    m_effectPicture = new ClickableLabel(QString(), card);
    m_effectPicture->setSizePolicy(policy(QSizePolicy::Ignored, QSizePolicy::Expanding));
    // Kept at its full size, so that each later scaling starts from the source and not from an
    // already scaled copy.
    m_effectSource = QPixmap(QString::fromUtf8(GLOB_EffectPicture));

    // The EQ preview plot goes into this frame; a press on it opens the sound-effect page.
    m_thumbnail = createEqPreviewPlot(-24, 20);
    // The plot is created without a parent; from here on the card owns it.
    m_thumbnail->setParent(card);
    m_thumbnail->setObjectName(QStringLiteral("m_customplot_home"));
    m_thumbnail->setSizePolicy(policy(QSizePolicy::Expanding, QSizePolicy::Expanding));
    m_thumbnail->setContentsMargins(0, 0, 0, 0);
    // Presses on the plot arrive in eventFilter().
    m_thumbnail->installEventFilter(this);

    m_effectNameCard = new RoundedWidget(card);
    m_effectNameCard->setObjectName(QStringLiteral("rwidget_showeq_name_homepage"));
    m_effectNameCard->setContentsMargins(0, 0, 0, 0);
    m_effectNameCard->setMinimumHeight(52);
    m_effectNameCard->setSizePolicy(policy(QSizePolicy::Expanding, QSizePolicy::Fixed));
    m_tips = new QLabel(tr("当前使用 : "), m_effectNameCard);
    m_tips->setObjectName(QStringLiteral("qlabel_show_curr_use_soundeffect_tips_or_icon"));
    m_tips->setContentsMargins(26, 0, 0, 0);
    m_effectName = new MarqueeLabel(m_effectNameCard);
    m_effectName->setObjectName(QStringLiteral("qlabel_show_curr_use_soundeffect_name"));
    m_effectName->setText(tr("默认音效"));
    m_effectName->setWordWrap(true);
    auto *nameRow = new QHBoxLayout(m_effectNameCard);
    nameRow->setContentsMargins(0, 0, 8, 0);
    nameRow->addWidget(m_tips, 0, Qt::AlignVCenter);
    nameRow->addWidget(m_effectName, 1, Qt::AlignVCenter);
    connect(m_effectNameCard, &RoundedWidget::clicked, this, &HomePage::onEffectNameCardClicked);

    m_filterMenu = new CustomMenu(m_effectNameCard);
    // The rows take the order of filterTypeNames(), so the index of a click is the filter's
    // number, 0 to 4.
    m_filterMenu->addItems(filterTypeNames());
    connect(m_filterMenu, &CustomMenu::itemClicked, this, [this](int index) { onFilterChosen(index); });

    vlayout->addWidget(m_caption);
    vlayout->addWidget(m_effectPicture);
    vlayout->addWidget(m_thumbnail);
    vlayout->addWidget(m_effectNameCard);
    vlayout->addSpacing(0);
    // The card starts with the plot. showEqThumbnail() swaps the two, so that one of them is shown
    // at a time.
    m_effectPicture->hide();
    return card;
}

void HomePage::start()
{
    // The carousel moves only between start() and shutdown(), and the page has to be built before
    // either is called.
    m_carousel->startAutoPlay(3000);
}

void HomePage::shutdown()
{
    m_carousel->stopAutoPlay();
}

QVector<FeatureArea::PopupMenu> HomePage::popupMenus()
{
    // Both pointers are set by createEffectCard(), so the page has to be built before the menus
    // are asked for.
    return { { m_filterMenu, m_effectNameCard, PopupMenu::AboveFitted } };
}

void HomePage::showEqCurve(const QVector<double> &xs, const QVector<double> &ys)
{
    updateCurvePoints(m_thumbnail, xs, ys);
}

void HomePage::selectFilterRow(int row)
{
    MirroredValue::show(m_filterMenu, row);
}

bool HomePage::eventFilter(QObject *watched, QEvent *event)
{
    // The press is only watched: the base class returns false, so the plot still gets the event.
    if (watched == m_thumbnail && event->type() == QEvent::MouseButtonPress)
        openSoundEffectItem();
    return QObject::eventFilter(watched, event);
}

void HomePage::openDeviceItem()
{
    const QString key = m_shell.devicePages().getCurrDeviceName();
    qDebug().noquote() << key << "m_label_homepage_product_pix,&ClickableLabel::clicked";
    const int bar = NavigationRules::barKeyForDeviceKey(key);
    // A negative key means that no side bar belongs to the device, and the click does nothing.
    if (bar < 0)
        return;
    qDebug() << "device key" << key << "matches side bar" << bar;
    m_shell.selectSideBarItem(bar, 1);
}

void HomePage::openSoundEffectItem()
{
    const int bar = NavigationRules::barKeyForDeviceKey(m_shell.devicePages().getCurrDeviceName());
    if (bar < 0)
        return;
    // Item 2 is "音效" on bars 0 and 1 ("设置" on the DAC bar); the sound-card bar opens its mixer.
    m_shell.selectSideBarItem(bar, bar == 3 ? 3 : 2);
}

void HomePage::onEffectNameCardClicked()
{
    // The local copy keeps the device's record alive while it is read, even if the global pointer
    // is replaced meanwhile.
    const QSharedPointer<UsbDeviceInfo> device = GLOB_CurrConnDeviceInfo;
    // Without a connected device, or with one of another vendor, there is no filter to choose, so
    // the card acts like the plot above it.
    if (!device || device->vendorId != 0x2FC6) {
        openSoundEffectItem();
        return;
    }
    m_filterMenu->setMenuWidth(m_effectNameCard->width() - 24);
    // The size has to be settled first, because the position below is worked out from the menu's
    // width and height.
    m_filterMenu->adjustSize();
    // Centres the menu over the card and leaves 8 pixels between them. For a card 300 wide and a
    // menu 276 wide and 200 high, the offset is 150 - 138 = 12 to the right and 208 up.
    const QPoint at = m_effectNameCard->mapToGlobal(QPoint(0, 0))
        + QPoint(m_effectNameCard->width() / 2 - m_filterMenu->width() / 2, -m_filterMenu->height() - 8);
    m_filterMenu->exec(at);
}

void HomePage::onFilterChosen(int index)
{
    qDebug() << "滤波器菜单选中项:" << index << filterTypeNames().value(index);
    qDebug() << "m_buttongroup_dacamp_filter Clicked index : " << index;
    // A name that is not in the map gives a null pointer, and so does a device object that has
    // been deleted since. In both cases the choice is dropped without a message.
    const QPointer<DACAMPDevice> dac = GLOB_map_ruz_libusb.value(m_shell.devicePages().getCurrDeviceName());
    if (!dac)
        return;
    const int ret = dac->setFilterType(quint8(index));
    qDebug() << "setFilterType" << index << "ret" << ret;
    // The device has to accept the filter before anything on the screen changes, so after a
    // failure the shown name is still the old one.
    if (ret != 0) {
        m_shell.toast(tr("设置滤波器类型失败"), 1500, Toast::Error);
        return;
    }
    // The name from the device pages comes first; the page's own list serves only when they return
    // none. value() gives an empty text for an index outside the list instead of failing.
    QString text = m_shell.devicePages().markDacFilter(index);
    if (text.isEmpty())
        text = filterTypeNames().value(index);
    m_shell.updateCurrentEffectDisplay(text, QString());
    m_shell.toast(tr("设置滤波器类型成功"), 1500, Toast::Success);
}

void HomePage::showEqThumbnail(bool thumbnail)
{
    m_thumbnail->setVisible(thumbnail);
    m_effectPicture->setVisible(!thumbnail);
    // refreshPictures() passes over a hidden label, so the picture has to be fitted here, when it
    // comes into view.
    if (!thumbnail)
        m_effectShown.show(m_effectPicture, m_effectSource, 1.0, LabelPicture::Contain);
}

void HomePage::refreshPictures()
{
    // isVisible() is also false while the page itself is hidden, so nothing is scaled for a page
    // that nobody sees.
    if (m_effectPicture->isVisible())
        m_effectShown.show(m_effectPicture, m_effectSource, 1.0, LabelPicture::Contain);
    if (m_label_homepage_product_pix->isVisible()) {
        const QPixmap product = m_shell.currentProductPicture();
        // A model without a picture leaves the last one standing.
        if (!product.isNull())
            m_productShown.show(m_label_homepage_product_pix, product, 0.9, LabelPicture::Cover);
    }
}

void HomePage::showProductPicture(const QPixmap &picture)
{
    // The same factor and mode as in refreshPictures(), so that a later refresh does not change
    // how the picture looks.
    m_productShown.show(m_label_homepage_product_pix, picture, 0.9, LabelPicture::Cover);
}

void HomePage::updateCurrentEffectDisplay(const QString &name, const QString &iconPath)
{
    m_caption->setText(int(GLOB_CurrDeviceFamily) == 2 ? tr("当前滤波器") : tr("当前音效"));
    m_effectName->setText(name);
    // A product with nothing named (the sound card, a device before its own pass) shows no empty caption row.
    m_effectNameCard->setVisible(!name.isEmpty() || !iconPath.isEmpty());
    // A QLabel holds either a text or a pixmap, and setting one clears the other. The caption
    // therefore goes by itself when an icon comes, and has to be set again when there is none.
    if (iconPath.isEmpty()) {
        m_tips->setPixmap(QPixmap());
        m_tips->setText(tr("当前使用 : "));
        m_tips->setContentsMargins(24, 0, 0, 0);
    } else {
        // The icon is brought to a height of 26 and keeps its proportions: one of 52 by 104
        // becomes 13 by 26.
        m_tips->setPixmap(QPixmap(iconPath).scaledToHeight(26, Qt::SmoothTransformation));
        m_tips->setContentsMargins(12, 0, 0, 0);
    }
    for (QWidget *widget : { static_cast<QWidget *>(m_caption), static_cast<QWidget *>(m_tips),
                             static_cast<QWidget *>(m_effectName) })
        widget->update();
}

void HomePage::setDeviceTypeCounts(const QVector<int> &counts)
{
    // A list shorter than four leaves the remaining rows as they were. With the counts 5 and 3,
    // rows 2 and 3 are skipped, row 1 gets 3 and row 0 gets 5.
    for (int row : { 2, 1, 3, 0 }) {
        if (row < counts.size())
            m_deviceList->setItemDeviceCount(row, counts.at(row));
    }
}
