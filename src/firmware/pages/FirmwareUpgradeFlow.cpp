#include "FirmwareUpgradeFlow.h"

#include "AppShell.h"
#include "DeviceFamily.h"
#include "DevicePagesPort.h"
#include "FirmwareDeviceVersion.h"
#include "FirmwareModelTables.h"
#include "FirmwarePageDisplay.h"
#include "FirmwareUpgradePage.h"
#include "FirmwareVersionQuery.h"
#include "FolderPath.h"
#include "Globals.h"
#include "HttpDownloader.h"
#include "Monitor/UsbDeviceInfo.h"
#include "ProcessWorker.h"
#include "RegeditLastKey.h"
#include "RegistryAccess.h"
#include "USBDevice/DACAMPDevice.h"
#include "USBDevice/Wendmoor2Hid.h"
#include "UpgradeRecords.h"
#include "UpgradeRunControl.h"
#include "UsbDriverCheck.h"
#include "WaitingDeviceNames.h"
#include "WaitingDevices.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QtDebug>

#include <memory>
#include <utility>

const char *const FirmwareUpgradeFlow::TOOL_FILE_NAME = "halvoris_Tool_V1.2.exe";
const char *const FirmwareUpgradeFlow::DRIVER_SETUP_FILE_NAME = "HALVORIS DRIVER_setup_WHQL.exe";

namespace {

const char *const STAGING_SUFFIX = ".download";

#ifdef Q_OS_WIN
constexpr bool DRIVER_CHECK_DEFAULT = true;
#else
constexpr bool DRIVER_CHECK_DEFAULT = false;
#endif

QString upperHex4(quint16 value)
{
    return QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0')).toUpper();
}

} // namespace

FirmwareUpgradeFlow::FirmwareUpgradeFlow(AppShell &shell, FirmwarePageDisplay &display, UpgradeRunControl &runControl,
                                         WaitingDevices &waiting, QObject *parent)
    : QObject(parent)
    , m_shell(shell)
    , m_display(display)
    , m_runControl(runControl)
    , m_waiting(waiting)
    , m_appFolder(shell.applicationDir())
    , m_driverCheckEnabled(DRIVER_CHECK_DEFAULT)
{
}

QString FirmwareUpgradeFlow::firmwareFolder() const
{
    return m_appFolder + QStringLiteral("/firmware");
}

QString FirmwareUpgradeFlow::toolPath() const
{
    return firmwareFolder() + QLatin1Char('/') + QLatin1String(TOOL_FILE_NAME);
}

QString FirmwareUpgradeFlow::driverFolder() const
{
    return m_appFolder + QStringLiteral("/Driver");
}

QString FirmwareUpgradeFlow::driverSetupPath() const
{
    return driverFolder() + QLatin1Char('/') + QLatin1String(DRIVER_SETUP_FILE_NAME);
}

QString FirmwareUpgradeFlow::currentKey() const
{
    return m_shell.devicePages().getCurrDeviceName();
}

void FirmwareUpgradeFlow::endWithButton()
{
    // No run switched the earphone: nothing of it waits in the bootloader to be named by its record.
    UpgradeRecords::end(std::exchange(m_recordWritten, {}));
    m_activePress = 0;
    m_display.setPressable(true);
    emit flowEnded();
}

void FirmwareUpgradeFlow::failDownload()
{
    m_display.say(m_pressTarget, tr("固件升级失败"), FirmwareUpgradePage::Failure);
    endWithButton();
}

void FirmwareUpgradeFlow::endPress()
{
    if (m_downloader) {
        // The transfer stops now, not when its downloader goes: data still on its way would complete the staging
        // file. Nothing of the file is left behind.
        m_downloader->disconnect(this);
        m_downloader->cancelDownload();
        m_downloader->deleteLater();
        m_downloader = nullptr;
        QFile::remove(m_stagedPath);
        m_display.setModesEnabled(true);
    }
    endWithButton();
}

bool FirmwareUpgradeFlow::keepsItsProduct(const Offer &offer)
{
    if (offer.press != m_activePress)
        return false;
    dropOfferOfAnotherProduct();
    return m_activePress != 0;
}

FirmwareTarget FirmwareUpgradeFlow::currentTarget()
{
    return m_waiting.resolve(currentKey());
}

