/*
 * Checks in the registry whether a USB device carries a given driver value, and resets the
 * registry editor's remembered key through the reg tool. Both go through the current access
 * object, registry or tool runner, fetched at each call.
 */
#include "DriverRegistry.h"

#include "RegistryAccess.h"
#include "ToolRunner.h"

#include <QDebug>
#include <QStringList>
#include <QVariant>

bool isUsbDeviceUsingDriver(const QString &instancePath, const QString &text, const QString &valueName)
{
    RegistryAccess &registry = RegistryAccess::current();
    const QString key = QStringLiteral("HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Enum\\USB\\") + instancePath;
    for (const QString &instance : registry.subkeys(key)) {
        const QVariant value = registry.value(key + QLatin1Char('\\') + instance, valueName);
        // A single string is wrapped in a list so that one loop serves both kinds of value.
        const QStringList texts
            = value.type() == QVariant::StringList ? value.toStringList() : QStringList { value.toString() };
        for (const QString &candidate : texts) {
            if (candidate.compare(text, Qt::CaseInsensitive) == 0)
                return true;
        }
    }
    return false;
}

bool refreshRegeditLastKey()
{
    ToolRunner::Run run;
    run.program = QStringLiteral("reg");
    // Without /f the tool would ask before overwriting an existing value and wait for an answer.
    run.arguments = QStringList {
        QStringLiteral("add"), QStringLiteral("HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Applets\\RegEdit"),
        QStringLiteral("/v"),  QStringLiteral("LastKey"),
        QStringLiteral("/d"),  QStringLiteral("HKEY_CURRENT_USER"),
        QStringLiteral("/f")
    };
    run.finishWaitMs = 3000;
    const ToolRunner::Result result = ToolRunner::current().run(run);
    qDebug() << "refreshRegeditLastKey exit code" << result.exitCode;
    return result.started && result.exitCode == 0;
}
