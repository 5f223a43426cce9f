/*
 * Turns the version service's JSON into a VersionReply and holds the decisions made on it: whether
 * it is newer, which file name to save under, whether its address may be downloaded and which
 * notes to show. The functions keep no state and report unusable input as false or an empty
 * string, so callers must check for those.
 */
#include "AppUpdateRules.h"

#include "VersionString.h"

namespace AppUpdateRules {

VersionReply readReply(bool usable, const QJsonObject &data, const QString &defaultVersion)
{
    VersionReply reply;
    reply.version = defaultVersion;
    reply.remarks = QStringList { QString(), QString(), QString(), QString() };
    if (!usable)
        return reply;
    reply.ok = true;
    // The default also applies when the field is missing or is not a JSON string.
    reply.version = data.value(QStringLiteral("version")).toString(defaultVersion);
    reply.url = data.value(QStringLiteral("url")).toString();
    const char *const keys[] = { "remarkZh", "remarkEn", "remarkJa", "remarkZhHant" };
    for (int i = 0; i < 4; ++i)
        reply.remarks[i] = data.value(QLatin1String(keys[i])).toString();
    return reply;
}

bool isNewer(const QString &local, const QString &server)
{
    return versionStringToInt(local) < versionStringToInt(server);
}

QString installerFileName(const QString &url)
{
    // "pc/setup_2.exe" gives "setup_2.exe", while "pc/" ends in an empty segment and is refused.
    const QString name = url.section(QLatin1Char('/'), -1);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return QString();
    for (const QChar c : name) {
        if (c == QLatin1Char('\\') || c == QLatin1Char(':') || c.category() == QChar::Other_Control)
            return QString();
    }
    return name;
}

bool isAllowedDownload(const QUrl &download, const QUrl &fileBase)
{
    if (!download.isValid() || download.host().isEmpty())
        return false;
    const bool sameOrigin = download.host().compare(fileBase.host(), Qt::CaseInsensitive) == 0
        && download.port(download.scheme() == QLatin1String("https") ? 443 : 80)
            == fileBase.port(fileBase.scheme() == QLatin1String("https") ? 443 : 80);
    if (!sameOrigin)
        return false;
    if (download.scheme() == QLatin1String("https"))
        return true;
    // Reached for any scheme but https; an http address on an https base's host and port still
    // fails here.
    return download.scheme() == QLatin1String("http") && fileBase.scheme() == QLatin1String("http");
}

QString remarkFor(const VersionReply &reply, int languageIndex)
{
    return languageIndex >= 0 && languageIndex < reply.remarks.size() ? reply.remarks.at(languageIndex) : QString();
}

} // namespace AppUpdateRules
