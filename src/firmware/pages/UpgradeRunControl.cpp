#include "UpgradeRunControl.h"

#include "AlertboxProgressDialog.h"
#include "AppShell.h"
#include "DeviceFamily.h"
#include "DevicePagesPort.h"
#include "FirmwareDeviceVersion.h"
#include "FirmwareModelTables.h"
#include "FirmwarePageDisplay.h"
#include "FirmwareTarget.h"
#include "FirmwareUpdater.h"
#include "FirmwareUpgradePage.h"
#include "Globals.h"
#include "Monitor/DeviceMonitorThread.h"
#include "Monitor/UsbDeviceInfo.h"
#include "USBDevice/GervaHid.h"
#include "USBDevice/Wendmoor2Hid.h"
#include "UpgradeRecords.h"
#include "WaitingDevices.h"
#include "Wendmoor2Ota.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <QtDebug>

#include <algorithm>
#include <memory>
#include <utility>

QPointer<Wendmoor2Ota> GLOB_wendmoor2_ota;

namespace {

constexpr quint16 DSP_DONGLE_VID = 0x3302;
constexpr quint16 LOADER_INTERFACE = 0;
constexpr int LOADER_TYPE = 0;

} // namespace

UpgradeRunControl::UpgradeRunControl(AppShell &shell, FirmwarePageDisplay &display, WaitingDevices &waiting,
                                     QObject *parent)
    : QObject(parent)
    , m_shell(shell)
    , m_display(display)
    , m_waiting(waiting)
{
}

UpgradeRunControl::~UpgradeRunControl() = default;

void UpgradeRunControl::waitForRun(int timeoutMs)
{
    if (m_upgrade_thread && m_upgrade_thread->isRunning())
        m_upgrade_thread->wait(unsigned(timeoutMs));
}

Wendmoor2Ota *UpgradeRunControl::createOta(const QString &node) const
{
    auto *ota = new Wendmoor2Ota;
    // Whatever dongle the page names or a run writes waits in its loader by then, at its own node.
    ota->setLoaderNode(node.toLocal8Bit());
    ota->setReplyTimeout(m_timings.otaReplyTimeoutMs);
    ota->setSettleMs(m_timings.otaSettleMs);
    return ota;
}

WaitingDeviceNames::LoaderIds UpgradeRunControl::readLoader(const FirmwareTarget &loader, quint16 *vendorId,
                                                            quint16 *productId)
{
    if (loader.node.isEmpty())
        return WaitingDeviceNames::LoaderIds::Absent;
    // Looked at first: a loader that went takes its silence with it.
    if (!m_waiting.listed(loader.kind).contains(loader.node))
        return WaitingDeviceNames::LoaderIds::Absent;
    if (const auto silent = m_waiting.unanswered(loader)) {
        qInfo().noquote() << "the loader at" << loader.node << "did not answer before";
        return *silent;
    }
    const std::unique_ptr<Wendmoor2Ota> ota(createOta(loader.node));
    const WaitingDeviceNames::LoaderIds read = WaitingDeviceNames::readLoaderIds(*ota, vendorId, productId);
    if (read == WaitingDeviceNames::LoaderIds::Read)
        m_waiting.setModel(loader, FirmwareModelTables::loaderModelNameForPage(*vendorId, *productId));
    m_waiting.setUnanswered(loader, read);
    return read;
}

QString UpgradeRunControl::currentDeviceId() const
{
    return m_shell.devicePages().getCurrDeviceName();
}

QString UpgradeRunControl::currentModel() const
{
    const QSharedPointer<UsbDeviceInfo> info = GLOB_CurrConnDeviceInfo.get();
    return info ? FirmwareModelTables::cloudModelName(info->modelName) : QString();
}

bool UpgradeRunControl::currentProductIs(int family) const
{
    if (GLOB_CurrDeviceFamily.get() != family)
        return false;
    const QString key = currentDeviceId();
    return family == DeviceFamily::RegisterDongle ? !GLOB_map_gerva_hid.value(key).isNull()
                                                  : !GLOB_map_zove_hid.value(key).isNull();
}

