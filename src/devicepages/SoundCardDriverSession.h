#pragma once

#include "TUsbAudioApi.h"

#include <QList>
#include <QString>

class TUsbAudioApiDll;

// The sound card's session with the USB audio driver: the device handle and ASIO instance, and
// what the card's sound-card page shows of the driver (rates, buffer sizes, revision).
class SoundCardDriverSession
{
public:
    explicit SoundCardDriverSession(const TUsbAudioApiDll &api);

    // Closes the handle of an earlier open and clears the preferred ASIO device.
    void close();
    // Enumerates and opens the first device, then reads its rates, ASIO instance and buffer sizes;
    // false when the open failed (nothing else is read).
    bool open();

    // "v%X.%02X" of a USB revision id.
    static QString revisionText(uint32_t revisionId);

    TUsbAudioHandle handle() const { return m_handle; }
    uint32_t asioInstance() const { return m_asioInstance; }
    // Whether the driver relates an ASIO instance to the card; without one (as on Linux, where ASIO does not
    // exist) the rate and buffer choices, which set the instance, have nothing to go to.
    bool asioAvailable() const { return m_asioAvailable; }
    const QList<uint> &sampleRates() const { return m_sampleRates; } // ascending
    uint currentSampleRate() const { return m_currentSampleRate; }
    const QList<uint> &bufferSizes() const { return m_bufferSizes; } // ascending
    uint preferredBufferSize() const { return m_preferredBufferSize; }
    QString revision() const { return m_revision; }

private:
    void readDevice();
    void readAsio();
    void logStreamFormats() const;

    const TUsbAudioApiDll &m_api;
    TUsbAudioHandle m_handle = 0;
    uint32_t m_asioInstance = 0;
    bool m_asioAvailable = false;
    QList<uint> m_sampleRates;
    uint m_currentSampleRate = 0;
    QList<uint> m_bufferSizes;
    uint m_preferredBufferSize = 0;
    QString m_revision;
};
