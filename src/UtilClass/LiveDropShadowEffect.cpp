/*
 * Keeps a HiddenGeometryHold on the widget's window for just as long as the stock effect draws,
 * released on return.
 */
#include "LiveDropShadowEffect.h"

#include "HiddenGeometryHold.h"

#include <QWidget>

LiveDropShadowEffect::LiveDropShadowEffect(QWidget *widget)
    : QGraphicsDropShadowEffect(widget)
    , m_widget(widget)
{
}

void LiveDropShadowEffect::draw(QPainter *painter)
{
    const HiddenGeometryHold hold(m_widget->window());
    QGraphicsDropShadowEffect::draw(painter);
}
