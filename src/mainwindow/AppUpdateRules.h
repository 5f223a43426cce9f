#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QUrl>

// What the version service's answer means for this program. Widget-free.
namespace AppUpdateRules {

struct VersionReply
{
    bool ok = false; // a parsed reply with code 0
    QString version;
    QString url; // below the file-storage base
    QStringList remarks; // Simplified Chinese, English, Japanese, Traditional Chinese
};

// The data object of a code-0 reply; the version defaults to defaultVersion, every other field to empty.
VersionReply readReply(bool usable, const QJsonObject &data, const QString &defaultVersion);
// True when the server's version is newer by the dotted-digit comparison.
bool isNewer(const QString &local, const QString &server);
// The installer's file name: the last segment of the path; empty when that is unusable as a file name
// (empty, "." or "..", or holding '\\', ':' or control characters).
QString installerFileName(const QString &url);
// The download must come from the configured file storage: the same host and port, over https, or over
// http only when the storage line itself is http.
bool isAllowedDownload(const QUrl &download, const QUrl &fileBase);
// The change notes of a language index, empty for an index outside 0..3.
QString remarkFor(const VersionReply &reply, int languageIndex);

} // namespace AppUpdateRules
