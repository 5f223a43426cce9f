#pragma once

#include "TUsbAudioBackend.h"
#include "UsbAudioCards.h"

#include <QMap>
#include <QVector>
#include <mutex>

// The driver API over what Linux itself knows of the supported sound cards (sysfs and ALSA's procfs), used when
// no simulated card is named. The kernel's USB audio driver serves the card: the rates are those ALSA lists, and
// the rate follows the application that plays (a card that plays nothing has no current rate: its query answers
// TUSBAUDIO_STATUS_NO_DEVICE, as does the rate list of a card that lists no rate). What only the Windows driver
// does (ASIO buffer sizes and safe mode, setting the rate, its firmware download) is refused with
// TUSBAUDIO_STATUS_NOT_AVAILABLE.
// The machine's root folder comes from the environment variable HALVORIS_TUSBAUDIO_ROOT at each enumeration
// ("/" when unset). A handle whose card has left the bus answers TUSBAUDIO_STATUS_DEVICE_REMOVED.
class LinuxTUsbAudio : public TUsbAudioBackend
{
public:
    static const char *const RootVariable;

    static LinuxTUsbAudio &instance();

    TUsbAudioStatus enumerateDevices() override;
    uint32_t deviceCount() override;
    TUsbAudioStatus openDeviceByIndex(uint32_t deviceIndex, TUsbAudioHandle *handle) override;
    TUsbAudioStatus closeDevice(TUsbAudioHandle handle) override;
    TUsbAudioStatus deviceProperties(TUsbAudioHandle handle, TUsbAudioDeviceProperties *properties) override;
    TUsbAudioStatus driverInfo(TUsbAudioDriverInfo *info) override;
    TUsbAudioStatus supportedSampleRates(TUsbAudioHandle handle, uint32_t capacity, uint32_t *rates,
                                         uint32_t *count) override;
    TUsbAudioStatus currentSampleRate(TUsbAudioHandle handle, uint32_t *rate) override;
    TUsbAudioStatus setSampleRate(TUsbAudioHandle handle, uint32_t rate) override;
    TUsbAudioStatus supportedStreamFormats(TUsbAudioHandle handle, uint32_t input, uint32_t capacity,
                                           TUsbAudioStreamFormat *formats, uint32_t *count) override;
    TUsbAudioStatus currentStreamFormat(TUsbAudioHandle handle, uint32_t input, TUsbAudioStreamFormat *format) override;
    TUsbAudioStatus streamFormatSelectionMode(TUsbAudioHandle handle, uint32_t *mode) override;
    uint32_t asioInstanceCount() override;
    TUsbAudioStatus asioInstanceInfo(uint32_t asioInstance, TUsbAudioASIOInstanceInfo *info) override;
    TUsbAudioStatus asioInstanceDetails(uint32_t asioInstance, TUsbAudioASIOInstanceDetails *details) override;
    TUsbAudioStatus asioRelation(TUsbAudioHandle handle, uint32_t *asioInstance) override;
    TUsbAudioStatus setAsioBufferPreferredSize(uint32_t asioInstance, uint32_t referenceSampleRate,
                                               uint32_t preferredSize, uint32_t options) override;
    TUsbAudioStatus clearPreferredAsioDevice(uint32_t asioInstance) override;
    TUsbAudioStatus loadFirmwareImage(const TUsbAudioChar *path) override;
    TUsbAudioStatus unloadFirmwareImage() override;
    TUsbAudioStatus startDfuDownload(uint32_t deviceIndex) override;
    TUsbAudioStatus dfuStatus(uint32_t *state, uint32_t *bytesDone, uint32_t *bytesTotal,
                              uint32_t *completionStatus) override;
    TUsbAudioStatus endDfuProc() override;

private:
    LinuxTUsbAudio();

    // The card behind an open handle; the status says why there is none.
    TUsbAudioStatus cardOf(TUsbAudioHandle handle, const void *out, UsbAudioCard *card) const;
    // One direction of the card's streams, merged over its stream files.
    AlsaStreamDirection direction(const UsbAudioCard &card, int which) const;
    // The card behind a handle and one direction of its streams (0 playback, 1 capture).
    TUsbAudioStatus streamOf(TUsbAudioHandle handle, uint32_t which, const void *out, UsbAudioCard *card,
                             AlsaStreamDirection *stream) const;

    mutable std::mutex m_mutex;
    UsbAudioCards m_machine;
    QVector<UsbAudioCard> m_cards;
    QMap<TUsbAudioHandle, UsbAudioCard> m_open;
    TUsbAudioHandle m_nextHandle = 1;
};
