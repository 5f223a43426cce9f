#include "AudioHidCtrl.h"

#include "HidInterface.h"
#include "SoundCardDeviceInfo.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QMutexLocker>
#include <QtDebug>
#include <atomic>
#include <cstring>
#include <hidapi.h>

namespace {

constexpr quint8 STX = 0x02;
constexpr quint8 ETX = 0x03;
constexpr quint8 STATUS_TAG = 0x51; // 'Q'
constexpr int DATA_OFFSET = 5;
// Frame bytes around the data: STX, LEN, status pair, command ... ETX.
constexpr int FRAME_OVERHEAD = 6;
constexpr int REPLY_TRIES = 4;
constexpr int DRAIN_TIMEOUT_MS = 8;
std::atomic<int> GLOB_StaleReplyWaitMs { DRAIN_TIMEOUT_MS };
constexpr int DRAIN_BUFFER = 256;
constexpr int STATUS_REPORT_MAX = 512;
constexpr int READER_TIMEOUT_MS = 150;
std::atomic<int> GLOB_ReaderWaitMs { READER_TIMEOUT_MS };

constexpr int SHORT_TIMEOUT_MS = 20;
constexpr int SETTING_TIMEOUT_MS = 150;
constexpr int STATUS_TIMEOUT_MS = 500;
constexpr int SCHEME_TIMEOUT_MS = 1500;

constexpr int NOT_OPEN = -2;
constexpr int NO_START = -3;
constexpr int NO_END = -4;
constexpr int OUT_OF_RANGE = -7;

bool inRange(int value, int low, int high)
{
    return value >= low && value <= high;
}

} // namespace

struct AudioHidCtrl::Reply
{
    // Data bytes of a reply that answers command, or null; count receives how many.
    const quint8 *data(quint8 command, int &count) const
    {
        if (frameLength < FRAME_OVERHEAD || bytes[4] != command)
            return nullptr;
        count = frameLength - FRAME_OVERHEAD;
        return bytes + DATA_OFFSET;
    }

    // Every read takes the whole buffer: the setting commands' replies are short, but a status report that comes
    // in their place must fit whole.
    quint8 bytes[256] = {};
    int frameLength = 0;
};

AudioHidCtrl::AudioHidCtrl(QObject *parent)
    : QThread(parent)
{
}

AudioHidCtrl::~AudioHidCtrl()
{
    m_suspendFlag = 1;
    {
        std::lock_guard<std::mutex> lock(m_wakeMutex);
        m_stopFlag = 1;
    }
    m_wake.notify_all();
    wait();
    {
        std::lock_guard<std::mutex> joined(m_wakeMutex);
    }
    releaseCommandHandle();
}

int AudioHidCtrl::OpenHidDevice(quint16 vendorId, quint16 productId, quint16 interfaceNumber)
{
    releaseCommandHandle();
    // A closed object is opened again when its card comes back: the reader stopped by the close must
    // have ended, and its flags be cleared, so that the next start runs the reader again.
    if (m_stopFlag) {
        wait();
        std::lock_guard<std::mutex> joined(m_wakeMutex);
        m_suspendFlag = 0;
        m_stopFlag = 0;
    }
    QMutexLocker io(&m_ioMutex);
    m_vendorId = vendorId;
    m_productId = productId;
    m_handle = HidInterface::open(vendorId, productId, interfaceNumber);
    if (!m_handle) {
        qWarning("AudioHidCtrl: can't open device[%04x/%04x][%d]", vendorId, productId, interfaceNumber);
        return -1;
    }
    m_manufacturer = HidInterface::readString(m_handle, hid_get_manufacturer_string);
    m_product = HidInterface::readString(m_handle, hid_get_product_string);
    m_serialNumber = HidInterface::readString(m_handle, hid_get_serial_number_string);
    if (const hid_device_info *info = hid_get_device_info(m_handle))
        m_releaseNumber = info->release_number;
    hid_set_nonblocking(m_handle, 1);
    return 0;
}

int AudioHidCtrl::CloseHidDevice()
{
    qInfo("AudioHidCtrl::CloseHidDevice %d", __LINE__);
    stop();
    releaseCommandHandle();
    return 0;
}

