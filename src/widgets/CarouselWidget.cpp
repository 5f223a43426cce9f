#include "CarouselWidget.h"

#include "FadeAnimation.h"

#include <QDebug>
#include <QDesktopServices>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMetaMethod>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace {
constexpr int GLOB_FadeMs = 200;
constexpr int GLOB_FadeFrameMs = 67;
constexpr int GLOB_ResizeSettleMs = 50;
constexpr int GLOB_FirstImageDelayMs = 100;
// Paints the picture label's pixmap at the fade's opacity, as the label would (scaled into its contents,
// nothing else drawn). The stock effect renders the label into a pixmap for every frame of the fade, and
// QWidget::render first walks every widget of the window to lay it out.
class PictureFadeEffect : public QGraphicsOpacityEffect
{
public:
    PictureFadeEffect(const QLabel *picture, QObject *parent)
        : QGraphicsOpacityEffect(parent)
        , m_picture(picture)
    {
    }

protected:
    void draw(QPainter *painter) override
    {
        const QPixmap pixmap = m_picture->pixmap(Qt::ReturnByValue);
        // Before its first picture the label has none to draw.
        if (opacity() <= 0.0 || pixmap.isNull())
            return;
        const QRect target = m_picture->contentsRect();
        painter->save();
        painter->setOpacity(painter->opacity() * opacity());
        // The pixmap is scaled for the label: drawn pixel for pixel, the raster engine blends it on its fast
        // path, which the smoothing hint turns off.
        const bool pixelForPixel = target.size() == pixmap.size() / pixmap.devicePixelRatioF()
            && painter->deviceTransform().type() <= QTransform::TxTranslate;
        painter->setRenderHint(QPainter::SmoothPixmapTransform, !pixelForPixel);
        painter->drawPixmap(target, pixmap);
        painter->restore();
    }

private:
    const QLabel *m_picture;
};

// A caption that only ever changes its text, among the few texts of the products: its size hints are kept by
// text. Working them out lays the text out, and the layout asks for them at every switch of product.
class CaptionLabel : public QLabel
{
public:
    using QLabel::QLabel;

    QSize sizeHint() const override { return hints().preferred; }
    QSize minimumSizeHint() const override { return hints().minimum; }

protected:
    void changeEvent(QEvent *event) override
    {
        // The sizes follow the font and the margins, both of which the sheet may set.
        const QEvent::Type type = event->type();
        if (type == QEvent::FontChange || type == QEvent::StyleChange || type == QEvent::ContentsRectChange)
            m_hints.clear();
        QLabel::changeEvent(event);
    }

private:
    struct Hints
    {
        QSize preferred;
        QSize minimum;
    };

    const Hints &hints() const
    {
        auto known = m_hints.constFind(text());
        if (known == m_hints.cend())
            known = m_hints.insert(text(), { QLabel::sizeHint(), QLabel::minimumSizeHint() });
        return *known;
    }

    mutable QHash<QString, Hints> m_hints;
};

} // namespace

// Holds the carousel's content on the panel's contents rectangle. The carousel places it itself: laid out by
// the carousel's layout, every caption or indicator change would lay out each layout up to the window, while
// the page gives the carousel its size whatever its content asks for. Where the panel's fill covers it in one
// opaque colour it paints that colour and is opaque, so a fade frame or a new caption repaints nothing behind.
class CarouselWidget::Body : public QWidget
{
public:
    using QWidget::QWidget;

    void setFill(const QColor &fill)
    {
        if (fill == m_fill)
            return;
        m_fill = fill;
        setAttribute(Qt::WA_OpaquePaintEvent, m_fill.isValid());
        update();
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        if (!m_fill.isValid())
            return;
        QPainter painter(this);
        painter.fillRect(event->rect(), m_fill);
    }

private:
    QColor m_fill;
};

