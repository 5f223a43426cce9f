#include "FirmwareRunChecks.h"

#include "DemoRig.h"
#include "FakeCloudFirmware.h"
#include "FirmwareUpdater.h"
#include "FirmwareUpgradeFlow.h"
#include "SimDspDongle.h"
#include "SimHidBus.h"
#include "SimOtaLoader.h"
#include "SimRegisterDongle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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
    FirmwareUpdater::instance().setTimings(timings);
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
    loader->setChipId(0x49004080); // its id record at 0x3F000
    loader->setFlash(0x3F000, QByteArray::fromHex("0233") + char(productId & 0xFF) + char(productId >> 8));
    SimHidBus::instance().plug(loader);
    return loader;
}

} // namespace EndToEnd
