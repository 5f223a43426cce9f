/*
 * Sends framed commands over HID to a dongle or its loader and flashes an image through them. Each
 * device command goes through command(), which opens a device on first use, frames the request
 * with build_request and has transfer write it and read until check_reply accepts a report.
 * m_vendorId, set by setCurrentDevice and again on opening, picks the framing in both directions.
 * upgrade parses the file, marks it, refreshes its checksums, then sets a write area and writes
 * blocks for each non-empty region before the reboot. Calls block their thread while they wait.
 */
#include "Wendmoor2Ota.h"

#include "Crc32.h"
#include "DeviceAccess.h"
#include "RestartedDeviceSearch.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <easylogging++.h>
#include <hidapi.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr char REPLY_TAG[] = "BUXX";
// Leaves out the terminating zero of REPLY_TAG, which must not go into a frame or a comparison.
constexpr int TAG_SIZE = 4;
constexpr quint8 OPERATION = 0x80;
constexpr quint8 FIXED = 0x02;
constexpr unsigned char DONGLE_TAG = 0x4B;
constexpr int DONGLE_REPORT = 64;
constexpr int DONGLE_HEADER = 4;
constexpr int LOADER_REPORT = 513;
// One report id byte, ten header bytes and their four-byte CRC. A reply arrives without the id
// byte, hence 14 below.
constexpr int LOADER_REQUEST_HEADER = 15;
constexpr int LOADER_REPLY_HEADER = 14;
constexpr int CRC_SIZE = 4;
constexpr int HEADER_SIZE = 96; // up to the last checksum word
constexpr int DESCRIPTORS = 32;
constexpr int DESCRIPTOR_SIZE = 16;
constexpr int CHECKSUM_IN_DESCRIPTOR = 12;
constexpr int MARK_OFFSET = 12;
constexpr char MARK = 0x41;
constexpr quint32 OFFSET_MASK = 0xFFFFFF;
constexpr int VID_PID_BYTES = 6;
constexpr int VID_PID_BLOCK = 32;

constexpr quint16 CMD_HANDSHAKE = 0x110;
constexpr quint16 CMD_SET_WRITE_AREA = 0x120;
constexpr quint16 CMD_WRITE_FLASH = 0x121;
constexpr quint16 CMD_SET_READ_AREA = 0x122;
constexpr quint16 CMD_READ_FLASH = 0x123;
constexpr quint16 CMD_REBOOT = 0x124;

struct DeviceId
{
    quint16 vendorId;
    quint16 productId;
};
// Tried in this order by open_device, and the first that opens wins, so a dongle running its
// application comes before a loader unless a loader node is set.
const DeviceId GLOB_OtaDevices[] = { { 0x3302, 0xF3D4 }, { 0x3302, 0x43D4 }, { 0x0666, 0x0888 } };

// Little-endian: 10 01 00 00 gives 0x110. The casts to quint8 keep a byte of 0x80 or more from
// being sign-extended into the higher bits.
quint32 readWord(const char *data)
{
    return quint32(quint8(data[0])) | quint32(quint8(data[1])) << 8 | quint32(quint8(data[2])) << 16
        | quint32(quint8(data[3])) << 24;
}

// Lowest byte first: 0x121 with two bytes appends 21 01.
void appendWord(QByteArray &out, quint32 value, int bytes = 4)
{
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

void writeWord(char *out, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        out[i] = char((value >> (8 * i)) & 0xFF);
}

// Adds the bytes as unsigned values; the sum wraps at 32 bits.
quint32 byteSum(const QByteArray &data)
{
    quint32 sum = 0;
    for (const char byte : data)
        sum += quint8(byte);
    return sum;
}

// A zero-terminated text must end inside the file.
bool textEnds(const QByteArray &file, quint32 word)
{
    // The word has the same form as a region's offset word, so its top byte is dropped: 0x08000100
    // points at file offset 0x100.
    const int offset = int(word & OFFSET_MASK);
    return offset < file.size() && file.indexOf('\0', offset) >= 0;
}

} // namespace

Wendmoor2Ota::Wendmoor2Ota(QObject *parent)
    : QObject(parent)
{
}

// The handle is closed in the body, which runs before the member m_hidApi is destroyed.
Wendmoor2Ota::~Wendmoor2Ota()
{
    if (m_handle)
        hid_close(m_handle);
}

