// Registering the USB filter driver for one connected device.
#include "DeviceOperator.h"

#include "DeviceNodeApi.h"
#include "RegistryAccess.h"
#include "ServiceControl.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
// Serves as the service name and as the UpperFilters entry; Windows looks up each entry there as a
// service name, so the two must stay equal.
const QString GLOB_filterServiceName = QStringLiteral("libusb0");
const QString GLOB_upperFiltersValue = QStringLiteral("UpperFilters");
} // namespace

// The order matters: the service has to exist and run before the registry names it as a filter of
// the device. A failing step returns at once and undoes nothing, but a second run gets past
// finished steps, since a copied file, an existing or running service and a listed filter all
// count as success.
bool DeviceOperator::installUsbFilterDriver(const QString &vid, const QString &pid, const QString &driverPath)
{
    if (findDeviceInstanceId(vid, pid).isEmpty()) {
        logError(QStringLiteral("Target USB device not found. Please connect the device first."));
        return false;
    }
    if (!m_services.usbFilterDriverNeeded()) {
        qDebug() << "USB filter driver not needed on this system";
        emit operationStatus(QStringLiteral("USB filter driver installed successfully"));
        return true;
    }
    if (!installDriverService(GLOB_filterServiceName, driverPath)) {
        logError(QStringLiteral("Failed to install driver service"));
        return false;
    }
    if (!startDriverService(GLOB_filterServiceName)) {
        logError(QStringLiteral("Failed to start driver service"));
        return false;
    }
    if (!addUpperFilter(vid, pid, GLOB_filterServiceName)) {
        logError(QStringLiteral("Failed to set UpperFilters in registry"));
        return false;
    }
    // Windows reads UpperFilters when it builds the device's driver stack, so the new entry works
    // only after a reload. A failure here returns false although the service and the registry
    // entry stay in place.
    if (!reloadUsbDevice(vid, pid)) {
        qWarning() << "Failed to reload device, a system reboot may be required";
        return false;
    }
    emit operationStatus(QStringLiteral("USB filter driver installed successfully"));
    return true;
}

bool DeviceOperator::isRunAsAdmin()
{
    return m_services.isElevated();
}

bool DeviceOperator::installDriverService(const QString &serviceName, const QString &driverPath)
{
    if (!isRunAsAdmin()) {
        logError(QStringLiteral("请以管理员权限运行此程序！"));
        return false;
    }
    // Only the file name is taken from the given path, so the copy always lands in the driver folder.
    const QString target = QDir::toNativeSeparators(m_services.systemDriverFolder() + QFileInfo(driverPath).fileName());
    if (!QFile::exists(driverPath)) {
        logError(QStringLiteral("驱动文件不存在: %1").arg(driverPath));
        return false;
    }
    // QFile::copy never overwrites and returns false for an existing target, so that case is
    // tested first and the file already there is kept.
    if (!QFile::exists(target) && !QFile::copy(driverPath, target)) {
        logError(QStringLiteral("无法复制驱动文件到系统目录: %1").arg(target));
        return false;
    }
    const ServiceResult created = m_services.createKernelDriver(serviceName, target);
    if (created.ok())
        return true;
    if (created.failedStep == ServiceStep::OpenManager) {
        logError(QStringLiteral("无法打开服务控制管理器"), created.error);
        return false;
    }
    // An earlier installation leaves the service behind; it is reused as it stands, so this case
    // returns true despite the logged message.
    if (created.error == ServiceControl::ErrorServiceExists) {
        logError(QStringLiteral("驱动服务已存在"));
        return true;
    }
    logError(QStringLiteral("创建服务失败"), created.error);
    return false;
}

bool DeviceOperator::startDriverService(const QString &serviceName)
{
    const ServiceResult started = m_services.start(serviceName);
    switch (started.failedStep) {
    case ServiceStep::None:
        return true;
    case ServiceStep::OpenManager:
        logError(QStringLiteral("Failed to open Service Control Manager"), started.error);
        return false;
    case ServiceStep::OpenService:
        logError(QStringLiteral("Failed to open service"), started.error);
        return false;
    // Only a failure of the start call itself can mean that the service already runs, so this case
    // leaves the switch to have its error code examined.
    case ServiceStep::Call:
        break;
    }
    if (started.error == ServiceControl::ErrorAlreadyRunning)
        return true;
    logError(QStringLiteral("Failed to start service"), started.error);
    return false;
}

bool DeviceOperator::addUpperFilter(const QString &vid, const QString &pid, const QString &filterName)
{
    // With vid 1234 and pid ABCD the key ends in VID_1234&PID_ABCD&MI_00, interface 0 of a
    // composite device; its subkeys are the single instances.
    const QString keyPath
        = QStringLiteral("HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Enum\\USB\\VID_%1&PID_%2&MI_00").arg(vid, pid);
    const QStringList instances = m_registry.subkeys(keyPath);
    if (instances.isEmpty()) {
        logError(QStringLiteral("No USB device found with VID=%1 and PID=%2").arg(vid, pid));
        return false;
    }
    // One instance that has the filter is enough for true; a failing instance is logged and
    // skipped so that the others still get theirs.
    bool listed = false;
    for (const QString &instance : instances) {
        const QString instanceKey = QStringLiteral("%1\\%2").arg(keyPath, instance);
        const QVariant current = m_registry.value(instanceKey, GLOB_upperFiltersValue);
        QStringList filters;
        QString done;
        if (!current.isValid()) {
            filters << filterName;
            done = QStringLiteral("Created UpperFilters for device instance: %1");
        } else if (current.type() != QVariant::StringList) {
            // A value of another type is left alone, as writing a string list over it would
            // destroy data.
            logError(QStringLiteral("Invalid UpperFilters type for device instance: %1").arg(instance));
            continue;
        } else if (current.toStringList().contains(filterName, Qt::CaseInsensitive)) {
            emit operationStatus(
                QStringLiteral("Filter already exists in UpperFilters for device instance: %1").arg(instance));
            listed = true;
            continue;
        } else {
            // Appending keeps the filters other drivers have registered, in their order: A, B
            // becomes A, B, libusb0.
            filters = current.toStringList() << filterName;
            done = QStringLiteral("Updated UpperFilters for device instance: %1");
        }
        // A refused write must not count as a listed filter.
        if (!m_registry.setValue(instanceKey, GLOB_upperFiltersValue, filters)) {
            logError(QStringLiteral("Failed to write UpperFilters for device instance: %1").arg(instance));
            continue;
        }
        emit operationStatus(done.arg(instance));
        listed = true;
    }
    return listed;
}