void AudioHidCtrl::releaseCommandHandle()
{
    QMutexLocker io(&m_ioMutex);
    HidInterface::close(m_handle);
}

void AudioHidCtrl::stop()
{
    qInfo("AudioHidCtrl::stop %d", __LINE__);
    m_suspendFlag = 1;
    {
        std::lock_guard<std::mutex> lock(m_wakeMutex);
        m_stopFlag = 1;
    }
    m_wake.notify_all();
}

void AudioHidCtrl::suspend()
{
    m_suspendFlag ^= 1;
}

void AudioHidCtrl::pause(int ms)
{
    std::unique_lock<std::mutex> lock(m_wakeMutex);
    m_wake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_stopFlag != 0; });
}

void AudioHidCtrl::run()
{
    // The reader's last step takes the wake mutex, which the destructor takes after joining, so that the
    // join is visible to race checkers that do not see inside Qt.
    struct LastStep
    {
        std::mutex &mutex;
        ~LastStep() { std::lock_guard<std::mutex> lock(mutex); }
    } lastStep { m_wakeMutex };

    hid_device *reader = HidInterface::open(quint16(m_vendorId), quint16(m_productId), m_readerInterfaceNumber);
    if (!reader) {
        qWarning("can't hid_open device[%02x/%02x]", m_vendorId, m_productId);
        return;
    }
    hid_set_nonblocking(reader, 1);
    qInfo("hid_open device[%02x/%02x][%d] succ", m_vendorId, m_productId, m_readerInterfaceNumber);

    quint8 report[STATUS_REPORT_MAX];
    while (!m_stopFlag) {
        // The timed read is the loop's wait, also while suspended: reports that come then are dropped.
        const int waitMs = GLOB_ReaderWaitMs.load();
        const int received = hid_read_timeout(reader, report, sizeof(report), waitMs);
        if (received < 0) {
            // The device has gone; wait for the stop instead of spinning on the failing read.
            pause(waitMs);
            continue;
        }
        if (received == 0 || m_suspendFlag)
            continue;
        m_statusBytes.clear();
        if (statusReportData(report, received, m_statusBytes))
            emit sigDeviceStatusDataArrived(m_statusBytes);
    }
    // Released only here, once nothing reads it any more.
    hid_close(reader);
}

bool AudioHidCtrl::statusReportData(quint8 *frame, int length, QVector<quint8> &data)
{
    int frameLength = 0;
    if (checkFrame(frame, length, frameLength) != 0 || frameLength < FRAME_OVERHEAD || frame[4] != STATUS_TAG)
        return false;
    for (int i = DATA_OFFSET; i < frameLength - 1; ++i)
        data.append(frame[i]);
    return true;
}

bool AudioHidCtrl::isStatusReport(const quint8 *bytes, int length)
{
    const int at = length >= 2 && bytes[0] == 0x00 && bytes[1] == STX ? 1 : 0;
    return length > at + 4 && bytes[at] == STX && bytes[at + 4] == STATUS_TAG;
}

void AudioHidCtrl::passOnStatusReport(quint8 *frame, int length)
{
    if (m_suspendFlag || !isStatusReport(frame, length))
        return;
    QVector<quint8> data;
    if (!statusReportData(frame, length, data))
        return;
    // Handed on once the command is over: a receiver on the caller's thread would send its own commands from
    // inside this exchange.
    QMetaObject::invokeMethod(
        this, [this, data] { emit sigDeviceStatusDataArrived(data); }, Qt::QueuedConnection);
}

int AudioHidCtrl::checkFrame(quint8 *buffer, int length, int &frameLength)
{
    if (length >= 2 && buffer[0] == 0x00 && buffer[1] == STX) {
        memmove(buffer, buffer + 1, size_t(length - 1));
        --length;
    } else if (length < 1 || buffer[0] != STX) {
        qWarning("AC_ERR_STX recvbuf[0] = %hx, recvbuf[1] = %hx", ushort(length > 0 ? buffer[0] : 0),
                 ushort(length > 1 ? buffer[1] : 0));
        return NO_START;
    }
    // An end beyond the bytes received is a bad end: what lies there did not come with this reply.
    frameLength = length >= 2 ? buffer[1] + 3 : length + 1;
    if (frameLength > length || buffer[frameLength - 1] != ETX) {
        qWarning("AC_ERR_ETX recvbuf[ETX] = %hx", ushort(frameLength <= length ? buffer[frameLength - 1] : 0));
        return NO_END;
    }
    // LEN below 2 carries no status pair.
    if (frameLength >= 5 && buffer[2] != 0 && buffer[3] != 0)
        return buffer[2] * 256 + buffer[3];
    return 0;
}

