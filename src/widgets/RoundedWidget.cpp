/*
 * Draws a rounded panel with a picture, a fill and a border that reacts to hover and press, and
 * reports clicks on it. Setters change a field and announce it; those that take several values
 * store them all before emitting. The mouse and enter/leave handlers keep a pressed and a hovered
 * flag, from which effectiveBorderWidth and paintEvent derive the border's width and colours. The
 * picture is loaded and scaled on demand by scaledBackground. insideFill repeats the geometry of
 * paintEvent to tell a caller where the panel is one opaque colour, so the two have to change
 * together.
 */
#include "RoundedWidget.h"

#include "CornerGradientTable.h"
#include "PropertyAssign.h"
#include "StyleSheetBackground.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace {
constexpr int GLOB_ReleaseSettleMs = 100;
// Has to stay at 1 or more, as insideFill takes the pressed width for the widest the hover size
// can give. A hover size of 5 becomes 6 while pressed.
constexpr double GLOB_PressWidthFactor = 1.2;

// A gradient between two equal colours is that colour: filled as such, it costs a fraction of a gradient's
// per-pixel work, which counts for panels repainted under animations.
QBrush panelBrush(const QRectF &rect, int direction, const QColor &color0, const QColor &color1)
{
    if (color0 == color1)
        return QBrush(color0);
    return QBrush(CornerGradientTable::make(rect, direction, color0, color1));
}
} // namespace

RoundedWidget::RoundedWidget(QWidget *parent)
    : QWidget(parent)
    , m_releaseTimer(new QTimer(this))
{
    setContentsMargins(16, 16, 16, 16);
    setAttribute(Qt::WA_StyledBackground);
    setAttribute(Qt::WA_MouseTracking);
    m_releaseTimer->setSingleShot(true);
    connect(m_releaseTimer, &QTimer::timeout, this, [this] {
        m_pressed = false;
        update();
    });
}

RoundedWidget::~RoundedWidget() = default;

void RoundedWidget::setGradientEnabled(bool enabled)
{
    PropertyAssign::apply(this, m_gradientEnabled, enabled, &RoundedWidget::gradientEnabledChanged);
}

void RoundedWidget::setGradientColor0(const QColor &color)
{
    if (!PropertyAssign::changed(m_gradientColor0, color))
        return;
    m_gradientEnabled = true;
    emit gradientColor0Changed(color);
    update();
}

void RoundedWidget::setGradientColor1(const QColor &color)
{
    if (!PropertyAssign::changed(m_gradientColor1, color))
        return;
    m_gradientEnabled = true;
    emit gradientColor1Changed(color);
    update();
}

void RoundedWidget::setSolidColor0(const QColor &color)
{
    PropertyAssign::apply(this, m_solidColor0, color, &RoundedWidget::solidColor0Changed);
}

void RoundedWidget::setSolidColor1(const QColor &color)
{
    PropertyAssign::apply(this, m_solidColor1, color, &RoundedWidget::solidColor1Changed);
}

void RoundedWidget::setOpacity(double opacity)
{
    if (!PropertyAssign::changed(m_opacity, opacity))
        return;
    // setAlphaF takes only 0 to 1, so an opacity of 1.5 is applied as 1.0 while the field and the
    // signal keep 1.5. The solid pair gets its alpha when paintEvent next fills with it.
    m_gradientColor0.setAlphaF(qBound(0.0, opacity, 1.0));
    m_gradientColor1.setAlphaF(qBound(0.0, opacity, 1.0));
    emit opacityChanged(opacity);
    update();
}

void RoundedWidget::setDrawDirection(DrawDirection direction)
{
    PropertyAssign::apply(this, m_drawDirection, direction, &RoundedWidget::drawDirectionChanged);
}

void RoundedWidget::setGradientColors(const QColor &color0, const QColor &color1, DrawDirection direction,
                                      double opacity)
{
    // All the fields are written before the first signal, so a slot that reads the widget back
    // finds the complete new set. The signals go out without a comparison, also for values that
    // stay the same.
    m_gradientEnabled = true;
    m_gradientColor0 = color0;
    m_gradientColor1 = color1;
    m_opacity = opacity;
    m_drawDirection = direction;
    m_gradientColor0.setAlphaF(qBound(0.0, opacity, 1.0));
    m_gradientColor1.setAlphaF(qBound(0.0, opacity, 1.0));
    emit gradientColor0Changed(color0);
    emit gradientColor1Changed(color1);
    emit drawDirectionChanged(direction);
    emit opacityChanged(opacity);
    update();
}

