/*
 * Opens the first sound card through the driver's API and copies what the page needs into members.
 * open() closes the earlier session, enumerates, opens device 0 and then calls readDevice and
 * readAsio in that order, as the second needs the ASIO instance that the first obtains. Apart from
 * the open itself, a failing call is logged and does not stop the sequence, so true means that the
 * device opened, not that each value was read.
 */
#include "SoundCardDriverSession.h"

#include "TUsbAudioApiDll.h"

#include <QDebug>
#include <algorithm>

namespace {

QString text(const TUsbAudioChar *chars)
{
    // Without a length, fromUtf16 reads up to the terminating zero, so the text must have one.
    return QString::fromUtf16(chars);
}

} // namespace

SoundCardDriverSession::SoundCardDriverSession(const TUsbAudioApiDll &api)
    : m_api(api)
{
}

QString SoundCardDriverSession::revisionText(uint32_t revisionId)
{
    // The high byte is printed without padding and the low byte with two digits: 0x0123 gives
    // "v1.23" and 0x1005 gives "v10.05". Bits above the lowest 16 are dropped.
    return QString::asprintf("v%X.%02X", (revisionId >> 8) & 0xFF, revisionId & 0xFF);
}

// Runs at the start of each open() too, so in a new session both calls get the initial zeros. The
// statuses are just logged.
void SoundCardDriverSession::close()
{
    qDebug() << "TUSBAUDIO_CloseDevice" << Qt::hex << m_api.TUSBAUDIO_CloseDevice(m_handle);
    qDebug() << "TUSBAUDIO_ClearPreferredASIODevice" << Qt::hex
             << m_api.TUSBAUDIO_ClearPreferredASIODevice(m_asioInstance);
}

bool SoundCardDriverSession::open()
{
    close();
    qDebug() << "TUSBAUDIO_GetApiVersion" << Qt::hex << m_api.TUSBAUDIO_GetApiVersion();
    // The open below goes by index, so the driver's device list is built first.
    qDebug() << "TUSBAUDIO_EnumerateDevices" << Qt::hex << m_api.TUSBAUDIO_EnumerateDevices();
    qDebug() << "TUSBAUDIO_GetDeviceCount" << m_api.TUSBAUDIO_GetDeviceCount();
    const TUsbAudioStatus status = m_api.TUSBAUDIO_OpenDeviceByIndex(0, &m_handle);
    qDebug() << "TUSBAUDIO_OpenDeviceByIndex" << Qt::hex << status << m_handle;
    // Leaving here keeps the rates, sizes and revision that an earlier open read.
    if (status != TUSBAUDIO_STATUS_SUCCESS)
        return false;
    // Both lists are filled by appending; without clearing, a second open would list the values
    // twice.
    m_sampleRates.clear();
    m_bufferSizes.clear();
    readDevice();
    readAsio();
    logStreamFormats();
    return true;
}

void SoundCardDriverSession::readDevice()
{
    TUsbAudioDriverInfo driver {};
    const TUsbAudioStatus driverStatus = m_api.TUSBAUDIO_GetDriverInfo(&driver);
    qDebug() << "TUSBAUDIO_GetDriverInfo" << Qt::hex << driverStatus << Qt::dec << driver.apiVersionMajor
             << driver.apiVersionMinor << driver.driverVersionMajor << driver.driverVersionMinor
             << driver.driverVersionSub << driver.flags;

    // Zeroed first, so a call that fails without writing leaves empty strings and the revision
    // "v0.00".
    TUsbAudioDeviceProperties properties {};
    const TUsbAudioStatus propertiesStatus = m_api.TUSBAUDIO_GetDeviceProperties(m_handle, &properties);
    qDebug() << "TUSBAUDIO_GetDeviceProperties" << Qt::hex << propertiesStatus << properties.usbVendorId
             << properties.usbProductId << properties.usbRevisionId << text(properties.serialNumberString)
             << text(properties.manufacturerString) << text(properties.productString);
    m_revision = revisionText(properties.usbRevisionId);

    uint32_t rates[32] = {};
    uint32_t count = 0;
    const TUsbAudioStatus ratesStatus = m_api.TUSBAUDIO_GetSupportedSampleRates(m_handle, 32, rates, &count);
    qDebug() << "TUSBAUDIO_GetSupportedSampleRates" << Qt::hex << ratesStatus << Qt::dec << count;
    // The array has room for 32 rates, so a larger count must not carry the loop past its end.
    for (uint32_t i = 0; i < qMin<uint32_t>(count, 32); ++i)
        m_sampleRates.append(rates[i]);
    // sampleRates() promises ascending order, whatever order the driver uses.
    std::sort(m_sampleRates.begin(), m_sampleRates.end());

    uint32_t current = 0;
    const TUsbAudioStatus currentStatus = m_api.TUSBAUDIO_GetCurrentSampleRate(m_handle, &current);
    qDebug() << "TUSBAUDIO_GetCurrentSampleRate" << Qt::hex << currentStatus << Qt::dec << current;
    m_currentSampleRate = current;

    const TUsbAudioStatus relation = m_api.TUSBAUDIO_GetASIORelation(m_handle, &m_asioInstance);
    qDebug() << "TUSBAUDIO_GetASIORelation" << Qt::hex << relation << Qt::dec << m_asioInstance;
    // The status decides, not the number: instance 0 may be a real one, so it cannot stand for
    // "none".
    m_asioAvailable = relation == TUSBAUDIO_STATUS_SUCCESS;
}

