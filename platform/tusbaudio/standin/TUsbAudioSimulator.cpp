// Debian's SimpleIni.h keeps its template bodies behind SI_IMPLEMENTATION.
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include "TUsbAudioSimulator.h"

#include "TUsbAudioRecords.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QtGlobal>
#include <algorithm>
#include <climits>

namespace {

// A missing key and an empty value both come back as empty text, so callers cannot tell them
// apart.
QString readText(const CSimpleIniA &ini, const char *section, const char *key)
{
    return QString::fromUtf8(ini.GetValue(section, key, "")).trimmed();
}

// Leaves *value untouched when the key is missing or is not a number that fits 32 bits, so a
// caller can set its default beforehand.
bool tryReadNumber(const CSimpleIniA &ini, const char *section, const char *key, uint32_t *value)
{
    bool ok = false;
    // Base 0 lets the prefix decide: "0x152A" is hexadecimal, "4096" decimal, and a leading zero
    // means octal, so "010" reads as 8.
    const uint32_t number = readText(ini, section, key).toUInt(&ok, 0);
    if (ok)
        *value = number;
    return ok;
}

uint32_t readNumber(const CSimpleIniA &ini, const char *section, const char *key, uint32_t fallback)
{
    // `fallback` is a copy of the caller's value that a readable number overwrites; the result
    // flag is therefore not needed.
    tryReadNumber(ini, section, key, &fallback);
    return fallback;
}

// A comma-separated list, as in "96000, 44100, 48000".
QStringList readList(const CSimpleIniA &ini, const char *section, const char *key)
{
    QStringList items;
    for (const QString &item : readText(ini, section, key).split(QLatin1Char(','))) {
        // Splitting an empty text still yields one empty item. Dropping it makes a missing key an
        // empty list, and stray commas do no harm.
        if (!item.trimmed().isEmpty())
            items << item.trimmed();
    }
    return items;
}

QVector<uint32_t> readNumbers(const CSimpleIniA &ini, const char *section, const char *key, int limit)
{
    QVector<uint32_t> numbers;
    for (const QString &item : readList(ini, section, key)) {
        bool ok = false;
        const uint32_t value = item.toUInt(&ok, 0);
        // Zeros and unreadable items are skipped and do not count towards the limit: "96000, x, 0,
        // 48000" gives 96000 and 48000.
        if (ok && value != 0 && numbers.size() < limit)
            numbers << value;
    }
    return numbers;
}

void fillFormat(uint32_t index, uint32_t bits, uint32_t channels, TUsbAudioStreamFormat *format)
{
    // Ids count from 1 in list order, so currentStreamFormat, which passes index 0, reports the
    // same id as the first entry of supportedStreamFormats.
    format->formatId = index + 1;
    format->bitsPerSample = bits;
    format->numberOfChannels = channels;
    copyText(QStringLiteral("PCM %1 bit, %2 channels").arg(bits).arg(channels), format->formatNameString);
}

} // namespace

// Holds the path of the card's ini file, not its content. The exports look at whether it is set;
// enumerateDevices reads the path.
const char *const TUsbAudioSimulator::ConfigVariable = "HALVORIS_TUSBAUDIO_SIM";

TUsbAudioSimulator &TUsbAudioSimulator::instance()
{
    // Built at the first call, which C++ makes thread-safe. Being one object for the process, it
    // keeps its card, handles and download across all exported calls.
    static TUsbAudioSimulator simulator;
    return simulator;
}

