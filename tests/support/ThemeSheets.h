#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace ThemeSheets {

// The text of a built-in sheet, e.g. "normal-white"; empty when the suite does not link the program's resources.
QString text(const QString &name);

// Applies the built sheet to the application for the life of the object, then puts back the sheet before it.
class Scoped
{
public:
    explicit Scoped(const QString &name);
    ~Scoped();
    Scoped(const Scoped &) = delete;
    Scoped &operator=(const Scoped &) = delete;

private:
    QString m_previous;
};

// Shows the widget under the light and then the dark sheet of a look ("normal", "normal-quarnel", ...) and
// writes it into build/looks/<name>_light.png and <name>_dark.png. prepare runs once each sheet is on, with
// the theme (0 light, 1 dark), for pages that swap their own pictures with the theme. True when both were
// written; false when a sheet is missing.
bool saveInBothThemes(QWidget *widget, const QString &name, const std::function<void(int theme)> &prepare = {},
                      const QString &look = QStringLiteral("normal"));

// The same for a widget shown on a page of the window (the page's background around it, as in the program); the
// widget goes back to its parent afterwards. True when both pictures were written.
bool saveOnPageInBothThemes(QWidget *widget, const QString &name, const std::function<void(int theme)> &prepare = {},
                            const QString &look = QStringLiteral("normal"));

} // namespace ThemeSheets
