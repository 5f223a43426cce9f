/*
 * Puts a fixture sheet on the whole application and, when destroyed, clears the sheet rather than
 * bringing back an earlier one.
 */
#include "ThemeScope.h"

#include "TestHelpers.h"

#include <QApplication>
#include <QFile>

ThemeScope::ThemeScope(const QString &name)
{
    if (name.isEmpty()) {
        m_loaded = true;
        qApp->setStyleSheet(QString());
        return;
    }
    QFile file(TestHelpers::dataPath(QStringLiteral("widgets/%1.qss").arg(name)));
    m_loaded = file.open(QIODevice::ReadOnly);
    // After a failed open this reads nothing, so the application is left without a sheet.
    qApp->setStyleSheet(QString::fromUtf8(file.readAll()));
}

ThemeScope::~ThemeScope()
{
    qApp->setStyleSheet(QString());
}