void RoundedWidget::setSolidColors(const QColor &color0, const QColor &color1)
{
    m_gradientEnabled = false;
    m_solidColor0 = color0;
    m_solidColor1 = color1;
    emit gradientEnabledChanged(false);
    emit solidColor0Changed(color0);
    emit solidColor1Changed(color1);
    update();
}

void RoundedWidget::setRadius(double radius)
{
    PropertyAssign::apply(this, m_radius, radius, &RoundedWidget::radiusChanged);
}

void RoundedWidget::setBorderSize(double size)
{
    PropertyAssign::apply(this, m_borderSize, size, &RoundedWidget::borderSizeChanged);
}

void RoundedWidget::setBorderColor(const QColor &color)
{
    if (!PropertyAssign::changed(m_borderColor, color))
        return;
    m_gradientBorderEnabled = false;
    emit borderColorChanged(color);
    update();
}

void RoundedWidget::setBorderGradientColor(const QColor &color0, const QColor &color1, DrawDirection direction)
{
    m_gradientBorderEnabled = true;
    m_borderGradientColor0 = color0;
    m_borderGradientColor1 = color1;
    m_borderDrawDirection = direction;
    emit borderColorChanged(m_borderColor);
    update();
}

void RoundedWidget::setBorderSolidColor(const QColor &color)
{
    m_gradientBorderEnabled = false;
    m_borderColor = color;
    emit borderColorChanged(color);
    update();
}

void RoundedWidget::setHoverEffectEnabled(bool enabled)
{
    // leaveEvent does not clear the flag while the effect is off. Without this reset, turning the
    // effect on again could show a hover although the pointer has long left.
    if (!enabled)
        m_hovered = false;
    PropertyAssign::apply(this, m_hoverEffectEnabled, enabled, &RoundedWidget::hoverEffectEnabledChanged);
}

void RoundedWidget::setGradientBorderEnabled(bool enabled)
{
    PropertyAssign::apply(this, m_gradientBorderEnabled, enabled, &RoundedWidget::gradientBorderEnabledChanged);
}

void RoundedWidget::setBorderGradientColor0(const QColor &color)
{
    PropertyAssign::apply(this, m_borderGradientColor0, color, &RoundedWidget::borderGradientColor0Changed);
}

void RoundedWidget::setBorderGradientColor1(const QColor &color)
{
    PropertyAssign::apply(this, m_borderGradientColor1, color, &RoundedWidget::borderGradientColor1Changed);
}

void RoundedWidget::setBorderDrawDirection(DrawDirection direction)
{
    PropertyAssign::apply(this, m_borderDrawDirection, direction, &RoundedWidget::borderDrawDirectionChanged);
}

void RoundedWidget::setHoverBorderSize(double size)
{
    PropertyAssign::apply(this, m_hoverBorderSize, size, &RoundedWidget::hoverBorderSizeChanged);
}

void RoundedWidget::setHoverBorderColor0(const QColor &color)
{
    PropertyAssign::apply(this, m_hoverBorderColor0, color, &RoundedWidget::hoverBorderColor0Changed);
}

void RoundedWidget::setHoverBorderColor1(const QColor &color)
{
    PropertyAssign::apply(this, m_hoverBorderColor1, color, &RoundedWidget::hoverBorderColor1Changed);
}

void RoundedWidget::setPressBorderColor0(const QColor &color)
{
    PropertyAssign::apply(this, m_pressBorderColor0, color, &RoundedWidget::pressBorderColor0Changed);
}

void RoundedWidget::setPressBorderColor1(const QColor &color)
{
    PropertyAssign::apply(this, m_pressBorderColor1, color, &RoundedWidget::pressBorderColor1Changed);
}

void RoundedWidget::setBackgroundImage(const QString &imagePath)
{
    if (m_backgroundImage == imagePath)
        return;
    m_backgroundImage = imagePath;
    // Only marks the decoded picture as outdated; scaledBackground reads the new file at the next
    // paint, so several changes in a row cost one load.
    m_imageLoaded = false;
    emit backgroundImageChanged(imagePath);
    update();
}

