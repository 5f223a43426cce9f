#pragma once

#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include "RoundPixmap.h"

class QLabel;
class QNetworkAccessManager;
class QNetworkReply;

// Shows a picture downloaded from a URL, cut to a circle or a rounded square or left as it is.
class ImageViewer : public QWidget
{
    Q_OBJECT

public:
    enum ImageType { Circle = 0, RoundedRect = 1, NoShape = 2 };

    static constexpr qint64 MaxBodyBytes = 10 * 1024 * 1024;
    static constexpr int MaxPictureSide = 8192;
    // 64 MB as 32-bit pixels; shaping makes a few copies of that.
    static constexpr qint64 MaxPicturePixels = 4096 * 4096;

    // Builds the layout and starts the download at once.
    ImageViewer(const QString &url, ImageType type, int roundSize, QWidget *parent = nullptr);
    // Fields first, then initLayout and loadImage.
    explicit ImageViewer(QWidget *parent = nullptr);
    ~ImageViewer() override;

    QString imageUrl() const { return m_imageUrl; }
    void setImageUrl(const QString &url) { m_imageUrl = url; }
    ImageType imageType() const { return m_imageType; }
    void setImageType(ImageType type) { m_imageType = type; }
    int roundSize() const { return m_roundSize; }
    void setRoundSize(int roundSize) { m_roundSize = roundSize; }
    // Time allowed for the whole transfer; 15 s unless changed.
    void setTransferTimeout(int ms) { m_transferTimeoutMs = ms; }

    void initLayout();
    void loadImage();
    QLabel *imageLabel() const { return m_imageLabel; }

    // Whether a URL may be fetched: https, or http on a configured file-storage line.
    static bool isFetchable(const QUrl &url);
    static QPixmap shapePixmap(const QPixmap &pixmap, ImageType type, int roundSize);
    // The same on an image, usable off the GUI thread.
    static QImage shapeImage(const QImage &image, ImageType type, int roundSize);
    // GET of a fetchable URL that aborts a body beyond MaxBodyBytes and a transfer beyond timeoutMs.
    static QNetworkReply *startFetch(QNetworkAccessManager *manager, const QUrl &url, int timeoutMs);
    // Whether a fetched reply failed, the size cap included.
    static bool failed(QNetworkReply *reply);
    // The picture of a body, bounded in bytes and in pixels before decoding; null when unusable.
    static QImage decodePicture(QByteArray body);
    // decodePicture, then shapeImage: the whole work of a fetched body, for the thread pool.
    static QImage decodeShapedPicture(const QByteArray &body, ImageType type, int roundSize);

signals:
    void pixmapReady(QNetworkReply *reply, ImageViewer::ImageType type, int roundSize);

public slots:
    void onImageDownloaded(QNetworkReply *reply);
    void onPixmapReady(QNetworkReply *reply, ImageViewer::ImageType type, int roundSize);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showDefaultPicture();
    // Decodes the body, bounded in bytes and pixels, and shows it shaped or the failure text.
    void showPicture(QNetworkReply *reply, ImageType type, int roundSize);

    QLabel *m_imageLabel = nullptr;
    // The default picture follows the viewer's size; a downloaded one is scaled by the label.
    bool m_showsDefaultPicture = false;
    QString m_imageUrl;
    ImageType m_imageType = NoShape;
    int m_roundSize = 0;
    int m_transferTimeoutMs = 15000;
    QPointer<QNetworkAccessManager> m_manager;
};