void AudioHidCtrl::setStaleReplyWaitMs(int ms)
{
    GLOB_StaleReplyWaitMs = ms;
}

int AudioHidCtrl::staleReplyWaitMs()
{
    return GLOB_StaleReplyWaitMs.load();
}

void AudioHidCtrl::setReaderWaitMs(int ms)
{
    GLOB_ReaderWaitMs = ms;
}

int AudioHidCtrl::readerWaitMs()
{
    return GLOB_ReaderWaitMs.load();
}

int AudioHidCtrl::exchange(quint8 command, quint8 a1, quint8 a2, quint8 a3, int timeoutMs, Reply &reply)
{
    QMutexLocker io(&m_ioMutex);
    if (!m_handle)
        return NOT_OPEN;
    timeoutMs = m_timeoutCap.apply(timeoutMs);

    // Drop every reply that came after an earlier command gave up, so none can pass for this one's; a status
    // report among them is still one.
    unsigned char stale[DRAIN_BUFFER];
    int waitMs = GLOB_StaleReplyWaitMs.load();
    for (int received; (received = hid_read_timeout(m_handle, stale, sizeof(stale), waitMs)) > 0; waitMs = 0)
        passOnStatusReport(stale, received);

    const unsigned char report[9] = { 0x00, STX, 0x05, command, a1, a2, a3, 0x00, ETX };
    QElapsedTimer timer;
    timer.start();
    if (hid_write(m_handle, report, sizeof(report)) == -1) {
        qWarning("hid_write fail error[%s]", qPrintable(HidInterface::errorText(m_handle)));
        return -1;
    }

    // Up to four reads of the command's time-out wait for the reply; a frame that answers another command
    // (a late one, a status report) is skipped within the same time. Once that time is spent only what has already
    // arrived is read: a host held up past it still takes the reply that waits for it.
    const int budgetMs = REPLY_TRIES * timeoutMs;
    int attempt = 0;
    while (attempt < REPLY_TRIES) {
        const int remaining = qMax(0, budgetMs - int(timer.elapsed()));
        const int received = hid_read_timeout(m_handle, reply.bytes, sizeof(reply.bytes), qMin(timeoutMs, remaining));
        if (received <= 0 && remaining == 0)
            break;
        if (received <= 0) {
            qWarning("try_times[%d] rlen[%d] hid_read_timeout fail error[%s]", attempt, received,
                     qPrintable(HidInterface::errorText(m_handle)));
            ++attempt;
            continue;
        }
        if (isStatusReport(reply.bytes, received)) {
            passOnStatusReport(reply.bytes, received);
            continue;
        }
        if (answersAnotherCommand(reply.bytes, received, command)) {
            qWarning("AudioHidCtrl: skipped a reply to another command while waiting for 0x%02x", command);
            continue;
        }
        return checkFrame(reply.bytes, received, reply.frameLength);
    }
    // Nothing of this command's arrived: there is no frame to check.
    return NO_START;
}

bool AudioHidCtrl::answersAnotherCommand(const quint8 *bytes, int length, quint8 command)
{
    // After an optional report id: STX, LEN, the status pair and the command answered.
    const int at = length >= 2 && bytes[0] == 0x00 && bytes[1] == STX ? 1 : 0;
    return length > at + 4 && bytes[at] == STX && bytes[at + 4] != command;
}

int AudioHidCtrl::command(quint8 command, int a1, int a2, int a3, int timeoutMs, Reply &reply)
{
    QMutexLocker locker(&m_commandMutex);
    return exchange(command, quint8(a1), quint8(a2), quint8(a3), timeoutMs, reply);
}

int AudioHidCtrl::simpleCommand(quint8 code, int a1, int a2, int a3, int timeoutMs)
{
    Reply reply;
    const int result = command(code, a1, a2, a3, timeoutMs, reply);
    if (result != 0)
        ++m_failedCommands;
    return result;
}

