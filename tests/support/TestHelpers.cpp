#include "TestHelpers.h"

#include <QDir>
#include <QThread>
#include <QWidget>

namespace TestHelpers {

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
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return condition();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

QImage render(QWidget *widget)
{
    QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

QString saveLook(QWidget *widget, const QString &name)
{
    const QString dir = QStringLiteral(HALVORIS_LOOKS_DIR);
    QDir().mkpath(dir);
    const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".png");
    render(widget).save(path);
    return path;
}

QString dataPath(const QString &relative)
{
    const QString root = qEnvironmentVariable("HALVORIS_TEST_DATA");
    return root + QLatin1Char('/') + relative;
}

} // namespace TestHelpers