TUsbAudioSimulator::Card TUsbAudioSimulator::readCard(const QByteArray &content)
{
    CSimpleIniA ini(true);
    // A parse failure is not fatal: the reads below then fall back to their defaults, so the
    // machine still shows a card.
    if (ini.LoadData(content.constData(), size_t(content.size())) < 0)
        qWarning("TUSBAUDIO stand-in: the simulated card's description cannot be parsed; using defaults");
    Card card;
    card.vendorId = readNumber(ini, "Device", "VendorId", 0x152A);
    card.productId = readNumber(ini, "Device", "ProductId", 0x0001);
    card.revisionId = readNumber(ini, "Device", "RevisionId", 0x0100);
    card.manufacturer = readText(ini, "Device", "Manufacturer");
    card.product = readText(ini, "Device", "Product");
    card.serialNumber = readText(ini, "Device", "SerialNumber");

    const QStringList version = readText(ini, "Driver", "Version").split(QLatin1Char('.'));
    // Stops at the first empty part, so a missing version keeps the built-in one and "2.5"
    // replaces the first two numbers but not the third. A part that is not a decimal number
    // becomes 0.
    for (int i = 0; i < 3 && i < version.size() && !version[i].isEmpty(); ++i)
        card.driverVersion[i] = version[i].toUInt();

    card.sampleRates = readNumbers(ini, "SampleRates", "Supported", INT_MAX);
    // Without a "Current" key the first listed rate is used: "96000, 44100, 48000" starts at
    // 96000. A given value is not checked against the list.
    card.currentRate
        = readNumber(ini, "SampleRates", "Current", card.sampleRates.isEmpty() ? 0 : card.sampleRates.first());

    // The order fixes the meaning of the index everywhere in this class: formats[0] is output and
    // formats[1] is input, matching the API's `input` argument.
    const char *const formatKeys[2] = { "Output", "Input" };
    for (int input = 0; input < 2; ++input) {
        // Each entry is "<bits>x<channels>", as in "24x8".
        for (const QString &item : readList(ini, "StreamFormats", formatKeys[input])) {
            // "24x8" becomes 24 bits and 8 channels; entries such as "24", "24x0" or "ax8" are
            // dropped without a message.
            const QStringList parts = item.split(QLatin1Char('x'));
            if (parts.size() == 2 && parts[0].toUInt() > 0 && parts[1].toUInt() > 0)
                card.formats[input].append({ parts[0].toUInt(), parts[1].toUInt() });
        }
    }
    card.selectionMode = readNumber(ini, "StreamFormats", "SelectionMode", 0);

    const QString driverName = readText(ini, "ASIO", "DriverName");
    if (!driverName.isEmpty())
        card.asioDriverName = driverName;
    // The cap matters: asioInstanceInfo copies this whole list into the record's supportedSizes
    // array and has no bound of its own.
    card.bufferSizes = readNumbers(ini, "ASIO", "BufferSizes", TUSBAUDIO_MAX_ASIO_BUFFER_SIZES);
    card.preferredSize
        = readNumber(ini, "ASIO", "PreferredSize", card.bufferSizes.isEmpty() ? 0 : card.bufferSizes.first());
    card.options = readNumber(ini, "ASIO", "Options", 0);
    card.inputLatency = readNumber(ini, "ASIO", "InputLatency", 0);
    card.outputLatency = readNumber(ini, "ASIO", "OutputLatency", 0);

    // At least one byte per poll, because with 0 the download would stay at the same byte and
    // never finish.
    card.dfuBytesPerPoll = std::max<uint32_t>(1, readNumber(ini, "Dfu", "BytesPerPoll", 4096));
    // Read apart from the other numbers because 0 is a meaningful value, a failure before the
    // first byte, and so cannot stand for "not given". Without the key the card keeps its own
    // default; advanceDfu takes a negative value as no failure.
    uint32_t failAt = 0;
    if (tryReadNumber(ini, "Dfu", "FailAtByte", &failAt))
        card.dfuFailAtByte = failAt;
    card.dfuFailStatus = readNumber(ini, "Dfu", "FailStatus", card.dfuFailStatus);
    card.dfuCompletionUnfilled = readNumber(ini, "Dfu", "CompletionUnfilled", 0) != 0;
    return card;
}

// Expects the caller to hold m_mutex. Clearing the handles is what makes later calls with them
// fail. The loaded firmware image and the handle counter are kept, since neither belongs to the
// card.
void TUsbAudioSimulator::removeCard()
{
    m_present = false;
    m_card = Card();
    m_openHandles.clear();
    m_configPath.clear();
    m_configContent.clear();
    // A running download fails with the card, but m_dfuActive stays set: the caller can still poll
    // the reason and has to call endDfuProc. A download that had already ended keeps its result.
    if (dfuRunning()) {
        m_dfuState = TUSBAUDIO_DFU_FAILED;
        m_dfuCompletion = TUSBAUDIO_STATUS_DEVICE_REMOVED;
    }
}

