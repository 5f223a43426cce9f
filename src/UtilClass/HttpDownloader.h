#pragma once

#include <QList>
#include <QNetworkReply>
#include <QObject>
#include <QSaveFile>
#include <QSslError>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;

// Fetches one file with a GET and streams it to disk as it arrives. The bytes go to a temporary
// file beside the target that replaces it only when the download succeeds, so a failed or
// cancelled download leaves an earlier file of that name as it was. Certificates are verified:
// an SSL error fails the download. Every failure is reported once through errorOccurred.
class HttpDownloader : public QObject
{
    Q_OBJECT

public:
    explicit HttpDownloader(QObject *parent = nullptr);
    ~HttpDownloader() override;

    void download(const QUrl &url, const QString &savePath);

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
    void cancelDownload();

    QNetworkAccessManager *m_manager;
    QNetworkReply *m_reply = nullptr;
    QSaveFile m_file;
    QString m_savePath;
    QString m_sslErrorText; // why the current reply's certificate was refused
};
