/*
 * Paints a button whose look depends on its own selected flag: a bare label, or the styled button
 * clipped to a capsule with a gradient stroke around it. Most setters go through PropertyAssign
 * with the matching change signal, while setSelected and setGradientColors emit and repaint
 * themselves. paintEvent works out its geometry from the stored fields, so a setter has nothing to
 * recompute.
 */
#include "GradientBorderButton.h"

#include "PropertyAssign.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionButton>

GradientBorderButton::GradientBorderButton(QWidget *parent)
    : QPushButton(parent)
{
}

GradientBorderButton::~GradientBorderButton() = default;

void GradientBorderButton::setSelected(bool selected)
{
    // Returning on an unchanged value keeps two mutually connected selected properties from
    // calling each other without end.
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
    emit selectedChanged(selected);
}

void GradientBorderButton::setGradientColor0(const QColor &color)
{
    PropertyAssign::apply(this, m_gradientColor0, color, &GradientBorderButton::gradientColor0Changed);
}

void GradientBorderButton::setGradientColor1(const QColor &color)
{
    PropertyAssign::apply(this, m_gradientColor1, color, &GradientBorderButton::gradientColor1Changed);
}

void GradientBorderButton::setBorderWidth(double width)
{
    PropertyAssign::apply(this, m_borderWidth, width, &GradientBorderButton::borderWidthChanged);
}

void GradientBorderButton::setBorderRadius(double radius)
{
    PropertyAssign::apply(this, m_borderRadius, radius, &GradientBorderButton::borderRadiusChanged);
}

void GradientBorderButton::setGradientColors(const QColor &color0, const QColor &color1)
{
    // The single | runs both calls; with || a change of the first colour would skip the call for
    // the second.
    const bool changed
        = PropertyAssign::changed(m_gradientColor0, color0) | PropertyAssign::changed(m_gradientColor1, color1);
    if (!changed)
        return;
    emit gradientColor0Changed(m_gradientColor0);
    emit gradientColor1Changed(m_gradientColor1);
    update();
}

void GradientBorderButton::paintEvent(QPaintEvent *)
{
    QStyleOptionButton option;
    initStyleOption(&option);
    // The style sheets' :checked rules give the selected tab its look.
    if (m_selected)
        option.state |= QStyle::State_On;

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!m_selected) {
        style()->drawControl(QStyle::CE_PushButtonLabel, &option, &painter, this);
        return;
    }

    // A negative radius means half the height: a 36 px high button gets r 18, and a 2 px border
    // leaves the clip a radius of 16.
    const double r = m_borderRadius >= 0 ? m_borderRadius : height() / 2.0;
    const double bw = m_borderWidth;
    QPainterPath clip;
    const double inner = qMax(r - bw, 0.0);
    clip.addRoundedRect(QRectF(rect()).adjusted(bw, bw, -bw, -bw), inner, inner, Qt::AbsoluteSize);
    painter.setClipPath(clip);
    style()->drawControl(QStyle::CE_PushButton, &option, &painter, this);
    // The outline lies between the widget's edge and the clip, so it would be cut away with the
    // clip still on.
    painter.setClipping(false);

    painter.save();
    // A pen is centred on its path; half its width inwards keeps the stroke inside the widget.
    const QRectF outline = QRectF(rect()).adjusted(bw / 2, bw / 2, -bw / 2, -bw / 2);
    QLinearGradient gradient(outline.topRight(), outline.bottomLeft());
    gradient.setColorAt(0, m_gradientColor0);
    gradient.setColorAt(1, m_gradientColor1);
    painter.setPen(QPen(QBrush(gradient), bw, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(outline, r, r, Qt::AbsoluteSize);
    painter.restore();
}