void RoundedWidget::setKeepAspectRatioByExpanding(bool enabled)
{
    PropertyAssign::apply(this, m_keepAspectRatioByExpanding, enabled,
                          &RoundedWidget::keepAspectRatioByExpandingChanged);
}

void RoundedWidget::setUseBackgroundMargin(bool enabled)
{
    PropertyAssign::apply(this, m_useBackgroundMargin, enabled, &RoundedWidget::useBackgroundMarginChanged);
}

void RoundedWidget::setBackgroundImage(const QString &imagePath, bool keepAspectRatioByExpanding,
                                       bool useBackgroundMargin)
{
    // The comparison has to come before the path is overwritten below. With the same path the
    // decoded picture is kept, and a new aspect mode is noticed by scaledBackground, which then
    // only scales again.
    if (m_backgroundImage != imagePath)
        m_imageLoaded = false;
    m_backgroundImage = imagePath;
    m_keepAspectRatioByExpanding = keepAspectRatioByExpanding;
    m_useBackgroundMargin = useBackgroundMargin;
    emit backgroundImageChanged(imagePath);
    emit keepAspectRatioByExpandingChanged(keepAspectRatioByExpanding);
    emit useBackgroundMarginChanged(useBackgroundMargin);
    update();
}

void RoundedWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && isEnabled()) {
        m_pressed = true;
        update();
        emit pressed();
    }
    // The base handler leaves the event unaccepted, so a parent widget gets the press as well, for
    // example to start dragging its window.
    QWidget::mousePressEvent(event);
}

void RoundedWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_pressed && isEnabled()) {
        m_pressed = false;
        m_releaseTimer->start(GLOB_ReleaseSettleMs);
        // The release also arrives here when the pointer has left the widget with the button held,
        // so the position decides: outside there is only released, inside clicked comes first and
        // released follows.
        if (rect().contains(event->pos()))
            emit clicked();
        update();
        emit released();
    }
    QWidget::mouseReleaseEvent(event);
}

void RoundedWidget::enterEvent(QEvent *event)
{
    if (m_hoverEffectEnabled) {
        m_hovered = true;
        update();
        emit hoverEntered();
    }
    QWidget::enterEvent(event);
}

void RoundedWidget::leaveEvent(QEvent *event)
{
    if (m_hoverEffectEnabled) {
        m_hovered = false;
        update();
        emit hoverLeft();
    }
    QWidget::leaveEvent(event);
}

// Returns the single opaque colour that covers all of area, or an invalid colour if the fill is
// translucent, has two colours, or area reaches the border or a corner. The picture needs no
// check, as an opaque fill is painted over it. rgb() leaves alpha out of the comparison, because
// the stored alphas may not match the opacity until the next paint.
QColor RoundedWidget::insideFill(const QRect &area) const
{
    // Painted with the opacity as the alpha of both colours.
    QColor fill = m_gradientEnabled ? m_gradientColor0 : m_solidColor0;
    const QColor other = m_gradientEnabled ? m_gradientColor1 : m_solidColor1;
    if (m_opacity < 1.0 || fill.rgb() != other.rgb())
        return QColor();
    fill.setAlpha(255);
    // The border is widest while the panel is held; one pixel more for the antialiased edge.
    const double border = qMax(m_borderSize, m_hoverBorderSize * GLOB_PressWidthFactor);
    // With radius 16, border size 1 and hover size 5, border is 6, inset 7 and the radius 16 - 7 +
    // 3 = 12. The corner centre stays 19 from the edge: 3 + 16 for the painted fill, 7 + 12 here.
    const double inset = border + 1.0;
    // The fill's outline lies half a border in; its corners keep their centres.
    const double radius = qMax(0.0, m_radius - inset + border / 2);
    QPainterPath inside;
    inside.addRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), radius, radius, Qt::AbsoluteSize);
    return inside.contains(QRectF(area)) ? fill : QColor();
}

double RoundedWidget::effectiveBorderWidth() const
{
    // Press outranks hover, and hover outranks the resting size. The enabled check keeps a panel
    // that is disabled while held from being drawn as pressed.
    if (m_pressed && isEnabled())
        return m_hoverBorderSize * GLOB_PressWidthFactor;
    if (m_hoverEffectEnabled && m_hovered)
        return m_hoverBorderSize;
    return m_borderSize;
}