void UpgradeRunControl::onStartUpgrade()
{
    if (m_upgrade_firmware_path.isEmpty()) {
        m_shell.alert(tr("提示"), tr("请先加载一个 .bin 文件"));
        m_display.setPressable(true);
        return;
    }
    // The device the page names is the one written: a device waiting in a loader as it waits, and no other device
    // is switched or restarted for it; else the current product, sent to its loader by the run.
    const FirmwareTarget target = m_waiting.resolve(currentDeviceId());
    qInfo().noquote() << "onStartUpgrade for the" << target.describe();
    // A device waiting in a loader is the product a run sent there for as long as that product is away; any other
    // run has restarted no product yet.
    if (!target.isWaitingDevice() || m_restartedBack || !isRestartedDevice(target))
        m_restartedDeviceId.clear();
    m_runUnderWay = true;
    m_runFailing = false;
    m_runTarget = target;
    m_runWroteAt = target;
    m_wroteAtForgotten = false;
    // Its words are said under its device, which the press named.
    if (!m_display.names(target))
        m_display.name(target);
    if (target.kind == FirmwareTarget::SerialBootloader) {
        // The records that named the earphone, or that of the unit whose run left it there.
        m_runRecords = m_waiting.serialModel(target).records;
        if (m_runRecords.isEmpty() && !m_restartedDeviceId.isEmpty()
            && m_productRecord.productKey == m_restartedDeviceId)
            m_runRecords = { m_productRecord };
        FirmwareUpdater::RunTarget waiting;
        waiting.port = target.node;
        startSerialRun(waiting);
        return;
    }
    if (target.kind == FirmwareTarget::OtaLoader) {
        startOtaRun(false);
        return;
    }
    if (currentProductIs(DeviceFamily::RegisterDongle)) {
        // The record its press made where it is plugged in.
        m_productRecord = { target.productKey, productPlace(target.productKey) };
        m_runRecords = { m_productRecord };
        m_runWroteAt = FirmwareTarget::waiting(FirmwareTarget::SerialBootloader, QString());
        startSerialRun(currentProductSwitch());
        return;
    }
    if (currentProductIs(DeviceFamily::DspDongle)) {
        m_runWroteAt = FirmwareTarget::waiting(FirmwareTarget::OtaLoader, QString());
        startOtaRun(true);
        return;
    }
    // The device went away between the version check and the end of the download.
    qWarning() << "onStartUpgrade: no device to upgrade";
    m_runUnderWay = false;
    m_display.say(target, tr("当前尚未连接设备"), FirmwareUpgradePage::Failure);
    m_display.setPressable(true);
}

FirmwareTarget UpgradeRunControl::runWroteAt() const
{
    FirmwareTarget wrote = m_runWroteAt;
    if (m_wroteAtForgotten)
        wrote.node.clear();
    return wrote;
}

void UpgradeRunControl::forgetDevice(const FirmwareTarget &device)
{
    if (!m_runWroteAt.node.isEmpty() && device.sameDevice(m_runWroteAt))
        m_wroteAtForgotten = true;
}

bool UpgradeRunControl::isRestartedDevice(const FirmwareTarget &target) const
{
    if (target.sameDevice(runWroteAt()))
        return true;
    // Plugged in again where the product is, a loader keeping the product's ids, or a bootloader port, is its device.
    if (target.kind != m_runWroteAt.kind || m_restartedPlace.isEmpty() || m_waiting.placeOf(target) != m_restartedPlace)
        return false;
    return target.kind == FirmwareTarget::SerialBootloader
        || m_waiting.model(target) == FirmwareModelTables::loaderModelNameForPage(DSP_DONGLE_VID, m_restartedProductId);
}

