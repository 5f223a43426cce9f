/*
 * Stores each look value in m_look, then emits its change signal and schedules a repaint; setting
 * an equal value does none of this.
 */
#include "StyledPanelDialog.h"

void StyledPanelDialog::setBackgroundColor(const QColor &color)
{
    if (m_look.background == color)
        return;
    m_look.background = color;
    emit backgroundColorChanged(color);
    update();
}

void StyledPanelDialog::setBorderColor(const QColor &color)
{
    if (m_look.border == color)
        return;
    m_look.border = color;
    emit borderColorChanged(color);
    update();
}

void StyledPanelDialog::setBorderWidth(double width)
{
    // The tolerance is relative, so a width of 0 equals only an exact 0.
    if (qFuzzyCompare(m_look.borderWidth, width))
        return;
    m_look.borderWidth = width;
    emit borderWidthChanged(width);
    update();
}

void StyledPanelDialog::setBorderRadius(double radius)
{
    if (qFuzzyCompare(m_look.borderRadius, radius))
        return;
    m_look.borderRadius = radius;
    emit borderRadiusChanged(radius);
    update();
}
