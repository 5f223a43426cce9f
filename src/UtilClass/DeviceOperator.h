#pragma once

#include <QObject>
#include <QString>
#include <functional>

class DeviceNodeApi;
class RegistryAccess;
class ServiceControl;

// Enables or disables a device node through the class installer, retrying as the installer often
// refuses the first time; the state change is DeviceNodeApi::StateEnable or StateDisable.
// lastError, when given, receives the last installer error (0 after a success).
bool changeDeviceState(DeviceNodeApi &nodes, const QString &instanceId, unsigned stateChange,
                       const std::function<void(int ms)> &sleep, unsigned long *lastError = nullptr);

// Device operations around the USB filter driver of the DAC/amplifier family: finding a USB device,
// enabling it, reloading it so its driver stack is rebuilt, and registering the filter driver.
// Vendor and product ids are upper-case hexadecimal texts. Every wait goes through the sleeper.
class DeviceOperator : public QObject
{
    Q_OBJECT

public:
    using Sleeper = std::function<void(int ms)>;

    explicit DeviceOperator(QObject *parent = nullptr);

    QString findDeviceInstanceId(const QString &vid, const QString &pid);
    bool checkAndEnableDeviceByDeviceNode(const QString &vid, const QString &pid);
    bool checkAndEnableDeviceBySetupAPI(const QString &vid, const QString &pid);
    bool reloadUsbDevice(const QString &vid, const QString &pid);
    bool trySimpleReload(const QString &vid, const QString &pid);
    bool tryFullEnumeration(const QString &vid, const QString &pid);
    bool tryByDevicePath(const QString &instanceId);
    bool rescanAllUsbDevices();
    void logError(const QString &message, unsigned long errorCode = 0);

    bool installUsbFilterDriver(const QString &vid, const QString &pid, const QString &driverPath);
    bool isRunAsAdmin();
    bool installDriverService(const QString &serviceName, const QString &driverPath);
    bool startDriverService(const QString &serviceName);
    bool addUpperFilter(const QString &vid, const QString &pid, const QString &filterName);

    void setSleeper(Sleeper sleeper) { m_sleep = std::move(sleeper); }

signals:
    void operationStatus(const QString &message);

private:
    DeviceNodeApi &m_nodes;
    ServiceControl &m_services;
    RegistryAccess &m_registry;
    Sleeper m_sleep;
};
