/*
 * Finds a size and quality by trial: images are encoded into memory to learn their byte count, and
 * a file is written only once the parameters are chosen. compressImageToSize runs findBestQuality
 * on each size from getCandidateSizes, keeps the best result and writes it from a fresh scaling.
 * When nothing fits, fastCompressImage loads the source again and settles for the first fit.
 * Limits come in as kilobytes and are compared as bytes.
 */
#include "ImageCompression.h"

#include "ConstantTables.h"

#include <QBuffer>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>

namespace {

// The order matters: 80 comes fourth, and findBestQuality stops once it fits, so 90 is tried only
// where 80 did not fit.
const int GLOB_ThoroughQualities[] = { 50, 70, 30, 80, 20, 90, 15, 10 };
// Must stay in descending order, because saveFirstFit takes the first quality that fits and this
// makes it the highest one.
const int GLOB_QuickQualities[] = { 95, 75, 55, 45, 35, 25, 15 };
const int GLOB_QuickWidths[] = { 960, 640, 480, 320 };
const int GLOB_LastResortWidth = 200;
const int GLOB_LastResortQuality = 65;
const qint64 GLOB_LargeSourceBytes = 5 * 1024 * 1024;
const qint64 GLOB_SmallSourceBytes = 1024 * 1024;

qint64 limitInBytes(double limitKB)
{
    return qint64(limitKB * 1024);
}

double toKB(qint64 bytes)
{
    return bytes / 1024.0;
}

// Rounds to the nearest integer, halves upward.
int roundHalfUp(double value)
{
    return int(std::floor(value + 0.5));
}

// Keeps the aspect ratio: 4000x3000 at width 960 gives 3000 * 960 / 4000 = 720. The source width
// must not be zero.
QSize proportionalSize(const QSize &source, int width)
{
    return QSize(width, roundHalfUp(double(source.height()) * width / source.width()));
}

// Encoded size in bytes, or -1 when the encoder fails.
qint64 encodedSize(const QImage &image, const QString &format, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format.toLatin1().constData(), quality))
        return -1;
    return buffer.size();
}

// Saves the first quality whose encoding fits; false when none does.
bool saveFirstFit(const QImage &image, const QString &format, qint64 limitBytes, const QString &destPath, bool &saved)
{
    // The return value says that a quality fitted, while saved says whether the file was written.
    // Callers thus stop at a failed write instead of trying smaller sizes. When nothing fits,
    // saved is left unchanged.
    for (int quality : GLOB_QuickQualities) {
        const qint64 size = encodedSize(image, format, quality);
        if (size >= 0 && size <= limitBytes) {
            qDebug() << "快速压缩成功: 尺寸" << image.size() << "质量" << quality << "大小" << toKB(size) << "KB";
            saved = image.save(destPath, format.toLatin1().constData(), quality);
            return true;
        }
    }
    return false;
}

} // namespace

QString getImageFormat(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("png"))
        return QStringLiteral("PNG");
    if (suffix == QLatin1String("bmp"))
        return QStringLiteral("BMP");
    if (suffix == QLatin1String("gif"))
        return QStringLiteral("GIF");
    return QStringLiteral("JPEG");
}

QList<QSize> getCandidateSizes(const QSize &sourceSize)
{
    const int w = sourceSize.width();
    const int h = sourceSize.height();
    QList<QSize> sizes;
    if (w <= 0 || h <= 0)
        return sizes;
    for (int a : GLOB_ImageWidthLadder) {
        // Allows at most a tenth of enlargement, so a 1000-pixel-wide source takes widths up to
        // 1100. Widths under 150 are left out for sources wider than 800.
        if (a > 1.1 * w || (a < 150 && w > 800))
            continue;
        // Both sides must reach 100 pixels: 1600x900 at width 800 gives 450 and stays, at width
        // 150 it gives 84 and is skipped.
        const int b = roundHalfUp(double(h) / w * a);
        if (b < 100 || a < 100)
            continue;
        sizes.append(QSize(a, b));
        if (sizes.size() == 6)
            break;
    }
    if (sizes.contains(sourceSize))
        return sizes;
    // Only the width is tested, so a 500x60 source, for which no ladder width qualifies, still
    // yields its own size. A full list gives up its last entry to stay at six.
    if (w >= 100 && w <= 2000) {
        if (sizes.size() == 6)
            sizes.removeLast();
        sizes.append(sourceSize);
    }
    return sizes;
}

int findBestQuality(const QImage &image, const QString &format, qint64 limitBytes)
{
    // The qualities are not tried in sorted order, hence the maximum rather than the latest fit.
    // Failed encodings count as not fitting.
    int best = -1;
    for (int quality : GLOB_ThoroughQualities) {
        const qint64 size = encodedSize(image, format, quality);
        if (size >= 0 && size <= limitBytes)
            best = std::max(best, quality);
        if (best >= 80)
            break;
    }
    return best;
}

