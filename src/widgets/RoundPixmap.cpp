/*
 * Cuts pictures to round shapes by painting them through a clip path onto a transparent square.
 * The pixmap versions of the circular and rounded cuts convert to QImage and use the image
 * functions, while createRoundPixmap paints directly and takes the screen's pixel ratio into
 * account. A null source gives a null result throughout.
 */
#include "RoundPixmap.h"

#include "Globals.h"

#include <QPainter>
#include <QPainterPath>

QImage createCircularImage(const QImage &source)
{
    if (source.isNull())
        return QImage();
    // The circle fits the shorter side; the longer one is cropped.
    const int side = qMin(source.width(), source.height());
    QImage result(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so without the fill the corners outside the circle
    // would show garbage.
    result.fill(Qt::transparent);
    const QImage scaled = source.scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    QPainter painter(&result);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addEllipse(0, 0, side, side);
    painter.setClipPath(clip);
    // Centres the picture: a 200x100 source gives side 100 and is drawn at x = -50, which cuts 50
    // pixels off each end.
    painter.drawImage((side - scaled.width()) / 2, (side - scaled.height()) / 2, scaled);
    return result;
}

QPixmap createCircularPixmap(const QPixmap &source)
{
    return source.isNull() ? QPixmap() : QPixmap::fromImage(createCircularImage(source.toImage()));
}

QImage createRoundedImage(const QImage &source, int radius)
{
    if (source.isNull())
        return QImage();
    // The result is 256x256 whatever the source size, so the radius counts in pixels of that
    // square and not of the source.
    constexpr int side = 256;
    QImage result(side, side, QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(0, 0, side, side, radius, radius);
    painter.setClipPath(clip);
    const QImage scaled = source.scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    painter.drawImage(QRect(0, 0, side, side), scaled);
    return result;
}

QPixmap createRoundedPixmap(const QPixmap &source, int radius)
{
    return source.isNull() ? QPixmap() : QPixmap::fromImage(createRoundedImage(source.toImage(), radius));
}

QPixmap createRoundPixmap(const QPixmap &source)
{
    if (source.isNull())
        return QPixmap();
    const int side = qMax(source.width(), source.height());
    const double ratio = GLOB_DevicePixelRatio;
    // The canvas is in device pixels: a 40x30 source at ratio 1.5 gives side 40 and a canvas of
    // 60x60.
    const int canvas = static_cast<int>(side * ratio);
    // A ratio small enough to round the canvas down to 0 leaves nothing to paint on.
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
        // The aspect ratio is ignored, so a source that is not square is stretched to fill the
        // canvas.
        painter.drawPixmap(0, 0, source.scaled(canvas, canvas, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    // Set after painting, so that the drawing above works in device pixels. The 60-pixel canvas
    // then counts as 40 wide in layouts.
    result.setDevicePixelRatio(ratio);
    return result;
}

QPixmap createRoundPixmapFromFile(const QString &path)
{
    // A file that cannot be loaded gives a null QPixmap, and so a null result.
    return createRoundPixmap(QPixmap(path));
}
