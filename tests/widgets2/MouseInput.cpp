/*
 * Three small calls build their mouse events through one helper, which sends them synchronously,
 * so the widget has handled the event when the call returns.
 */
#include "MouseInput.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace {
void send(QWidget *widget, QEvent::Type type, const QPoint &pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}
} // namespace

namespace MouseInput {
void press(QWidget *widget, const QPoint &pos, Qt::MouseButton button)
{
    send(widget, QEvent::MouseButtonPress, pos, button, button);
}

void release(QWidget *widget, const QPoint &pos, Qt::MouseButton button)
{
    // The released button no longer counts as held.
    send(widget, QEvent::MouseButtonRelease, pos, button, Qt::NoButton);
}

void moveHeld(QWidget *widget, const QPoint &pos, Qt::MouseButtons held)
{
    // No button causes a move, so only the held set names any.
    send(widget, QEvent::MouseMove, pos, Qt::NoButton, held);
}
} // namespace MouseInput