void FirmwareUpgradeFlow::dropOfferOfAnotherProduct()
{
    // A press for a waiting device is for it alone, whichever product is current meanwhile; an earphone in the
    // bootloader is still the model whose image is asked for (another may have come to its port unseen).
    if (m_activePress == 0)
        return;
    const FirmwareTarget now = currentTarget();
    if (now.sameDevice(m_pressTarget)
        && (now.kind != FirmwareTarget::SerialBootloader
            || WaitingDeviceNames::knownAs(m_shell, m_waiting, now).model == m_pressModel))
        return;
    qInfo().noquote() << "firmware offer for the" << m_pressTarget.describe() << "dropped: now for the"
                      << currentTarget().describe();
    endPress();
}

void FirmwareUpgradeFlow::onUpgradeClicked()
{
    m_display.setPressable(false);
    const FirmwareTarget target = currentTarget();
    if (!target.isWaitingDevice() && !GLOB_CurrConnDeviceInfo.get()) {
        m_shell.toast(tr("当前尚未连接设备"), 1500, Toast::Info);
        endWithButton();
        return;
    }
    QString name;
    if (!nameTarget(target, &name))
        return;
    qInfo() << "queryName" << name;

    Offer offer;
    offer.press = m_activePress = ++m_pressCount;
    m_pressTarget = target;
    m_pressModel = name;
    getDeviceNewestFirmwareVersion(name, m_timings.versionQueryTimeoutMs, this,
                                   [this, offer](const FirmwareVersionRecord &record) mutable {
                                       offer.record = record;
                                       onNewestVersion(offer);
                                   });
}

void FirmwareUpgradeFlow::onNewestVersion(Offer offer)
{
    if (!keepsItsProduct(offer))
        return;
    if (!offer.record.queried) {
        m_display.say(m_pressTarget, tr("查询失败，请检查当前网络状况"), FirmwareUpgradePage::NoIcon);
        endWithButton();
        return;
    }
    qInfo().noquote() << "newest firmware" << offer.record.describe();
    if (!offer.record.hasVersion()) {
        m_display.setNewestVersion(m_pressTarget, tr("无"));
        m_shell.alert(tr("固件更新"), tr("目前已是最新版本，无需更新"));
        endWithButton();
        return;
    }
    m_display.setNewestVersion(m_pressTarget, offer.record.version);
    if (!decideOffer(offer))
        return;
    // The prompt follows a short pause; the button stays disabled meanwhile.
    QTimer::singleShot(m_timings.offerPauseMs, this, [this, offer] { continueAfterPause(offer); });
}

bool FirmwareUpgradeFlow::nameTarget(const FirmwareTarget &target, QString *name)
{
    // The page names the device pressed for, whatever it named before.
    WaitingDeviceNames::Named waiting;
    switch (target.kind) {
    case FirmwareTarget::Product: {
        const QSharedPointer<UsbDeviceInfo> info = GLOB_CurrConnDeviceInfo.get();
        *name = FirmwareModelTables::cloudModelName(info ? info->modelName : QString());
        m_display.name(FirmwareTarget::product(target.productKey));
        return true;
    }
    case FirmwareTarget::SerialBootloader:
        waiting = WaitingDeviceNames::knownAs(m_shell, m_waiting, target);
        if (!waiting.identified()) {
            // Another earphone's image would be written into it: nothing is asked or written.
            nameWaitingDevice(target, waiting);
            m_display.say(target, waiting.whatToDo(), FirmwareUpgradePage::Failure);
            endWithButton();
            return false;
        }
        break;
    case FirmwareTarget::OtaLoader: {
        quint16 vendorId = 0;
        quint16 productId = 0;
        const WaitingDeviceNames::LoaderIds read = m_runControl.readLoader(target, &vendorId, &productId);
        if (WaitingDeviceNames::unanswered(read)) {
            failUnansweredLoader(target, read);
            return false;
        }
        if (read != WaitingDeviceNames::LoaderIds::Read) {
            endWithButton();
            return false;
        }
        const QString model = FirmwareModelTables::loaderModelName(vendorId, productId);
        if (model.isEmpty()) {
            m_shell.alert(tr("设备固件已损坏"),
                          tr("设备固件已损坏，请通过官方渠道联系售后客服重新烧录固件。\n"
                             "海外用户请通过官网或购买渠道联系售后服务。"));
            endWithButton();
            return false;
        }
        waiting = WaitingDeviceNames::ofModel(m_shell, model);
        break;
    }
    }
    nameWaitingDevice(target, waiting);
    *name = waiting.model;
    return true;
}