QThread *UpgradeRunControl::newRunThread()
{
    auto *thread = new QThread;
    m_upgrade_thread = thread;
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    return thread;
}

FirmwareUpdater::RunTarget UpgradeRunControl::currentProductSwitch() const
{
    FirmwareUpdater::RunTarget target;
    const QString deviceId = currentDeviceId();
    const GervaHid *dongle = GLOB_map_gerva_hid.value(deviceId);
    if (!dongle)
        return target;
    target.productId = quint16(dongle->productId());
    target.interfaceNumber = dongle->interfaceNumber();
    target.path = nodeOf(deviceId);
    return target;
}

QByteArray UpgradeRunControl::nodeOf(const QString &deviceId) const
{
    const DeviceMonitorThread *monitor = m_shell.deviceMonitor();
    return monitor ? monitor->devicePath(deviceId) : QByteArray();
}

QString UpgradeRunControl::productPlace(const QString &deviceId) const
{
    return WaitingDevices::placeOfNode(nodeOf(deviceId));
}

void UpgradeRunControl::startSerialRun(FirmwareUpdater::RunTarget target)
{
    m_shell.stopCheckingUpgradeDevice();
    // Only the current product that this run switches into the bootloader restarts, once the switch goes out. An
    // earphone already waiting there is written with the current product, another device, left alone; one whose
    // application does not take the switch is sent none. Neither's removal is a restart.
    if (target.productId != 0) {
        m_restartedModel = currentModel();
        const QString deviceId = currentDeviceId();
        m_waiting.productSeen(deviceId, target.path);
        m_restartedPlace = m_waiting.productPlace(deviceId);
        const QPointer<DeviceMonitorThread> monitor = m_shell.deviceMonitor();
        const QPointer<UpgradeRunControl> self = this;
        const int graceMs = m_timings.rebootGraceMs;
        target.switching = [deviceId, monitor, self, graceMs] {
            qInfo() << "Will upgrade device " << deviceId;
            if (monitor)
                monitor->markDeviceRebooting(deviceId, graceMs);
            // Reaches the GUI thread before the run's outcome does.
            if (self)
                QMetaObject::invokeMethod(
                    self, [self, deviceId] { self->restartStarted(deviceId); }, Qt::QueuedConnection);
        };
    }

    // The updater comes back from the previous run's thread just before that thread ends.
    waitForRun(5000);
    QThread *thread = newRunThread();
    FirmwareUpdater *updater = &FirmwareUpdater::instance();
    updater->moveToThread(thread);
    QThread *guiThread = QCoreApplication::instance()->thread();
    const QString path = m_upgrade_firmware_path;
    // The run is one synchronous call; afterwards the updater goes back for the next run and the thread ends.
    connect(thread, &QThread::started, updater, [updater, thread, guiThread, path, target] {
        GLOB_is_dsp_ear_on_upgrade_state = true;
        updater->startUpgrade(path, target);
        updater->moveToThread(guiThread);
        thread->quit();
    });

    m_display.showProgress(m_runTarget, 0, 100);
    connect(updater, &FirmwareUpdater::progressUpdated, this, &UpgradeRunControl::onUpgradeProgress,
            Qt::UniqueConnection);
    connect(updater, &FirmwareUpdater::statusMessage, this, &UpgradeRunControl::onUpgradeStatusMessage,
            Qt::UniqueConnection);
    connect(updater, &FirmwareUpdater::upgradeFinished, this, &UpgradeRunControl::onSerialUpgradeFinished,
            Qt::UniqueConnection);
    connect(updater, &FirmwareUpdater::errorOccurred, this, &UpgradeRunControl::onSerialUpgradeError,
            Qt::UniqueConnection);
    connect(updater, &FirmwareUpdater::bootloaderFound, this, &UpgradeRunControl::onBootloaderFound,
            Qt::UniqueConnection);

    thread->start(QThread::InheritPriority);
    GLOB_ShowDeviceToast = false;
    emit runStarted();
}