// Reads the description again and brings the card in line with it. No path and an unreadable file
// both mean "no card" and still return success, so callers must look at deviceCount to see whether
// there is one.
TUsbAudioStatus TUsbAudioSimulator::enumerateDevices()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const QString path = qEnvironmentVariable(ConfigVariable);
    if (path.isEmpty()) {
        removeCard();
        return TUSBAUDIO_STATUS_SUCCESS;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("TUSBAUDIO stand-in: cannot read the simulated card %s: %s", qPrintable(path),
                 qPrintable(file.errorString()));
        removeCard();
        return TUSBAUDIO_STATUS_SUCCESS;
    }
    const QByteArray content = file.readAll();
    // An unchanged description must leave the card alone: reading it again would close the open
    // handles, fail a running download and undo the rate, buffer size and options set since, which
    // live in memory and are not written back to the file.
    if (m_present && path == m_configPath && content == m_configContent)
        return TUSBAUDIO_STATUS_SUCCESS;

    // A changed description is a different card: earlier handles no longer reach it.
    removeCard();
    m_card = readCard(content);
    // The preferred buffer size initially refers to the rate the card starts with.
    m_referenceRate = m_card.currentRate;
    m_configPath = path;
    m_configContent = content;
    m_present = true;
    return TUSBAUDIO_STATUS_SUCCESS;
}

uint32_t TUsbAudioSimulator::deviceCount()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_present ? 1 : 0;
}

TUsbAudioStatus TUsbAudioSimulator::openDeviceByIndex(uint32_t deviceIndex, TUsbAudioHandle *handle)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!handle)
        return TUSBAUDIO_STATUS_INVALID_PARAMETER;
    if (!m_present || deviceIndex != 0)
        return TUSBAUDIO_STATUS_NO_DEVICE;
    *handle = m_nextHandle++;
    // The same card can be opened several times, each time with a handle of its own. The counter
    // is not reset when the card goes, so a stale handle does not match one given out for the next
    // card.
    m_openHandles << *handle;
    return TUSBAUDIO_STATUS_SUCCESS;
}

TUsbAudioStatus TUsbAudioSimulator::closeDevice(TUsbAudioHandle handle)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Closing a handle twice, or after its card was removed, gives INVALID_HANDLE.
    return m_openHandles.removeOne(handle) ? TUSBAUDIO_STATUS_SUCCESS : TUSBAUDIO_STATUS_INVALID_HANDLE;
}

// Takes no lock, like the other private helpers: the public methods already hold m_mutex, and a
// std::mutex must not be locked twice by one thread.
bool TUsbAudioSimulator::isOpen(TUsbAudioHandle handle) const
{
    return m_openHandles.contains(handle);
}

// The card has one ASIO instance, number 0, which exists exactly as long as the card does.
bool TUsbAudioSimulator::isAsioInstance(uint32_t asioInstance) const
{
    return m_present && asioInstance == 0;
}

TUsbAudioStatus TUsbAudioSimulator::checkHandle(TUsbAudioHandle handle, const void *out) const
{
    // The pointer is checked first, so a null pointer together with a bad handle gives
    // INVALID_PARAMETER. An open handle also implies a present card, because removeCard clears the
    // list; callers need no check of m_present.
    if (!out)
        return TUSBAUDIO_STATUS_INVALID_PARAMETER;
    return isOpen(handle) ? TUSBAUDIO_STATUS_SUCCESS : TUSBAUDIO_STATUS_INVALID_HANDLE;
}

