#pragma once

#include <QString>
#include <functional>

// Keeps the USB filter driver registered for a vendor-control DAC/amplifier: a registry check and
// install on arrival, and a forced reinstall when the device still does not open. Every tool runs
// through ToolRunner and blocks the caller for at most its waits.
class FilterDriverCheck
{
public:
    // Registers the filter for the device (ids as upper-case hexadecimal) from the driver file.
    using Installer = std::function<bool(const QString &vid, const QString &pid, const QString &driverPath)>;

    // driverFolder ends with "/"; an empty installer uses DeviceOperator.
    explicit FilterDriverCheck(const QString &driverFolder, Installer installer = Installer());

    // "VID_2FC6&PID_F0&MI_00": upper-case hexadecimal without leading zeros.
    static QString registryHardwareId(int vendorId, int productId);
    // "--device=USB\VID_2fc6&PID_00f0".
    static QString deviceArgument(int vendorId, int productId);

    // True when the filter is registered or was installed.
    bool checkAudioDeviceDriver(int vendorId, int productId);
    void forceReinstall(int vendorId, int productId);

private:
    int runInstaller(const QString &verb, int vendorId, int productId, const QString &logPrefix);
    bool install(int vendorId, int productId);
    QString debugCommand(const QString &verb, int vendorId, int productId) const;

    QString m_driverFolder;
    Installer m_installer;
};
