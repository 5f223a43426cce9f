/*
 * Answers the driver calls from the kernel's own texts. Enumeration stores a list of cards,
 * opening copies one of them under a new handle, and each query turns the handle back into a card,
 * checks that it is still plugged in and reads its data afresh. Methods that touch this shared
 * state hold the mutex throughout; the private helpers expect it to be held already, as it is not
 * recursive and locking it again would deadlock. The refusing methods touch no state and take no
 * lock.
 */
#include "LinuxTUsbAudio.h"

#include "TUsbAudioRecords.h"

#include <QRegularExpression>
#include <QtGlobal>
#include <algorithm>

namespace {

// A variable that is set but empty counts as unset.
QString machineRoot()
{
    const QString root = qEnvironmentVariable(LinuxTUsbAudio::RootVariable);
    return root.isEmpty() ? QStringLiteral("/") : root;
}

// Fills the caller's array as far as it goes. Five values with a capacity of 3 write three, set
// the count to 3 and return BUFFER_TOO_SMALL; with a capacity of 0 the count is 0, not the size
// needed. The count pointer must not be null: callers have it checked by streamOf() first.
template<typename T> TUsbAudioStatus copyOut(const QVector<T> &values, uint32_t capacity, T *out, uint32_t *count)
{
    if (!out && capacity > 0)
        return TUSBAUDIO_STATUS_INVALID_PARAMETER;
    const uint32_t available = uint32_t(values.size());
    *count = std::min(available, capacity);
    // A null array gets here only with a capacity of 0, when nothing is copied.
    std::copy_n(values.constData(), *count, out);
    return available > capacity ? TUSBAUDIO_STATUS_BUFFER_TOO_SMALL : TUSBAUDIO_STATUS_SUCCESS;
}

// Builds the record for one altsetting. Index 0 with "S24_3LE" and 2 channels gives id 1 and the
// name "S24_3LE, 2 channels".
TUsbAudioStreamFormat streamFormat(int index, const AlsaAltSetting &alt)
{
    TUsbAudioStreamFormat format {};
    format.formatId = uint32_t(index + 1);
    format.bitsPerSample = alt.bits;
    format.numberOfChannels = alt.channels;
    copyText(QStringLiteral("%1, %2 channels").arg(alt.formats).arg(alt.channels), format.formatNameString);
    return format;
}

} // namespace

const char *const LinuxTUsbAudio::RootVariable = "HALVORIS_TUSBAUDIO_ROOT";

LinuxTUsbAudio &LinuxTUsbAudio::instance()
{
    // Built on the first call, which C++ makes safe even when several threads arrive at once.
    static LinuxTUsbAudio backend;
    return backend;
}

// Only the root is known from here on: driverInfo() already works, but there are no cards until
// enumerateDevices() runs.
LinuxTUsbAudio::LinuxTUsbAudio()
    : m_machine(machineRoot())
{
}

TUsbAudioStatus LinuxTUsbAudio::enumerateDevices()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Replaced before the cards are listed, so that a changed root takes effect now. m_open is
    // left alone: handles opened earlier outlive a new enumeration.
    m_machine = UsbAudioCards(machineRoot());
    m_cards = m_machine.supportedCards();
    // Finding no card is a success too; deviceCount() then says 0.
    return TUSBAUDIO_STATUS_SUCCESS;
}

uint32_t LinuxTUsbAudio::deviceCount()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Counts the cards of the last enumeration, including any unplugged since; opening such a card
    // fails.
    return uint32_t(m_cards.size());
}

TUsbAudioStatus LinuxTUsbAudio::openDeviceByIndex(uint32_t deviceIndex, TUsbAudioHandle *handle)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!handle)
        return TUSBAUDIO_STATUS_INVALID_PARAMETER;
    // The range check must come first, as at() needs a valid index. The second check catches a
    // card that left after the enumeration.
    if (deviceIndex >= uint32_t(m_cards.size()) || !m_machine.isPresent(m_cards.at(int(deviceIndex))))
        return TUSBAUDIO_STATUS_NO_DEVICE;
    *handle = m_nextHandle++;
    // Stores a copy, so the handle does not depend on m_cards. Opening a card twice gives two
    // handles that are closed separately.
    m_open.insert(*handle, m_cards.at(int(deviceIndex)));
    return TUSBAUDIO_STATUS_SUCCESS;
}