void SoundCardDriverSession::readAsio()
{
    const uint32_t instances = m_api.TUSBAUDIO_GetASIOInstanceCount();
    qDebug() << "TUSBAUDIO_GetASIOInstanceCount" << instances;
    // This loop serves the log alone; the values kept come from the instance related to the card.
    for (uint32_t i = 0; i < instances; ++i) {
        TUsbAudioASIOInstanceDetails details {};
        const TUsbAudioStatus status = m_api.TUSBAUDIO_GetASIOInstanceDetails(i, &details);
        qDebug() << "TUSBAUDIO_GetASIOInstanceDetails" << i << Qt::hex << status << Qt::dec << details.instanceNumber
                 << text(details.driverNameString);
    }
    TUsbAudioASIOInstanceInfo info {};
    const TUsbAudioStatus status = m_api.TUSBAUDIO_GetASIOInstanceInfo(m_asioInstance, &info);
    qDebug() << "TUSBAUDIO_GetASIOInstanceInfo" << Qt::hex << status << Qt::dec << info.currentSampleRate
             << info.referenceSampleRate << info.activeAsioClients << info.flags << info.options << info.inputLatency
             << info.outputLatency << info.preferredSize << info.supportedSizesCount;
    // The record holds at most this many sizes, whatever the count says.
    const uint32_t sizes = qMin<uint32_t>(info.supportedSizesCount, TUSBAUDIO_MAX_ASIO_BUFFER_SIZES);
    for (uint32_t i = 0; i < sizes; ++i)
        m_bufferSizes.append(info.supportedSizes[i]);
    // Sorting loses the driver's order, so the preferred size is kept by value and not as a
    // position in the list.
    std::sort(m_bufferSizes.begin(), m_bufferSizes.end());
    m_preferredBufferSize = info.preferredSize;
}

// Writes both directions to the log, with 0 and then 1 as the input flag, and stores nothing. Up
// to 16 formats are requested, but just their count is printed.
void SoundCardDriverSession::logStreamFormats() const
{
    for (uint32_t input = 0; input < 2; ++input) {
        TUsbAudioStreamFormat formats[16] = {};
        uint32_t count = 0;
        const TUsbAudioStatus status = m_api.TUSBAUDIO_GetSupportedStreamFormats(m_handle, input, 16, formats, &count);
        qDebug() << "TUSBAUDIO_GetSupportedStreamFormats" << input << Qt::hex << status << Qt::dec << count;
        TUsbAudioStreamFormat current {};
        qDebug() << "TUSBAUDIO_GetCurrentStreamFormat" << input << Qt::hex
                 << m_api.TUSBAUDIO_GetCurrentStreamFormat(m_handle, input, &current) << Qt::dec
                 << current.bitsPerSample << current.numberOfChannels;
    }
    uint32_t mode = 0;
    qDebug() << "TUSBAUDIO_GetStreamFormatSelectionMode" << Qt::hex
             << m_api.TUSBAUDIO_GetStreamFormatSelectionMode(m_handle, &mode) << Qt::dec << mode;
}
