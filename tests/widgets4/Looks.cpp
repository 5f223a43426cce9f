/*
 * Backs the colour checks of widget tests: one helper reads a pixel from a freshly rendered
 * widget, the other compares two colours channel by channel within a tolerance.
 */
#include "Looks.h"

#include "TestHelpers.h"

#include <QWidget>

namespace Looks {

bool near(const QColor &actual, const QColor &expected, int tolerance)
{
    // Alpha counts like the colour channels, so a transparent pixel does not pass for an opaque
    // one of the same red, green and blue.
    return qAbs(actual.red() - expected.red()) <= tolerance && qAbs(actual.green() - expected.green()) <= tolerance
        && qAbs(actual.blue() - expected.blue()) <= tolerance && qAbs(actual.alpha() - expected.alpha()) <= tolerance;
}

QColor pixel(QWidget *widget, int x, int y)
{
    return TestHelpers::render(widget).pixelColor(x, y);
}

} // namespace Looks