void Wendmoor2Ota::setCurrentDevice(quint16 vendorId, quint16 productId, int interfaceNumber)
{
    m_vendorId = vendorId;
    m_productId = productId;
    m_interfaceNumber = interfaceNumber;
}

QList<QByteArray> Wendmoor2Ota::loaderNodes()
{
    return RestartedDeviceSearch::hidNodes(LOADER_VID, LOADER_PID);
}

bool Wendmoor2Ota::open(const hid_device_info &device)
{
    m_handle = hid_open_path(device.path);
    if (!m_handle) {
        std::fputs("unable to open device\n", stdout);
        DeviceAccess::reportIfDenied(QString::fromLocal8Bit(device.path), device.vendor_id, device.product_id);
        return false;
    }
    // From here the framing follows the device that was really opened, whatever setCurrentDevice
    // was given earlier.
    setCurrentDevice(device.vendor_id, device.product_id, device.interface_number);
    m_opened = true;
    return true;
}

// Once a device is open it is kept for the object's life, and later calls return at once without
// looking at the bus or at m_loaderNode.
bool Wendmoor2Ota::open_device()
{
    if (m_opened)
        return true;
    for (const DeviceId &id : GLOB_OtaDevices) {
        if (!m_loaderNode.isEmpty() && id.vendorId != LOADER_VID)
            continue;
        hid_device_info *devices = hid_enumerate(id.vendorId, id.productId);
        // Without a loader node the first unit listed is taken; with one, the walk stops at the
        // matching path or runs off the end, and then nothing is opened for these ids.
        const hid_device_info *device = devices;
        while (device && !m_loaderNode.isEmpty() && m_loaderNode != device->path)
            device = device->next;
        // The path belongs to the enumeration, so opening has to come before the list is freed.
        const bool opened = device && open(*device);
        hid_free_enumeration(devices);
        if (opened)
            return true;
    }
    return false;
}

// A dongle frame is four header bytes and the payload, carrying only the low byte of the command:
// 0x123 is sent as 0x23. A loader frame ignores `operation` and `fixed`, and adds a length and
// CRCs; a full 256-byte block makes 15 + 256 + 4 = 275 bytes.
QByteArray Wendmoor2Ota::build_request(quint8 operation, quint16 command, quint8 fixed, const char *payload,
                                       int length) const
{
    QByteArray request;
    if (!isLoader()) {
        request.reserve(DONGLE_HEADER + length);
        request.append(char(DONGLE_TAG));
        request.append(char(operation));
        request.append(char(command & 0xFF));
        request.append(char(fixed));
        request.append(payload, length);
        return request;
    }
    request.reserve(LOADER_REQUEST_HEADER + length + CRC_SIZE);
    // hidapi takes the first byte as the report id, 0 meaning unnumbered reports. It is not part
    // of the loader's header, so the CRC below starts one byte later.
    request.append('\0');
    request.append(REPLY_TAG, TAG_SIZE);
    appendWord(request, command, 2);
    request.append('\0');
    request.append(command == CMD_HANDSHAKE ? '\x01' : '\0');
    appendWord(request, quint32(length), 2);
    appendWord(request, Crc32::standard(request.constData() + 1, 10));
    if (length > 0) {
        request.append(payload, length);
        appendWord(request, Crc32::standard(payload, length));
    }
    return request;
}

