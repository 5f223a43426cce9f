#pragma once

#include <QImage>
#include <QPixmap>
#include <QString>

// Shaping of downloaded pictures and avatars. Each works on a copy and gives a null pixmap for a
// null source.

// A transparent square of the smaller side with the source covering it, centred and cut to a circle.
QPixmap createCircularPixmap(const QPixmap &source);
// A transparent 256 x 256 square with corners of the given radius, the source covering it.
QPixmap createRoundedPixmap(const QPixmap &source, int radius);
// The same on images, usable off the GUI thread.
QImage createCircularImage(const QImage &source);
QImage createRoundedImage(const QImage &source, int radius);
// The source stretched over a circle sized for GLOB_DevicePixelRatio; null before that ratio is known.
QPixmap createRoundPixmap(const QPixmap &source);
QPixmap createRoundPixmapFromFile(const QString &path);
