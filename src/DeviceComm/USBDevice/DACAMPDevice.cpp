/*
 * Talks to a USB DAC/amplifier through libusb control transfers. The setters go through
 * writeCommand and the getters through readCommand; both lock the command mutex, check the handle
 * and pass the command to sendCommand, which builds the block. A getter says only where its values
 * start in the answer and how many there are, then hands them to its out-parameters. The
 * constructor leaves the handle null, so commands return NOT_OPEN until openDacAmpDevice has
 * succeeded.
 */
#include "DACAMPDevice.h"

#include "DeviceAccess.h"

#include <QMutexLocker>
#include <cerrno>
#include <easylogging++.h>
#include <usb.h>

namespace {

constexpr int BLOCK_SIZE = 7;
// Offset of the command in the sent block and in the answer alike.
constexpr int COMMAND_BYTE = 2;
constexpr int REQUEST_INDEX = 0x09A0;
constexpr int SEND_TYPE = 0x43; // host to device, vendor, other
constexpr int SEND_REQUEST = 0xA0;
constexpr int FETCH_TYPE = 0xC3; // device to host, vendor, other
constexpr int FETCH_REQUEST = 0xA1;
constexpr int FETCH_TIMEOUT_MS = 2000;
// The device needs this long to prepare an answer.
constexpr int ANSWER_DELAY_MS = 50;

// result is whatever explains the failure: a libusb error code, the byte count of a short answer,
// or the command byte an answer carried instead.
void logFailure(const char *what, int command, int result)
{
    LOG(ERROR) << "DACAMPDevice " << what << " command 0x" << std::hex << command << std::dec << " failed: " << result;
}

} // namespace

DACAMPDevice::DACAMPDevice(QObject *parent)
    : QObject(parent)
{
    // The order matters: usb_find_devices looks only at the buses that usb_find_busses has found,
    // and both need usb_init first.
    usb_init();
    usb_find_busses();
    usb_find_devices();
}

DACAMPDevice::~DACAMPDevice()
{
    closeDacAmpDevice();
}

int DACAMPDevice::openDacAmpDevice(quint16 vendorId, quint16 productId, int)
{
    QMutexLocker locker(&m_commandMutex);
    // An open handle is kept whatever ids are passed, so changing to another device takes a
    // closeDacAmpDevice first.
    if (m_handle)
        return 0;
    for (struct usb_bus *bus = usb_get_busses(); bus; bus = bus->next) {
        for (struct usb_device *device = bus->devices; device; device = device->next) {
            if (device->descriptor.idVendor != vendorId || device->descriptor.idProduct != productId)
                continue;
            // The first device with matching ids decides the result: if it cannot be opened, the
            // search ends without trying a second one.
            m_handle = usb_open(device);
            if (!m_handle) {
                LOG(ERROR) << "DACAMPDevice: usb_open failed: " << usb_strerror();
                DeviceAccess::reportIfDenied(DeviceAccess::usbNodePath(bus->dirname, device->filename), vendorId,
                                             productId);
                return NOT_OPEN;
            }
            return 0;
        }
    }
    LOG(ERROR) << "DACAMPDevice: no device " << QString::asprintf("%04x:%04x", vendorId, productId).toStdString();
    return NOT_OPEN;
}

int DACAMPDevice::closeDacAmpDevice()
{
    QMutexLocker locker(&m_commandMutex);
    if (m_handle) {
        // Never claimed; the release only mirrors the close sequence and its result does not matter.
        usb_release_interface(m_handle, 0);
        usb_close(m_handle);
        // The null handle makes later commands return NOT_OPEN and a second close, such as the
        // destructor's, do nothing.
        m_handle = nullptr;
    }
    return 0;
}

int DACAMPDevice::sendCommand(quint8 command, quint8 first, quint8 second)
{
    // setChannelBalance(10, 20), for example, sends C1 A5 05 0A 14 00 00.
    char block[BLOCK_SIZE] = { char(0xC1), char(0xA5), char(command), char(first), char(second), 0, 0 };
    const int result
        = usb_control_msg(m_handle, SEND_TYPE, SEND_REQUEST, 0, REQUEST_INDEX, block, BLOCK_SIZE, m_timeoutMs);
    // A result of 0 or more is a byte count; it becomes 0 below so that readCommand can take any
    // nonzero value as a failure.
    if (result < 0) {
        logFailure("send", command, result);
        return result;
    }
    return 0;
}

