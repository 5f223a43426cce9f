/*
 * Supplies the cloud addresses, the maker's site and the legal notice, built anew on each call;
 * only the first cloud line can be changed through the environment.
 */
#include "CloudLine.h"

namespace {

QString fromEnvironment(const char *name, const QString &fallback)
{
    // An unset variable and an empty one both read as an empty string, so both give the fallback.
    const QString value = qEnvironmentVariable(name);
    return value.isEmpty() ? fallback : value;
}

} // namespace

QVector<CloudLine> cloudLines()
{
    return {
        { fromEnvironment("HALVORIS_API_BASE_URL", QStringLiteral("https://api.halvoris.example/api/")),
          fromEnvironment("HALVORIS_FILE_BASE_URL", QStringLiteral("https://files.halvoris.example/")) },
        { QStringLiteral("https://api2.halvoris.example/api/"), QStringLiteral("https://files2.halvoris.example/") },
    };
}

QString makerSiteUrl()
{
    return QStringLiteral("https://www.halvoris.example");
}

QString makerCopyright()
{
    return QStringLiteral("Copyright \u00A9 2026 Halvoris. All rights reserved.");
}
