/*
 * Runs a firmware upgrade over a serial bootloader, blocking the calling thread and reporting
 * through signals. A run reads the whole image, finds the port or first switches the device over
 * by a HID command, then sends the command phase, the data packets, the header and finally stop
 * and reset. An atomic flag admits one run at a time, while the port lock is held only for parts
 * of it. Once a step has failed or was cancelled, the run is already closed and reported, so
 * callers of the step just return.
 */
#include "FirmwareUpdater.h"

#include "FirmwarePacket.h"
#include "RestartedDeviceSearch.h"
#include "SerialPortEnumerator.h"
#include "USBDevice/USBSerialPort.h"
#include "USBDevice/UsbHidCommBase.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSerialPort>
#include <QThread>
#include <easylogging++.h>

#include <algorithm>
#include <exception>

namespace {

constexpr qint32 BAUD_RATE = 115200;
constexpr int HANDSHAKE_WAIT_MS = 5000;
constexpr int COMMAND_WAIT_MS = 4000;
constexpr int PACKET_WAIT_MS = 4000;
constexpr int PACKET_REPLY_BYTES = 2;
constexpr char COMMAND_ACCEPT = 'x';
constexpr char PACKET_ACCEPT = char(0xA5);
constexpr int SWITCH_REPLY_CAPACITY = 64;
constexpr int SWITCH_REPLY_TIMEOUT_MS = 1000;
constexpr int PORT_POLL_MS = 100;

const quint16 GLOB_SwitchProductIds[] = { 0x0111, 0x0119, 0x1112, 0x1113, 0x0113, 0x1119, 0x0101, 0x1123 };
const quint16 GLOB_SwitchInterfaces[] = { 2, 3 };

// One bootloader command with its wait and the texts of its outcomes; null texts are not shown.
struct Command
{
    // Built with an explicit length because a command may contain zero bytes; the ten-byte one
    // would otherwise end after two.
    QByteArray bytes;
    int waitMs;
    char accept; // 0: any reply passes
    const char *before;
    const char *writeFailure;
    const char *accepted;
    const char *refusal;
};

// Sent in this order, and the first refusal ends the run. The texts are only marked for
// translation here and pass through tr() when shown.
const Command GLOB_CommandPhase[] = {
    { QByteArray("\x1E\x4B\x54\x4D", 4), HANDSHAKE_WAIT_MS, COMMAND_ACCEPT,
      QT_TRANSLATE_NOOP("FirmwareUpdater", "设备握手..."), QT_TRANSLATE_NOOP("FirmwareUpdater", "发送握手命令失败"),
      QT_TRANSLATE_NOOP("FirmwareUpdater", "握手成功"), QT_TRANSLATE_NOOP("FirmwareUpdater", "握手失败") },
    { QByteArray("\xD2\x43\x48\x50", 4), COMMAND_WAIT_MS, 0, QT_TRANSLATE_NOOP("FirmwareUpdater", "读取芯片信息..."),
      QT_TRANSLATE_NOOP("FirmwareUpdater", "发送读ID命令失败"),
      QT_TRANSLATE_NOOP("FirmwareUpdater", "芯片信息读取成功"),
      QT_TRANSLATE_NOOP("FirmwareUpdater", "读取芯片信息失败") },
    { QByteArray("\x2D\x29\x00\x10\x0E\x15\x00\x60\x00\xBC", 10), COMMAND_WAIT_MS, COMMAND_ACCEPT, nullptr,
      QT_TRANSLATE_NOOP("FirmwareUpdater", "发送设置参数命令失败"),
      QT_TRANSLATE_NOOP("FirmwareUpdater", "参数设置成功"), QT_TRANSLATE_NOOP("FirmwareUpdater", "设置参数失败") },
    { QByteArray("\x3C\x50\x57\x4F", 4), COMMAND_WAIT_MS, COMMAND_ACCEPT, nullptr,
      QT_TRANSLATE_NOOP("FirmwareUpdater", "发送切换时钟命令失败"),
      QT_TRANSLATE_NOOP("FirmwareUpdater", "时钟切换成功"), QT_TRANSLATE_NOOP("FirmwareUpdater", "切换时钟失败") },
    { QByteArray("\x4B\x53\x54\x41", 4), COMMAND_WAIT_MS, COMMAND_ACCEPT, nullptr,
      QT_TRANSLATE_NOOP("FirmwareUpdater", "发送启动烧录命令失败"),
      QT_TRANSLATE_NOOP("FirmwareUpdater", "正在准备数据传输..."),
      QT_TRANSLATE_NOOP("FirmwareUpdater", "启动烧录失败") },
};

// Stop and reset have no text before or after them, because runSteps reports the success of both
// together.
const Command GLOB_StopCommand = { QByteArray("\x96\x53\x54\x50", 4),
                                   COMMAND_WAIT_MS,
                                   COMMAND_ACCEPT,
                                   nullptr,
                                   QT_TRANSLATE_NOOP("FirmwareUpdater", "发送停止命令失败"),
                                   nullptr,
                                   QT_TRANSLATE_NOOP("FirmwareUpdater", "停止命令失败") };
const Command GLOB_ResetCommand = { QByteArray("\x5A\x52\x53\x54", 4),
                                    COMMAND_WAIT_MS,
                                    COMMAND_ACCEPT,
                                    nullptr,
                                    QT_TRANSLATE_NOOP("FirmwareUpdater", "发送复位命令失败"),
                                    nullptr,
                                    QT_TRANSLATE_NOOP("FirmwareUpdater", "复位命令失败") };

} // namespace