TUsbAudioStatus LinuxTUsbAudio::closeDevice(TUsbAudioHandle handle)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Presence is not checked, so the handle of an unplugged card can still be closed. Closing it
    // a second time gives INVALID_HANDLE.
    return m_open.remove(handle) > 0 ? TUSBAUDIO_STATUS_SUCCESS : TUSBAUDIO_STATUS_INVALID_HANDLE;
}

// Tests in a fixed order: null output, unknown handle, card gone. The output is only compared with
// null, hence the untyped pointer, and the card is written only on success.
TUsbAudioStatus LinuxTUsbAudio::cardOf(TUsbAudioHandle handle, const void *out, UsbAudioCard *card) const
{
    if (!out)
        return TUSBAUDIO_STATUS_INVALID_PARAMETER;
    const auto open = m_open.constFind(handle);
    if (open == m_open.constEnd())
        return TUSBAUDIO_STATUS_INVALID_HANDLE;
    // Compares the ids and the bus position with those stored at enumeration. A card plugged in
    // again under a new device number therefore counts as removed until it is enumerated and
    // opened anew.
    if (!m_machine.isPresent(*open))
        return TUSBAUDIO_STATUS_DEVICE_REMOVED;
    *card = *open;
    return TUSBAUDIO_STATUS_SUCCESS;
}

// Reads the stream files again on each call. A card without an ALSA entry gives an empty result,
// not an error.
AlsaStreamDirection LinuxTUsbAudio::direction(const UsbAudioCard &card, int which) const
{
    AlsaStreamDirection merged;
    for (const AlsaUsbStream &stream : m_machine.streams(card)) {
        const AlsaStreamDirection &part = stream.directions[which];
        if (!part.present)
            continue;
        merged.present = true;
        // The first running stream wins, and its values are taken as a set: mixing two streams
        // would pair one's altsetting with the other's frequency.
        if (part.running && !merged.running) {
            merged.running = true;
            merged.runningInterface = part.runningInterface;
            merged.runningAltSetting = part.runningAltSetting;
            merged.momentaryHz = part.momentaryHz;
        }
        // Stopped streams add their altsettings too. The file order is kept, because format ids
        // are positions in this list.
        merged.altSettings += part.altSettings;
    }
    return merged;
}

TUsbAudioStatus LinuxTUsbAudio::streamOf(TUsbAudioHandle handle, uint32_t which, const void *out, UsbAudioCard *card,
                                         AlsaStreamDirection *stream) const
{
    // Success is 0, so any nonzero status is a failure to pass on.
    if (const TUsbAudioStatus status = cardOf(handle, out, card))
        return status;
    // Guards the two-element array that direction() indexes; being unsigned, the value needs no
    // lower bound.
    if (which > AlsaUsbStream::Capture)
        return TUSBAUDIO_STATUS_INVALID_PARAMETER;
    *stream = direction(*card, int(which));
    return TUSBAUDIO_STATUS_SUCCESS;
}

TUsbAudioStatus LinuxTUsbAudio::deviceProperties(TUsbAudioHandle handle, TUsbAudioDeviceProperties *properties)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    UsbAudioCard card;
    if (const TUsbAudioStatus status = cardOf(handle, properties, &card))
        return status;
    properties->usbVendorId = card.vendorId;
    properties->usbProductId = card.productId;
    // The attribute is hexadecimal text: "0120" becomes 0x0120, which keeps the digits readable.
    // An unreadable one gives 0.
    properties->usbRevisionId = m_machine.attribute(card, "bcdDevice").toUInt(nullptr, 16);
    // A card that lacks one of these strings gets an empty text, and the call still succeeds.
    copyText(m_machine.attribute(card, "serial"), properties->serialNumberString);
    copyText(m_machine.attribute(card, "manufacturer"), properties->manufacturerString);
    copyText(m_machine.attribute(card, "product"), properties->productString);
    return TUSBAUDIO_STATUS_SUCCESS;
}

