#include "TestHelpers.h"

#include "OpaquePng.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace TestHelpers {

namespace {

// The address sanitizer makes the program several times slower: bounds that suit a plain build would expire
// before a device or the cloud answered.
#ifdef __SANITIZE_ADDRESS__
constexpr int kWaitScale = 6;
#else
constexpr int kWaitScale = 1;
#endif

} // namespace

ScopedWorkDir::ScopedWorkDir() : m_previous(QDir::currentPath())
{
    if (m_dir.isValid())
        QDir::setCurrent(m_dir.path());
}

ScopedWorkDir::~ScopedWorkDir()
{
    QDir::setCurrent(m_previous);
}

bool waitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    QDeadlineTimer deadline(qint64(timeoutMs) * kWaitScale);
    while (!condition()) {
        if (deadline.hasExpired())
            return condition();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

bool waitExposed(QWidget *widget, int timeoutMs)
{
    return waitUntil(
        [widget] {
            const QWindow *window = widget->window()->windowHandle();
            return window && window->isExposed();
        },
        timeoutMs);
}

QImage render(QWidget *widget)
{
    QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

namespace {

// Whether every pixel of a 32-bit ARGB image is fully opaque.
bool isOpaque(const QImage &image)
{
    for (int row = 0; row < image.height(); ++row) {
        const auto *pixels = reinterpret_cast<const QRgb *>(image.constScanLine(row));
        if (!std::all_of(pixels, pixels + image.width(), [](QRgb pixel) { return qAlpha(pixel) == 255; }))
            return false;
    }
    return true;
}

} // namespace

int largestChannelDifference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return 256;
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    int largest = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            largest = qMax(largest, qAbs(qRed(p[col]) - qRed(q[col])));
            largest = qMax(largest, qAbs(qGreen(p[col]) - qGreen(q[col])));
            largest = qMax(largest, qAbs(qBlue(p[col]) - qBlue(q[col])));
        }
    }
    return largest;
}

QString saveLook(QWidget *widget, const QString &name)
{
    return saveLook(render(widget), name);
}

QString saveLook(const QImage &image, const QString &name)
{
    const QString dir = QStringLiteral(HALVORIS_LOOKS_DIR);
    QDir().mkpath(dir);
    const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".png");
    // An opaque picture (a whole window) is written without the alpha channel and by our own quick writer; the
    // others lossless at zlib's fastest level: the default level spends a sixth of a look suite compressing.
    if (!isOpaque(image) || !OpaquePng::write(image, path))
        image.save(path, "PNG", 80);
    return path;
}

QString dataPath(const QString &relative)
{
    // The source tree's fixtures unless the environment names others, so a suite also runs when started by hand.
    const QString root = qEnvironmentVariable("HALVORIS_TEST_DATA", QStringLiteral(HALVORIS_TEST_DATA_DIR));
    return root + QLatin1Char('/') + relative;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool copyTree(const QString &from, const QString &to)
{
    QDirIterator files(from, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(files.next()));
        if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !QFile::copy(files.filePath(), target))
            return false;
    }
    return true;
}

} // namespace TestHelpers
