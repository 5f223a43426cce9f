/*
 * Looks through the registry instances below one USB device key and stops at the first whose named
 * value holds the expected driver name.
 */
#include "UsbDriverCheck.h"

#include "RegistryAccess.h"

#include <QStringList>
#include <QVariant>

bool isUsbDeviceUsingDriver(RegistryAccess &registry, const QString &instancePath, const QString &expected,
                            const QString &valueName)
{
    const QString keyPath = QStringLiteral("HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Enum\\USB\\") + instancePath;
    const QStringList instances = registry.subkeys(keyPath);
    for (const QString &instance : instances) {
        // An invalid variant becomes a list with one empty entry, so it matches no non-empty name
        // and the search goes on to the next instance.
        const QVariant value = registry.value(keyPath + QLatin1Char('\\') + instance, valueName);
        // UpperFilters is a multi-string; Service a plain string.
        const QStringList entries = value.type() == QVariant::StringList ? value.toStringList()
                                                                         : QStringList { value.toString() };
        for (const QString &entry : entries) {
            if (entry.compare(expected, Qt::CaseInsensitive) == 0)
                return true;
        }
    }
    return false;
}
