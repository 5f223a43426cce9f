/*
 * Runs the firmware pages against simulated devices and a local cloud server. The constructor sets
 * up the process-wide state, the server and the pages, and marks the fixture valid only once all
 * of that worked. A test then connects a simulated device through its real driver class, publishes
 * a firmware for the model and starts a version check; the destructor takes everything down again.
 * Log messages are captured meanwhile, so tests can count them.
 */
#include "FirmwareAreaFixture.h"

#include "DatabaseManager.h"
#include "DeviceFamily.h"
#include "FirmwareUpgradeFlow.h"
#include "FirmwareUpgradePage.h"
#include "Globals.h"
#include "Monitor/UsbDeviceInfo.h"
#include "SimDacAmp.h"
#include "SimDspDongle.h"
#include "SimHidBus.h"
#include "SimRegisterDongle.h"
#include "SimUsbBus.h"
#include "SimUsbPlaces.h"
#include "USBDevice/DACAMPDevice.h"
#include "USBDevice/GervaHid.h"
#include "USBDevice/Wendmoor2Hid.h"
#include "UpgradeRunControl.h"

#include <QFile>
#include <QMutex>
#include <QSignalSpy>
#include <QStringList>

namespace {

// Guards g_log, since messages can come from any thread.
QMutex g_logMutex;
QStringList g_log;
QtMessageHandler g_previousHandler = nullptr;

// Keeps every message for logged() and passes on only warnings and worse, so debug and info output
// stays out of the test log. The lock is released before the earlier handler runs.
void captureMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    {
        QMutexLocker locker(&g_logMutex);
        g_log.append(message);
    }
    if (type != QtDebugMsg && type != QtInfoMsg && g_previousHandler)
        g_previousHandler(type, context, message);
}

// These globals outlive a fixture, so they are reset both before and after each one.
void resetGlobals()
{
    GLOB_CurrDeviceFamily = int(DeviceFamily::None);
    GLOB_CurrConnDeviceInfo = QSharedPointer<UsbDeviceInfo>();
    GLOB_is_dsp_ear_on_upgrade_state = false;
    GLOB_is_wendmoor2_on_upgrade_state = false;
    GLOB_ShowDeviceToast = true;
    GLOB_CurrLanguage = 0;
}

} // namespace

FirmwareAreaFixture::FirmwareAreaFixture()
{
    {
        // The list is shared by all fixtures; emptied here, it holds only messages from this one.
        QMutexLocker locker(&g_logMutex);
        g_log.clear();
    }
    g_previousHandler = qInstallMessageHandler(captureMessage);
    resetGlobals();
    UsbPlaces::install(&SimUsbPlaces::instance());
    DatabaseManager::instance()->setBusyTimeout(0);
    // Returning here leaves area unset, which the destructor allows for, and m_valid is not set.
    if (!dir.isValid() || !DatabaseManager::instance()->initDatabase() || !cloud.start())
        return;
    firmwareCloud = std::make_unique<FakeCloudFirmware>(cloud, QStringLiteral("/api/"));
    // The addresses can only be asked for once the server has started.
    GLOB_ApiBaseUrl = cloud.url(QStringLiteral("/api/")).toString();
    GLOB_FileBaseUrl = cloud.url(QStringLiteral("/files/")).toString();
    shell.devicePagesPort = &devicePages;

    area = std::make_unique<FirmwarePages>(shell);
    page = static_cast<FirmwareUpgradePage *>(area->createFirmwareUpgradePage());
    // Plain pauses go to zero, while limits on waiting for a device or reply stay above it: 300 ms
    // at a poll every 10 ms leaves about 30 tries.
    timings.loaderPauseMs = 0;
    timings.loaderWaitMs = 300;
    timings.loaderPollMs = 10;
    timings.successPauseMs = 0;
    timings.offerPauseMs = 0;
    timings.waitListDelayMs = 0;
    timings.versionQueryTimeoutMs = 2000;
    timings.otaReplyTimeoutMs = 300;
    timings.otaSettleMs = 0;
    timings.dfuPollMs = 1;
    area->setTimings(timings);
    area->upgradeFlow()->setAppFolder(dir.path());
    m_valid = true;
}

FirmwareAreaFixture::~FirmwareAreaFixture()
{
    // A run may still be using the pages and drivers, so it gets up to ten seconds to end before
    // they are deleted.
    if (area)
        area->runControl()->waitForRun(10000);
    area.reset();
    delete page;
    // The drivers go before the simulated buses they were opened on are reset.
    m_gerva.reset();
    m_zove.reset();
    m_dacAmp.reset();
    SimHidBus::instance().reset();
    SimUsbBus::instance().reset();
    resetGlobals();
    UsbPlaces::install(nullptr);
    cloud.stop();
    delete DatabaseManager::instance();
    // Restored last, so that messages from the teardown are still captured.
    qInstallMessageHandler(g_previousHandler);
}