int AudioHidCtrl::dataCommand(quint8 code, int a1, int timeoutMs, quint8 *buffer, int capacity, int &length)
{
    Reply reply;
    const int result = command(code, a1, 0, 0, timeoutMs, reply);
    int count = 0;
    const quint8 *data = result == 0 ? reply.data(code, count) : nullptr;
    if (!data)
        return result;
    if (code == 0xA9 || code == 0xE9)
        qInfo("recvbuf[1]=%d statusDataLen%d", reply.bytes[1], count);
    if (count > capacity) {
        qWarning("AudioHidCtrl: reply to 0x%02x has %d data bytes, buffer holds %d", code, count, capacity);
        count = qMax(capacity, 0);
    }
    memcpy(buffer, data, size_t(count));
    length = count;
    return result;
}

int AudioHidCtrl::enableMonitoring(int channel, int enable)
{
    return simpleCommand(0xA3, channel, enable);
}

int AudioHidCtrl::enablePhantomPower48V(int channel, int enable)
{
    return simpleCommand(0xA4, channel, enable);
}

int AudioHidCtrl::enableInstrument(int channel, int enable)
{
    return simpleCommand(0xA5, channel, enable);
}

int AudioHidCtrl::enableHardwareGain(int channel, int enable)
{
    return simpleCommand(0xA6, channel, enable);
}

int AudioHidCtrl::enableHardwareMute(int channel, int enable)
{
    return simpleCommand(0xA7, channel, enable);
}

int AudioHidCtrl::enableAutoGain(int channel, int enable)
{
    return simpleCommand(0xA8, channel, enable);
}

int AudioHidCtrl::enableSoftwareMute(int channel, int enable)
{
    return simpleCommand(0xD1, channel, enable);
}

int AudioHidCtrl::enableSoftwareSolo(int channel, int enable)
{
    return simpleCommand(0xD2, channel, enable);
}

int AudioHidCtrl::enableSoftwareAntiphase(int channel, int enable)
{
    return simpleCommand(0xD3, channel, enable);
}

int AudioHidCtrl::enableStereo(int channel, int enable)
{
    return simpleCommand(0xD4, channel, enable);
}

int AudioHidCtrl::setVolumeValue(int channel, int value)
{
    return simpleCommand(0xD5, channel, value);
}

int AudioHidCtrl::setMonitoringRatio(int first, int ratio)
{
    return simpleCommand(0xD6, first, ratio);
}

int AudioHidCtrl::setMixerLRRatio(int channel, int value)
{
    if (!inRange(channel, 1, 57))
        return OUT_OF_RANGE;
    return simpleCommand(0xD7, channel, value, 0, SHORT_TIMEOUT_MS);
}

int AudioHidCtrl::restoreDefaultSettings()
{
    // Without the command mutex, as the console calls it.
    Reply reply;
    return exchange(0xD9, 0, 0, 0, SETTING_TIMEOUT_MS, reply);
}

int AudioHidCtrl::enableSPDIF(int enable)
{
    return simpleCommand(0xDA, enable);
}

int AudioHidCtrl::enableRGBLed(int mode)
{
    return simpleCommand(0xDB, mode);
}

int AudioHidCtrl::setRGBLedBrightness(int brightness)
{
    if (!inRange(brightness, 1, 100))
        return OUT_OF_RANGE;
    return simpleCommand(0xDC, brightness);
}

int AudioHidCtrl::setRGBLedColor(int red, int green, int blue)
{
    return simpleCommand(0xDD, red, green, blue);
}

int AudioHidCtrl::setDisplayBrightness(int level)
{
    if (!inRange(level, 1, 16))
        return OUT_OF_RANGE;
    return simpleCommand(0xDE, level);
}

int AudioHidCtrl::setDisplayAutoClose(int code)
{
    if (!inRange(code, 0, 3))
        return OUT_OF_RANGE;
    return simpleCommand(0xDF, code);
}

int AudioHidCtrl::setKeyFunc(int key, int function)
{
    if (!inRange(key, 10, 11) || !inRange(function, 0, 15))
        return OUT_OF_RANGE;
    return simpleCommand(0xE0, key, function);
}

