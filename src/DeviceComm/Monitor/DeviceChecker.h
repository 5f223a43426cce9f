#pragma once

#include "TUsbAudioApiDll.h"

#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>

class DACAMPDevice;
class Wendmoor2Hid;

// Polls the current device's live values (sample rate, volume, balance, gain level, filter, light, depop)
// and the sound card's ASIO sample rate and buffer size (or, without ASIO, its current rate), and reports
// them by signal. Lives in a thread of its own; the main window's timer queues checkDeviceStatus into it.
// Ticks that queue up while a poll runs are dropped, so a slow device never piles up polls.
//
// The device objects belong to the GUI thread. Whoever takes one out of its family map for good nulls the
// map entry while holding pollMutex(); after that no poll holds the object and it may be deleted.
class DeviceChecker : public QObject
{
    Q_OBJECT

public:
    explicit DeviceChecker(QObject *parent = nullptr);

    // Both may be called from the GUI thread while the checker runs.
    void setDeviceId(const QString &deviceId);
    void setDeviceHandle(uint deviceHandle, uint asioInstance);

    // Held by a poll for as long as it uses a device object.
    static QMutex &pollMutex();

public slots:
    void checkDeviceStatus();

signals:
    void statusChecked(int retSampling, uchar fs, int retVolume, uchar volume, uchar balance_l, uchar balance_r);
    void statusGainLevel(uchar gainLevel);
    void statusDACAMPDeviceFLLD(int retVolume, uchar filter_value, uchar level_value, uchar ledstatus,
                                uchar depop_status);
    void statusAsioSampleAndBufferSizeChanged(TUsbAudioASIOInstanceInfo asioInfo);
    // The sound card's current rate where the driver has no ASIO instance for it (Linux); 0 when the card has
    // none (it plays nothing).
    void statusSampleRateChecked(uint sampleRate);

private:
    struct Values;
    // The sound card's ASIO values, or its current rate where it has no ASIO instance.
    void checkSoundCard();
    // Reads the device's values; false when the poll ends without signals.
    bool pollDevice(int family, int productId, Values &values);

    QString m_deviceId;
    QPointer<DACAMPDevice> m_dacAmp;
    QPointer<Wendmoor2Hid> m_dspDongle;
    uint m_deviceHandle = 0;
    uint m_asioInstance = 0;
    mutable QMutex m_settingsMutex;
};