int DACAMPDevice::writeCommand(quint8 command, quint8 first, quint8 second)
{
    QMutexLocker locker(&m_commandMutex);
    if (!m_handle)
        return NOT_OPEN;
    return sendCommand(command, first, second);
}

// first + count must not exceed BLOCK_SIZE, or the copy would run past the answer; the largest
// requests, 4 + 3 and 3 + 4, just reach 7.
int DACAMPDevice::readCommand(quint8 command, int first, int count, quint8 *values)
{
    QMutexLocker locker(&m_commandMutex);
    if (!m_handle)
        return NOT_OPEN;
    if (const int sent = sendCommand(command, 0, 0))
        return sent;
    // The mutex stays locked during this pause, so a command from another thread waits at least
    // this long.
    devicePause(ANSWER_DELAY_MS);

    char answer[BLOCK_SIZE] = {};
    const int received
        = usb_control_msg(m_handle, FETCH_TYPE, FETCH_REQUEST, 0, REQUEST_INDEX, answer, BLOCK_SIZE, FETCH_TIMEOUT_MS);
    if (received < 0) {
        logFailure("fetch", command, received);
        return received;
    }
    // Missing bytes must not pass for values of 0.
    if (received < first + count) {
        logFailure("short answer to", command, received);
        return -EIO;
    }
    // The answer repeats the command; a device that has not yet prepared this one still holds the last one's.
    if (quint8(answer[COMMAND_BYTE]) != command) {
        logFailure("answer of another command to", command, quint8(answer[COMMAND_BYTE]));
        return -EIO;
    }
    for (int i = 0; i < count; ++i)
        values[i] = quint8(answer[first + i]);
    return 0;
}

int DACAMPDevice::getFirmwareVer(quint8 &version)
{
    // The out-parameter can be passed straight in, because readCommand stores values only after
    // its last check.
    return readCommand(0xA0, 3, 1, &version);
}

int DACAMPDevice::getSampleRate(quint8 &sampleRate)
{
    return readCommand(0xA1, 3, 1, &sampleRate);
}

int DACAMPDevice::getVolumeAndBalance(quint8 &volume, quint8 &balanceLeft, quint8 &balanceRight)
{
    quint8 values[3];
    // The values start at byte 4 here, not at 3 as in the other reads, so all 7 bytes must arrive.
    const int result = readCommand(0xA2, 4, 3, values);
    if (result == 0) {
        volume = values[0];
        balanceLeft = values[1];
        balanceRight = values[2];
    }
    return result;
}

int DACAMPDevice::getFilterLevelLedDepop(quint8 &filter, quint8 &level, quint8 &led, quint8 &depop)
{
    quint8 values[4];
    const int result = readCommand(0xA3, 3, 4, values);
    if (result == 0) {
        filter = values[0];
        level = values[1];
        led = values[2];
        depop = values[3];
    }
    return result;
}

int DACAMPDevice::getDacOutputAndDREMode(quint8 &outputMode, quint8 &dreMode)
{
    quint8 values[2];
    const int result = readCommand(0xA4, 3, 2, values);
    if (result == 0) {
        outputMode = values[0];
        dreMode = values[1];
    }
    return result;
}

int DACAMPDevice::setFilterType(quint8 filter)
{
    return writeCommand(0x01, filter);
}

int DACAMPDevice::setGainLevel(quint8 level)
{
    return writeCommand(0x02, level);
}

int DACAMPDevice::setVolumeValue(quint8 volume)
{
    return writeCommand(0x04, volume);
}

int DACAMPDevice::setChannelBalance(quint8 left, quint8 right)
{
    // Both sides travel in one block, so no other command can come between them.
    return writeCommand(0x05, left, right);
}

int DACAMPDevice::setLedStatus(quint8 led)
{
    return writeCommand(0x06, led);
}

int DACAMPDevice::setDacOutputMode(quint8 mode)
{
    return writeCommand(0x08, mode);
}

int DACAMPDevice::setDREMode(quint8 mode)
{
    return writeCommand(0x09, mode);
}
