#include "WindowTheme.h"

#include "DatabaseManager.h"
#include "MainWindow.h"
#include "TestHelpers.h"

#include <QCoreApplication>

namespace WindowTheme {

bool switchTo(MainWindow &window, int theme)
{
    DatabaseManager *db = DatabaseManager::instance();
    // Stored as the other theme and no sheet remembered, so the switch is a change and loads the sheet.
    db->setCurrentTheme(1 - theme);
    db->setCurrentQssPath(QString());
    window.switchTheme(theme);
    const QString sheet = theme == 0 ? QStringLiteral("-white.qss") : QStringLiteral("-black.qss");
    const bool applied = TestHelpers::waitUntil([db, &sheet] { return db->getCurrentQssPath().endsWith(sheet); });
    QCoreApplication::processEvents();
    return applied;
}

} // namespace WindowTheme
