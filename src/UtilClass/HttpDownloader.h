#pragma once

#include <QList>
#include <QNetworkReply>
#include <QObject>
#include <QSaveFile>
#include <QSslError>
#include <QString>
#include <QTimer>
#include <QUrl>

class QNetworkAccessManager;

// Fetches one file with a GET and streams it to disk as it arrives. The bytes go to a temporary
// file beside the target that replaces it only when the download succeeds, so a failed or
// cancelled download leaves an earlier file of that name as it was. Certificates are verified:
// an SSL error fails the download. Redirects are not followed: a 3xx reply fails like a 4xx. A
// server that sends nothing for the inactivity time fails the download too, so that no caller
// waits for ever. Every failure is reported once through errorOccurred.
class HttpDownloader : public QObject
{
    Q_OBJECT

public:
    static constexpr int DEFAULT_INACTIVITY_MS = 30000;

    explicit HttpDownloader(QObject *parent = nullptr);
    ~HttpDownloader() override;

    void download(const QUrl &url, const QString &savePath);
    // Stops the download under way at once, reported as failed; a file of the target name stays as it was.
    void cancelDownload();
    // How long the server may send nothing before the download fails; for the next download.
    void setInactivityTimeout(int ms) { m_inactivityMs = ms; }

signals:
    void downloadProgress(qlonglong bytesReceived, qlonglong bytesTotal);
    void downloadFinished(QString filePath);
    void errorOccurred(QString errorString);

private slots:
    void onDownloadProgress(qlonglong bytesReceived, qlonglong bytesTotal);
    void onFinished();
    void onReadyRead();
    void onSslErrors(const QList<QSslError> &errors);
    void onError(QNetworkReply::NetworkError code);

private:
    void onInactive();

    QNetworkAccessManager *m_manager;
    QNetworkReply *m_reply = nullptr;
    QSaveFile m_file;
    QString m_savePath;
    QString m_refusalText; // why this downloader refused the current reply (certificate, stall)
    QTimer m_inactivityTimer;
    int m_inactivityMs = DEFAULT_INACTIVITY_MS;
};
