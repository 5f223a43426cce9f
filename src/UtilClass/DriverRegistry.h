#pragma once

#include <QString>

// True when some instance of the USB device (instance path "VID_xxxx&PID_xxxx&MI_00") has the named
// registry value equal to the text, ignoring case; a multi-string matches when one of its strings does.
bool isUsbDeviceUsingDriver(const QString &instancePath, const QString &text, const QString &valueName);

// Points the registry editor's last key at HKEY_CURRENT_USER again after the driver tools ran;
// true when the command exited with 0.
bool refreshRegeditLastKey();
