/*
 * Reads built-in sheets from the Qt resources and saves one picture of a widget under each normal
 * sheet. Every pass of the loop holds its own Scoped, whose destructor empties the application's
 * style sheet, so nothing stays applied afterwards.
 */
#include "ThemeSheets.h"

#include "TestHelpers.h"

#include <QApplication>
#include <QFile>
#include <QTest>
#include <QWidget>

namespace ThemeSheets {

QString text(const QString &name)
{
    QFile file(QStringLiteral(":/styles/stylesheet-%1.qss").arg(name));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

Scoped::Scoped(const QString &name)
{
    qApp->setStyleSheet(text(name));
}

Scoped::~Scoped()
{
    qApp->setStyleSheet(QString());
}

void saveUnderBothThemes(QWidget *widget, const QString &name)
{
    for (const char *theme : { "light", "dark" }) {
        Scoped sheet(QLatin1String(theme) == QLatin1String("light") ? QStringLiteral("normal-white")
                                                                    : QStringLiteral("normal-black"));
        widget->show();
        // A window that is not exposed in time only causes a warning; the picture is still taken.
        if (!QTest::qWaitForWindowExposed(widget))
            qWarning("the window was not exposed");
        TestHelpers::saveLook(widget, QStringLiteral("themes_%1_%2").arg(name, QLatin1String(theme)));
    }
}

} // namespace ThemeSheets
