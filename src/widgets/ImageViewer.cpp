/*
 * Fetches a picture over the network, decodes and shapes it on a worker thread, and shows it in a
 * label that fills the widget. loadImage checks the address, starts the request and ends in
 * onImageDownloaded, while onPixmapReady takes a reply handed in by a caller. Both pass a good
 * reply to showPicture, which reads the body first and then gives decodeShapedPicture to the pool.
 * m_showsDefaultPicture tells resizeEvent whether the label holds the default picture and needs it
 * scaled anew.
 */
#include "ImageViewer.h"

#include "Globals.h"
#include "RoundPixmap.h"

#include <QBuffer>
#include <QFutureWatcher>
#include <QImageReader>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace {
const char *const GLOB_TooLargeProperty = "halvorisBodyTooLarge";

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.port(80) == b.port(80);
}
} // namespace

ImageViewer::ImageViewer(const QString &url, ImageType type, int roundSize, QWidget *parent)
    : QWidget(parent)
    , m_imageUrl(url)
    , m_imageType(type)
    , m_roundSize(roundSize)
{
    initLayout();
    loadImage();
}

// Builds no label and fetches nothing; loadImage and onPixmapReady call initLayout first.
ImageViewer::ImageViewer(QWidget *parent)
    : QWidget(parent)
{
}

ImageViewer::~ImageViewer() = default;

void ImageViewer::initLayout()
{
    if (m_imageLabel)
        return;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_imageLabel = new QLabel(this);
    m_imageLabel->setAlignment(Qt::AlignCenter);
    m_imageLabel->setScaledContents(true);
    // Error texts carry the server's words: never interpret them as markup.
    m_imageLabel->setTextFormat(Qt::PlainText);
    layout->addWidget(m_imageLabel);
    setContentsMargins(0, 0, 0, 0);
}

// Allows https to any host, but plain http only to the origin of a storage base that is itself
// http.
bool ImageViewer::isFetchable(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    if (url.scheme() != QLatin1String("http"))
        return false;
    QStringList storage { GLOB_FileBaseUrl };
    for (const CloudLine &line : cloudLines())
        storage << line.fileBaseUrl;
    for (const QString &base : qAsConst(storage)) {
        const QUrl baseUrl(base);
        if (baseUrl.scheme() == QLatin1String("http") && sameOrigin(baseUrl, url))
            return true;
    }
    return false;
}

void ImageViewer::loadImage()
{
    initLayout();
    // An address without a scheme typically becomes an http one here, so it then has to match a
    // storage origin.
    const QUrl url = QUrl::fromUserInput(m_imageUrl);
    if (!isFetchable(url)) {
        // Keeps a user name and password in the address out of the log.
        qWarning("ImageViewer: refused to fetch %s", qPrintable(url.toDisplayString(QUrl::RemoveUserInfo)));
        showDefaultPicture();
        return;
    }
    if (!m_manager)
        m_manager = new QNetworkAccessManager(this);
    QNetworkReply *reply = startFetch(m_manager, url, m_transferTimeoutMs);
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onImageDownloaded(reply); });
}

QNetworkReply *ImageViewer::startFetch(QNetworkAccessManager *manager, const QUrl &url, int timeoutMs)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(timeoutMs);
    QNetworkReply *reply = manager->get(request);
    // Stop a body beyond the cap as soon as its size is known or reached.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64 total) {
        // total is -1 while the size is unknown, so the received count is checked too.
        if (received > MaxBodyBytes || total > MaxBodyBytes) {
            // abort() makes the reply emit finished, whose handler asks failed(), so the mark has
            // to be set first.
            reply->setProperty(GLOB_TooLargeProperty, true);
            reply->abort();
        }
    });
    return reply;
}

// Returns a null image for a body over the cap, for a pixel size that is unknown or too big, and
// for data the reader cannot decode. The body comes by value because QBuffer wants a non-const
// array.
QImage ImageViewer::decodePicture(QByteArray body)
{
    if (body.size() > MaxBodyBytes)
        return QImage();
    QBuffer buffer(&body);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    // Check the announced pixel size before decoding so a small file cannot claim huge memory.
    if (!size.isValid() || size.width() > MaxPictureSide || size.height() > MaxPictureSide
        || qint64(size.width()) * size.height() > MaxPicturePixels)
        return QImage();
    return reader.read();
}

