/*
 * Has the widget's own style draw PE_Widget, with an option filled from the widget's current
 * state.
 */
#include "StyleSheetBackground.h"

#include <QStyle>
#include <QStyleOption>
#include <QWidget>

void StyleSheetBackground::paint(QPainter &painter, const QWidget *widget)
{
    QStyleOption option;
    option.initFrom(widget);
    widget->style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, widget);
}
