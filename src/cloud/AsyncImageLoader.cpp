/*
 * Turns a picture address into one call of deliver, with a pixmap or an error text. A refused
 * address gets there through a timer; otherwise the reply handler hands the body to a pool thread,
 * and the watcher's handler makes the pixmap from the decoded image. The handlers are bound to the
 * loader, so once it is destroyed they no longer run.
 */
#include "AsyncImageLoader.h"

#include <QFutureWatcher>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>
#include <QtConcurrent>

namespace {

// slot is the bare method name that invokeMethod looks up, without a signature.
void deliver(const QPointer<QObject> &receiver, const QByteArray &slot, const QPixmap &pixmap, const QString &error)
{
    if (!receiver || slot.isEmpty())
        return;
    QMetaObject::invokeMethod(receiver.data(), slot.constData(), Qt::AutoConnection, Q_ARG(QPixmap, pixmap),
                              Q_ARG(QString, error));
}

} // namespace

AsyncImageLoader::AsyncImageLoader(QObject *parent)
    : QObject(parent)
    , m_manager(new QNetworkAccessManager(this))
{
}

void AsyncImageLoader::getImageAsync(const QString &url, ImageViewer::ImageType type, int roundSize, QObject *receiver,
                                     const char *slot)
{
    const QPointer<QObject> target(receiver);
    // Copied because the caller's characters may be gone when the reply arrives; null becomes
    // empty, which deliver ignores.
    const QByteArray slotName(slot ? slot : "");
    const QUrl address = QUrl::fromUserInput(url);
    if (!ImageViewer::isFetchable(address)) {
        const QString error = QStringLiteral("Network error: refused to fetch ")
            + address.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery);
        // The zero timer keeps the receiver from being called before getImageAsync has returned.
        QTimer::singleShot(0, this, [target, slotName, error] { deliver(target, slotName, QPixmap(), error); });
        return;
    }
    QNetworkReply *reply = ImageViewer::startFetch(m_manager, address, m_timeoutMs);
    connect(reply, &QNetworkReply::finished, this, [this, reply, type, roundSize, target, slotName] {
        reply->deleteLater();
        if (ImageViewer::failed(reply)) {
            deliver(target, slotName, QPixmap(), QStringLiteral("Network error: ") + reply->errorString());
            return;
        }
        // Decoding a large picture takes longer than a frame: it runs on the pool.
        auto *watcher = new QFutureWatcher<QImage>(this);
        // Connected before setFuture, so that a quick decode cannot finish unheard.
        connect(watcher, &QFutureWatcher<QImage>::finished, this, [watcher, target, slotName] {
            const QImage image = watcher->result();
            watcher->deleteLater();
            if (image.isNull()) {
                deliver(target, slotName, QPixmap(), QStringLiteral("Failed to load image data."));
                return;
            }
            deliver(target, slotName, QPixmap::fromImage(image), QString());
        });
        // One byte past the limit is enough for an oversized body to show by its length.
        watcher->setFuture(QtConcurrent::run(&ImageViewer::decodeShapedPicture,
                                             reply->read(ImageViewer::MaxBodyBytes + 1), type, roundSize));
    });
}