// Returns 0 for an acceptable report and the code of the first failed check otherwise; `payload`
// is written only on success and may be null.
int Wendmoor2Ota::check_reply(const unsigned char *report, int length, quint16 command, QByteArray *payload) const
{
    if (m_vendorId == 0)
        return NoDevice;
    const char *bytes = reinterpret_cast<const char *>(report);
    if (!isLoader()) {
        if (length < 1 || report[0] != DONGLE_TAG)
            return NotTagged;
        if (length != DONGLE_REPORT)
            return WrongLength;
        // This framing has no length field, so the caller gets all 60 bytes after the header, used
        // or not.
        if (payload)
            *payload = QByteArray(bytes + DONGLE_HEADER, DONGLE_REPORT - DONGLE_HEADER);
        return 0;
    }
    // Each check reads only bytes that arrived.
    if (length < TAG_SIZE || std::memcmp(bytes, REPLY_TAG, TAG_SIZE) != 0)
        return WrongTag;
    // A reply repeats the command with its high byte raised by one: 0x110 is answered by 10 02,
    // 0x121 by 21 02. This rejects an answer to a different command.
    if (length < 6 || report[4] != (command & 0xFF) || report[5] != quint8((command >> 8) + 1))
        return WrongCommand;
    if (length < LOADER_REPLY_HEADER || Crc32::standard(bytes, 10) != readWord(bytes + 10))
        return HeaderCrcWrong;
    // The size is one byte, so the longest reply is 14 + 255 + 4 = 273 bytes and fits the report
    // buffer. A size of 0 means no payload and no payload CRC.
    const int size = report[8];
    if (size != 0
        && (length < LOADER_REPLY_HEADER + size + CRC_SIZE
            || Crc32::standard(bytes + LOADER_REPLY_HEADER, size) != readWord(bytes + LOADER_REPLY_HEADER + size)))
        return PayloadCrcWrong;
    if (payload)
        *payload = QByteArray(bytes + LOADER_REPLY_HEADER, size);
    return 0;
}

int Wendmoor2Ota::transfer(const QByteArray &request, quint16 command, QByteArray *payload, int timeoutMs)
{
    if (!m_handle)
        return NoDevice;
    if (hid_write(m_handle, reinterpret_cast<const unsigned char *>(request.constData()), size_t(request.size())) < 0) {
        LOG(ERROR) << "Wendmoor2Ota: write of command " << command << " failed";
        return HidError;
    }
    unsigned char report[LOADER_REPORT];
    const int capacity = isLoader() ? LOADER_REPORT : DONGLE_REPORT;
    QElapsedTimer clock;
    clock.start();
    // A rejected report does not end the wait; the last rejection is the result if nothing passes.
    int result = NoReply;
    // The timeout bounds the whole exchange, not each read: a report rejected after 1200 ms of
    // 5000 leaves 3800 for the next. A timeout of 0 or less reads nothing and gives NoReply.
    for (qint64 left = timeoutMs; left > 0; left = timeoutMs - clock.elapsed()) {
        const int received = hid_read_timeout(m_handle, report, size_t(capacity), int(left));
        if (received < 0) {
            LOG(ERROR) << "Wendmoor2Ota: read for command " << command << " failed";
            return HidError;
        }
        if (received == 0)
            continue;
        result = check_reply(report, received, command, payload);
        if (result == 0)
            return 0;
    }
    return result;
}

int Wendmoor2Ota::command(quint16 code, const char *payload, int length, QByteArray *reply)
{
    if (!open_device()) {
        std::fputs("No fond any device\n", stdout);
        return NoDevice;
    }
    // The request is built only after open_device has succeeded, because opening can change the
    // vendor id and with it the framing.
    return transfer(build_request(OPERATION, code, FIXED, payload, length), code, reply, m_replyTimeoutMs);
}

// The id is the last four bytes of the reply payload, so a 12-byte payload has it at offset 8.
// `chipId` may be null, and is set to 0 when the command fails.
int Wendmoor2Ota::handshake(quint32 *chipId)
{
    QByteArray reply;
    const int result = command(CMD_HANDSHAKE, nullptr, 0, &reply);
    // A reply too short to hold an id gives none.
    if (chipId)
        *chipId = result == 0 && reply.size() >= 4 ? readWord(reply.constData() + reply.size() - 4) : 0;
    return result;
}

// The payload is four little-endian words, the last one zero; a size of 0x1000 goes out as 00 10
// 00 00.
int Wendmoor2Ota::setArea(quint16 code, quint32 address, quint32 size, quint32 blockSize)
{
    char payload[16];
    writeWord(payload, address);
    writeWord(payload + 4, size);
    writeWord(payload + 8, blockSize);
    writeWord(payload + 12, 0);
    return command(code, payload, int(sizeof payload), nullptr);
}

int Wendmoor2Ota::set_flash_write_area(quint32 address, quint32 size, quint32 blockSize)
{
    return setArea(CMD_SET_WRITE_AREA, address, size, blockSize);
}