void FirmwareUpgradeFlow::nameWaitingDevice(const FirmwareTarget &target, const WaitingDeviceNames::Named &waiting)
{
    m_display.setIdentity(target, waiting.picture, waiting.displayName());
    m_display.name(target);
}

void FirmwareUpgradeFlow::failUnansweredLoader(const FirmwareTarget &loader, WaitingDeviceNames::LoaderIds read)
{
    const QString known = m_waiting.model(loader);
    if (known.isEmpty()) {
        // A loader never known that does not answer waits for no image: the press is for what waits besides, else
        // for the current product.
        m_waiting.dismiss(loader);
        GLOB_is_wendmoor2_on_upgrade_state = !m_waiting.nodes(FirmwareTarget::OtaLoader).isEmpty();
        onUpgradeClicked();
        return;
    }
    // The press is for the dongle named waiting there, and for no other device: its silence is said.
    if (!m_display.names(loader))
        nameWaitingDevice(loader, WaitingDeviceNames::ofModel(m_shell, known));
    const QString line = read == WaitingDeviceNames::LoaderIds::NoAnswer ? tr("握手失败") : tr("读取设备信息失败");
    qWarning().noquote() << "the loader of" << known << "did not answer the press:" << line;
    m_display.say(loader, line, FirmwareUpgradePage::Failure);
    emit waitingDeviceUnanswered(loader, line);
    endWithButton();
}

bool FirmwareUpgradeFlow::decideOffer(Offer &offer)
{
    offer.family = GLOB_CurrDeviceFamily.get();
    // A device waiting in a loader needs no comparison, and the current product's version is not its own.
    bool offered = true;
    if (!m_pressTarget.isWaitingDevice()) {
        const FirmwareDeviceVersion device = FirmwareDeviceVersion::readCurrent(offer.family, m_pressTarget.productKey);
        if (!device.live) {
            endWithButton();
            return false;
        }
        if (offer.family == DeviceFamily::DacAmp && !device.read) {
            m_display.say(m_pressTarget, tr("读取设备固件版本失败"), FirmwareUpgradePage::NoIcon);
            endWithButton();
            return false;
        }
        offer.deviceVersion = device.comparable();
        const FirmwareModelTables::VersionOrder order
            = FirmwareModelTables::compareDeviceVersion(offer.family, offer.deviceVersion, offer.record.version);
        if (order == FirmwareModelTables::VersionOrder::Unknown) {
            // A newest version that is no version number says nothing of whether the device is up to date.
            m_shell.alert(tr("固件更新"), tr("读取最新固件版本失败"));
            endWithButton();
            return false;
        }
        offered = order == FirmwareModelTables::VersionOrder::Older;
    }
    if (!offered || !offer.record.offersFile()) {
        // The product holds the newest: the page says so, whatever it said of it before.
        if (!offered)
            m_display.say(m_pressTarget, tr("目前已是最新版本，无需更新"), FirmwareUpgradePage::NoIcon,
                          FirmwarePageDisplay::Line::Claim);
        m_shell.alert(tr("固件更新"), tr("目前已是最新版本，无需更新"));
        endWithButton();
        return false;
    }
    return true;
}

QString FirmwareUpgradeFlow::promptText(const FirmwareVersionRecord &record) const
{
    const QString notes = record.notes(m_shell.languageIndex());
    if (notes.isEmpty())
        return tr("有新固件版本(V%1),如要更新请点击「确定」按钮").arg(record.version);
    return tr("有新固件版本(V%1),固件更新内容:%2,如要更新请点击「确定」按钮").arg(record.version, notes);
}

