#pragma once

#include "TUsbAudioApiDll.h"

#include <QMap>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QTimer>

class DeviceChecker;
#include <QThread>

// The status checker's life cycle: a DeviceChecker in a thread of its own, polled by a timer of
// the GUI thread, its results passed on by this object's signals in the GUI thread.
class DeviceCheckerControl : public QObject
{
    Q_OBJECT

public:
    static constexpr int DEFAULT_INTERVAL_MS = 1500;
    static constexpr int STOP_WAIT_MS = 1000;

    explicit DeviceCheckerControl(QObject *parent = nullptr);
    ~DeviceCheckerControl() override;

    void setInterval(int ms) { m_interval = ms; }
    bool isRunning() const { return m_dacamp_checker; }
    QThread *thread() const { return m_thread_dacamp_checker; }
    const QTimer &timer() const { return m_timer_dacamp_checker; }

    // Starts a checker for the device unless one runs; does not start the timer.
    void startDeviceChecker(const QString &deviceId);
    void stopDeviceChecker();

    // The callers' rule: a running checker is pointed at the device; otherwise one is started
    // with its timer. The sound card also hands over its driver handle and ASIO instance.
    void serve(const QString &deviceId);
    void serveSoundCard(const QString &deviceId, uint deviceHandle, uint asioInstance);

signals:
    void statusChecked(int retSampling, uchar fs, int retVolume, uchar volume, uchar balance_l, uchar balance_r);
    void statusGainLevel(uchar gainLevel);
    void statusDACAMPDeviceFLLD(int retVolume, uchar filter_value, uchar level_value, uchar ledstatus,
                                uchar depop_status);
    void statusAsioSampleAndBufferSizeChanged(TUsbAudioASIOInstanceInfo asioInfo);
    void statusSampleRateChecked(uint sampleRate);

private:
    bool m_dacamp_checker = false;
    QTimer m_timer_dacamp_checker;
    QPointer<QThread> m_thread_dacamp_checker;
    QPointer<DeviceChecker> m_dacamp_device_checker;
    QMap<int, QMetaObject::Connection> m_map_checker_connections;
    int m_interval = DEFAULT_INTERVAL_MS;
};
