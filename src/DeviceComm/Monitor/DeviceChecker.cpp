/*
 * Reads the current device's live values once per tick and passes them on as signals.
 * checkDeviceStatus takes one snapshot of the current device, queries the audio driver for a sound
 * card, then lets pollDevice read a DAC/amplifier or a DSP dongle into a Values record. Two locks
 * are involved: pollMutex() keeps the device objects alive for the whole poll, while
 * m_settingsMutex is held just long enough to copy the id or handles set from another thread.
 */
#include "DeviceChecker.h"

#include "Globals.h"
#include "USBDevice/DACAMPDevice.h"
#include "USBDevice/Wendmoor2Hid.h"
#include "UsbDeviceInfo.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMutexLocker>
#include <QThread>

namespace {

constexpr int MAX_PASSES = 4;
constexpr unsigned long DSP_PAUSE_MS = 20;
// Also what a DAC/amplifier answers while starting, so one comparison in pollDevice covers both
// cases.
constexpr uchar UNREAD = 0xFF;

bool isPolledDspDongle(int productId)
{
    return productId == 0x4307 || productId == 0x4367 || productId == 0x4381;
}

} // namespace

// What one poll reports; a value that the family does not read stays UNREAD.
struct DeviceChecker::Values
{
    quint8 volume = UNREAD, balanceLeft = UNREAD, balanceRight = UNREAD, sampleRate = UNREAD;
    quint8 filter = UNREAD, level = UNREAD, led = UNREAD, depop = UNREAD, dspGainLevel = UNREAD;
    int retSampling = 0;
    int retVolume = 2;
};

DeviceChecker::DeviceChecker(QObject *parent)
    : QObject(parent)
{
}

QMutex &DeviceChecker::pollMutex()
{
    // One mutex shared by every checker; C++ makes its first-use initialisation thread-safe.
    static QMutex mutex;
    return mutex;
}

void DeviceChecker::setDeviceId(const QString &deviceId)
{
    QMutexLocker locker(&m_settingsMutex);
    m_deviceId = deviceId;
}

void DeviceChecker::setDeviceHandle(uint deviceHandle, uint asioInstance)
{
    QMutexLocker locker(&m_settingsMutex);
    m_deviceHandle = deviceHandle;
    m_asioInstance = asioInstance;
}

void DeviceChecker::checkDeviceStatus()
{
    const DeviceSnapshot current = currentDeviceSnapshot();
    if (current.family == DeviceFamily::SoundCard && GLOB_TUsbAudioApiDll.isLoaded())
        checkSoundCard();
    Values v;
    // Without device info the product id is 0, which matches no polled dongle.
    if (!GLOB_is_dacamp_on_operate_state && pollDevice(current.family, current.info ? current.info->productId : 0, v)) {
        // The volume result can be a literal 0, because pollDevice returns true only when
        // retVolume is 0.
        emit statusChecked(v.retSampling, v.sampleRate, 0, v.volume, v.balanceLeft, v.balanceRight);
        emit statusDACAMPDeviceFLLD(0, v.filter, v.level, v.led, v.depop);
        emit statusGainLevel(v.dspGainLevel);
    }
    // Ticks that came while this poll ran would only repeat it back to back.
    QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
}

void DeviceChecker::checkSoundCard()
{
    uint deviceHandle = 0;
    uint asioInstance = 0;
    {
        // Copied under the lock and used after it, so the setters never wait for a driver call.
        QMutexLocker locker(&m_settingsMutex);
        deviceHandle = m_deviceHandle;
        asioInstance = m_asioInstance;
    }
    TUsbAudioASIOInstanceInfo info {};
    if (GLOB_TUsbAudioApiDll.TUSBAUDIO_GetASIOInstanceInfo(asioInstance, &info) == TUSBAUDIO_STATUS_SUCCESS) {
        emit statusAsioSampleAndBufferSizeChanged(info);
        return;
    }
    // Without ASIO the rate is the card's own, which follows what plays on it.
    uint32_t rate = 0;
    const TUsbAudioStatus status = GLOB_TUsbAudioApiDll.TUSBAUDIO_GetCurrentSampleRate(deviceHandle, &rate);
    // Any other status emits nothing, so listeners keep the last rate they were given.
    if (status == TUSBAUDIO_STATUS_SUCCESS)
        emit statusSampleRateChecked(rate);
    else if (status == TUSBAUDIO_STATUS_NO_DEVICE)
        emit statusSampleRateChecked(0);
}

bool DeviceChecker::pollDevice(int family, int productId, Values &v)
{
    // Taken before the map lookup: whoever removes a device nulls its entry under this mutex, so a
    // pointer found here stays valid until the poll returns.
    QMutexLocker poll(&pollMutex());
    QString deviceId;
    {
        QMutexLocker locker(&m_settingsMutex);
        deviceId = m_deviceId;
    }
    // value() gives null for an id that is not in the map, and adds no entry.
    m_dacAmp = GLOB_map_ruz_libusb.value(deviceId);
    m_dspDongle = GLOB_map_zove_hid.value(deviceId);

    const bool dacAmp = family == DeviceFamily::DacAmp;
    const bool dspDongle = family == DeviceFamily::DspDongle && isPolledDspDongle(productId);
    if (dacAmp && m_dacAmp)
        v.retSampling = m_dacAmp->getSampleRate(v.sampleRate);

    // Volume and both balances at 0xFF lead to another pass, while a volume of 0x20 ends the loop
    // at once. If the fourth pass still brings 0xFF, the poll returns true with those values.
    for (int pass = 0; pass < MAX_PASSES; ++pass) {
        if (dacAmp) {
            if (!m_dacAmp)
                return false;
            m_dacAmp->getFilterLevelLedDepop(v.filter, v.level, v.led, v.depop);
            v.retVolume = m_dacAmp->getVolumeAndBalance(v.volume, v.balanceLeft, v.balanceRight);
        } else if (dspDongle) {
            if (!m_dspDongle)
                return false;
            QThread::msleep(DSP_PAUSE_MS);
            m_dspDongle->getVolumeValue(v.volume);
            QThread::msleep(DSP_PAUSE_MS);
            v.retVolume = m_dspDongle->getGainLevel(v.dspGainLevel);
        } else {
            return false;
        }
        if (v.retVolume != 0)
            return false;
        // A DAC/amplifier that is still starting answers 0xFF for all three; it is asked again.
        if (dspDongle || v.volume != UNREAD || v.balanceLeft != UNREAD || v.balanceRight != UNREAD)
            break;
    }
    return true;
}
