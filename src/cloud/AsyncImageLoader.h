#pragma once

#include "ImageViewer.h"

#include <QObject>
#include <QString>

class QNetworkAccessManager;

// Fetches pictures for slots of other objects with the image viewer's rules (fetchable URLs only, 10 MB,
// pixel size checked before decoding, 15 s). The body is decoded off the GUI thread; the receiver's slot
// gets (QPixmap, QString error) through an automatic connection, and a receiver destroyed meanwhile gets
// nothing.
class AsyncImageLoader : public QObject
{
    Q_OBJECT

public:
    explicit AsyncImageLoader(QObject *parent = nullptr);

    void setTimeoutMs(int ms) { m_timeoutMs = ms; }
    void getImageAsync(const QString &url, ImageViewer::ImageType type, int roundSize, QObject *receiver,
                       const char *slot);

private:
    QNetworkAccessManager *m_manager;
    int m_timeoutMs = 15000;
};
