/*
 * Paints a push button from stored colours, border size and direction. Each single-value setter
 * hands its member, the new value and the matching signal to PropertyAssign::apply(), while
 * setGradientColors() assigns nine values first, then signals them and asks for one repaint.
 * paintEvent() reads those members afresh: it fills a rounded rectangle, strokes the border along
 * the same rectangle and lets the style draw the label on top.
 */
#include "LinearGradientButton.h"

#include "CornerGradientTable.h"
#include "PropertyAssign.h"

#include <QPainter>
#include <QStyleOptionButton>

LinearGradientButton::LinearGradientButton(QWidget *parent)
    : QPushButton(parent)
{
}

LinearGradientButton::~LinearGradientButton() = default;

void LinearGradientButton::setGradientBackgroundEnabled(bool enabled)
{
    PropertyAssign::apply(this, m_gradientBackgroundEnabled, enabled,
                          &LinearGradientButton::gradientBackgroundEnabledChanged);
}

void LinearGradientButton::setGradientBackgroundColor0(const QColor &color)
{
    PropertyAssign::apply(this, m_gradientBackgroundColor0, color,
                          &LinearGradientButton::gradientBackgroundColor0Changed);
}

void LinearGradientButton::setGradientBackgroundColor1(const QColor &color)
{
    PropertyAssign::apply(this, m_gradientBackgroundColor1, color,
                          &LinearGradientButton::gradientBackgroundColor1Changed);
}

void LinearGradientButton::setSolidBackgroundColor(const QColor &color)
{
    PropertyAssign::apply(this, m_solidBackgroundColor, color, &LinearGradientButton::solidBackgroundColorChanged);
}

void LinearGradientButton::setGradientBorderEnabled(bool enabled)
{
    PropertyAssign::apply(this, m_gradientBorderEnabled, enabled, &LinearGradientButton::gradientBorderEnabledChanged);
}

void LinearGradientButton::setGradientBorderColor0(const QColor &color)
{
    PropertyAssign::apply(this, m_gradientBorderColor0, color, &LinearGradientButton::gradientBorderColor0Changed);
}

void LinearGradientButton::setGradientBorderColor1(const QColor &color)
{
    PropertyAssign::apply(this, m_gradientBorderColor1, color, &LinearGradientButton::gradientBorderColor1Changed);
}

void LinearGradientButton::setSolidBorderColor(const QColor &color)
{
    PropertyAssign::apply(this, m_solidBorderColor, color, &LinearGradientButton::solidBorderColorChanged);
}

void LinearGradientButton::setBorderWidth(double width)
{
    // A width of 0 leaves the border out in paintEvent() and lets the fill reach the widget's
    // edges.
    PropertyAssign::apply(this, m_borderWidth, width, &LinearGradientButton::borderWidthChanged);
}

void LinearGradientButton::setBorderRadius(double radius)
{
    PropertyAssign::apply(this, m_borderRadius, radius, &LinearGradientButton::borderRadiusChanged);
}

void LinearGradientButton::setDrawDirection(DrawDirection direction)
{
    PropertyAssign::apply(this, m_drawDirection, direction, &LinearGradientButton::drawDirectionChanged);
}

void LinearGradientButton::setGradientColors(bool gradientBackgroundEnabled, const QColor &gradientBackgroundColor0,
                                             const QColor &gradientBackgroundColor1, const QColor &solidBackgroundColor,
                                             bool gradientBorderEnabled, const QColor &gradientBorderColor0,
                                             const QColor &gradientBorderColor1, const QColor &solidBorderColor,
                                             DrawDirection direction)
{
    // Bitwise or: every value is assigned, none is skipped once one differed.
    const bool changed = PropertyAssign::changed(m_gradientBackgroundEnabled, gradientBackgroundEnabled)
        | PropertyAssign::changed(m_gradientBackgroundColor0, gradientBackgroundColor0)
        | PropertyAssign::changed(m_gradientBackgroundColor1, gradientBackgroundColor1)
        | PropertyAssign::changed(m_solidBackgroundColor, solidBackgroundColor)
        | PropertyAssign::changed(m_gradientBorderEnabled, gradientBorderEnabled)
        | PropertyAssign::changed(m_gradientBorderColor0, gradientBorderColor0)
        | PropertyAssign::changed(m_gradientBorderColor1, gradientBorderColor1)
        | PropertyAssign::changed(m_solidBorderColor, solidBorderColor)
        | PropertyAssign::changed(m_drawDirection, direction);
    // An identical set of values ends here, so a caller can reapply the same look without signals
    // or a repaint.
    if (!changed)
        return;
    // By now all nine members hold their new values, so a slot that reads the other getters sees
    // the complete new look. Signals go out even for values that stayed the same; border width and
    // radius are not part of the set.
    emit gradientBackgroundEnabledChanged(m_gradientBackgroundEnabled);
    emit gradientBackgroundColor0Changed(m_gradientBackgroundColor0);
    emit gradientBackgroundColor1Changed(m_gradientBackgroundColor1);
    emit solidBackgroundColorChanged(m_solidBackgroundColor);
    emit gradientBorderEnabledChanged(m_gradientBorderEnabled);
    emit gradientBorderColor0Changed(m_gradientBorderColor0);
    emit gradientBorderColor1Changed(m_gradientBorderColor1);
    emit solidBorderColorChanged(m_solidBorderColor);
    emit drawDirectionChanged(m_drawDirection);
    update();
}

void LinearGradientButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    const double bw = m_borderWidth;
    // A stroke is centred on its path, so the rectangle is inset by half the border width to keep
    // the outer half inside the widget. For a 100 x 40 button with a width of 2, r starts at (1,
    // 1) and measures 98 x 38, and the stroke reaches exactly to the edge.
    const QRectF r = QRectF(rect()).adjusted(bw / 2, bw / 2, -bw / 2, -bw / 2);
    // Zero is a real radius and gives square corners; only a negative one selects half the height,
    // such as 20 for a 40 pixel high button.
    const double radius = m_borderRadius >= 0 ? m_borderRadius : height() / 2.0;

    painter.save();
    painter.setPen(Qt::NoPen);
    if (m_gradientBackgroundEnabled)
        painter.setBrush(
            CornerGradientTable::make(r, m_drawDirection, m_gradientBackgroundColor0, m_gradientBackgroundColor1));
    else
        painter.setBrush(m_solidBackgroundColor);
    painter.drawRoundedRect(r, radius, radius, Qt::AbsoluteSize);
    painter.restore();

    // The test is needed because Qt draws a pen of width 0 as a one pixel line rather than as
    // nothing.
    if (bw > 0) {
        painter.save();
        QPen pen(m_solidBorderColor, bw, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        if (m_gradientBorderEnabled)
            pen.setBrush(CornerGradientTable::make(r, m_drawDirection, m_gradientBorderColor0, m_gradientBorderColor1));
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(r, radius, radius, Qt::AbsoluteSize);
        painter.restore();
    }

    // Only the label part is asked of the style; QPushButton::paintEvent() is not called, as its
    // bevel would be drawn over the shapes above. The fill and border do not look at the pressed
    // or hover state.
    QStyleOptionButton option;
    initStyleOption(&option);
    style()->drawControl(QStyle::CE_PushButtonLabel, &option, &painter, this);
}