CarouselWidget::CarouselWidget(QWidget *parent)
    : RoundedWidget(parent)
    , m_body(new Body(this))
    , m_switchTimer(new QTimer(this))
    , m_resizeTimer(new QTimer(this))
{
    // Any property of the panel's look may change what it paints under the body.
    const QMetaObject &panel = RoundedWidget::staticMetaObject;
    const QMetaMethod paintBody = staticMetaObject.method(staticMetaObject.indexOfSlot("paintBodyInPanelFill()"));
    for (int i = panel.propertyOffset(); i < panel.propertyCount(); ++i)
        connect(this, panel.property(i).notifySignal(), this, paintBody);

    auto *outer = new QVBoxLayout(m_body);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto *content = new QHBoxLayout();
    content->setContentsMargins(64, 20, 48, 20);
    content->setSpacing(20);

    auto *textColumn = new QWidget(m_body);
    textColumn->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *texts = new QVBoxLayout(textColumn);
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(10);
    m_mainTitle = new CaptionLabel(textColumn);
    m_mainTitle->setObjectName(QStringLiteral("m_label_main_title"));
    m_mainTitle->setTextFormat(Qt::PlainText);
    m_subTitle = new CaptionLabel(textColumn);
    m_subTitle->setObjectName(QStringLiteral("m_label_sub_title"));
    m_subTitle->setTextFormat(Qt::PlainText);
    auto *details = new QPushButton(tr("查看详情"), textColumn);
    details->setObjectName(QStringLiteral("btn_see_product_link"));
    details->setFixedSize(200, 60);
    connect(details, &QPushButton::clicked, this, &CarouselWidget::openLink);
    texts->addStretch(1);
    texts->addWidget(m_mainTitle);
    texts->addWidget(m_subTitle);
    texts->addStretch(1);
    texts->addWidget(details, 0, Qt::AlignLeft);

    m_pictureArea = new QScrollArea(m_body);
    m_pictureArea->setWidgetResizable(false);
    m_pictureArea->setFrameShape(QFrame::NoFrame);
    m_pictureArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pictureArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pictureArea->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; border: none; }"));
    m_pictureContent = new QWidget();
    m_pictureContent->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_pictureContent->setStyleSheet(QStringLiteral("QWidget { background: transparent; border: none; }"));
    m_picture = new QLabel(m_pictureContent);
    m_picture->setAlignment(Qt::AlignCenter);
    m_picture->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    m_picture->setScaledContents(true);
    m_picture->setStyleSheet(QStringLiteral("QLabel { background: transparent; border: none; }"));
    m_pictureArea->setWidget(m_pictureContent);
    m_pictureArea->installEventFilter(this);

    content->addWidget(textColumn, 1);
    content->addWidget(m_pictureArea, 1);

    auto *indicatorBar = new QWidget(m_body);
    indicatorBar->setFixedHeight(30);
    m_indicatorLayout = new QHBoxLayout(indicatorBar);
    m_indicatorLayout->setAlignment(Qt::AlignCenter);
    m_indicatorLayout->setContentsMargins(0, 5, 0, 5);
    m_indicatorLayout->setSpacing(10);

    outer->addLayout(content, 1);
    outer->addWidget(indicatorBar, 0, Qt::AlignCenter);

    m_fadeEffect = new PictureFadeEffect(m_picture, this);
    m_fadeEffect->setOpacity(1.0);
    m_picture->setGraphicsEffect(m_fadeEffect);
    // 15 frames a second: an otherwise idle window pays for these repaints every few seconds, each with a
    // round trip to the display server, and three steps after the blank one still read as a fade over 200 ms.
    m_fadeAnimation = new FadeAnimation(m_fadeEffect, GLOB_FadeMs, GLOB_FadeFrameMs, this);

    connect(m_switchTimer, &QTimer::timeout, this, &CarouselWidget::switchAd);
    m_resizeTimer->setSingleShot(true);
    connect(m_resizeTimer, &QTimer::timeout, this, &CarouselWidget::updateImage);
    QTimer::singleShot(GLOB_FirstImageDelayMs, this, &CarouselWidget::delayedImageUpdate);
}

CarouselWidget::~CarouselWidget()
{
    m_switchTimer->stop();
    m_fadeAnimation->stop();
}

void CarouselWidget::setAdItems(const AdItem &item)
{
    addAdItem(item);
}

void CarouselWidget::addAdItem(const AdItem &item)
{
    m_items.append(item);
    if (m_items.size() == 1 && !item.imagePath.isEmpty())
        m_firstPicture = QtConcurrent::run([path = item.imagePath] { return QImage(path); });
    rebuildIndicators();
}

void CarouselWidget::setFadeDuration(int ms)
{
    m_fadeAnimation->setDuration(ms);
}

void CarouselWidget::startAutoPlay(int intervalMs)
{
    if (m_items.isEmpty())
        return;
    if (!m_switchTimer->isActive())
        m_switchTimer->start(intervalMs);
    showAd(0);
}

void CarouselWidget::stopAutoPlay()
{
    if (m_switchTimer->isActive())
        m_switchTimer->stop();
}

bool CarouselWidget::isPlaying() const
{
    return m_switchTimer->isActive();
}

void CarouselWidget::switchAd()
{
    if (m_items.isEmpty() || m_currentIndex < 0 || m_currentIndex >= count())
        return;
    showAd((m_currentIndex + 1) % count());
}

void CarouselWidget::handleIndicatorClicked()
{
    auto *button = qobject_cast<QPushButton *>(sender());
    if (!button)
        return;
    showAd(button->property("index").toInt());
}