int Wendmoor2Ota::set_flash_read_area(quint32 address, quint32 length, quint32 blockSize)
{
    return setArea(CMD_SET_READ_AREA, address, length, blockSize);
}

// The request carries data but no address, so set_flash_write_area has to come first and the
// blocks have to follow in order.
int Wendmoor2Ota::write_flash(const char *data, int length)
{
    QByteArray reply;
    const int result = command(CMD_WRITE_FLASH, data, length, &reply);
    if (result != 0)
        return result;
    // A reply without its status byte says nothing about the write.
    return reply.isEmpty() ? int(NoReply) : int(quint8(reply.at(0)));
}

// Address and length come from the preceding set_flash_read_area; `data` is left alone on failure.
int Wendmoor2Ota::read_flash(QByteArray *data)
{
    return command(CMD_READ_FLASH, nullptr, 0, data);
}

int Wendmoor2Ota::reboot_device()
{
    return command(CMD_REBOOT, nullptr, 0, nullptr);
}

// Both ids are little-endian, vendor first: 66 06 88 08 reads as 0x0666 and 0x0888. The outputs
// are written only when everything succeeded.
int Wendmoor2Ota::read_vid_pid(quint32 address, quint16 *vendorId, quint16 *productId)
{
    int result = set_flash_read_area(address, VID_PID_BYTES, VID_PID_BLOCK);
    QByteArray data;
    if (result == 0)
        result = read_flash(&data);
    if (result == 0 && data.size() < 4)
        result = NoReply;
    if (result != 0)
        return result;
    *vendorId = quint16(quint8(data.at(0)) | quint8(data.at(1)) << 8);
    *productId = quint16(quint8(data.at(2)) | quint8(data.at(3)) << 8);
    return 0;
}

int Wendmoor2Ota::parse_bin(const QByteArray &file)
{
    if (file.size() < HEADER_SIZE)
        return FileTooShort;
    const char *bytes = file.constData();
    // Compared while still unsigned, so a huge count cannot turn negative and pass; the limit also
    // keeps every descriptor inside the 96 bytes checked above.
    const quint32 count = readWord(bytes + 28);
    if (count > MAX_REGIONS)
        return TooManyRegions;

    QVector<Region> regions;
    for (int k = 0; k < int(count); ++k) {
        const char *descriptor = bytes + DESCRIPTORS + DESCRIPTOR_SIZE * k;
        Region region;
        for (int i = 0; i < 4; ++i) {
            if (descriptor[i] != '\0')
                region.name += QLatin1Char(descriptor[i]);
        }
        region.offsetWord = readWord(descriptor + 4);
        const quint32 size = readWord(descriptor + 8);
        region.checksum = readWord(descriptor + CHECKSUM_IN_DESCRIPTOR);
        // Added in 64 bits, since a 32-bit sum could wrap and pass the check: 0x100 + 0xFFFFFF80
        // would become 0x80.
        const quint64 offset = region.offsetWord & OFFSET_MASK;
        if (offset + size > quint64(file.size()))
            return RegionOutsideFile;
        region.size = int(size);
        region.data = file.mid(int(offset), int(size));
        regions << region;
    }
    // Region 0 has to be long enough for the descriptor table; with three regions that is 32 + 48
    // = 80 bytes.
    if (count > 0 && regions.first().data.size() < DESCRIPTORS + DESCRIPTOR_SIZE * int(count))
        return FirstRegionTooShort;
    if (!textEnds(file, readWord(bytes + 20)) || !textEnds(file, readWord(bytes + 24)))
        return TextUnterminated;

    // Stored only after every check has passed, so a refused image leaves the previous one in
    // place.
    m_image = file;
    m_regions = regions;
    return 0;
}

std::array<quint32, Wendmoor2Ota::MAX_REGIONS> Wendmoor2Ota::compute_checksums() const
{
    std::array<quint32, MAX_REGIONS> sums {};
    if (m_regions.isEmpty())
        return sums;
    // These sums come first because they are themselves bytes of region 0's sum.
    for (int k = 1; k < m_regions.size(); ++k)
        sums[size_t(k)] = byteSum(m_regions[k].data);
    // Region 0 holds every region's checksum word; its own counts as 0, and unused slots are sent as 0,
    // so its sum is taken over the words as they will be written.
    QByteArray first = m_regions.first().data;
    for (int k = 0; k < MAX_REGIONS; ++k) {
        // A short region 0 may lack the later slots: at 48 bytes it holds slot 0 (44 to 47), while
        // slot 1 would need 64 and is skipped.
        const int at = 44 + DESCRIPTOR_SIZE * k;
        if (at + 4 <= first.size())
            writeWord(first.data() + at, k == 0 ? 0 : sums[size_t(k)]);
    }
    sums[0] = byteSum(first);
    return sums;
}

