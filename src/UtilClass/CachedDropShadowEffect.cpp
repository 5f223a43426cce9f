#include "CachedDropShadowEffect.h"

#include <QPainter>

// Qt's own blur, the one its drop shadow filter uses; exported by QtWidgets.
Q_DECL_IMPORT void qt_blurImage(QPainter *painter, QImage &blurImage, qreal radius, bool quality, bool alphaOnly,
                                int transposed = 0);

CachedDropShadowEffect::CachedDropShadowEffect(QObject *parent)
    : QGraphicsDropShadowEffect(parent)
{
    const auto forget = [this] { m_outline = QImage(); };
    connect(this, &QGraphicsDropShadowEffect::blurRadiusChanged, this, forget);
    connect(this, &QGraphicsDropShadowEffect::colorChanged, this, forget);
    connect(this, &QGraphicsDropShadowEffect::offsetChanged, this, forget);
}

void CachedDropShadowEffect::draw(QPainter *painter)
{
    if (blurRadius() <= 0 && offset().isNull()) {
        drawSource(painter);
        return;
    }
    // As the stock effect: the widget through a pixmap in device coordinates (drawing it directly would
    // open a second painter on the device for shadowed children), the shadow under it.
    QPoint origin;
    const QPixmap source = sourcePixmap(Qt::DeviceCoordinates, &origin, PadToEffectiveBoundingRect);
    if (source.isNull())
        return;
    QImage image = source.toImage();
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (!sameOutline(image))
        renderShadow(image);
    const QTransform transform = painter->worldTransform();
    painter->setWorldTransform(QTransform());
    painter->drawImage(origin, m_shadow);
    painter->drawPixmap(origin, source);
    painter->setWorldTransform(transform);
}

bool CachedDropShadowEffect::sameOutline(const QImage &source)
{
    bool same = m_outline.size() == source.size() && m_outline.devicePixelRatio() == source.devicePixelRatio();
    if (!same) {
        m_outline = QImage(source.size(), QImage::Format_Alpha8);
        m_outline.setDevicePixelRatio(source.devicePixelRatio());
    }
    for (int row = 0; row < source.height(); ++row) {
        const auto *pixels = reinterpret_cast<const QRgb *>(source.constScanLine(row));
        uchar *alpha = m_outline.scanLine(row);
        for (int col = 0; col < source.width(); ++col) {
            const auto a = uchar(qAlpha(pixels[col]));
            if (alpha[col] != a) {
                alpha[col] = a;
                same = false;
            }
        }
    }
    return same;
}

void CachedDropShadowEffect::renderShadow(const QImage &source)
{
    // The stock effect's steps: the outline moved by the offset, its alpha blurred, then tinted.
    QImage outline(source.size(), QImage::Format_ARGB32_Premultiplied);
    outline.setDevicePixelRatio(source.devicePixelRatio());
    outline.fill(0);
    QPainter outlinePainter(&outline);
    outlinePainter.setCompositionMode(QPainter::CompositionMode_Source);
    outlinePainter.drawImage(offset(), source);
    outlinePainter.end();

    m_shadow = QImage(outline.size(), QImage::Format_ARGB32_Premultiplied);
    m_shadow.setDevicePixelRatio(source.devicePixelRatio());
    m_shadow.fill(0);
    QPainter shadowPainter(&m_shadow);
    qt_blurImage(&shadowPainter, outline, blurRadius(), false, true);
    shadowPainter.end();
    shadowPainter.begin(&m_shadow);
    shadowPainter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    shadowPainter.fillRect(m_shadow.rect(), color());
    shadowPainter.end();
    ++m_renders;
}
