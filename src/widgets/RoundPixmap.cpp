#include "RoundPixmap.h"

#include "Globals.h"

#include <QPainter>
#include <QPainterPath>

QPixmap createCircularPixmap(const QPixmap &source)
{
    if (source.isNull())
        return QPixmap();
    const int side = qMax(source.width(), source.height());
    QPixmap result(side, side);
    result.fill(Qt::transparent);
    const QPixmap scaled = source.scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    QPainter painter(&result);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addEllipse(0, 0, side, side);
    painter.setClipPath(clip);
    painter.drawPixmap((side - scaled.width()) / 2, (side - scaled.height()) / 2, scaled);
    return result;
}

QPixmap createRoundedPixmap(const QPixmap &source, int radius)
{
    if (source.isNull())
        return QPixmap();
    constexpr int side = 256;
    QPixmap result(side, side);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(0, 0, side, side, radius, radius);
    painter.setClipPath(clip);
    const QPixmap scaled = source.scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    painter.drawPixmap(QRect(0, 0, side, side), scaled);
    return result;
}

QPixmap createRoundPixmap(const QPixmap &source)
{
    if (source.isNull())
        return QPixmap();
    const int side = qMax(source.width(), source.height());
    const double ratio = GLOB_DevicePixelRatio;
    const int canvas = static_cast<int>(side * ratio);
    if (canvas <= 0)
        return QPixmap();
    QPixmap result(canvas, canvas);
    result.fill(Qt::transparent);
    {
        QPainter painter(&result);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        QPainterPath clip;
        clip.addRoundedRect(0, 0, canvas, canvas, side / 2, side / 2);
        painter.setClipPath(clip);
        painter.drawPixmap(0, 0, source.scaled(canvas, canvas, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    result.setDevicePixelRatio(ratio);
    return result;
}

QPixmap createRoundPixmapFromFile(const QString &path)
{
    return createRoundPixmap(QPixmap(path));
}