TUsbAudioStatus TUsbAudioSimulator::deviceProperties(TUsbAudioHandle handle, TUsbAudioDeviceProperties *properties)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Relies on TUSBAUDIO_STATUS_SUCCESS being 0; any other status ends the call before anything
    // is written.
    if (const TUsbAudioStatus status = checkHandle(handle, properties))
        return status;
    properties->usbVendorId = m_card.vendorId;
    properties->usbProductId = m_card.productId;
    properties->usbRevisionId = m_card.revisionId;
    copyText(m_card.serialNumber, properties->serialNumberString);
    copyText(m_card.manufacturer, properties->manufacturerString);
    copyText(m_card.product, properties->productString);
    return TUSBAUDIO_STATUS_SUCCESS;
}

TUsbAudioStatus TUsbAudioSimulator::driverInfo(TUsbAudioDriverInfo *info)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!info)
        return TUSBAUDIO_STATUS_INVALID_PARAMETER;
    // Without a card the default card's version stands for the installed driver.
    const uint32_t *version = m_card.driverVersion;
    // The same constants as in TUSBAUDIO_GetApiVersion, so both ways of asking for the API version
    // agree.
    info->apiVersionMajor = TUsbAudioStandInApiMajor;
    info->apiVersionMinor = TUsbAudioStandInApiMinor;
    info->driverVersionMajor = version[0];
    info->driverVersionMinor = version[1];
    info->driverVersionSub = version[2];
    info->flags = 0;
    return TUSBAUDIO_STATUS_SUCCESS;
}

TUsbAudioStatus TUsbAudioSimulator::supportedSampleRates(TUsbAudioHandle handle, uint32_t capacity, uint32_t *rates,
                                                         uint32_t *count)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (const TUsbAudioStatus status = checkHandle(handle, count))
        return status;
    // A null array is accepted with capacity 0, where nothing is copied.
    if (!rates && capacity > 0)
        return TUSBAUDIO_STATUS_INVALID_PARAMETER;
    const uint32_t available = uint32_t(m_card.sampleRates.size());
    *count = std::min(available, capacity);
    std::copy_n(m_card.sampleRates.constData(), *count, rates);
    // *count is the number of rates written, not the number available. With three rates and room
    // for two, two are copied, *count is 2 and the status is BUFFER_TOO_SMALL; the caller has to
    // retry with a larger array.
    return available > capacity ? TUSBAUDIO_STATUS_BUFFER_TOO_SMALL : TUSBAUDIO_STATUS_SUCCESS;
}

TUsbAudioStatus TUsbAudioSimulator::currentSampleRate(TUsbAudioHandle handle, uint32_t *rate)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (const TUsbAudioStatus status = checkHandle(handle, rate))
        return status;
    *rate = m_card.currentRate;
    return TUSBAUDIO_STATUS_SUCCESS;
}

TUsbAudioStatus TUsbAudioSimulator::setSampleRate(TUsbAudioHandle handle, uint32_t rate)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!isOpen(handle))
        return TUSBAUDIO_STATUS_INVALID_HANDLE;
    // Just the listed rates are accepted. m_referenceRate is left alone, so the preferred buffer
    // size still refers to the rate it was chosen for.
    if (!m_card.sampleRates.contains(rate))
        return TUSBAUDIO_STATUS_INVALID_PARAMETER;
    m_card.currentRate = rate;
    return TUSBAUDIO_STATUS_SUCCESS;
}

TUsbAudioStatus TUsbAudioSimulator::supportedStreamFormats(TUsbAudioHandle handle, uint32_t input, uint32_t capacity,
                                                           TUsbAudioStreamFormat *formats, uint32_t *count)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (const TUsbAudioStatus status = checkHandle(handle, count))
        return status;
    // `input` indexes an array of two below, so anything above 1 has to be refused here.
    if (input > 1 || (!formats && capacity > 0))
        return TUSBAUDIO_STATUS_INVALID_PARAMETER;
    const QVector<StreamFormat> &list = m_card.formats[input];
    const uint32_t available = uint32_t(list.size());
    *count = std::min(available, capacity);
    for (uint32_t i = 0; i < *count; ++i)
        fillFormat(i, list[int(i)].bits, list[int(i)].channels, &formats[i]);
    // Same contract as supportedSampleRates: a short array is filled as far as it goes and *count
    // tells how far.
    return available > capacity ? TUSBAUDIO_STATUS_BUFFER_TOO_SMALL : TUSBAUDIO_STATUS_SUCCESS;
}

