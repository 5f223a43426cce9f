/*
 * Shows polled device and ASIO state on the DAC page and in the sound card console. Each status
 * slot first drops results that failed, belong to another device family or arrive while the user
 * is operating a control, then updates labels and controls. The ASIO slots compare with the last
 * values remembered and pass on only what changed, apart from the safe mode, which is set each
 * time.
 */
#include "DacStatusDisplay.h"

#include "AppShell.h"
#include "DacDevicePage.h"
#include "Globals.h"
#include "MirroredValue.h"
#include "SoundCardPort.h"

#include <QLabel>
#include <algorithm>

DacStatusDisplay::DacStatusDisplay(DacDevicePage &page, AppShell &shell, QObject *parent)
    : QObject(parent)
    , m_page(page)
    , m_shell(shell)
{
}

QString DacStatusDisplay::playingFormat(int code)
{
    static const struct
    {
        int code;
        const char *text;
    } formats[] = { { 16, "PCM 44.1K" },     { 17, "PCM 48K" },      { 18, "PCM 88.2K" },    { 19, "PCM 96K" },
                    { 20, "PCM 176.4K" },    { 21, "PCM 192K" },     { 22, "PCM 352.8K" },   { 23, "PCM 384K" },
                    { 24, "PCM 705.6K" },    { 25, "PCM 768K" },     { 32, "DSD DoP64" },    { 33, "DSD DoP128" },
                    { 34, "DSD DoP256" },    { 35, "DSD DoP512" },   { 64, "DSD Native64" }, { 65, "DSD Native128" },
                    { 66, "DSD Native256" }, { 67, "DSD Native512" } };
    for (const auto &format : formats) {
        if (format.code == code)
            return QLatin1String(format.text);
    }
    // Any code outside the table is shown as nothing playing.
    return tr("未播放音乐");
}

QString DacStatusDisplay::filterName(int code)
{
    static const char *const names[]
        = { QT_TR_NOOP("低延迟快速陡降"), QT_TR_NOOP("带相位补偿快速陡降"), QT_TR_NOOP("低延迟慢速缓降"),
            QT_TR_NOOP("带相位补偿慢速缓降"), QT_TR_NOOP("NOS非过采样滤波器") };
    return code >= 0 && code < 5 ? tr(names[code]) : tr("未知");
}

// Records values as already shown, so the next status with the same ones updates nothing. The
// sizes must come in ascending order, because they are later compared with a sorted list.
void DacStatusDisplay::rememberAsio(uint sampleRate, const QList<uint> &sortedSizes, uint bufferSize)
{
    m_asio_sample_rate = sampleRate;
    m_asio_buffer_size = bufferSize;
    m_list_asio_buffer_size_texts.clear();
    for (uint size : sortedSizes)
        m_list_asio_buffer_size_texts << QString::number(size);
}

void DacStatusDisplay::setVolumeBars(int step)
{
    for (SlidableProgressBar *bar : m_page.volumeBars)
        MirroredValue::show(bar, step);
}

// The two results stand alone: a failed volume read still lets the sample rate update, and the
// reverse.
void DacStatusDisplay::onStatusChecked(int retSampling, uchar fs, int retVolume, uchar volume, uchar balance_l,
                                       uchar balance_r)
{
    Q_UNUSED(balance_l)
    Q_UNUSED(balance_r)
    if (retSampling == 0) {
        const QString text = playingFormat(fs);
        for (QLabel *label : m_page.sampleRateLabels)
            label->setText(text);
    }
    if (retVolume != 0 || GLOB_is_dacamp_on_operate_state)
        return;
    // A DAC/amplifier reports a volume byte that must be turned back into a bar step; a DSP dongle
    // reports the step itself.
    if (GLOB_CurrDeviceFamily == DeviceFamily::DacAmp)
        setVolumeBars(m_volumes.stepForVolumeByte(0, volume));
    else if (GLOB_CurrDeviceFamily == DeviceFamily::DspDongle)
        setVolumeBars(volume);
}

