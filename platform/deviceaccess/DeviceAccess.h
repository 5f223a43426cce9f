#pragma once

#include <QString>

// Linux counterpart of the Windows driver set-up: the programs reach their devices through hidraw, usbfs and
// tty nodes, which only the udev rule file installed with them opens to the logged-in user. Where an open fails
// for lack of permission, the log says so and names that file.
namespace DeviceAccess {

// The rule file's name, as installed below lib/udev/rules.d.
QString ruleFileName();

// The usbfs node of a libusb-0.1 device, from its bus's and its own file names.
QString usbNodePath(const char *busDirName, const char *deviceFileName);

// After an open of the node failed: when the user may not open it, logs so and returns true.
bool reportIfDenied(const QString &nodePath, quint16 vendorId, quint16 productId);

// Logs that the node was refused for lack of permission.
void reportDenied(const QString &nodePath, quint16 vendorId, quint16 productId);

} // namespace DeviceAccess
