#pragma once

#include "BluetoothRadioApi.h"

#include <QString>

// Linux: no radio functions, so the adapter check lists the Bluetooth class (sysfs) instead; the
// inventory holds a Bluetooth entity when sysfs lists any Bluetooth device.
class LinuxBluetoothRadio : public BluetoothRadioApi
{
public:
    explicit LinuxBluetoothRadio(const QString &sysfsRoot = QStringLiteral("/sys"));

    bool hasRadioFunctions() override;
    bool radioInfoReadable() override;
    bool hasBluetoothEntity() override;

private:
    bool anyAdapter() const;

    QString m_root;
};