void DacStatusDisplay::showGain(int level)
{
    m_page.settingValues[0]->setText(level == 0 ? tr("低增益 2Vrms") : tr("高增益 4Vrms"));
    MirroredValue::show(m_page.gainGroup, level == 0 ? 0 : 1);
}

void DacStatusDisplay::onStatusGainLevel(uchar gainLevel)
{
    // Only levels 0 and 1 have a radio; anything higher is ignored.
    if (GLOB_CurrDeviceFamily != DeviceFamily::DspDongle || gainLevel > 1)
        return;
    showGain(gainLevel);
}

void DacStatusDisplay::onStatusDACAMPDeviceFLLD(int retVolume, uchar filter_value, uchar level_value, uchar ledstatus,
                                                uchar depop_status)
{
    Q_UNUSED(depop_status)
    if (GLOB_CurrDeviceFamily != DeviceFamily::DacAmp || GLOB_is_dacamp_on_operate_state || retVolume != 0)
        return;
    const QString filter = filterName(filter_value);
    m_page.settingValues[1]->setText(filter);
    // An unknown code, 5 or above, changes only the value label; the radios, the effect name and
    // the home row keep the last known filter.
    if (filter_value < 5) {
        m_shell.updateCurrentEffectDisplay(filter, QString());
        MirroredValue::show(m_page.filterGroup, filter_value);
        emit homeFilterRowChanged(filter_value);
    }
    showGain(level_value == 0 ? 0 : 1);
    // 0 means the light is on and any other value off, which matches DacPageRules::lightValue
    // sending 0 or 2 to a DAC/amplifier.
    m_page.settingValues[3]->setText(ledstatus == 0 ? tr("开启") : tr("关闭"));
    MirroredValue::show(m_page.lightGroup, ledstatus == 0 ? 0 : 1);
}

void DacStatusDisplay::onStatusAsioSampleAndBufferSizeChanged(const TUsbAudioASIOInstanceInfo &asioInfo)
{
    SoundCardPort &console = m_shell.soundCard();
    // The reported count is capped at the array's size, so the loop cannot read past
    // supportedSizes.
    const uint count = qMin<uint>(asioInfo.supportedSizesCount, TUSBAUDIO_MAX_ASIO_BUFFER_SIZES);
    m_list_asio_supported_sizes.clear();
    for (uint i = 0; i < count; ++i)
        m_list_asio_supported_sizes << asioInfo.supportedSizes[i];
    onStatusSampleRateChecked(asioInfo.currentSampleRate);
    // Sorts a copy, so the member list keeps the order in which the sizes were reported.
    QList<uint> sorted = m_list_asio_supported_sizes;
    std::sort(sorted.begin(), sorted.end());
    QStringList texts;
    for (uint size : sorted)
        texts << QString::number(size);
    // The console's size list is rebuilt only when the sizes differ, and before the preferred size
    // is shown.
    if (texts != m_list_asio_buffer_size_texts) {
        m_list_asio_buffer_size_texts = texts;
        console.setAsioBufferSizes(sorted);
    }
    if (asioInfo.preferredSize != m_asio_buffer_size) {
        m_asio_buffer_size = asioInfo.preferredSize;
        console.showAsioBufferSize(m_asio_buffer_size);
    }
    console.setAsioSafeMode((asioInfo.options & TUSBAUDIO_ASIO_OPTION_SAFE_MODE) != 0);
}

// Also called from the ASIO slot, so both sources share one remembered rate and a repeated value
// is shown once.
void DacStatusDisplay::onStatusSampleRateChecked(uint sampleRate)
{
    if (sampleRate == m_asio_sample_rate)
        return;
    m_asio_sample_rate = sampleRate;
    m_shell.soundCard().showAsioSampleRate(sampleRate);
}