TUsbAudioStatus LinuxTUsbAudio::driverInfo(TUsbAudioDriverInfo *info)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!info)
        return TUSBAUDIO_STATUS_INVALID_PARAMETER;
    *info = TUsbAudioDriverInfo();
    info->apiVersionMajor = TUsbAudioStandInApiMajor;
    info->apiVersionMinor = TUsbAudioStandInApiMinor;
    // The driver is the kernel's: its version is the kernel's release, as in "6.1.0-18-amd64".
    static const QRegularExpression release(QStringLiteral("^(\\d+)\\.(\\d+)(?:\\.(\\d+))?"));
    // A release that does not match leaves the driver version at 0.0.0, still with success.
    const QRegularExpressionMatch match = release.match(m_machine.kernelRelease());
    if (match.hasMatch()) {
        info->driverVersionMajor = match.captured(1).toUInt();
        info->driverVersionMinor = match.captured(2).toUInt();
        // The third part is optional: "6.12-rc1" gives 6, 12 and 0, as an empty capture converts
        // to 0.
        info->driverVersionSub = match.captured(3).toUInt();
    }
    return TUSBAUDIO_STATUS_SUCCESS;
}

TUsbAudioStatus LinuxTUsbAudio::supportedSampleRates(TUsbAudioHandle handle, uint32_t capacity, uint32_t *rates,
                                                     uint32_t *count)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    UsbAudioCard card;
    AlsaStreamDirection playback;
    // The count is the pointer checked here; copyOut() checks the array, which may be null when
    // the capacity is 0.
    if (const TUsbAudioStatus status = streamOf(handle, AlsaUsbStream::Playback, count, &card, &playback))
        return status;
    const QVector<uint> listed = playback.rates();
    if (listed.isEmpty()) {
        // No readable rate is no rate, as for the current one: an empty list is no answer to show.
        qInfo("TUSBAUDIO stand-in: no playback rate listed for %s", qPrintable(card.sysfsPath));
        *count = 0;
        return TUSBAUDIO_STATUS_NO_DEVICE;
    }
    return copyOut(listed, capacity, rates, count);
}

TUsbAudioStatus LinuxTUsbAudio::currentSampleRate(TUsbAudioHandle handle, uint32_t *rate)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    UsbAudioCard card;
    AlsaStreamDirection playback;
    if (const TUsbAudioStatus status = streamOf(handle, AlsaUsbStream::Playback, rate, &card, &playback))
        return status;
    // With 44100 and 48000 listed, a momentary 44098 Hz gives 44100: it is 2 Hz off, and 441 are
    // allowed.
    const uint running = playback.runningRate();
    if (!running) {
        // The rate is the playing application's: a card that plays nothing has none, and none is made up.
        qInfo("TUSBAUDIO stand-in: no current rate on %s (%s, momentary %u Hz, %d rates listed)",
              qPrintable(card.sysfsPath), playback.running ? "running" : "stopped", playback.momentaryHz,
              int(playback.rates().size()));
        return TUSBAUDIO_STATUS_NO_DEVICE;
    }
    qInfo("TUSBAUDIO stand-in: %s plays at %u Hz (momentary %u Hz)", qPrintable(card.sysfsPath), running,
          playback.momentaryHz);
    *rate = running;
    return TUSBAUDIO_STATUS_SUCCESS;
}

TUsbAudioStatus LinuxTUsbAudio::setSampleRate(TUsbAudioHandle, uint32_t)
{
    // The audio server opens the card at the rate of what it plays.
    return TUSBAUDIO_STATUS_NOT_AVAILABLE;
}

TUsbAudioStatus LinuxTUsbAudio::supportedStreamFormats(TUsbAudioHandle handle, uint32_t input, uint32_t capacity,
                                                       TUsbAudioStreamFormat *formats, uint32_t *count)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    UsbAudioCard card;
    AlsaStreamDirection stream;
    // The input flag serves directly as the direction index, since both use 0 for playback and 1
    // for capture.
    if (const TUsbAudioStatus status = streamOf(handle, input, count, &card, &stream))
        return status;
    QVector<TUsbAudioStreamFormat> listed;
    // One entry per altsetting, so equal formats can appear twice. Unlike the rates, an empty list
    // is a success with a count of 0.
    for (int i = 0; i < stream.altSettings.size(); ++i)
        listed << streamFormat(i, stream.altSettings.at(i));
    return copyOut(listed, capacity, formats, count);
}

