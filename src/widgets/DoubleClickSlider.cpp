/*
 * Finds the slider handle through the current style and emits the value when the left button is
 * double-clicked on it.
 */
#include "DoubleClickSlider.h"

#include <QMouseEvent>
#include <QStyleOptionSlider>

DoubleClickSlider::DoubleClickSlider(QWidget *parent)
    : QSlider(parent)
{
}

DoubleClickSlider::~DoubleClickSlider() = default;

QRect DoubleClickSlider::handleRect() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
}

void DoubleClickSlider::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && handleRect().contains(event->pos())) {
        emit doubleClicked(value());
        event->accept();
        return;
    }
    // QWidget's handler passes this on as a press, so double clicks elsewhere still act on the
    // slider.
    QWidget::mouseDoubleClickEvent(event);
}