// What one run holds, so that every way out can give it back.
struct FirmwareUpdater::Run
{
    explicit Run(QMutex &lock)
        : portLock(lock)
    {
    }
    // Gives the lock back when an exception unwinds the run; after finishRun there is nothing left
    // to release.
    ~Run() { releaseLock(); }

    // May be called while the lock is already held. Without the check a second lock from the same
    // thread would wait for itself.
    void takeLock()
    {
        if (!locked)
            portLock.lock();
        locked = true;
    }
    void releaseLock()
    {
        if (locked)
            portLock.unlock();
        locked = false;
    }

    QMutex &portLock;
    bool locked = false;
    // Set by finishRun. It tells the handlers in startUpgrade whether the run still has to be
    // closed and reported.
    bool ended = false;
    std::unique_ptr<USBSerialPort> port;
};

FirmwareUpdater::FirmwareUpdater()
    : m_enumerator(SerialPortEnumerator::system())
{
}

FirmwareUpdater &FirmwareUpdater::instance()
{
    static FirmwareUpdater updater;
    return updater;
}

// A null enumerator brings back the system one, so m_enumerator is not left empty.
void FirmwareUpdater::setPortEnumerator(std::shared_ptr<const SerialPortEnumerator> enumerator)
{
    m_enumerator = enumerator ? std::move(enumerator) : SerialPortEnumerator::system();
}

QByteArray FirmwareUpdater::switchCommand()
{
    return QByteArrayLiteral("KENTERBOOT");
}

// The last byte of the header selects the base: the character '1' means HIGH_BASE, anything else
// 0. The size is tested first because at() needs a valid index.
quint32 FirmwareUpdater::addressBase(const QByteArray &file)
{
    return file.size() >= HEADER_SIZE && file.at(HEADER_SIZE - 1) == '1' ? HIGH_BASE : 0;
}

// Rounds up to whole packets: 2500 bytes, reaching beyond the header, give (2500 + 1023) / 1024 =
// 3. The header counts towards the first 1024 bytes although packet 0 leaves it out. A file with
// nothing after the header needs no data packet.
int FirmwareUpdater::dataPacketCount(int fileSize)
{
    return fileSize > HEADER_SIZE ? (fileSize + FirmwarePacket::MAX_DATA - 1) / FirmwarePacket::MAX_DATA : 0;
}

