#pragma once

#include <QString>

class QWidget;

namespace ThemeSheets {

// The text of a built-in sheet, e.g. "normal-white".
QString text(const QString &name);

// Applies the built sheet to the application for the life of the object, then restores none.
class Scoped
{
public:
    explicit Scoped(const QString &name);
    ~Scoped();
    Scoped(const Scoped &) = delete;
    Scoped &operator=(const Scoped &) = delete;
};

// Writes the widget shown under each of the normal light and dark sheets into
// build/looks/themes_<name>_<light|dark>.png.
void saveUnderBothThemes(QWidget *widget, const QString &name);

} // namespace ThemeSheets
