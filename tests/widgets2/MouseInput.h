#pragma once

#include <QPoint>
#include <Qt>

class QWidget;

// Sends mouse events straight to a widget, with the held buttons set on moves (QTest's moves carry none).
namespace MouseInput {
void press(QWidget *widget, const QPoint &pos, Qt::MouseButton button = Qt::LeftButton);
void release(QWidget *widget, const QPoint &pos, Qt::MouseButton button = Qt::LeftButton);
void moveHeld(QWidget *widget, const QPoint &pos, Qt::MouseButtons held = Qt::LeftButton);
} // namespace MouseInput