TUsbAudioStatus TUsbAudioSimulator::currentStreamFormat(TUsbAudioHandle handle, uint32_t input,
                                                        TUsbAudioStreamFormat *format)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (const TUsbAudioStatus status = checkHandle(handle, format))
        return status;
    if (input > 1)
        return TUSBAUDIO_STATUS_INVALID_PARAMETER;
    // The card runs the first format of each stream; an absent stream has none.
    if (m_card.formats[input].isEmpty())
        return TUSBAUDIO_STATUS_NO_DEVICE;
    const StreamFormat &current = m_card.formats[input].first();
    fillFormat(0, current.bits, current.channels, format);
    return TUSBAUDIO_STATUS_SUCCESS;
}

TUsbAudioStatus TUsbAudioSimulator::streamFormatSelectionMode(TUsbAudioHandle handle, uint32_t *mode)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (const TUsbAudioStatus status = checkHandle(handle, mode))
        return status;
    *mode = m_card.selectionMode;
    return TUSBAUDIO_STATUS_SUCCESS;
}

uint32_t TUsbAudioSimulator::asioInstanceCount()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_present ? 1 : 0;
}

TUsbAudioStatus TUsbAudioSimulator::asioInstanceInfo(uint32_t asioInstance, TUsbAudioASIOInstanceInfo *info)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!info)
        return TUSBAUDIO_STATUS_INVALID_PARAMETER;
    if (!isAsioInstance(asioInstance))
        return TUSBAUDIO_STATUS_NO_DEVICE;
    *info = TUsbAudioASIOInstanceInfo();
    // The two rates can differ: after a start at 96000 and setSampleRate(48000), the current rate
    // is 48000 while the reference rate is still 96000.
    info->currentSampleRate = m_card.currentRate;
    info->referenceSampleRate = m_referenceRate;
    info->options = m_card.options;
    info->inputLatency = m_card.inputLatency;
    info->outputLatency = m_card.outputLatency;
    info->preferredSize = m_card.preferredSize;
    info->supportedSizesCount = uint32_t(m_card.bufferSizes.size());
    // Entries beyond supportedSizesCount keep the value from the reset above.
    std::copy(m_card.bufferSizes.cbegin(), m_card.bufferSizes.cend(), info->supportedSizes);
    return TUSBAUDIO_STATUS_SUCCESS;
}

TUsbAudioStatus TUsbAudioSimulator::asioInstanceDetails(uint32_t asioInstance, TUsbAudioASIOInstanceDetails *details)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!details)
        return TUSBAUDIO_STATUS_INVALID_PARAMETER;
    if (!isAsioInstance(asioInstance))
        return TUSBAUDIO_STATUS_NO_DEVICE;
    details->instanceNumber = asioInstance;
    // Channel counts come from the first format of each direction, the one currentStreamFormat
    // reports as running; a direction without formats has 0 channels.
    details->inputChannelCount = m_card.formats[1].isEmpty() ? 0 : m_card.formats[1].first().channels;
    details->outputChannelCount = m_card.formats[0].isEmpty() ? 0 : m_card.formats[0].first().channels;
    copyText(m_card.asioDriverName, details->driverNameString);
    return TUSBAUDIO_STATUS_SUCCESS;
}

TUsbAudioStatus TUsbAudioSimulator::asioRelation(TUsbAudioHandle handle, uint32_t *asioInstance)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // An open handle is proof enough that instance 0 exists.
    if (const TUsbAudioStatus status = checkHandle(handle, asioInstance))
        return status;
    *asioInstance = 0;
    return TUSBAUDIO_STATUS_SUCCESS;
}