void FirmwareUpgradeFlow::continueAfterPause(const Offer &offer)
{
    // The offer was for the product current at the press; another one gets nothing of it.
    if (!keepsItsProduct(offer))
        return;
    // The record names the earphone once it waits in the bootloader, which does not say which it is.
    const QSharedPointer<UsbDeviceInfo> product = GLOB_CurrConnDeviceInfo.get();
    if (!m_pressTarget.isWaitingDevice() && product && offer.family == DeviceFamily::RegisterDongle) {
        m_recordWritten = { m_pressTarget.productKey, m_runControl.productPlace(m_pressTarget.productKey) };
        UpgradeRecords::writePending(m_recordWritten.productKey, *product, offer.deviceVersion, m_recordWritten.place);
    }
    const bool accepted = m_shell.confirm(tr("固件更新"), promptText(offer.record));
    // The window runs while the prompt is open: its product may have gone meanwhile.
    if (!keepsItsProduct(offer))
        return;
    if (!accepted) {
        endWithButton();
        return;
    }
    createPath(firmwareFolder());
    if (isDacAmpTarget() && !QFileInfo::exists(toolPath())) {
        m_shell.toast(tr("升级工具未在以下目录中找到 : ") + toolPath(), 2000, Toast::Info);
        endWithButton();
        return;
    }
    // The name comes from the cloud and the file lands beside the tool: it must stay a plain name
    // inside the folder and never stand in for a program that is started from there.
    const QString fileName = offer.record.fileName();
    if (!isSafeFirmwareFileName(fileName, { QLatin1String(TOOL_FILE_NAME), QLatin1String(DRIVER_SETUP_FILE_NAME) })) {
        qWarning() << "refused firmware file name" << fileName;
        m_shell.toast(tr("文件已损坏！"), 2000, Toast::Info);
        endWithButton();
        return;
    }
    startDownload(offer);
}

void FirmwareUpgradeFlow::startDownload(const Offer &offer)
{
    const QString finalPath = firmwareFolder() + QLatin1Char('/') + offer.record.fileName();
    const QString stagedPath = finalPath + QLatin1String(STAGING_SUFFIX);
    m_stagedPath = stagedPath;

    if (m_downloader)
        m_downloader->deleteLater();
    auto *downloader = new HttpDownloader(this);
    downloader->setInactivityTimeout(m_timings.downloadInactivityMs);
    m_downloader = downloader;
    m_display.setModesEnabled(false);
    connect(downloader, &HttpDownloader::downloadProgress, this, [this](qlonglong current, qlonglong total) {
        qDebug() << "current " << current << " total " << total;
        m_display.setModesEnabled(true);
    });
    connect(downloader, &HttpDownloader::errorOccurred, this, [this](const QString &error) {
        qWarning() << "errorOccurred " << error;
        m_display.setModesEnabled(true);
        failDownload();
    });
    connect(downloader, &HttpDownloader::downloadFinished, this,
            [this, offer, finalPath](const QString &path) { onDownloadFinished(offer, path, finalPath); });
    downloader->download(QUrl(GLOB_FileBaseUrl + offer.record.url), stagedPath);
}

void FirmwareUpgradeFlow::onDownloadFinished(const Offer &offer, const QString &stagedPath, const QString &finalPath)
{
    qInfo() << "downloadFinished " << stagedPath;
    // A file fetched for a product that is no longer current is not used.
    if (!keepsItsProduct(offer)) {
        QFile::remove(stagedPath);
        return;
    }
    m_display.setModesEnabled(false);
    QFile staged(stagedPath);
    if (!staged.open(QIODevice::ReadOnly)) {
        qWarning() << "cannot open the downloaded file" << stagedPath;
        failDownload();
        return;
    }
    const QString expectedMd5 = offer.record.expectedMd5();
    QCryptographicHash hash(QCryptographicHash::Md5);
    hash.addData(&staged);
    staged.close();
    const QString md5 = QString::fromLatin1(hash.result().toHex()).toUpper();
    qInfo() << "net download file calc strMd5 : " << md5;
    qInfo() << "web fileMD5Key " << expectedMd5;
    // An empty key never matches: nothing would vouch for the file.
    if (expectedMd5.isEmpty() || md5 != expectedMd5) {
        QFile::remove(stagedPath);
        m_shell.toast(tr("文件已损坏！"), 2000, Toast::Info);
        endWithButton();
        return;
    }
    QFile::remove(finalPath);
    if (!QFile::rename(stagedPath, finalPath)) {
        qWarning() << "cannot put the firmware file in place" << finalPath;
        QFile::remove(stagedPath);
        failDownload();
        return;
    }
    m_runControl.setFirmwarePath(finalPath);
    if (!isDacAmpTarget()) {
        handOver();
        m_runControl.onStartUpgrade();
        return;
    }
    if (dacAmpUsesDriver()) {
        handOver();
        startTool();
        return;
    }
    qInfo() << "driver_exe_full_path : " << driverSetupPath();
    if (!QFileInfo::exists(driverSetupPath())) {
        m_shell.toast(tr("升级工具未在以下目录中找到 : ") + driverSetupPath(), 2000, Toast::Info);
        endWithButton();
        return;
    }
    runDriverSetup(offer);
}