void UpgradeRunControl::restartStarted(const QString &deviceId)
{
    m_restartedDeviceId = deviceId;
    m_restartedBack = false;
    m_sinceHold.start();
}

void UpgradeRunControl::foundRestartedDevice(const QString &node, const QString &model)
{
    m_runWroteAt.node = node;
    m_wroteAtForgotten = false;
    // Found where the product is plugged in; the window may hear of it only once it has moved on.
    m_waiting.setModel(m_runWroteAt, model, m_restartedPlace);
    m_waiting.choose(m_runWroteAt);
    qInfo().noquote() << "the restarted device is the" << m_runWroteAt.describe();
}

void UpgradeRunControl::onBootloaderFound(const QString &port)
{
    foundRestartedDevice(port, m_restartedModel);
}

void UpgradeRunControl::holdRestartedProduct()
{
    if (!m_runUnderWay || m_restartedDeviceId.isEmpty() || m_restartedBack || !m_sinceHold.isValid()
        || m_sinceHold.elapsed() < m_timings.rebootGraceMs / 2)
        return;
    if (DeviceMonitorThread *monitor = m_shell.deviceMonitor())
        monitor->markDeviceRebooting(m_restartedDeviceId, m_timings.rebootGraceMs);
    m_sinceHold.start();
}

void UpgradeRunControl::releaseRestartedProduct()
{
    if (m_restartedDeviceId.isEmpty() || m_restartedBack)
        return;
    const QString &key = m_restartedDeviceId;
    const int family = GLOB_map_gerva_hid.value(key) ? DeviceFamily::RegisterDongle
        : GLOB_map_zove_hid.value(key)               ? DeviceFamily::DspDongle
                                                     : DeviceFamily::None;
    if (FirmwareDeviceVersion::readCurrent(family, key).read) {
        qInfo().noquote() << key << "never left for its run";
        productBack(key);
        return;
    }
    // Pulled during the run, or left in its loader: nothing restarts it now, so its going is a going.
    if (DeviceMonitorThread *monitor = m_shell.deviceMonitor())
        monitor->markDeviceRebooting(key, REBOOT_GRACE_END_MS);
}

bool UpgradeRunControl::leftWaitingByItsRun(const QString &deviceId)
{
    if (deviceId.isEmpty() || deviceId != m_restartedDeviceId || m_restartedBack || (m_runUnderWay && !m_runFailing))
        return false;
    // Its device still waits at the node its run wrote it in.
    return m_waiting.isThere(runWroteAt());
}

void UpgradeRunControl::productBack(const QString &deviceId)
{
    m_waiting.productRunning(deviceId, QString(), nodeOf(deviceId));
    if (deviceId != m_restartedDeviceId || std::exchange(m_restartedBack, true))
        return;
    // Back (or never gone): a pull from now on is a pull, seen at the monitor's next scan.
    if (DeviceMonitorThread *monitor = m_shell.deviceMonitor())
        monitor->markDeviceRebooting(deviceId, REBOOT_GRACE_END_MS);
}