bool compressImageToSize(const QString &sourcePath, const QString &destPath, double limitKB)
{
    QImage source;
    if (!source.load(sourcePath)) {
        qDebug() << "无法加载图片:" << sourcePath;
        return false;
    }
    const qint64 limitBytes = limitInBytes(limitKB);
    const qint64 sourceBytes = QFileInfo(sourcePath).size();
    // The copy keeps the original bytes, with no re-encoding loss. QFile::copy refuses to
    // overwrite, so destPath must not exist yet.
    if (sourceBytes <= limitBytes)
        return QFile::copy(sourcePath, destPath);

    qDebug() << "开始压缩图片:" << sourcePath;
    qDebug() << "原始尺寸:" << source.size() << "目标大小:" << limitKB << "KB";
    const QString format = getImageFormat(sourcePath);
    QSize bestSize;
    int bestQuality = 0;
    qint64 bestBytes = 0;

    QList<QSize> candidates = getCandidateSizes(source.size());
    // For a very large source the smallest sizes are tried first: they fit soonest.
    if (sourceBytes > GLOB_LargeSourceBytes)
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](const QSize &a, const QSize &b) { return a.width() < b.width(); });

    for (const QSize &candidate : qAsConst(candidates)) {
        const QImage scaled = source.scaled(candidate, Qt::KeepAspectRatio, Qt::FastTransformation);
        const int quality = findBestQuality(scaled, format, limitBytes);
        // The comparison is strict, so on equal quality the earlier candidate wins and the list
        // order decides. A result of -1 never beats the initial 0.
        if (quality > bestQuality) {
            const qint64 size = encodedSize(scaled, format, quality);
            if (size >= 0) {
                bestSize = candidate;
                bestQuality = quality;
                bestBytes = size;
                qDebug() << "找到更好参数: 尺寸" << candidate << "质量" << quality << "大小" << toKB(size) << "KB";
                // Good enough to end the search: for a 100 KB limit this needs quality 75 and at
                // most 81920 bytes.
                if (quality >= 75 && size <= 0.8 * limitBytes)
                    break;
            }
        }
        // Also ends once quality 60 is reached and the candidates are under half the source's
        // width, such as 960 for a source of 2000.
        if (bestQuality >= 60 && candidate.width() < source.width() / 2.0)
            break;
    }

    // Zero means that no candidate fitted or that there was none.
    if (bestQuality == 0) {
        qDebug() << "使用快速保底压缩方案";
        return fastCompressImage(sourcePath, destPath, limitKB);
    }
    // The trials used fast scaling; the file gets the smooth one. bestBytes is the trial's size,
    // not that of the written file.
    const QImage result = source.scaled(bestSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (!result.save(destPath, format.toLatin1().constData(), bestQuality))
        return false;
    qDebug() << "压缩成功! 最终参数:"
             << "尺寸:" << bestSize << "质量:" << bestQuality << "文件大小:" << toKB(bestBytes) << "KB";
    return true;
}

bool fastCompressImage(const QString &sourcePath, const QString &destPath, double limitKB)
{
    QImage source;
    if (!source.load(sourcePath))
        return false;
    const qint64 limitBytes = limitInBytes(limitKB);
    const QString format = getImageFormat(sourcePath);

    QList<QSize> sizes;
    // Only sources up to 1 MB are tried at full size; larger ones start at width 960.
    if (QFileInfo(sourcePath).size() <= GLOB_SmallSourceBytes)
        sizes.append(source.size());
    for (int width : GLOB_QuickWidths)
        sizes.append(proportionalSize(source.size(), width));

    bool saved = false;
    for (const QSize &size : qAsConst(sizes)) {
        if (saveFirstFit(source.scaled(size, Qt::KeepAspectRatio, Qt::FastTransformation), format, limitBytes, destPath,
                         saved))
            return saved;
    }
    const QImage smallest = source.scaled(proportionalSize(source.size(), GLOB_LastResortWidth), Qt::KeepAspectRatio,
                                          Qt::FastTransformation);
    if (saveFirstFit(smallest, format, limitBytes, destPath, saved))
        return saved;
    return smallest.save(destPath, format.toLatin1().constData(), GLOB_LastResortQuality);
}

// QFileInfo reports size 0 for a missing file, so isFileSizeOver answers false for it with any
// limit of zero or more.
double getFileSizeKB(const QString &path)
{
    return toKB(QFileInfo(path).size());
}

bool isFileSizeOver(const QString &path, double limitKB)
{
    return getFileSizeKB(path) > limitKB;
}

bool safeDeleteFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists()) {
        qDebug() << "文件不存在:" << path;
        return false;
    }
    if (!info.isFile()) {
        qDebug() << "路径不是文件:" << path;
        return false;
    }
    return QFile::remove(path);
}

// Keeping the suffix keeps the path consistent with the output format, which is chosen from the
// source's suffix. Sources with the same suffix share one path within a workDir.
QString uploadWorkFilePath(const QTemporaryDir &workDir, const QString &sourcePath)
{
    return workDir.filePath(QStringLiteral("avatar.") + QFileInfo(sourcePath).suffix());
}
