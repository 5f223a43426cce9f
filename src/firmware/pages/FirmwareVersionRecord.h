#pragma once

#include <QString>

struct ApiResult;

// The cloud's newest-firmware record of one model, as the version query answers it.
struct FirmwareVersionRecord
{
    bool queried = false; // the reply's code was 0
    QString version;
    QString url; // path of the file below the file-storage base URL
    QString fileKey; // MD5 of the file, hexadecimal
    QString remarkZh;
    QString remarkZhHant;
    QString remarkEn;
    QString remarkJa;
    QString deviceName;

    // Texts are read whatever their JSON type: a number gives its decimal text.
    static FirmwareVersionRecord fromApiResult(const ApiResult &result);

    bool hasVersion() const { return !version.trimmed().isEmpty(); }
    bool offersFile() const { return !url.trimmed().isEmpty(); }
    // The release notes in the interface language (0 zh, 1 en, 2 jp, 3 zh_hk; others zh).
    QString notes(int languageIndex) const;
    // The last "/"-separated part of the url.
    QString fileName() const;
    QString expectedMd5() const { return fileKey.toUpper(); }
    // One line for the log.
    QString describe() const;
};

// A downloaded file's name is used inside the firmware folder only when it is a plain file name
// (no separator, not "." or "..", no control characters) and none of the reserved names in any case.
bool isSafeFirmwareFileName(const QString &name, const QStringList &reservedNames);
