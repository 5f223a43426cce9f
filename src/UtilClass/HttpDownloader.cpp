#include "HttpDownloader.h"

#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkRequest>

namespace {

// The network layer reports a 4xx but takes a 3xx as success; the same words for both.
QString redirectText(const QNetworkReply &reply, int status)
{
    return QStringLiteral("Error transferring %1 - server replied: %2 %3")
        .arg(reply.url().toDisplayString(), QString::number(status),
             reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString());
}

} // namespace

HttpDownloader::HttpDownloader(QObject *parent)
    : QObject(parent)
    , m_manager(new QNetworkAccessManager(this))
{
    qRegisterMetaType<QList<QSslError>>("QList<QSslError>");
    qRegisterMetaType<QNetworkReply::NetworkError>("QNetworkReply::NetworkError");
    m_inactivityTimer.setSingleShot(true);
    connect(&m_inactivityTimer, &QTimer::timeout, this, &HttpDownloader::onInactive);
}

HttpDownloader::~HttpDownloader()
{
    // The running reply goes with the manager; its handlers must not run on a half-destroyed object.
    if (m_reply)
        m_reply->disconnect(this);
}

void HttpDownloader::download(const QUrl &url, const QString &savePath)
{
    if (m_reply)
        cancelDownload();

    m_savePath = savePath;
    m_refusalText.clear();
    m_file.setFileName(savePath);
    if (!m_file.open(QIODevice::WriteOnly)) {
        const QString text = tr("无法打开文件进行写入: %1").arg(savePath);
        qWarning().noquote() << text << m_file.errorString();
        emit errorOccurred(text);
        return;
    }

    m_reply = m_manager->get(QNetworkRequest(url));
    connect(m_reply, &QNetworkReply::downloadProgress, this, &HttpDownloader::onDownloadProgress);
    connect(m_reply, &QNetworkReply::finished, this, &HttpDownloader::onFinished);
    connect(m_reply, &QNetworkReply::readyRead, this, &HttpDownloader::onReadyRead);
    connect(m_reply, &QNetworkReply::sslErrors, this, &HttpDownloader::onSslErrors);
    connect(m_reply, &QNetworkReply::errorOccurred, this, &HttpDownloader::onError);
    m_inactivityTimer.start(m_inactivityMs);
}

void HttpDownloader::onDownloadProgress(qlonglong bytesReceived, qlonglong bytesTotal)
{
    if (m_reply)
        m_inactivityTimer.start(m_inactivityMs);
    emit downloadProgress(bytesReceived, bytesTotal);
}

void HttpDownloader::onReadyRead()
{
    if (!m_reply || !m_file.isOpen())
        return;
    m_inactivityTimer.start(m_inactivityMs);
    // An error page's or a redirect's body is not the file; it is dropped with the temporary file.
    if (m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() >= 300) {
        m_reply->readAll();
        return;
    }
    char buffer[64 * 1024];
    qint64 count;
    while ((count = m_reply->read(buffer, sizeof buffer)) > 0) {
        if (m_file.write(buffer, count) != count) {
            qWarning() << "Download write failed:" << m_savePath << m_file.errorString();
            m_reply->abort();
            return;
        }
    }
}

void HttpDownloader::onSslErrors(const QList<QSslError> &errors)
{
    QString text;
    for (const QSslError &error : errors)
        text += error.errorString() + QLatin1Char('\n');
    qWarning().noquote() << "SSL Errors:" << text;
    m_refusalText = text.trimmed();
}

void HttpDownloader::onInactive()
{
    if (!m_reply)
        return;
    qWarning() << "Download stalled:" << m_reply->url().toDisplayString() << "sent nothing for" << m_inactivityMs
               << "ms";
    m_refusalText = QStringLiteral("Download timed out: the server sent nothing for %1 s").arg(m_inactivityMs / 1000.0);
    m_reply->abort(); // runs onFinished, which reports the time-out
}

void HttpDownloader::onError(QNetworkReply::NetworkError code)
{
    // Reported by onFinished, which follows every error.
    qWarning() << "Download error" << code << (m_reply ? m_reply->url().toDisplayString() : QString());
}

void HttpDownloader::onFinished()
{
    QNetworkReply *reply = m_reply;
    if (!reply)
        return;
    m_inactivityTimer.stop();
    if (reply->error() == QNetworkReply::NoError)
        onReadyRead();

    // The most telling reason first: a failed write aborts the reply, a refused certificate fails the
    // handshake, a stalled server is aborted here.
    QString failure;
    if (m_file.error() != QFileDevice::NoError)
        failure = m_file.errorString();
    else if (!m_refusalText.isEmpty())
        failure = m_refusalText;
    else if (reply->error() != QNetworkReply::NoError)
        failure = reply->errorString();
    else if (const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(); status >= 300)
        failure = redirectText(*reply, status);

    if (failure.isEmpty()) {
        if (!m_file.commit()) // renames the temporary file over the target
            failure = m_file.errorString();
    } else {
        m_file.cancelWriting();
        m_file.commit(); // discards the temporary file; the target stays as it was
    }

    reply->deleteLater();
    m_reply = nullptr;
    if (failure.isEmpty())
        emit downloadFinished(m_savePath);
    else
        emit errorOccurred(failure);
}

void HttpDownloader::cancelDownload()
{
    m_inactivityTimer.stop();
    if (m_reply)
        m_reply->abort(); // runs onFinished at once, which reports the cancellation and clears m_reply
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->deleteLater();
        m_reply = nullptr;
    }
    // A reply that did not finish on abort left its temporary file open: drop it, the target stays.
    if (m_file.isOpen()) {
        m_file.cancelWriting();
        m_file.commit();
    }
}