void CarouselWidget::openLink()
{
    if (m_items.isEmpty())
        return;
    const QUrl url(m_items.value(m_currentIndex).link, QUrl::TolerantMode);
    // The links come from a product list; never hand other schemes (files, programs) to the desktop.
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        qWarning().noquote() << "CarouselWidget: not opening a link that is not http or https:" << url.toString();
        return;
    }
    QDesktopServices::openUrl(url);
}

void CarouselWidget::delayedImageUpdate()
{
    if (!m_items.isEmpty())
        updateImage();
}

void CarouselWidget::showAd(int index)
{
    if (index < 0 || index >= count())
        return;
    m_currentIndex = index;
    const AdItem &item = m_items[index];
    m_mainTitle->setText(item.title);
    m_subTitle->setText(item.subtitle);
    updateImage();
    m_fadeAnimation->start();
    updateIndicators();
}

void CarouselWidget::updateImage()
{
    // Hidden, the picture area has no size of its own yet; the show event places the picture once it has.
    if (m_items.isEmpty() || !isVisible())
        return;
    const QSize area = m_pictureArea->size();
    if (area != m_scaledArea) {
        m_scaledPictures.clear();
        m_scaledArea = area;
    }
    auto cached = m_scaledPictures.find(m_currentIndex);
    if (cached == m_scaledPictures.end()) {
        // Decoded at full size and then scaled: the PNG reader's own scaling to a set size is several times
        // slower than QImage's. The scaled image becomes the pixmap without a copy.
        QImage picture = decodedPicture(m_currentIndex);
        if (picture.isNull())
            return;
        const QSize scaled = picture.size().scaled(area, Qt::KeepAspectRatio);
        picture = picture.scaled(scaled, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        cached = m_scaledPictures.insert(m_currentIndex, { scaled, QPixmap::fromImage(std::move(picture)) });
    }
    const QSize scaled = cached->size;
    m_pictureContent->setFixedSize(area);
    m_picture->setFixedSize(scaled);
    m_picture->setPixmap(cached->pixmap);
    m_picture->move((area.width() - scaled.width()) / 2, (area.height() - scaled.height()) / 2);
}

QImage CarouselWidget::decodedPicture(int index)
{
    // A future made empty counts as canceled.
    if (index == 0 && !m_firstPicture.isCanceled()) {
        const QImage picture = m_firstPicture.result();
        m_firstPicture = QFuture<QImage>();
        return picture;
    }
    // An empty path names no picture: the image reader would only warn about it.
    const QString path = m_items.value(index).imagePath;
    return path.isEmpty() ? QImage() : QImage(path);
}

void CarouselWidget::updateIndicators()
{
    for (int i = 0; i < m_indicatorLayout->count(); ++i) {
        auto *button = qobject_cast<QPushButton *>(m_indicatorLayout->itemAt(i)->widget());
        if (!button)
            continue;
        const bool current = i == m_currentIndex;
        button->setChecked(current);
        button->setFixedSize(current ? QSize(24, 10) : QSize(10, 10));
    }
}

void CarouselWidget::rebuildIndicators()
{
    if (m_indicatorLayout->count() == count())
        return;
    while (QLayoutItem *entry = m_indicatorLayout->takeAt(0)) {
        delete entry->widget();
        delete entry;
    }
    for (int i = 0; i < count(); ++i) {
        auto *button = new QPushButton();
        button->setObjectName(QStringLiteral("btn_indicator_%1").arg(i));
        button->setFixedSize(10, 10);
        button->setCheckable(true);
        button->setProperty("index", i);
        connect(button, &QPushButton::clicked, this, &CarouselWidget::handleIndicatorClicked);
        m_indicatorLayout->addWidget(button);
    }
    updateIndicators();
}

void CarouselWidget::placeBody()
{
    m_body->setGeometry(contentsRect());
    paintBodyInPanelFill();
}

void CarouselWidget::paintBodyInPanelFill()
{
    m_body->setFill(insideFill(m_body->geometry()));
}

void CarouselWidget::resizeEvent(QResizeEvent *event)
{
    RoundedWidget::resizeEvent(event);
    placeBody();
}

bool CarouselWidget::eventFilter(QObject *watched, QEvent *event)
{
    // The picture area also changes size while the carousel keeps its own, when a caption of another width takes
    // its room. Its contents follow at once; the picture is scaled again once the size settles.
    if (watched == m_pictureArea && event->type() == QEvent::Resize) {
        m_pictureContent->setFixedSize(m_pictureArea->size());
        m_resizeTimer->start(GLOB_ResizeSettleMs);
    }
    return RoundedWidget::eventFilter(watched, event);
}

void CarouselWidget::changeEvent(QEvent *event)
{
    RoundedWidget::changeEvent(event);
    if (event->type() == QEvent::ContentsRectChange)
        placeBody();
}

void CarouselWidget::showEvent(QShowEvent *event)
{
    RoundedWidget::showEvent(event);
    if (!m_items.isEmpty())
        updateImage();
}
