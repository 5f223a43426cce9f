/*
 * Turns a parsed version reply into a plain record of texts and answers questions about it: the
 * notes for a language, the file name at the end of the url, a log line. The free function at the
 * end judges whether such a name may be used for a local file.
 */
#include "FirmwareVersionRecord.h"

#include "ApiResult.h"
#include "FirmwareModelTables.h"

#include <QJsonObject>
#include <QStringList>
#include <QVariant>

namespace {

QString text(const QJsonObject &data, const char *key)
{
    // Going through QVariant keeps numbers: 12 becomes "12", where QJsonValue::toString would give
    // an empty text. A missing key also ends as an empty text.
    return data.value(QLatin1String(key)).toVariant().toString();
}

} // namespace

FirmwareVersionRecord FirmwareVersionRecord::fromApiResult(const ApiResult &result)
{
    FirmwareVersionRecord record;
    // The texts below are filled whatever the code is, so callers need this flag to tell a failed
    // query from an answer without a version.
    record.queried = result.code == 0;
    const QJsonObject &data = result.data;
    record.version = text(data, "version");
    record.url = text(data, "url");
    record.fileKey = text(data, "fileKey");
    record.remarkZh = text(data, "remarkZh");
    record.remarkZhHant = text(data, "remarkZhHant");
    record.remarkEn = text(data, "remarkEn");
    record.remarkJa = text(data, "remarkJa");
    record.deviceName = text(data, "deviceName");
    return record;
}

QString FirmwareVersionRecord::notes(int languageIndex) const
{
    const QString key = FirmwareModelTables::releaseNotesKey(languageIndex);
    if (key == QLatin1String("remarkEn"))
        return remarkEn;
    if (key == QLatin1String("remarkJa"))
        return remarkJa;
    if (key == QLatin1String("remarkZhHant"))
        return remarkZhHant;
    return remarkZh;
}

QString FirmwareVersionRecord::fileName() const
{
    // "a/b/fw.bin" gives "fw.bin", a url without a slash gives itself, and one ending in a slash
    // gives an empty name, which isSafeFirmwareFileName refuses.
    return url.section(QLatin1Char('/'), -1);
}

QString FirmwareVersionRecord::describe() const
{
    // The texts go in with one arg call, so a "%1" inside a remark is not taken for a placeholder.
    return QStringLiteral("version %1 url %2 fileKey %3 deviceName %4 remarkZh %5 remarkZhHant %6 remarkEn %7 remarkJa %8")
        .arg(version, url, fileKey, deviceName, remarkZh, remarkZhHant, remarkEn, remarkJa);
}

bool isSafeFirmwareFileName(const QString &name, const QStringList &reservedNames)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            return false;
    }
    for (const QString &reserved : reservedNames) {
        if (name.compare(reserved, Qt::CaseInsensitive) == 0)
            return false;
    }
    return true;
}
