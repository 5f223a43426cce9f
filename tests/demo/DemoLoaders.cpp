#include "DemoLoaders.h"

#include "DemoCloud.h"
#include "FirmwareUpdater.h"
#include "SimDspDongle.h"
#include "SimHidBus.h"
#include "SimOtaLoader.h"
#include "SimRegisterDongle.h"

#include <QTimer>
#include <QtDebug>

namespace {

// Both names must equal the models DemoCloud publishes firmware under; for an unknown one
// firmware() returns an empty image, and the dongle would come back with its old version.
const QString GLOB_DspModel = QStringLiteral("WENDMOOR II");
const QString GLOB_RegisterModel = QStringLiteral("GERVA");
// The loader writes the image from this address; its first page carries the checksums the program fills in.
constexpr quint32 LoaderImageAddress = 0x10000000;
constexpr int LoaderFirstPage = 4096;

} // namespace

DemoLoaders::DemoLoaders(const DemoCloud &cloud, std::shared_ptr<SimDspDongle> dspDongle,
                         std::shared_ptr<SimRegisterDongle> registerDongle)
    : m_cloud(cloud)
    , m_dspDongle(std::move(dspDongle))
    , m_registerDongle(std::move(registerDongle))
{
}

// The hooks capture this, so they are removed before the members go. m_loader is set only while
// the DSP dongle is away in its loader.
DemoLoaders::~DemoLoaders()
{
    m_dspDongle->setRestartHook(nullptr);
    m_registerDongle->setSwitchHook(nullptr);
    m_bootloader.setResetHook(nullptr);
    if (m_loader) {
        m_loader->setRebootHook(nullptr);
        SimHidBus::instance().unplug(m_loader);
    }
    FirmwareUpdater::instance().setPortEnumerator(nullptr);
}

bool DemoLoaders::open()
{
    if (!m_bootloader.open())
        return false;
    // The updater finds the bootloader by its USB ids in the port list, as on a real system.
    FirmwareUpdater::instance().setPortEnumerator(m_bootloader.ports());
    m_dspDongle->setRestartHook([this] { enterLoader(); });
    m_registerDongle->setSwitchHook([this] { enterBootloader(); });
    m_bootloader.setResetHook([this] { afterRestart(&DemoLoaders::leaveBootloader); });
    return true;
}

void DemoLoaders::enterLoader()
{
    ++m_restarts;
    SimHidBus::instance().unplug(m_dspDongle);
    m_loader = std::make_shared<SimOtaLoader>();
    // Identity, hook and place are all set before plug(), so the loader is complete when it
    // appears on the bus.
    m_loader->setRestartedDongle(quint16(m_dspDongle->identity().productId));
    m_loader->setRebootHook([this] { afterRestart(&DemoLoaders::leaveLoader); });
    m_loader->setPlace(m_dspDongle->place()); // the same socket
    SimHidBus::instance().plug(m_loader);
}

void DemoLoaders::enterBootloader()
{
    ++m_restarts;
    m_bootloader.setUsbPlace(m_registerDongle->place());
    m_bootloader.setPresent(true);
    SimHidBus::instance().unplug(m_registerDongle);
}

void DemoLoaders::afterRestart(void (DemoLoaders::*leave)())
{
    // From the device's own thread: the restart happens in the window's.
    QMetaObject::invokeMethod(
        &m_guiThread,
        [this, leave] { QTimer::singleShot(m_restartMs, &m_guiThread, [this, leave] { (this->*leave)(); }); },
        Qt::QueuedConnection);
}

void DemoLoaders::leaveLoader()
{
    // A repeated reboot command can start a second timer, which finds the loader already gone.
    if (!m_loader)
        return;
    SimHidBus::instance().unplug(m_loader);
    const DemoCloud::Firmware published = m_cloud.firmware(GLOB_DspModel);
    const int size = published.image.size();
    // The first page is left out because the program fills in checksums there, so it differs from
    // the published file. For a 65536-byte image, 61440 bytes from 0x10001000 are compared.
    const bool whole = size > LoaderFirstPage
        && m_loader->flash(LoaderImageAddress + LoaderFirstPage, size - LoaderFirstPage)
            == published.image.mid(LoaderFirstPage);
    m_loader.reset();
    // The chip reports its version as three digits.
    if (whole)
        m_dspDongle->setChipVersion(QString(published.version).remove(QLatin1Char('.')).toLatin1());
    qInfo().noquote() << "demo: the DSP dongle restarts" << (whole ? "with" : "without") << "its new firmware";
    SimHidBus::instance().plug(m_dspDongle);
}

void DemoLoaders::leaveBootloader()
{
    m_bootloader.setPresent(false);
    const DemoCloud::Firmware published = m_cloud.firmware(GLOB_RegisterModel);
    // Without the empty check, a model with no published image would match a bootloader that
    // received nothing.
    const bool whole = !published.image.isEmpty() && m_bootloader.image() == published.image;
    if (whole)
        m_registerDongle->setFirmwareVersion(published.version.toLatin1());
    qInfo().noquote() << "demo: the register dongle restarts" << (whole ? "with" : "without") << "its new firmware";
    SimHidBus::instance().plug(m_registerDongle);
}