// Makes the device the connected one under a single id, used as page key, product list and device
// info. The driver maps are filled under that key, so this has to run before them.
void FirmwareAreaFixture::openDevice(int family, quint16 vendorId, quint16 productId, int interfaceNumber,
                                     const QString &model)
{
    auto info = QSharedPointer<UsbDeviceInfo>::create(vendorId, productId, interfaceNumber, 5);
    info->deviceId = makeUsbDeviceId(vendorId, productId, interfaceNumber, 5);
    info->modelName = model;
    devicePages.key = info->deviceId;
    devicePages.productIds = QStringList { info->deviceId };
    GLOB_CurrConnDeviceInfo = info;
    GLOB_CurrDeviceFamily = family;
}

std::shared_ptr<SimRegisterDongle> FirmwareAreaFixture::connectRegisterDongle(const QByteArray &version,
                                                                              quint16 productId, const QString &model)
{
    auto dongle = std::make_shared<SimRegisterDongle>(productId, 2);
    dongle->setFirmwareVersion(version);
    // The dongle must be on the bus before the driver opens it, with the same vendor, product and
    // interface numbers.
    SimHidBus::instance().plug(dongle);
    m_gerva = std::make_unique<GervaHid>();
    m_gerva->setMaxPause(0);
    m_gerva->openHidDevice(0x31B2, productId, 2);
    openDevice(DeviceFamily::RegisterDongle, 0x31B2, productId, 2, model);
    // The map gets a bare pointer; m_gerva remains the owner.
    GLOB_map_gerva_hid.assign(devicePages.key, m_gerva.get());
    return dongle;
}

std::shared_ptr<SimDspDongle> FirmwareAreaFixture::connectDspDongle(const QByteArray &chipVersion, quint16 productId,
                                                                    const QString &model)
{
    auto dongle = std::make_shared<SimDspDongle>(productId, 3);
    dongle->setChipVersion(chipVersion);
    SimHidBus::instance().plug(dongle);
    m_zove = std::make_unique<Wendmoor2Hid>();
    m_zove->setMaxPause(0);
    m_zove->openHidDevice(0x3302, productId, 3);
    openDevice(DeviceFamily::DspDongle, 0x3302, productId, 3, model);
    GLOB_map_zove_hid.assign(devicePages.key, m_zove.get());
    return dongle;
}

std::shared_ptr<SimDacAmp> FirmwareAreaFixture::connectDacAmp(quint8 version, const QString &model)
{
    auto dac = std::make_shared<SimDacAmp>(0xF0A1);
    dac->setValue(SimDacAmp::FIRMWARE, version);
    // This device sits on the simulated USB bus, not the HID one, and its version is a single
    // byte.
    SimUsbBus::instance().plug(dac);
    m_dacAmp = std::make_unique<DACAMPDevice>();
    m_dacAmp->setMaxPause(0);
    m_dacAmp->openDacAmpDevice(0x2FC6, 0xF0A1, 0);
    openDevice(DeviceFamily::DacAmp, 0x2FC6, 0xF0A1, 0, model);
    GLOB_map_ruz_libusb.assign(devicePages.key, m_dacAmp.get());
    return dac;
}

QJsonObject FirmwareAreaFixture::publish(const QString &model, const QByteArray &bytes, const QString &version,
                                         const QString &fileName)
{
    QJsonObject record
        = firmwareCloud->publishFile(QStringLiteral("/files/"), QStringLiteral("firmware/") + fileName, bytes, version);
    record.insert(QStringLiteral("remarkZh"), QStringLiteral("修复问题"));
    record.insert(QStringLiteral("remarkZhHant"), QStringLiteral("修復問題"));
    record.insert(QStringLiteral("remarkEn"), QStringLiteral("Fixes"));
    record.insert(QStringLiteral("remarkJa"), QStringLiteral("修正"));
    record.insert(QStringLiteral("deviceName"), model);
    // Registered only after the remarks and device name are in, so the cloud gets the complete
    // record.
    firmwareCloud->setVersion(model, record);
    return record;
}

// True means that the check ended within five seconds, not that it found anything. The wait counts
// only a signal that arrives after it has begun.
bool FirmwareAreaFixture::checkVersion(const QString &model)
{
    QSignalSpy ended(area.get(), &FirmwarePages::versionCheckEnded);
    area->checkDeviceFirmwareVersion(model);
    return ended.wait(5000);
}

bool FirmwareAreaFixture::nameWaitingDevice()
{
    QSignalSpy ended(area.get(), &FirmwarePages::versionCheckEnded);
    area->waitUpgradeDevieList();
    return ended.wait(5000);
}

// Files land in the folder the upgrade flow uses as its app folder; a name used before is
// overwritten.
QString FirmwareAreaFixture::writeFile(const QString &name, const QByteArray &bytes) const
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

// Counts messages, not occurrences: one that holds the text twice counts once.
int FirmwareAreaFixture::logged(const QString &text) const
{
    QMutexLocker locker(&g_logMutex);
    int count = 0;
    for (const QString &line : g_log)
        count += line.contains(text) ? 1 : 0;
    return count;
}
