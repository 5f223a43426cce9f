#pragma once

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

class QTemporaryDir;

// Bringing an image under an upload size limit by scaling it down and re-encoding it. Limits are in
// kilobytes (k KB = trunc(k * 1024) bytes). The output format follows the source file's suffix.

// Thorough search over candidate widths and encoder qualities; falls back to fastCompressImage.
// True when the destination was written (a source already within the limit is copied unchanged).
bool compressImageToSize(const QString &sourcePath, const QString &destPath, double limitKB);
// Takes the first size and quality that fit; as a last resort writes a 200-pixel-wide image anyway.
bool fastCompressImage(const QString &sourcePath, const QString &destPath, double limitKB);

// At most six sizes from the width ladder with the source's aspect ratio, plus the source size
// where it is a reasonable candidate itself.
QList<QSize> getCandidateSizes(const QSize &sourceSize);
// The best encoder quality whose output fits limitBytes, or -1.
int findBestQuality(const QImage &image, const QString &format, qint64 limitBytes);
// "PNG", "BMP", "GIF" by suffix (any case), else "JPEG".
QString getImageFormat(const QString &path);

double getFileSizeKB(const QString &path);
bool isFileSizeOver(const QString &path, double limitKB);
// Removes a file; false (and logged) when the path is missing or not a file.
bool safeDeleteFile(const QString &path);

// Where to write the compressed copy of sourcePath before uploading it: "avatar." plus the source's
// suffix inside workDir, a temporary folder the caller owns, so nothing is left in the program folder.
QString uploadWorkFilePath(const QTemporaryDir &workDir, const QString &sourcePath);