void UpgradeRunControl::startOtaRun(bool sendToLoader)
{
    // Only the current dongle sent to its loader by this run restarts; a dongle already waiting there is written
    // as it is, and the current product, another device, is left alone.
    m_sinceLoaderRestart.invalidate();
    if (sendToLoader) {
        const QSharedPointer<UsbDeviceInfo> info = GLOB_CurrConnDeviceInfo.get();
        DeviceMonitorThread *monitor = m_shell.deviceMonitor();
        const QString deviceId = currentDeviceId();
        restartStarted(deviceId);
        m_restartedModel = currentModel();
        m_restartedProductId = info ? info->productId : 0;
        // A loader there before the restart is another dongle's; the dongle's own comes where it is plugged in.
        m_loaderSearch
            = RestartedDeviceSearch(m_waiting.listed(FirmwareTarget::OtaLoader),
                                    { nodeOf(deviceId), info ? info->vendorId : quint16(0), m_restartedProductId });
        m_restartedPlace = m_loaderSearch.place();
        m_loaderOwners.clear();
        if (info) {
            qInfo() << "Will upgrade device " << deviceId;
            if (monitor) {
                monitor->setRebootCapableDevice(info->vendorId, info->productId, true);
                monitor->setActiveDevice(deviceId);
                monitor->markDeviceRebooting(deviceId, m_timings.rebootGraceMs);
            }
        }
        if (Wendmoor2Hid *dongle = GLOB_map_zove_hid.value(deviceId))
            qInfo() << "saveVidPidAndReboot ret" << dongle->saveVidPidAndReboot();
        GLOB_is_wendmoor2_on_upgrade_state = true;
        m_sinceLoaderRestart.start();
        m_display.say(m_runTarget, tr("正在切换到升级状态，请勿断开设备"), FirmwareUpgradePage::InProgress);
    }
    // The loader needs a moment to enumerate; the button stays disabled meanwhile.
    QTimer::singleShot(m_timings.loaderPauseMs, this, &UpgradeRunControl::continueOtaRun);
}

QString UpgradeRunControl::restartedDongleLoader()
{
    const QStringList listed = m_waiting.listed(FirmwareTarget::OtaLoader);
    // What a loader that went said of itself goes with it.
    for (auto it = m_loaderOwners.begin(); it != m_loaderOwners.end();)
        it = listed.contains(it.key()) ? std::next(it) : m_loaderOwners.erase(it);
    const QStringList came = m_loaderSearch.candidates(listed);
    // Several where the dongle is plugged in cannot be told apart.
    if (!m_loaderSearch.place().isEmpty() && came.size() > 1) {
        qWarning().noquote() << "several loaders came at" << m_loaderSearch.place() << came;
        return QString();
    }
    for (const QString &node : came) {
        if (!m_loaderOwners.contains(node))
            m_loaderOwners.insert(node, ownerOf(node));
    }
    for (const QString &node : came) {
        if (m_loaderOwners.value(node) == LoaderOwner::Restarted)
            return node;
    }
    // A loader that tells nothing of itself is the dongle's only when nothing else came.
    const LoaderOwner only = came.size() == 1 ? m_loaderOwners.value(came.first()) : LoaderOwner::Another;
    if (only == LoaderOwner::Unread || only == LoaderOwner::Mute)
        return came.first();
    return QString();
}

UpgradeRunControl::LoaderOwner UpgradeRunControl::ownerOf(const QString &node)
{
    quint16 vendorId = 0;
    quint16 productId = 0;
    const WaitingDeviceNames::LoaderIds read
        = readLoader(FirmwareTarget::waiting(FirmwareTarget::OtaLoader, node), &vendorId, &productId);
    qInfo().noquote() << "a loader came at" << node << "keeping" << Qt::hex << vendorId << productId;
    if (read == WaitingDeviceNames::LoaderIds::NoAnswer)
        return LoaderOwner::Mute;
    // A record of another vendor names no product.
    if (read != WaitingDeviceNames::LoaderIds::Read || vendorId != DSP_DONGLE_VID)
        return LoaderOwner::Unread;
    return productId == m_restartedProductId ? LoaderOwner::Restarted : LoaderOwner::Another;
}