int AudioHidCtrl::saveConfigScheme(int scheme)
{
    if (!inRange(scheme, 10, 11))
        return OUT_OF_RANGE;
    return simpleCommand(0xB1, scheme, 0, 0, SHORT_TIMEOUT_MS);
}

int AudioHidCtrl::selectOutputAudioSource(int index, int source)
{
    static const quint8 commands[] = { 0xC1, 0xC2, 0xC6 };
    if (!inRange(index, 0, 2))
        return OUT_OF_RANGE;
    return simpleCommand(commands[index], source);
}

int AudioHidCtrl::selectOutputAudioSource3(int first, int source)
{
    if (first != 0)
        return OUT_OF_RANGE;
    return simpleCommand(0xC9, source);
}

int AudioHidCtrl::selectOutputAudioSource4(int first, int source)
{
    if (first != 0)
        return OUT_OF_RANGE;
    return simpleCommand(0xC7, source);
}

int AudioHidCtrl::selectMonitorAudioSource(int first, int source)
{
    if (first != 0)
        return OUT_OF_RANGE;
    return simpleCommand(0xC8, source);
}

int AudioHidCtrl::selectLoopbackAudioSource(int index, int source)
{
    if (!inRange(index, 0, 2))
        return OUT_OF_RANGE;
    return simpleCommand(quint8(0xC3 + index), source);
}

int AudioHidCtrl::queryDeviceStatus(quint8 *buffer, int capacity, int &length)
{
    return dataCommand(0xA9, 0, STATUS_TIMEOUT_MS, buffer, capacity, length);
}

int AudioHidCtrl::queryMixerSchemeStatus(int index, quint8 *buffer, int capacity, int &length)
{
    if (!inRange(index, 0, 3))
        return OUT_OF_RANGE;
    return dataCommand(quint8(0xAA + index), 0, SHORT_TIMEOUT_MS, buffer, capacity, length);
}

int AudioHidCtrl::getConfigSchemeStatus(int scheme, quint8 *buffer, int capacity, int &length)
{
    if (!inRange(scheme, 10, 12))
        return OUT_OF_RANGE;
    return dataCommand(0xE9, scheme, SCHEME_TIMEOUT_MS, buffer, capacity, length);
}

int AudioHidCtrl::getMixerConfigSchemeStatus(int index, quint8 *buffer, int capacity, int &length)
{
    if (!inRange(index, 0, 3))
        return OUT_OF_RANGE;
    return dataCommand(quint8(0xEA + index), 0, SCHEME_TIMEOUT_MS, buffer, capacity, length);
}

int AudioHidCtrl::queryAutoGainStatus(int index, int *status)
{
    Reply reply;
    const int result = command(0xAF, index, 0, 0, SHORT_TIMEOUT_MS, reply);
    int count = 0;
    const quint8 *data = result == 0 ? reply.data(0xAF, count) : nullptr;
    // The status is reply byte 6, the second data byte.
    if (data && count >= 2 && status)
        *status = data[1];
    return result;
}

int AudioHidCtrl::queryDeviceInfo(SoundCardDeviceInfo &info)
{
    Reply reply;
    const int result = command(0xAE, 0, 0, 0, SHORT_TIMEOUT_MS, reply);
    int count = 0;
    if (const quint8 *data = result == 0 ? reply.data(0xAE, count) : nullptr)
        info = SoundCardDeviceInfo::fromReplyData(QByteArray(reinterpret_cast<const char *>(data), count));
    return result;
}

int AudioHidCtrl::getConfigSchemeName(int scheme, QString &name)
{
    if (!inRange(scheme, 10, 12))
        return OUT_OF_RANGE;
    Reply reply;
    const int result = command(0xB3, scheme, 0, 0, SHORT_TIMEOUT_MS, reply);
    int count = 0;
    if (const quint8 *data = result == 0 ? reply.data(0xB3, count) : nullptr) {
        // A name that does not end within the data is no name.
        const void *end = memchr(data, 0, size_t(count));
        name = end
            ? QString::fromLocal8Bit(reinterpret_cast<const char *>(data), int(static_cast<const quint8 *>(end) - data))
            : QString();
    }
    return result;
}

int AudioHidCtrl::getCurrConfigSchemeName(QString &name)
{
    return getConfigSchemeName(12, name);
}
