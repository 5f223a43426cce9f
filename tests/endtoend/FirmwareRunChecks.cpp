#include "FirmwareRunChecks.h"

#include "DemoRig.h"
#include "EndToEndKit.h"
#include "FakeCloud.h"
#include "FakeCloudFirmware.h"
#include "FirmwarePages.h"
#include "FirmwareUpdater.h"
#include "FirmwareUpgradeFlow.h"
#include "FirmwareUpgradePage.h"
#include "Globals.h"
#include "SimDspDongle.h"
#include "SimHidBus.h"
#include "SimOtaLoader.h"
#include "SimRegisterDongle.h"
#include "UpgradeRunControl.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace EndToEnd {

QStringList firmwareRunsStarted(const DemoRig &rig, const QString &toolMark)
{
    QStringList started;
    if (QFile::exists(toolMark))
        started << QStringLiteral("the chip tool");
    for (const QByteArray &report : rig.dspDongle().writes()) {
        if (report.size() > 2 && report.at(0) == 'K' && quint8(report.at(1)) == 0x01 && quint8(report.at(2)) == 0xFF)
            started << QStringLiteral("the DSP dongle's loader reboot");
    }
    if (rig.registerDongle().switchCount() > 0)
        started << QStringLiteral("the register dongle's bootloader switch");
    return started;
}

bool placeMarkingTool(const QString &toolPath, const QString &mark)
{
    QFile tool(toolPath);
    if (!QDir().mkpath(QFileInfo(toolPath).path()) || !tool.open(QIODevice::WriteOnly)
        || tool.write("#!/bin/sh\ntouch '" + mark.toUtf8() + "'\n") < 0)
        return false;
    tool.close();
    return tool.setPermissions(tool.permissions() | QFileDevice::ExeOwner);
}

QStringList firmwareFiles(const FirmwareUpgradeFlow &flow)
{
    QStringList files = QDir(flow.firmwareFolder()).entryList(QDir::Files);
    files.removeAll(QLatin1String(FirmwareUpgradeFlow::TOOL_FILE_NAME));
    files.removeAll(QStringLiteral("tool started"));
    return files;
}

FirmwareTimings quickFirmwareTimings()
{
    FirmwareTimings timings;
    timings.versionQueryTimeoutMs = 60000;
    timings.offerPauseMs = 0;
    timings.waitListDelayMs = 0;
    timings.successPauseMs = 0;
    timings.probeRestartMs = 20;
    timings.otaReplyTimeoutMs = 2000;
    timings.otaSettleMs = 0;
    return timings;
}

void quickBootloaderRuns()
{
    FirmwareUpdater::Timings timings;
    timings.switchSettleMs = 0;
    timings.beforeStopMs = 0;
    timings.afterResetMs = 0;
    timings.replyTimeoutCapMs = 2000;
    timings.bootloaderWaitMs = 2000;
    FirmwareUpdater::instance().setTimings(timings);
}

QStringList firmwareRequests(DemoRig &rig)
{
    QStringList asked;
    const QString versionPath = rig.cloud().firmware().versionPath();
    for (const FakeCloudRequest &request : rig.cloud().server().requests()) {
        if (request.path == versionPath)
            asked << QStringLiteral("version of ") + request.json().value(QStringLiteral("deviceName")).toString();
        else if (request.path.startsWith(QLatin1String("/files/firmware/")))
            asked << request.path;
    }
    asked.removeDuplicates();
    return asked;
}

QString publishNewest(DemoRig &rig, const QString &model, const QByteArray &image, const QString &version)
{
    const QString file = QStringLiteral("firmware/") + QString(model).remove(QLatin1Char(' ')) + QStringLiteral(".bin");
    FakeCloudFirmware &firmware = rig.cloud().firmware();
    firmware.setVersion(model, firmware.publishFile(QStringLiteral("/files/"), file, image, version));
    return QStringLiteral("/files/") + file;
}

std::shared_ptr<SimOtaLoader> plugLoaderOf(quint16 productId)
{
    auto loader = std::make_shared<SimOtaLoader>();
    loader->setRestartedDongle(productId);
    SimHidBus::instance().plug(loader);
    return loader;
}

FirmwareDemo::FirmwareDemo()
{
    quickBootloaderRuns();
}

FirmwareDemo::~FirmwareDemo()
{
    FirmwareUpdater::instance().setPortEnumerator(nullptr);
    FirmwareUpdater::instance().setTimings(FirmwareUpdater::Timings());
}

bool FirmwareDemo::open()
{
    if (!bootloader.open() || !demo.open())
        return false;
    FirmwareUpdater::instance().setPortEnumerator(bootloader.ports());
    firmware().setTimings(quickFirmwareTimings());
    // The test's step runs in the window's thread, which hears of the run's end only afterwards.
    QObject::connect(firmware().runControl(), &UpgradeRunControl::runStarted, &page(), [this] {
        if (!m_atRunsEnd)
            return;
        if (QThread *thread = firmware().runControl()->runThread())
            thread->wait(30000);
        std::exchange(m_atRunsEnd, nullptr)();
    });
    QObject::connect(firmware().runControl(), &UpgradeRunControl::runEnded, &page(),
                     [this] { outcome = page().stateLabel()->text(); });
    toolMark = flow().firmwareFolder() + QStringLiteral("/tool started");
    return placeMarkingTool(flow().toolPath(), toolMark);
}