void UpgradeRunControl::continueOtaRun()
{
    // A dongle sent to its loader may take a while to show up there, though not past its restart's bound.
    holdRestartedProduct();
    if (m_runWroteAt.node.isEmpty()) {
        const QString node = restartedDongleLoader();
        if (node.isEmpty()) {
            if (m_sinceLoaderRestart.elapsed() < m_timings.loaderWaitMs) {
                QTimer::singleShot(m_timings.loaderPollMs, this, &UpgradeRunControl::continueOtaRun);
                return;
            }
            qWarning() << "OTA loader of the dongle did not show up within" << m_timings.loaderWaitMs << "ms";
            failBeforeRun(tr("设备未进入升级状态"));
            return;
        }
        const QString model = m_waiting.model(FirmwareTarget::waiting(FirmwareTarget::OtaLoader, node));
        foundRestartedDevice(node, model.isEmpty() ? m_restartedModel : model);
        if (m_loaderOwners.value(node) == LoaderOwner::Mute) {
            qWarning() << "OTA loader of the dongle does not answer its handshake";
            failBeforeRun(tr("握手失败"));
            return;
        }
    }
    std::unique_ptr<Wendmoor2Ota> ota(createOta(m_runWroteAt.node));
    quint32 chipId = 0;
    const int handshake = ota->handshake(&chipId);
    if (handshake != 0) {
        qWarning() << "OTA handshake failed" << handshake;
        // A loader still there waits for its image all the same, and the next press tries it again.
        failBeforeRun(tr("握手失败"));
        return;
    }
    qInfo() << "handshake return vid pid read flash address " << Qt::hex << chipId;

    QThread *thread = newRunThread();
    Wendmoor2Ota *const runOta = ota.release();
    GLOB_wendmoor2_ota = runOta;
    runOta->moveToThread(thread);
    const std::wstring path = m_upgrade_firmware_path.toStdWString();
    QPointer<DeviceMonitorThread> monitor = m_shell.deviceMonitor();
    connect(thread, &QThread::started, runOta, [runOta, thread, monitor, path] {
        if (monitor)
            monitor->removeSupportedDevice(Wendmoor2Ota::LOADER_VID, Wendmoor2Ota::LOADER_PID, LOADER_INTERFACE,
                                           LOADER_TYPE);
        runOta->upgrade(path);
        thread->quit();
    });
    connect(thread, &QThread::finished, runOta, &QObject::deleteLater);

    m_display.showProgress(m_runTarget, 0, 100);
    connect(runOta, &Wendmoor2Ota::progressUpdated, this, &UpgradeRunControl::onUpgradeProgress);
    connect(runOta, &Wendmoor2Ota::statusMessage, this, &UpgradeRunControl::onUpgradeStatusMessage);
    connect(runOta, &Wendmoor2Ota::upgradeFinished, this, &UpgradeRunControl::onOtaUpgradeFinished);
    connect(runOta, &Wendmoor2Ota::errorOccurred, this, &UpgradeRunControl::onOtaUpgradeError);

    thread->start(QThread::InheritPriority);
    GLOB_ShowDeviceToast = false;
    emit runStarted();
}

void UpgradeRunControl::noteLoadersWaiting()
{
    // The run's own loader, still there, or another dongle's waits for its image; one not there holds nothing to
    // write.
    GLOB_is_wendmoor2_on_upgrade_state = !m_waiting.nodes(FirmwareTarget::OtaLoader).isEmpty();
}

void UpgradeRunControl::failBeforeRun(const QString &text)
{
    noteLoadersWaiting();
    showRunFailure(text);
    m_display.setPressable(true);
    endRun(false);
}

void UpgradeRunControl::onUpgradeStatusMessage(const QString &message, int state)
{
    holdRestartedProduct();
    m_display.say(m_runTarget, message, state);
}

void UpgradeRunControl::onUpgradeProgress(qlonglong percent, qlonglong totalStep)
{
    holdRestartedProduct();
    m_display.showProgress(m_runTarget, percent, totalStep);
}

void UpgradeRunControl::showRunFailure(const QString &text)
{
    m_runFailing = true;
    m_display.hideProgress(m_runTarget);
    m_display.say(m_runTarget, text, FirmwareUpgradePage::Failure);
}

void UpgradeRunControl::onSerialUpgradeError(const QString &text)
{
    // An earphone left in the bootloader still waits, answering or not: the page keeps naming it and the next press
    // is for it; so does another one there. The updater has let go of the port before it reports.
    GLOB_is_dsp_ear_on_upgrade_state = FirmwareUpdater::instance().isBootloaderPresent();
    showRunFailure(text);
    m_display.setPressable(true);
}