bool ImageViewer::failed(QNetworkReply *reply)
{
    return reply->error() != QNetworkReply::NoError || reply->property(GLOB_TooLargeProperty).toBool();
}

void ImageViewer::showDefaultPicture()
{
    m_showsDefaultPicture = true;
    // The viewer's own size, as the label's may not be laid out yet: a picture drawn for a label's default size
    // would be stretched, blurred, to the viewer's.
    const QPixmap picture(QStringLiteral(":/icons/halvoris_res_logo/ELVAN-HALVO-HEAD.png"));
    m_imageLabel->setPixmap(picture.scaled(contentsRect().size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void ImageViewer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The default picture was scaled for the old size; a downloaded one is stretched by the label
    // itself.
    if (m_showsDefaultPicture && m_imageLabel)
        showDefaultPicture();
}

void ImageViewer::showPicture(QNetworkReply *reply, ImageType type, int roundSize)
{
    // Decoding a large picture takes longer than a frame: it runs on the pool, and the watcher goes with
    // this viewer, so a viewer destroyed meanwhile gets nothing.
    const QString address = reply->url().toDisplayString();
    auto *watcher = new QFutureWatcher<QImage>(this);
    // Connected before setFuture, so a task that finishes quickly is not missed.
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, type, roundSize, address] {
        const QImage image = watcher->result();
        watcher->deleteLater();
        // From here on a resize must not put the default picture over the result or the error
        // text.
        m_showsDefaultPicture = false;
        if (image.isNull()) {
            qWarning("ImageViewer: %s is not a usable picture", qPrintable(address));
            m_imageLabel->setText(tr("Failed to load image."));
            return;
        }
        // QPixmap belongs to the GUI thread, which is why the pool works on QImage.
        m_imageLabel->setPixmap(QPixmap::fromImage(image));
    });
    // The body is read here, before the callers' deleteLater takes the reply away. One byte over
    // the cap is asked for, so an oversized body fails decodePicture's size check instead of being
    // cut to an allowed length.
    watcher->setFuture(
        QtConcurrent::run(&ImageViewer::decodeShapedPicture, reply->read(MaxBodyBytes + 1), type, roundSize));
}

void ImageViewer::onImageDownloaded(QNetworkReply *reply)
{
    if (failed(reply)) {
        qWarning("ImageViewer: download of %s failed: %s", qPrintable(reply->url().toDisplayString()),
                 qPrintable(reply->errorString()));
        showDefaultPicture();
    } else {
        showPicture(reply, m_imageType, m_roundSize);
    }
    // Deferred, as the reply is still emitting the signal that led here.
    reply->deleteLater();
}

// Takes type and roundSize from the caller instead of the members. Unlike in onImageDownloaded, a
// failure shows the error text and not the default picture.
void ImageViewer::onPixmapReady(QNetworkReply *reply, ImageViewer::ImageType type, int roundSize)
{
    initLayout();
    if (failed(reply)) {
        qWarning("ImageViewer: download of %s failed: %s", qPrintable(reply->url().toDisplayString()),
                 qPrintable(reply->errorString()));
        m_showsDefaultPicture = false;
        m_imageLabel->setText(tr("Network error: ") + reply->errorString());
    } else {
        showPicture(reply, type, roundSize);
    }
    // The caller's network manager is the caller's to keep.
    if (m_manager && reply->manager() == m_manager)
        m_manager->deleteLater();
    reply->deleteLater();
}

QImage ImageViewer::decodeShapedPicture(const QByteArray &body, ImageType type, int roundSize)
{
    return shapeImage(decodePicture(body), type, roundSize);
}

QImage ImageViewer::shapeImage(const QImage &image, ImageType type, int roundSize)
{
    // A null image from decodePicture passes through, so showPicture's handler can report it.
    if (image.isNull())
        return image;
    switch (type) {
    case Circle:
        return createCircularImage(image);
    case RoundedRect:
        return createRoundedImage(image, roundSize);
    default:
        return image;
    }
}

// Pixmap counterpart of shapeImage, with the same choices; roundSize counts only for RoundedRect.
QPixmap ImageViewer::shapePixmap(const QPixmap &pixmap, ImageType type, int roundSize)
{
    if (pixmap.isNull())
        return pixmap;
    switch (type) {
    case Circle:
        return createCircularPixmap(pixmap);
    case RoundedRect:
        return createRoundedPixmap(pixmap, roundSize);
    default:
        return pixmap;
    }
}
