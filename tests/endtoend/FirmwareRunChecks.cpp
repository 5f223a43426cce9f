#include "FirmwareRunChecks.h"

#include "DemoRig.h"
#include "FirmwareUpgradeFlow.h"
#include "SimDspDongle.h"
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

} // namespace EndToEnd