TUsbAudioStatus TUsbAudioSimulator::setAsioBufferPreferredSize(uint32_t asioInstance, uint32_t referenceSampleRate,
                                                               uint32_t preferredSize, uint32_t options)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!isAsioInstance(asioInstance))
        return TUSBAUDIO_STATUS_NO_DEVICE;
    // Both values must come from the card's lists, and on a mismatch nothing is stored. The
    // options are taken as they are. The current sample rate does not change; the reference rate
    // just records what the size was chosen for.
    if (!m_card.bufferSizes.contains(preferredSize) || !m_card.sampleRates.contains(referenceSampleRate))
        return TUSBAUDIO_STATUS_INVALID_PARAMETER;
    m_card.preferredSize = preferredSize;
    m_referenceRate = referenceSampleRate;
    m_card.options = options;
    return TUSBAUDIO_STATUS_SUCCESS;
}

TUsbAudioStatus TUsbAudioSimulator::clearPreferredAsioDevice(uint32_t asioInstance)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The simulated instance serves its one card; there is no other preference to forget.
    return isAsioInstance(asioInstance) ? TUSBAUDIO_STATUS_SUCCESS : TUSBAUDIO_STATUS_NO_DEVICE;
}

// "Active" lasts from startDfuDownload to endDfuProc, "running" ends earlier, at FINISHED or
// FAILED. In between, a download may be ended but a new one may not start. Expects m_mutex to be
// held.
bool TUsbAudioSimulator::dfuRunning() const
{
    return m_dfuActive && m_dfuState != TUSBAUDIO_DFU_FINISHED && m_dfuState != TUSBAUDIO_DFU_FAILED;
}

TUsbAudioStatus TUsbAudioSimulator::loadFirmwareImage(const TUsbAudioChar *path)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!path)
        return TUSBAUDIO_STATUS_INVALID_PARAMETER;
    // The image cannot be swapped during a download. Once it has ended, a new image may be loaded
    // even before endDfuProc.
    if (dfuRunning())
        return TUSBAUDIO_STATUS_BUSY;
    const QString filePath = QString::fromUtf16(path);
    const QFileInfo info(filePath);
    QFile file(filePath);
    // The file is opened just to prove that it can be read; its content plays no part.
    if (filePath.isEmpty() || !info.isFile() || !file.open(QIODevice::ReadOnly))
        return TUSBAUDIO_STATUS_FILE_ERROR;
    // Byte counts in the API are 32 bits wide, so an empty file or one above 4294967295 bytes is
    // refused. An image loaded earlier stays loaded when this or an earlier check fails.
    if (info.size() <= 0 || info.size() > qint64(UINT32_MAX))
        return TUSBAUDIO_STATUS_INVALID_IMAGE;
    m_imageLoaded = true;
    m_imageSize = uint32_t(info.size());
    return TUSBAUDIO_STATUS_SUCCESS;
}

TUsbAudioStatus TUsbAudioSimulator::unloadFirmwareImage()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Checked before the busy state, so without an image the answer is NO_IMAGE.
    if (!m_imageLoaded)
        return TUSBAUDIO_STATUS_NO_IMAGE;
    if (dfuRunning())
        return TUSBAUDIO_STATUS_BUSY;
    m_imageLoaded = false;
    m_imageSize = 0;
    return TUSBAUDIO_STATUS_SUCCESS;
}

TUsbAudioStatus TUsbAudioSimulator::startDfuDownload(uint32_t deviceIndex)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_present || deviceIndex != 0)
        return TUSBAUDIO_STATUS_NO_DEVICE;
    if (!m_imageLoaded)
        return TUSBAUDIO_STATUS_NO_IMAGE;
    // A finished or failed process must be ended before the next one starts.
    if (m_dfuActive)
        return TUSBAUDIO_STATUS_BUSY;
    m_dfuActive = true;
    m_dfuState = TUSBAUDIO_DFU_INITIALIZING;
    m_dfuBytesDone = 0;
    // The size is copied, so unloading or replacing the image after the download has ended does
    // not change the totals still being reported.
    m_dfuBytesTotal = m_imageSize;
    m_dfuCompletion = TUSBAUDIO_STATUS_SUCCESS;
    return TUSBAUDIO_STATUS_SUCCESS;
}

