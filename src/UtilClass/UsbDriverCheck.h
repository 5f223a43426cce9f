#pragma once

#include <QString>

class RegistryAccess;

// True when one instance of the USB device (instance path "VID_xxxx&PID_xxxx&MI_00") has the registry
// value `valueName` equal to `expected` ignoring case: the value of a string, or any entry of a
// multi-string. Read below "HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Enum\USB\<instance path>".
bool isUsbDeviceUsingDriver(RegistryAccess &registry, const QString &instancePath, const QString &expected,
                            const QString &valueName);