// The reference is to a cached member that a later call may replace. A file that cannot be loaded
// gives a null pixmap, and the loaded flag stays set, so it is not tried again at each paint.
const QPixmap &RoundedWidget::scaledBackground(const QSize &target)
{
    if (!m_imageLoaded) {
        m_image = QPixmap(m_backgroundImage);
        m_imageLoaded = true;
        m_scaledImage = QPixmap();
    }
    if (m_image.isNull())
        return m_image;
    // Compares with the size asked for, not the size obtained: a 200 x 100 picture fitted into 100
    // x 100 comes out as 100 x 50, and checking that against the target would scale again at every
    // paint.
    if (m_scaledImage.isNull() || m_scaledFor != target || m_scaledExpanding != m_keepAspectRatioByExpanding) {
        const Qt::AspectRatioMode mode
            = m_keepAspectRatioByExpanding ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio;
        m_scaledImage = m_image.scaled(target, mode, Qt::SmoothTransformation);
        m_scaledFor = target;
        m_scaledExpanding = m_keepAspectRatioByExpanding;
    }
    return m_scaledImage;
}

void RoundedWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    StyleSheetBackground::paint(painter, this);

    const double w = effectiveBorderWidth();
    // The pen is centred on the outline, so a border of 6 moves the outline in by 3 and the stroke
    // ends at the widget's edge instead of being cut in half.
    const QRectF r = QRectF(rect()).adjusted(w / 2, w / 2, -w / 2, -w / 2);
    QPainterPath path;
    path.addRoundedRect(r, m_radius, m_radius, Qt::AbsoluteSize);

    if (!m_backgroundImage.isEmpty()) {
        QRect target = rect();
        if (m_useBackgroundMargin) {
            const int dx = int(width() * 0.15);
            const int dy = int(height() * 0.05);
            target = QRect(dx, dy, width() - 2 * dx, height() - 2 * dy);
        }
        const QPixmap &pixmap = scaledBackground(target.size());
        if (!pixmap.isNull()) {
            painter.save();
            painter.setClipPath(path);
            // An expanded picture is larger than the target, which makes the offset negative. On a
            // 200 x 100 widget with margins the target is 140 x 90 at 30, 5; a square picture
            // becomes 140 x 140 and starts at y = 5 - 25 = -20. The rounded path, not the target,
            // cuts off the excess.
            painter.drawPixmap(target.x() + (target.width() - pixmap.width()) / 2,
                               target.y() + (target.height() - pixmap.height()) / 2, pixmap);
            painter.restore();
        }
    }

    // The fill pair takes the opacity as its alpha for good, as the stored colours are read back later.
    QColor &fill0 = m_gradientEnabled ? m_gradientColor0 : m_solidColor0;
    QColor &fill1 = m_gradientEnabled ? m_gradientColor1 : m_solidColor1;
    fill0.setAlphaF(qBound(0.0, m_opacity, 1.0));
    fill1.setAlphaF(qBound(0.0, m_opacity, 1.0));
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(panelBrush(r, m_drawDirection, fill0, fill1));
    painter.drawRoundedRect(r, m_radius, m_radius, Qt::AbsoluteSize);
    painter.restore();

    // A pen of width 0 still draws a one pixel cosmetic line, so without a border the stroke has
    // to be skipped.
    if (w <= 0)
        return;
    QColor border0 = m_borderGradientColor0;
    QColor border1 = m_gradientBorderEnabled ? m_borderGradientColor1 : m_borderGradientColor0;
    // Tested before hover because the pointer normally hovers while it presses; in the other order
    // the press colours would not show.
    if (isEnabled() && m_hoverEffectEnabled && m_pressed) {
        border0 = m_pressBorderColor0;
        border1 = m_pressBorderColor1;
    } else if (m_hoverEffectEnabled && m_hovered) {
        border0 = m_hoverBorderColor0;
        border1 = m_hoverBorderColor1;
    }
    painter.save();
    QPen pen(panelBrush(r, m_borderDrawDirection, border0, border1), w);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(r, m_radius, m_radius, Qt::AbsoluteSize);
    painter.restore();
}
