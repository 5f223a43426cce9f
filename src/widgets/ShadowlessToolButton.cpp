/*
 * Opens the attached menu from the press handler with a blocking exec(), and leaves presses to
 * QToolButton when no menu is set.
 */
#include "ShadowlessToolButton.h"

#include <QMenu>

ShadowlessToolButton::ShadowlessToolButton(QWidget *parent)
    : QToolButton(parent)
{
}

void ShadowlessToolButton::mousePressEvent(QMouseEvent *event)
{
    if (!menu()) {
        QToolButton::mousePressEvent(event);
        return;
    }
    menu()->exec(mapToGlobal(QPoint(0, height() + 8)));
}
