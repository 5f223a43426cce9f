#pragma once

#include <QColor>
#include <QImage>
#include <QString>

class QWidget;

namespace Looks {

// Renders the widget once with the light and once with the dark test sheet into <build>/looks/.
void saveLightAndDark(QWidget *widget, const QString &name);

// True when the two colours differ by at most tolerance in every channel (antialiasing, premultiplying).
bool near(const QColor &actual, const QColor &expected, int tolerance = 3);

// The colour of one pixel of a rendered widget.
QColor pixel(QWidget *widget, int x, int y);

} // namespace Looks