bool FirmwareUpgradeFlow::isDacAmpTarget() const
{
    return !m_pressTarget.isWaitingDevice() && GLOB_CurrDeviceFamily.get() == DeviceFamily::DacAmp
        && !GLOB_map_ruz_libusb.value(m_pressTarget.productKey).isNull();
}

bool FirmwareUpgradeFlow::dacAmpUsesDriver()
{
    if (!m_driverCheckEnabled) {
        static bool logged = false;
        if (!logged) {
            logged = true;
            qInfo() << "upgrade before check : no USB audio driver on this system; the tool uses libusb";
        }
        return true;
    }
    const QSharedPointer<UsbDeviceInfo> info = GLOB_CurrConnDeviceInfo.get();
    const QString instancePath = QStringLiteral("VID_%1&PID_%2&MI_00")
                                     .arg(upperHex4(info ? info->vendorId : 0), upperHex4(info ? info->productId : 0));
    RegistryAccess &registry = RegistryAccess::current();
    const bool usesSxuac2
        = isUsbDeviceUsingDriver(registry, instancePath, QStringLiteral("SXUAC2"), QStringLiteral("Service"));
    qInfo() << "upgrade before check : Device uses SXUAC2:" << usesSxuac2;
    const bool usesLibusb0
        = isUsbDeviceUsingDriver(registry, instancePath, QStringLiteral("libusb0"), QStringLiteral("UpperFilters"));
    qInfo() << "upgrade before check : Device uses libusb0:" << usesLibusb0;
    return usesSxuac2;
}

void FirmwareUpgradeFlow::runDriverSetup(const Offer &offer)
{
    // Runs without blocking the window, within the same bounds; the tool starts afterwards whatever happened,
    // while the product stays current.
    auto *process = new QProcess(this);
    auto *bound = new QTimer(process);
    bound->setSingleShot(true);
    auto done = std::make_shared<bool>(false);
    auto finish = [this, process, done, offer] {
        if (*done)
            return;
        *done = true;
        qInfo().noquote() << "Uninstall command standard output: "
                          << QString::fromLocal8Bit(process->readAllStandardOutput());
        qInfo().noquote() << "Uninstall command error output: "
                          << QString::fromLocal8Bit(process->readAllStandardError());
        qInfo() << "Exit code: " << process->exitCode();
        process->deleteLater();
        if (!keepsItsProduct(offer))
            return;
        handOver();
        startTool();
    };
    connect(process, &QProcess::started, bound, [bound] { bound->start(DRIVER_SETUP_FINISH_MS); });
    connect(process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this, finish);
    connect(process, &QProcess::errorOccurred, this, [finish](QProcess::ProcessError error) {
        qWarning() << "driver setup error" << error;
        if (error == QProcess::FailedToStart)
            finish();
    });
    connect(bound, &QTimer::timeout, this, [process, finish] {
        qWarning() << "driver setup took too long; killing it";
        process->kill();
        finish();
    });
    process->setWorkingDirectory(driverFolder());
    bound->start(DRIVER_SETUP_START_MS);
    process->start(driverSetupPath(), { driverFolder() }, QIODevice::ReadWrite);
}

void FirmwareUpgradeFlow::startTool()
{
    // The worker lives in a thread of this run; the shell starts the process from the GUI thread.
    auto *thread = new QThread;
    auto *worker = new ProcessWorker;
    worker->moveToThread(thread);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    connect(worker, &ProcessWorker::processFinished, worker, [worker, thread](int exitCode) {
        qInfo() << "Process finished in thread ,exitCode " << exitCode;
        refreshRegeditLastKey();
        worker->deleteLater();
        thread->quit();
    });
    connect(worker, &ProcessWorker::processError, worker, [worker, thread](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        worker->deleteLater();
        thread->quit();
    });
    // The button comes back when the run's thread has ended, whichever way the tool went.
    connect(thread, &QThread::finished, this, &FirmwareUpgradeFlow::endWithButton);
    const QString program = toolPath();
    const QString workDir = firmwareFolder();
    AppShell *shell = &m_shell;
    connect(thread, &QThread::started, worker,
            [shell, worker, program, workDir] { shell->runExternalTool(worker, program, workDir); });
    thread->start();
}