void UpgradeRunControl::onOtaUpgradeError(const QString &text)
{
    // A dongle left in its loader still waits: the page keeps naming it and the next press is for it. The page lets
    // one gone meanwhile go when the monitor, watching the loader's ids again, reports it gone.
    noteLoadersWaiting();
    showRunFailure(text);
    if (DeviceMonitorThread *monitor = m_shell.deviceMonitor())
        monitor->addSupportedDevice(Wendmoor2Ota::LOADER_VID, Wendmoor2Ota::LOADER_PID, LOADER_INTERFACE, LOADER_TYPE);
    // No finish report follows a failed over-the-air run, so the device prompts come back here.
    GLOB_ShowDeviceToast = true;
    m_display.setPressable(true);
    endRun(false);
}

void UpgradeRunControl::onSerialUpgradeFinished(bool success)
{
    GLOB_ShowDeviceToast = true;
    GLOB_is_dsp_ear_on_upgrade_state = !success && FirmwareUpdater::instance().isBootloaderPresent();
    // Looked at now: a port moved to another socket since it was written holds another earphone's visit.
    m_waiting.listed(FirmwareTarget::SerialBootloader);
    const FirmwareTarget wrote = runWroteAt();
    // The check goes on after every run with the bootloader there now taken as named: a device left in it keeps what
    // its run ended with, the one written is let go as it restarts, and either is named again should it come back.
    if (success) {
        // Its own records only: another unit's failed upgrade, of its model or not, still names that earphone.
        for (const UpgradeRecords::Unit &record : std::exchange(m_runRecords, {}))
            UpgradeRecords::end(record);
        // Written, it restarts: its port, lingering meanwhile, is no device waiting.
        m_waiting.dismiss(wrote);
    }
    m_shell.resumeCheckingUpgradeDevice(m_timings.probeRestartMs, wrote.node);
    finishRun(success);
}

void UpgradeRunControl::onOtaUpgradeFinished(bool success)
{
    // The dongle written restarts out of its loader, which is no device waiting while it lingers; another one's loader
    // still waits.
    m_waiting.dismiss(runWroteAt());
    noteLoadersWaiting();
    if (DeviceMonitorThread *monitor = m_shell.deviceMonitor()) {
        // The grace ends for the product restarted into the loader, by this run or by the one before it that
        // failed, while it is still away; no other device had one.
        if (!m_restartedDeviceId.isEmpty() && !m_restartedBack)
            monitor->markDeviceRebooting(m_restartedDeviceId, REBOOT_GRACE_END_MS);
        monitor->addSupportedDevice(Wendmoor2Ota::LOADER_VID, Wendmoor2Ota::LOADER_PID, LOADER_INTERFACE, LOADER_TYPE);
    }
    GLOB_ShowDeviceToast = true;
    finishRun(success);
}

void UpgradeRunControl::finishRun(bool success)
{
    m_display.setModesEnabled(false);
    m_display.hideProgress(m_runTarget);
    AlertboxProgressDialog *dialog = m_shell.progressDialog();
    if (dialog)
        dialog->setStatusText(success ? tr("固件升级成功") : tr("固件升级失败"));
    m_display.setModesEnabled(true);
    if (success) {
        QTimer::singleShot(m_timings.successPauseMs, this, [this] { settleAfterRun(true); });
        return;
    }
    settleAfterRun(false);
}

void UpgradeRunControl::settleAfterRun(bool success)
{
    m_display.repaintWindow();
    if (AlertboxProgressDialog *dialog = m_shell.progressDialog())
        dialog->hide();
    m_display.setPressable(true);
    endRun(success);
}

void UpgradeRunControl::endRun(bool success)
{
    m_runUnderWay = false;
    if (!success)
        releaseRestartedProduct();
    emit runEnded(success);
}
