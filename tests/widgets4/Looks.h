#pragma once

#include <QColor>
#include <QImage>
#include <QString>

class QWidget;

namespace Looks {

// True when the two colours differ by at most tolerance in every channel (antialiasing, premultiplying).
bool near(const QColor &actual, const QColor &expected, int tolerance = 3);

// The colour of one pixel of a rendered widget.
QColor pixel(QWidget *widget, int x, int y);

} // namespace Looks