int Wendmoor2Ota::upgrade(const std::wstring &path)
{
    setCurrentDevice(LOADER_VID, LOADER_PID, 0);

    emit statusMessage(tr("读取固件升级文件."), 0);
    const QString fileName = QString::fromStdWString(path);
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        LOG(ERROR) << "Wendmoor2Ota: cannot open " << fileName.toStdString();
        emit errorOccurred(tr("无法打开文件 ：%1").arg(fileName));
        return FileNotOpened;
    }
    const QByteArray bytes = file.readAll();
    // A partly read image must never reach the device.
    if (file.error() != QFileDevice::NoError || bytes.size() != file.size()) {
        LOG(ERROR) << "Wendmoor2Ota: cannot read " << fileName.toStdString();
        emit errorOccurred(tr("读取文件失败"));
        return FileNotRead;
    }

    emit statusMessage(tr("解析固件升级文件."), 0);
    int result = parse_bin(bytes);
    if (result == 0) {
        // The first parse guarantees at least 96 bytes, so the mark at 12 and the last checksum
        // word at 92 to 95 stay in bounds. Regions hold copies of the file's bytes, so each edit
        // is followed by another parse; without the last one the old checksums would be flashed.
        QByteArray marked = bytes;
        marked[MARK_OFFSET] = MARK;
        result = parse_bin(marked);
        if (result == 0) {
            const std::array<quint32, MAX_REGIONS> sums = compute_checksums();
            for (int k = 0; k < MAX_REGIONS; ++k)
                writeWord(marked.data() + 44 + DESCRIPTOR_SIZE * k, sums[size_t(k)]);
            result = parse_bin(marked);
        }
    }
    if (result != 0) {
        LOG(ERROR) << "Wendmoor2Ota: image refused, code " << result;
        emit errorOccurred(tr("解析bin文件失败"));
        return result;
    }

    emit statusMessage(tr("正在进行固件升级，请勿断开连接"), 3);
    for (const Region &region : qAsConst(m_regions)) {
        if (region.size <= 0)
            continue;
        result = set_flash_write_area(region.offsetWord, quint32(region.size), BLOCK_SIZE);
        if (result != 0) {
            LOG(ERROR) << "Wendmoor2Ota: write area of " << region.name.toStdString() << " refused, code " << result;
            emit errorOccurred(tr("设置flash写入区域失败"));
            return result;
        }
        // Rounds up: 600 bytes make three blocks of 256, 256 and 88. Progress starts again at 0
        // for each region.
        const int blocks = (region.size + BLOCK_SIZE - 1) / BLOCK_SIZE;
        emit progressUpdated(0, blocks);
        for (int b = 0; b < blocks; ++b) {
            const int start = b * BLOCK_SIZE;
            result = write_flash(region.data.constData() + start, qMin(BLOCK_SIZE, region.size - start));
            emit progressUpdated(b + 1, blocks);
            if (result != 0) {
                LOG(ERROR) << "Wendmoor2Ota: block " << b << " of " << region.name.toStdString() << " failed, code "
                           << result;
                emit errorOccurred(tr("写入flash数据失败"));
                // The reboot's own result is ignored, and HidError replaces the write's code, so a
                // positive device status does not leave upgrade.
                reboot_device();
                return HidError;
            }
        }
    }

    result = reboot_device();
    if (result != 0) {
        LOG(ERROR) << "Wendmoor2Ota: reboot failed, code " << result;
        emit errorOccurred(tr("重启设备失败"));
        return HidError;
    }
    QThread::msleep(ulong(m_settleMs));
    emit statusMessage(tr("固件升级成功！"), 1);
    QThread::msleep(ulong(m_settleMs));
    // Emitted only on success; a failed run reports through errorOccurred and the return code.
    emit upgradeFinished(true);
    return 0;
}
