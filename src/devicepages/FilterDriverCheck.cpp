/*
 * Makes sure that a USB device runs with the libusb0 filter driver. The check looks in the
 * registry first and, if the driver is not found, uninstalls and installs it with an external tool
 * and then through a replaceable installer function. A forced reinstall skips the registry check
 * and also stops the libusb0 service between removal and installation. External programs go
 * through ToolRunner, and their output and exit codes are logged.
 */
#include "FilterDriverCheck.h"

#include "DetailLog.h"
#include "DeviceOperator.h"
#include "Globals.h"
#include "RegeditLastKey.h"
#include "RegistryAccess.h"
#include "ToolRunner.h"
#include "UsbDriverCheck.h"

#include <QDebug>

namespace {

void logRun(const QString &prefix, const ToolRunner::Result &result)
{
    const QString output = QString::fromLocal8Bit(result.output);
    const QString error = QString::fromLocal8Bit(result.error);
    qDebug().noquote() << prefix + QStringLiteral("standard output: ") << output;
    qDebug().noquote() << prefix + QStringLiteral("error output: ") << error;
    qDebug().noquote() << prefix + QStringLiteral("Exit code: ") << result.exitCode;
    HALVORIS_DETAIL_LOG(prefix + QStringLiteral("standard output: ") + output);
    HALVORIS_DETAIL_LOG(prefix + QStringLiteral("error output: ") + error);
    HALVORIS_DETAIL_LOG(prefix + QStringLiteral("Exit code: ") + QString::number(result.exitCode));
}

QString upperHex(int value)
{
    return QString::number(value, 16).toUpper();
}

} // namespace

FilterDriverCheck::FilterDriverCheck(const QString &driverFolder, Installer installer)
    : m_driverFolder(driverFolder)
    , m_installer(std::move(installer))
{
    // The member is tested because the parameter has already been moved from. With no installer
    // given, a DeviceOperator made for each call does the work.
    if (!m_installer) {
        m_installer = [](const QString &vid, const QString &pid, const QString &driverPath) {
            DeviceOperator deviceOperator;
            return deviceOperator.installUsbFilterDriver(vid, pid, driverPath);
        };
    }
}

QString FilterDriverCheck::registryHardwareId(int vendorId, int productId)
{
    return QStringLiteral("VID_%1&PID_%2&MI_00").arg(upperHex(vendorId), upperHex(productId));
}

QString FilterDriverCheck::deviceArgument(int vendorId, int productId)
{
    // Pads both ids to four lower-case hex digits: 0x1A2 and 0x3B give VID_01a2 and PID_003b.
    return QStringLiteral("--device=USB\\VID_%1&PID_%2")
        .arg(vendorId, 4, 16, QLatin1Char('0'))
        .arg(productId, 4, 16, QLatin1Char('0'));
}

QString FilterDriverCheck::debugCommand(const QString &verb, int vendorId, int productId) const
{
    // Used for log text only; the process gets its arguments from deviceArgument.
    return QStringLiteral("%1 \"--device=USB\\VID_%2&PID_%3\" ")
        .arg(verb)
        .arg(vendorId, 2, 16, QLatin1Char('0'))
        .arg(productId, 2, 16, QLatin1Char('0'));
}

int FilterDriverCheck::runInstaller(const QString &verb, int vendorId, int productId, const QString &logPrefix)
{
    ToolRunner::Run run;
    // The folder and file name are joined as they are, so the folder must end with a separator.
    run.program = m_driverFolder + QStringLiteral("install-filter.exe");
    run.arguments = QStringList { verb, deviceArgument(vendorId, productId) };
    run.workDir = m_driverFolder;
    run.startWaitMs = 30000;
    run.finishWaitMs = 30000;
    const ToolRunner::Result result = ToolRunner::current().run(run);
    logRun(logPrefix, result);
    return result.exitCode;
}

bool FilterDriverCheck::install(int vendorId, int productId)
{
    const bool installed
        = m_installer(upperHex(vendorId), upperHex(productId), m_driverFolder + QStringLiteral("libusb0.sys"));
    if (installed)
        qDebug() << "USB filter driver installed successfully";
    return installed;
}

bool FilterDriverCheck::checkAudioDeviceDriver(int vendorId, int productId)
{
    const QString hardwareId = registryHardwareId(vendorId, productId);
    const bool present = isUsbDeviceUsingDriver(RegistryAccess::current(), hardwareId, QStringLiteral("libusb0"),
                                                QStringLiteral("UpperFilters"));
    qDebug().noquote() << "Device [" + hardwareId + "] uses libusb0 : " << present;
    if (present) {
        GLOB_is_filter_driver_on_install_state = false;
        return true;
    }
    // Stays true on every path from here on; this function clears it only when the registry check
    // finds the driver.
    GLOB_is_filter_driver_on_install_state = true;
    qDebug().noquote() << m_driverFolder + QStringLiteral("install-filter.exe ")
            + debugCommand(QStringLiteral("uninstall"), vendorId, productId);
    // The exit codes of both uninstall runs are ignored, so a failed removal does not stop the
    // installation.
    for (int i = 0; i < 2; ++i)
        runInstaller(QStringLiteral("uninstall"), vendorId, productId, QStringLiteral("Uninstall command "));
    const int installExit
        = runInstaller(QStringLiteral("install"), vendorId, productId, QStringLiteral("Install command "));
    // The installer function runs whatever the tool returned, and its success settles the result.
    // If it fails, the registry key is refreshed and the tool's exit code decides: 0 still counts
    // as installed.
    if (install(vendorId, productId))
        return true;
    refreshRegeditLastKey();
    return installExit == 0;
}

void FilterDriverCheck::forceReinstall(int vendorId, int productId)
{
    qDebug().noquote() << m_driverFolder + QStringLiteral("install-filter.exe ")
            + debugCommand(QStringLiteral("uninstall"), vendorId, productId);
    for (int i = 0; i < 2; ++i)
        runInstaller(QStringLiteral("uninstall"), vendorId, productId, QStringLiteral("process_uninstall_cmd "));

    // The service is stopped after removal and before installation, and a failure to stop it is
    // only logged.
    ToolRunner::Run stop;
    stop.program = QStringLiteral("sc");
    stop.arguments = QStringList { QStringLiteral("stop"), QStringLiteral("libusb0") };
    stop.startWaitMs = 30000;
    stop.finishWaitMs = 30000;
    logRun(QStringLiteral("stop_sc_cmd "), ToolRunner::current().run(stop));

    runInstaller(QStringLiteral("install"), vendorId, productId, QStringLiteral("process_install_cmd "));
    install(vendorId, productId);
    // The refresh runs here whether or not the installation worked, and the caller gets no result.
    refreshRegeditLastKey();
}