FirmwarePages &FirmwareDemo::firmware() const
{
    return dynamic_cast<FirmwarePages &>(demo.window().firmware());
}

const FirmwareUpgradeFlow &FirmwareDemo::flow() const
{
    return *firmware().upgradeFlow();
}

FirmwareUpgradePage &FirmwareDemo::page() const
{
    return *firmware().page();
}

void FirmwareDemo::press()
{
    rig().cloud().server().clearRequests();
    rig().clearSent();
    outcome.clear();
    page().upgradeButton()->click();
}

bool FirmwareDemo::startWaiting(bool overTheAir)
{
    if (overTheAir) {
        loader = plugLoaderOf(0xC222);
        return TestHelpers::waitUntil([] { return GLOB_is_wendmoor2_on_upgrade_state.load(); }, 10000);
    }
    bootloader.setPresent(true);
    demo.window().startCheckingUpgradeDevice(0, 20);
    return TestHelpers::waitUntil([] { return GLOB_is_dsp_ear_on_upgrade_state.load(); }, 10000);
}

void FirmwareDemo::atRunsEnd(std::function<void()> step)
{
    m_atRunsEnd = std::move(step);
}

void later(FirmwareDemo &f, std::function<void()> step)
{
    QMetaObject::invokeMethod(
        &f.page(), [&f, step] { QTimer::singleShot(LateLoaderMs, &f.page(), step); }, Qt::QueuedConnection);
}

void comeBackWithNewest(FirmwareDemo &f, int product, const QString &newest)
{
    if (product == DemoRig::Product::DspDongle) {
        SimHidBus::instance().unplug(f.loader);
        f.rig().dspDongle().setChipVersion(newest.toLatin1());
    } else {
        f.bootloader.setPresent(false);
        f.rig().registerDongle().setFirmwareVersion(newest.toLatin1());
    }
    f.rig().plug(DemoRig::Product(product));
}

void restartDongleInto(FirmwareDemo &f, int product, Loader kind, const QString &newest)
{
    DemoRig &rig = f.rig();
    if (product == DemoRig::Product::DspDongle) {
        rig.dspDongle().setRestartHook([&f, kind] {
            f.rig().unplug(DemoRig::Product::DspDongle);
            const auto plugLoader = [&f, kind] {
                f.loader = plugLoaderOf(0x43D4);
                if (kind == Mute)
                    f.loader->setFault(0x110, SimOtaLoader::Fault::Silent);
            };
            if (kind == Late)
                later(f, plugLoader);
            else if (kind != Absent)
                plugLoader();
        });
        if (kind == Late || kind == AtOnce)
            f.atRunsEnd([&f, newest] { comeBackWithNewest(f, DemoRig::Product::DspDongle, newest); });
        return;
    }
    rig.registerDongle().setSwitchHook([&f, kind] {
        f.rig().unplug(DemoRig::Product::RegisterDongle);
        if (kind == Mute)
            f.bootloader.setFault(SimSerialBootloader::Step::Handshake, SimSerialBootloader::Fault::Silent);
        if (kind == Late)
            later(f, [&f] { f.bootloader.setPresent(true); });
        else if (kind != Absent)
            f.bootloader.setPresent(true);
    });
}

bool chooseShown(FirmwareDemo &f, int product)
{
    ShownProductChecks checks(f.demo);
    checks.choose(product, true);
    checks.verifyShows(product, QStringLiteral("chosen"));
    return checks.passed();
}

bool showPageAgain(FirmwareDemo &f)
{
    LogLineCount named("waitUpgradeDevieList for the");
    f.demo.window().navigateTo(0);
    f.demo.window().navigateTo(7);
    return TestHelpers::waitUntil([&] { return named.count() > 0; });
}

FirmwarePageSamples::FirmwarePageSamples(const FirmwareUpgradePage &page)
    : m_page(page)
{
    QObject::connect(&m_timer, &QTimer::timeout, [this] { take(); });
    m_timer.start(0);
    take();
}

void FirmwarePageSamples::take()
{
    const Sample now { m_page.deviceNameLabel()->text(), m_page.stateLabel()->text(),
                       m_page.currentVersionLabel()->text() };
    if (m_samples.isEmpty() || m_samples.last().name != now.name || m_samples.last().line != now.line
        || m_samples.last().current != now.current)
        m_samples.append(now);
}

QVector<FirmwarePageSamples::Sample> FirmwarePageSamples::from(const QString &line) const
{
    const auto first
        = std::find_if(m_samples.cbegin(), m_samples.cend(), [&](const Sample &sample) { return sample.line == line; });
    return QVector<Sample>(first, m_samples.cend());
}

QStringList FirmwarePageSamples::offersOf(const QString &version, const QString &since) const
{
    QStringList offers;
    for (const Sample &sample : from(since)) {
        if (sample.line.contains(QStringLiteral("有新固件版本(V") + version + QLatin1Char(')')))
            offers << sample.line;
    }
    return offers;
}

} // namespace EndToEnd
