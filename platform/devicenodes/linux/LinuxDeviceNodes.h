#pragma once

#include "DeviceNodeApi.h"

// Linux: read-only facts from sysfs. Bluetooth adapters come from class/bluetooth with their rfkill
// switches, USB devices from bus/usb/devices. Changing a node needs privileges the program does not
// take, so every change is refused with the failure value and a log line.
class LinuxDeviceNodes : public DeviceNodeApi
{
public:
    explicit LinuxDeviceNodes(const QString &sysfsRoot = QStringLiteral("/sys"));

    DeviceNodeList presentDevices(DeviceSetupClass setupClass) override;
    DeviceNodeList presentDevicesOfInstance(const QString &instanceId) override;
    unsigned locateNode(const QString &instanceId) override;
    unsigned nodeStatus(const QString &instanceId, unsigned long *status, unsigned long *problem) override;
    unsigned enableNode(const QString &instanceId, unsigned long flags) override;
    unsigned disableNode(const QString &instanceId) override;
    unsigned reenumerateTree() override;
    unsigned long setPropertyChange(const QString &instanceId, unsigned stateChange) override;
    unsigned long callPropertyChangeInstaller(const QString &instanceId) override;
    int runEnableCommand(const QString &instanceId) override;

private:
    QList<DeviceNodeRecord> bluetoothNodes() const;
    QList<DeviceNodeRecord> usbNodes() const;
    bool findNode(const QString &instanceId, DeviceNodeRecord *found) const;

    QString m_root;
};