// Packet index covers the file from index * 1024, and its address is that offset plus the base.
// Only packet 0 starts later, behind the header, which buildHeaderPacket sends at the end.
QByteArray FirmwareUpdater::buildDataPacket(int mode, int index, quint32 addressBase, const QByteArray &file)
{
    static const int groupSizes[] = { 4, 32, 64 };
    const int groupSize = groupSizes[qBound(0, mode, 2)];
    // The first packet of each group carries the mode as its type and the rest TYPE_PLAIN. In mode
    // 1 the groups have 32 packets, so packets 0, 32 and 64 carry type 1.
    const int type = index % groupSize == 0 ? mode : FirmwarePacket::TYPE_PLAIN;
    const int start = index == 0 ? HEADER_SIZE : index * FirmwarePacket::MAX_DATA;
    // The last packet is cut to the file: index 2 of a 2500-byte file runs from 2048 to 2500 and
    // holds 452 bytes.
    const int end = qMin((index + 1) * FirmwarePacket::MAX_DATA, file.size());
    const int length = qMax(0, end - start);
    return FirmwarePacket::build(type, addressBase + quint32(start), file.constData() + start, length);
}

QByteArray FirmwareUpdater::buildHeaderPacket(quint32 addressBase, const QByteArray &file)
{
    return FirmwarePacket::build(FirmwarePacket::TYPE_PLAIN, addressBase, file.constData(),
                                 qMin(HEADER_SIZE, file.size()));
}

bool FirmwareUpdater::openBootloaderPort(USBSerialPort &port, const QString &location) const
{
    return port.openPortByVidPid(BOOTLOADER_VID, BOOTLOADER_PID, BAUD_RATE, QSerialPort::Data8, QSerialPort::NoParity,
                                 QSerialPort::OneStop, location);
}

// Matches by vendor and product id without opening anything, so a port listed here may still be in
// use elsewhere.
QStringList FirmwareUpdater::bootloaderPorts() const
{
    QStringList locations;
    for (const SerialPortRecord &port : USBSerialPort(m_enumerator).findPortsByVidPid(BOOTLOADER_VID, BOOTLOADER_PID))
        locations << port.systemLocation;
    return locations;
}

bool FirmwareUpdater::isBootloaderPresent()
{
    return !presentBootloaderPorts().isEmpty();
}

QStringList FirmwareUpdater::presentBootloaderPorts()
{
    // During the data phase a run keeps its port open but not the lock, so it is this flag that
    // keeps later calls from probing that port.
    if (m_upgrading)
        return {};
    QMutexLocker locker(&m_portLock);
    QStringList present;
    for (const QString &location : bootloaderPorts()) {
        USBSerialPort port(m_enumerator);
        // Only ports that can actually be opened count as present; each is closed again at once.
        if (openBootloaderPort(port, location))
            present << location;
        port.closePort();
    }
    return present;
}

// Only sets a flag. A run looks at it while waiting for the bootloader, before opening the port,
// before each data packet and before the header. An exchange under way finishes first, and once
// the header is being sent the request has no effect.
void FirmwareUpdater::cancelUpgrade()
{
    m_cancel = true;
    LOG(INFO) << "[升级] 收到取消请求";
}

// The cap shortens a wait and the floor lengthens it, with the floor winning. With a cap of 1000
// and a floor of 200, 4000 becomes 1000 and 100 becomes 200. A cap of 0 or less is ignored.
int FirmwareUpdater::replyWait(int ms) const
{
    const int cap = m_timings.replyTimeoutCapMs;
    return qMax(cap > 0 && cap < ms ? cap : ms, m_timings.replyTimeoutFloorMs);
}

void FirmwareUpdater::startUpgrade(QString firmwarePath)
{
    RunTarget target;
    // Takes the first port found; value(0) gives an empty location when there is none.
    target.port = bootloaderPorts().value(0);
    startUpgrade(firmwarePath, target);
}

