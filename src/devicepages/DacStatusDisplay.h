#pragma once

#include "TUsbAudioApiDll.h"
#include "VolumeStepLookup.h"

#include <QList>
#include <QObject>
#include <QStringList>

class AppShell;
class DacDevicePage;

// Mirrors the status checker's reports into the pages: the DAC/amplifier page's playing format, volume,
// filter, gain and light, and the sound card's ASIO rate, buffer size and safe mode. Widgets are set with
// their signals blocked, so nothing mirrored goes back to the device.
class DacStatusDisplay : public QObject
{
    Q_OBJECT

public:
    DacStatusDisplay(DacDevicePage &page, AppShell &shell, QObject *parent = nullptr);

    // The playing-format text of a sample-rate code; unknown codes read as "未播放音乐".
    static QString playingFormat(int code);
    // The filter name of a code 0..4; "未知" otherwise.
    static QString filterName(int code);

    // What the sound card's driver session showed, so that an unchanged report rebuilds nothing.
    void rememberAsio(uint sampleRate, const QList<uint> &sortedSizes, uint bufferSize);

    void onStatusChecked(int retSampling, uchar fs, int retVolume, uchar volume, uchar balance_l, uchar balance_r);
    void onStatusGainLevel(uchar gainLevel);
    void onStatusDACAMPDeviceFLLD(int retVolume, uchar filter_value, uchar level_value, uchar ledstatus,
                                  uchar depop_status);
    void onStatusAsioSampleAndBufferSizeChanged(const TUsbAudioASIOInstanceInfo &asioInfo);
    // The sound card's rate read without ASIO; 0: it has none.
    void onStatusSampleRateChecked(uint sampleRate);

signals:
    // The home page's filter menu follows the reported filter (row = filter code).
    void homeFilterRowChanged(int row);

private:
    void setVolumeBars(int step);
    void showGain(int level);

    DacDevicePage &m_page;
    AppShell &m_shell;
    VolumeStepLookup m_volumes;
    uint m_asio_sample_rate = 0;
    uint m_asio_buffer_size = 0;
    QStringList m_list_asio_buffer_size_texts;
    QList<uint> m_list_asio_supported_sizes;
};