TUsbAudioStatus LinuxTUsbAudio::currentStreamFormat(TUsbAudioHandle handle, uint32_t input,
                                                    TUsbAudioStreamFormat *format)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    UsbAudioCard card;
    AlsaStreamDirection stream;
    if (const TUsbAudioStatus status = streamOf(handle, input, format, &card, &stream))
        return status;
    // Points into the local stream's list, which must stay unchanged until the index is computed
    // from it below. The third entry gives index 2 and id 3, the same id that
    // supportedStreamFormats() reports.
    const AlsaAltSetting *running = stream.runningAltSettingEntry();
    // A stopped stream has no format of its own.
    if (!running)
        return TUSBAUDIO_STATUS_NO_DEVICE;
    *format = streamFormat(int(running - stream.altSettings.constData()), *running);
    return TUSBAUDIO_STATUS_SUCCESS;
}

// The application that opens a stream chooses its format.
TUsbAudioStatus LinuxTUsbAudio::streamFormatSelectionMode(TUsbAudioHandle, uint32_t *)
{
    // The handle is not looked up and the mode is not written, so even an unknown handle gets this
    // answer.
    return TUSBAUDIO_STATUS_NOT_AVAILABLE;
}

// ASIO is a Windows interface: no instance, and nothing of one to read or set.
uint32_t LinuxTUsbAudio::asioInstanceCount()
{
    // A caller that loops over the instances thus makes no further ASIO calls.
    return 0;
}

TUsbAudioStatus LinuxTUsbAudio::asioInstanceInfo(uint32_t, TUsbAudioASIOInstanceInfo *)
{
    return TUSBAUDIO_STATUS_NOT_AVAILABLE;
}

TUsbAudioStatus LinuxTUsbAudio::asioInstanceDetails(uint32_t, TUsbAudioASIOInstanceDetails *)
{
    return TUSBAUDIO_STATUS_NOT_AVAILABLE;
}

TUsbAudioStatus LinuxTUsbAudio::asioRelation(TUsbAudioHandle, uint32_t *)
{
    return TUSBAUDIO_STATUS_NOT_AVAILABLE;
}

TUsbAudioStatus LinuxTUsbAudio::setAsioBufferPreferredSize(uint32_t, uint32_t, uint32_t, uint32_t)
{
    return TUSBAUDIO_STATUS_NOT_AVAILABLE;
}

TUsbAudioStatus LinuxTUsbAudio::clearPreferredAsioDevice(uint32_t)
{
    return TUSBAUDIO_STATUS_NOT_AVAILABLE;
}

// The firmware download is the Windows driver's own service: refused before anything is loaded or sent.
TUsbAudioStatus LinuxTUsbAudio::loadFirmwareImage(const TUsbAudioChar *)
{
    return TUSBAUDIO_STATUS_NOT_AVAILABLE;
}

TUsbAudioStatus LinuxTUsbAudio::unloadFirmwareImage()
{
    return TUSBAUDIO_STATUS_NOT_AVAILABLE;
}

TUsbAudioStatus LinuxTUsbAudio::startDfuDownload(uint32_t)
{
    return TUSBAUDIO_STATUS_NOT_AVAILABLE;
}

TUsbAudioStatus LinuxTUsbAudio::dfuStatus(uint32_t *, uint32_t *, uint32_t *, uint32_t *)
{
    // Nothing is written, so a completion status preset by the caller keeps its preset value.
    return TUSBAUDIO_STATUS_NOT_AVAILABLE;
}

TUsbAudioStatus LinuxTUsbAudio::endDfuProc()
{
    // No download can have been started here, so there is none to end.
    return TUSBAUDIO_STATUS_NOT_AVAILABLE;
}