void FirmwareUpdater::startUpgrade(QString firmwarePath, FirmwareUpdater::RunTarget target)
{
    LOG(INFO) << "[升级] 开始升级流程...";
    bool idle = false;
    // Test and claim are one atomic step, so of two simultaneous calls one wins. The other reports
    // failure and leaves the running upgrade alone.
    if (!m_upgrading.compare_exchange_strong(idle, true)) {
        LOG(WARNING) << "[升级] 已有升级在进行中，放弃本次请求";
        emit errorOccurred(tr("设备正在升级中，请等待完成"));
        emit upgradeFinished(false);
        return;
    }
    // Cleared only after the claim, so a rejected request cannot wipe out a cancellation meant for
    // the running upgrade.
    m_cancel = false;

    Run run(m_portLock);
    QString failure;
    try {
        // Each way in which runSteps returns has already closed the run and sent its final signal;
        // only an exception leaves that to the code below.
        runSteps(run, firmwarePath, target);
        return;
    } catch (const std::exception &error) {
        LOG(ERROR) << "[升级] 发生异常: " << error.what();
        failure = tr("升级过程发生异常: %1").arg(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        LOG(ERROR) << "[升级] 发生未知异常";
        failure = tr("升级过程发生未知异常");
    }
    // A slot that threw after the run had ended has nothing left to end.
    if (run.ended)
        return;
    finishRun(run);
    emit errorOccurred(failure);
    emit upgradeFinished(false);
}

// Works through the upgrade in fixed order. The image is read and checked before any device is
// touched, so a bad file ends the run without switching anything.
void FirmwareUpdater::runSteps(Run &run, const QString &firmwarePath, const RunTarget &target)
{
    QFile file(firmwarePath);
    if (!file.open(QIODevice::ReadOnly))
        return fail(run, tr("无法打开固件文件"));
    const QByteArray image = file.readAll();
    // A partly read image must never reach the device.
    const bool complete = file.error() == QFileDevice::NoError && image.size() == file.size();
    file.close();
    if (!complete)
        return fail(run, tr("读取固件文件失败"));
    LOG(INFO) << "[升级] 固件大小: " << image.size() << " 字节";
    if (image.size() < HEADER_SIZE)
        return fail(run, tr("固件文件无效"));

    emit statusMessage(tr("查找设备..."), 0);
    // A given port is used as it is. Without one, a product id leads to the switch. With neither,
    // or when the switch brings no port, the location stays empty and opening fails further down.
    QString location = target.port;
    if (location.isEmpty() && target.productId != 0) {
        // A bootloader port there now is another earphone's: the run's own comes after its switch, where the earphone
        // is plugged in.
        RestartedDeviceSearch search(bootloaderPorts(), { target.path, DEVICE_VID, target.productId });
        emit statusMessage(tr("切换串口..."), 0);
        if (switchToBootloader(target))
            location = awaitBootloader(run, search);
        if (!location.isEmpty())
            emit bootloaderFound(location);
    } else if (!location.isEmpty()) {
        // The outcome of this probe is only logged; the opening after the cancel check decides
        // whether the run goes on.
        run.takeLock();
        USBSerialPort probe(m_enumerator);
        if (openBootloaderPort(probe, location))
            LOG(INFO) << "[升级] 设备已就绪";
        probe.closePort();
        run.releaseLock();
    }

    LOG(INFO) << "[升级] 获取串口锁，开始升级...";
    run.takeLock();
    // Tested before the location, because a cancelled wait also returns an empty one and would
    // otherwise be reported as a port that failed to open.
    if (m_cancel) {
        LOG(INFO) << "[升级] 用户取消";
        return endCancelled(run);
    }

    run.port = std::make_unique<USBSerialPort>(m_enumerator);
    if (location.isEmpty() || !openBootloaderPort(*run.port, location))
        return fail(run, tr("打开串口失败"));

    for (const Command &command : GLOB_CommandPhase) {
        if (command.before)
            emit statusMessage(tr(command.before), 2);
        if (!exchange(run, command.bytes, command.waitMs, 1, command.accept, tr(command.writeFailure),
                      tr(command.refusal)))
            return;
        emit statusMessage(tr(command.accepted), 3);
    }
    emit statusMessage(tr("正在进行固件升级，请勿断开连接"), 3);

    // The lock is free during the data phase while the port stays open; m_upgrading still marks
    // the run as active.
    run.releaseLock();
    if (!run.port->isOpen() && !openBootloaderPort(*run.port, location))
        return fail(run, tr("重新打开串口失败"));

    const quint32 base = addressBase(image);
    const int count = dataPacketCount(image.size());
    emit progressUpdated(0, count);
    for (int k = 0; k < count; ++k) {
        // Checked between packets, so a packet already sent still gets its reply read.
        if (m_cancel)
            return endCancelled(run);
        if (!exchange(run, buildDataPacket(UPGRADE_MODE, k, base, image), PACKET_WAIT_MS, PACKET_REPLY_BYTES,
                      PACKET_ACCEPT, tr("发送第 %1 包数据失败").arg(k), tr("第 %1 包数据未收到确认").arg(k)))
            return;
        // Reports the index and not the number sent: with three packets the values are 0, 1, 2,
        // and 3 follows only when the header is accepted.
        emit progressUpdated(k, count);
    }

    run.takeLock();
    // The last chance to cancel; from here the run goes on to the reset unless an exchange fails.
    if (m_cancel)
        return endCancelled(run);
    // The header goes last, so a run that ends early has not sent it.
    if (!exchange(run, buildHeaderPacket(base, image), PACKET_WAIT_MS, PACKET_REPLY_BYTES, PACKET_ACCEPT,
                  tr("发送固件头数据失败"), tr("固件头数据未收到确认")))
        return;
    emit progressUpdated(count, count);

    QThread::msleep(ulong(m_timings.beforeStopMs));
    for (const Command *command : { &GLOB_StopCommand, &GLOB_ResetCommand }) {
        if (!exchange(run, command->bytes, command->waitMs, 1, command->accept, tr(command->writeFailure),
                      tr(command->refusal)))
            return;
    }

    // Closes the port and clears the busy flag before the success signals, so a receiver already
    // finds the updater idle, even during the pause that follows.
    finishRun(run);
    emit statusMessage(tr("复位芯片成功"), 1);
    QThread::msleep(ulong(m_timings.afterResetMs));
    emit statusMessage(tr("固件升级成功！"), 1);
    emit upgradeFinished(true);
}

// Returns false only if no HID device could be opened. After sending it returns true whatever the
// answer was, and leaves it to awaitBootloader to find out whether the port came.
bool FirmwareUpdater::switchToBootloader(const RunTarget &target)
{
    UsbHidCommBase hid;
    if (!openSwitchTarget(hid, target)) {
        LOG(WARNING) << "未找到HID设备";
        return false;
    }
    LOG(INFO) << "找到HID设备 (0x31B2," << QString::number(target.productId, 16).toStdString() << ",0x02|0x03)";
    // Tells the caller that the switch is about to happen, once the device is open and before the
    // command goes out.
    if (target.switching)
        target.switching();
    const QByteArray command = switchCommand();
    unsigned char reply[SWITCH_REPLY_CAPACITY];
    int replyLength = 0;
    const int result
        = hid.interruptTransfer(reinterpret_cast<const unsigned char *>(command.constData()), command.size(), reply,
                                SWITCH_REPLY_CAPACITY, &replyLength, replyWait(SWITCH_REPLY_TIMEOUT_MS));
    hid.closeHidDevice();
    if (result == 0)
        LOG(INFO) << "发送切换命令成功";
    else
        // A device may restart into the bootloader without answering: it gets its time all the same, and the
        // port tells whether it came.
        LOG(WARNING) << "切换命令未获应答: " << result;
    emit statusMessage(tr("正在切换到升级状态，请勿断开设备"), 3);
    return true;
}

// Polls until exactly one candidate is there and opens. An empty result means either timeout or
// cancellation, which runSteps tells apart by m_cancel.
QString FirmwareUpdater::awaitBootloader(Run &run, RestartedDeviceSearch &search)
{
    QElapsedTimer sinceSwitch;
    // Started before the settling pause, so that pause counts towards the limit: a settle of 2000
    // and a wait of 10000 leave about 8000 ms of polling.
    sinceSwitch.start();
    QThread::msleep(ulong(m_timings.switchSettleMs));
    while (!m_cancel) {
        // The bootloader does not say whose it is: of several that came where the earphone is, none is known to be it.
        const QStringList candidates = search.candidates(bootloaderPorts());
        if (candidates.size() == 1) {
            // The lock is held for the probe only, not for the sleeps between polls. A port that
            // is listed but does not open yet is tried again in the next round.
            run.takeLock();
            USBSerialPort probe(m_enumerator);
            const bool opens = openBootloaderPort(probe, candidates.first());
            probe.closePort();
            run.releaseLock();
            if (opens)
                return candidates.first();
        }
        if (sinceSwitch.elapsed() >= m_timings.bootloaderWaitMs) {
            LOG(WARNING) << "[升级] 切换后的串口 (" << search.place().toStdString()
                         << "): " << candidates.join(QLatin1Char(' ')).toStdString();
            return QString();
        }
        QThread::msleep(PORT_POLL_MS);
    }
    return QString();
}

// On success hid stays open, and the caller has to close it.
bool FirmwareUpdater::openSwitchTarget(UsbHidCommBase &hid, const RunTarget &target) const
{
    // Only the products whose application takes the command.
    if (std::find(std::begin(GLOB_SwitchProductIds), std::end(GLOB_SwitchProductIds), target.productId)
        == std::end(GLOB_SwitchProductIds))
        return false;
    // A known node is the device itself; its ids alone may reach another unit of the same product.
    if (!target.path.isEmpty())
        return hid.openHidPath(target.path, DEVICE_VID, target.productId, quint16(target.interfaceNumber)) == 0;
    // Without a path the interfaces are tried in table order, 2 before 3, and the first that opens
    // is used.
    for (const quint16 interfaceNumber : GLOB_SwitchInterfaces) {
        if (hid.openHidDevice(DEVICE_VID, target.productId, interfaceNumber) == 0)
            return true;
    }
    return false;
}

// Sends one unit and waits for its answer. On false the run has already been ended and reported
// through fail and run.port is null, so the caller must return without using the port or reporting
// again.
bool FirmwareUpdater::exchange(Run &run, const QByteArray &bytes, int waitMs, int minBytes, char accept,
                               const QString &writeFailure, const QString &refusal)
{
    if (run.port->sendData(bytes) != bytes.size()) {
        fail(run, writeFailure);
        return false;
    }
    const QByteArray reply = run.port->readResponse(replyWait(waitMs), minBytes, nullptr);
    // The accepting byte may stand anywhere in the reply. With accept 0 any reply passes, but
    // silence is a refusal in either case.
    if (reply.isEmpty() || (accept != 0 && !reply.contains(accept))) {
        fail(run, refusal);
        return false;
    }
    return true;
}

// Works from any stage, with or without a port or the lock. The busy flag is cleared last, since a
// new run could otherwise begin while this one still holds the port.
void FirmwareUpdater::finishRun(Run &run)
{
    if (run.port)
        run.port->closePort();
    run.port.reset();
    run.releaseLock();
    run.ended = true;
    m_upgrading = false;
}

// Ends the run before emitting, so a slot that throws finds run.ended set and startUpgrade does
// not report a second failure.
void FirmwareUpdater::fail(Run &run, const QString &text)
{
    LOG(ERROR) << "[升级] " << text.toStdString();
    finishRun(run);
    emit errorOccurred(text);
    emit upgradeFinished(false);
}

// A cancellation is reported as a status text and an unsuccessful finish, without errorOccurred.
void FirmwareUpdater::endCancelled(Run &run)
{
    finishRun(run);
    emit statusMessage(tr("升级已取消"), 1);
    emit upgradeFinished(false);
}