// Moves the download one step on; dfuStatus calls it once per poll, so progress depends on polling
// and not on time. With a 10000-byte image and 4096 bytes per poll, successive polls report
// INITIALIZING, ENTERING_DFU_MODE, IN_PROGRESS at 0, 4096, 8192 and 10000 bytes, ENTERING_APP_MODE
// and FINISHED.
void TUsbAudioSimulator::advanceDfu()
{
    auto reach = [this](uint32_t bytes) {
        m_dfuBytesDone = bytes;
        // The failure comes at the first step that reaches the byte, not exactly on it: with 4096
        // bytes per poll and a failure at 5000, the download fails showing 8192 bytes. A failure
        // byte beyond the image size is not reached, and that download succeeds.
        if (m_card.dfuFailAtByte >= 0 && qint64(bytes) >= m_card.dfuFailAtByte) {
            m_dfuState = TUSBAUDIO_DFU_FAILED;
            m_dfuCompletion = m_card.dfuFailStatus;
        }
    };
    switch (m_dfuState) {
    case TUSBAUDIO_DFU_INITIALIZING:
        m_dfuState = TUSBAUDIO_DFU_ENTERING_DFU_MODE;
        break;
    case TUSBAUDIO_DFU_ENTERING_DFU_MODE:
        m_dfuState = TUSBAUDIO_DFU_IN_PROGRESS;
        // Goes through reach() although no byte has moved yet, so that a failure at byte 0 takes
        // effect here.
        reach(0);
        break;
    case TUSBAUDIO_DFU_IN_PROGRESS:
        // The state changes one poll after the last byte, so a caller gets to see the full count
        // while still IN_PROGRESS. The min() below shortens the last step to what is left, which
        // makes this equality certain to be met.
        if (m_dfuBytesDone == m_dfuBytesTotal)
            m_dfuState = TUSBAUDIO_DFU_ENTERING_APP_MODE;
        else
            reach(m_dfuBytesDone + std::min(m_card.dfuBytesPerPoll, m_dfuBytesTotal - m_dfuBytesDone));
        break;
    case TUSBAUDIO_DFU_ENTERING_APP_MODE:
        m_dfuState = TUSBAUDIO_DFU_FINISHED;
        break;
    // FINISHED and FAILED stay as they are until endDfuProc.
    default:
        break;
    }
}

TUsbAudioStatus TUsbAudioSimulator::dfuStatus(uint32_t *state, uint32_t *bytesDone, uint32_t *bytesTotal,
                                              uint32_t *completionStatus)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!state || !bytesDone || !bytesTotal || !completionStatus)
        return TUSBAUDIO_STATUS_INVALID_PARAMETER;
    // Idle is a valid answer, not an error. *completionStatus is not written here, so the caller's
    // old value remains in it.
    if (!m_dfuActive) {
        *state = TUSBAUDIO_DFU_IDLE;
        *bytesDone = 0;
        *bytesTotal = 0;
        return TUSBAUDIO_STATUS_SUCCESS;
    }
    *state = m_dfuState;
    *bytesDone = m_dfuBytesDone;
    *bytesTotal = m_dfuBytesTotal;
    // The completion code exists only once the process has ended.
    if (!dfuRunning() && !m_card.dfuCompletionUnfilled)
        *completionStatus = m_dfuCompletion;
    // Runs after the values are handed out, so the caller sees each state at least once, starting
    // with INITIALIZING.
    advanceDfu();
    return TUSBAUDIO_STATUS_SUCCESS;
}

TUsbAudioStatus TUsbAudioSimulator::endDfuProc()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_dfuActive)
        return TUSBAUDIO_STATUS_NO_DFU_PROCESS;
    // A running download cannot be cancelled this way; it has to be polled to its end or lose its
    // card.
    if (dfuRunning())
        return TUSBAUDIO_STATUS_BUSY;
    // Allows the next startDfuDownload. The image stays loaded, so the same file can be sent again
    // without loading it anew.
    m_dfuActive = false;
    m_dfuState = TUSBAUDIO_DFU_IDLE;
    return TUSBAUDIO_STATUS_SUCCESS;
}
