/*
 * Reads built-in sheets from the Qt resources and takes pictures of a widget under a look's light
 * and dark sheets. The application's style sheet is the shared state: each pass of
 * saveInBothThemes holds one Scoped, which sets the sheet and puts the earlier one back before the
 * next pass. saveOnPageInBothThemes only builds a temporary page around the widget and hands that
 * page to saveInBothThemes.
 */
#include "ThemeSheets.h"

#include "TestHelpers.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QWidget>

namespace ThemeSheets {

QString text(const QString &name)
{
    QFile file(QStringLiteral(":/styles/stylesheet-%1.qss").arg(name));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The old sheet is read in the initializer list, before the body replaces it. Nested objects must
// end in reverse order for the right sheet to come back.
Scoped::Scoped(const QString &name)
    : m_previous(qApp->styleSheet())
{
    qApp->setStyleSheet(text(name));
}

Scoped::~Scoped()
{
    qApp->setStyleSheet(m_previous);
}

bool saveInBothThemes(QWidget *widget, const QString &name, const std::function<void(int theme)> &prepare,
                      const QString &look)
{
    for (int theme : { 0, 1 }) {
        const QString sheet = look + (theme == 0 ? QStringLiteral("-white") : QStringLiteral("-black"));
        if (text(sheet).isEmpty()) {
            qWarning("no sheet %s in this suite's resources", qPrintable(sheet));
            return false;
        }
        Scoped scoped(sheet);
        widget->show();
        if (!TestHelpers::waitExposed(widget))
            qWarning("%s was not exposed", qPrintable(name));
        if (prepare)
            prepare(theme);
        // The sheet's sizes reach the layouts through posted events.
        QCoreApplication::processEvents();
        const QString path
            = TestHelpers::saveLook(widget, name + (theme == 0 ? QStringLiteral("_light") : QStringLiteral("_dark")));
        if (!QFileInfo::exists(path))
            return false;
    }
    return true;
}

bool saveOnPageInBothThemes(QWidget *widget, const QString &name, const std::function<void(int theme)> &prepare,
                            const QString &look)
{
    // The window's central area gives the page its theme's background.
    QWidget page;
    page.setObjectName(QStringLiteral("widget_app_central"));
    page.setAttribute(Qt::WA_StyledBackground);
    QWidget *previousParent = widget->parentWidget();
    const QPoint previousPos = widget->pos();
    // Reparenting hides a widget and changes its position, hence the saved position and the show()
    // below.
    widget->setParent(&page);
    widget->move(10, 10);
    page.resize(widget->size() + QSize(20, 20));
    widget->show();
    const bool saved = saveInBothThemes(&page, name, prepare, look);
    // The widget must leave the page before the function returns, or the page's destructor would
    // delete it.
    widget->setParent(previousParent);
    widget->move(previousPos);
    return saved;
}

} // namespace ThemeSheets
