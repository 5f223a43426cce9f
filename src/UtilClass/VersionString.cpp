/*
 * Turns version text into a comparable number or a display label.
 */
#include "VersionString.h"

#include <QtDebug>

int versionStringToInt(const QString &versionStr)
{
    QString digits = versionStr;
    digits.remove(QLatin1Char('.'));
    // toInt gives 0 on failure, so only this flag tells bad text from a real "0.0".
    bool ok = false;
    const int value = digits.toInt(&ok, 10);
    if (!ok) {
        qWarning() << "Failed to convert version string to integer:" << versionStr;
        return -1;
    }
    return value;
}

QString versionLabelText(const QString &version)
{
    const QString trimmed = version.trimmed();
    return trimmed.isEmpty() ? QString() : QStringLiteral("v") + trimmed;
}
