#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

// The sound card's firmware download through the USB audio driver's DFU service: hands the file to
// the driver, starts the download and polls its state, reporting the bar value and the text for the
// sound-card page. GUI thread.
class SoundCardDfu : public QObject
{
    Q_OBJECT

public:
    // The completion code that stands when the driver leaves it unwritten.
    static constexpr quint32 COMPLETION_UNFILLED = 0xEE000009;

    explicit SoundCardDfu(QObject *parent = nullptr);

    // Default 200 ms.
    void setPollInterval(int ms) { m_pollIntervalMs = ms; }
    bool isPolling() const { return m_dfu_status_timer.isActive(); }
    void setCurrentDeviceId(const QString &deviceId) { m_current_deviceid = deviceId; }
    // Shutdown: no further status query.
    void stopPolling() { m_dfu_status_timer.stop(); }

    // The bar value for a DFU state, or -1 when the state leaves the bar as it is. The in-progress
    // value runs from 10 to 90 over the bytes sent; a total of 0 shows 10.
    static int progressFor(quint32 state, quint32 bytesDone, quint32 bytesTotal);
    static QString stateName(quint32 state);

public slots:
    void startSoundCardFirmwareDownload(const QString &firmwarePath);
    void pollSoundCardDfuStatus();

signals:
    void progressChanged(int value);
    void textChanged(const QString &text);

private:
    // The page's failure text and an empty bar for a download the driver would not start.
    void refuseStart(quint32 status);
    void endDfu();

    QTimer m_dfu_status_timer;
    int m_pollIntervalMs = 200;
    QString m_current_deviceid;
};
