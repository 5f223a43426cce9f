/*
 * Ensures that a folder exists and logs the outcome.
 */
#include "FolderPath.h"

#include <QDir>
#include <QtDebug>

bool createPath(const QString &path)
{
    QDir dir(path);
    if (dir.exists()) {
        qDebug() << "Path already exists:" << path;
        return true;
    }
    // The path is relative to dir, so "." creates dir itself.
    if (dir.mkpath(QStringLiteral("."))) {
        qDebug() << "Path created:" << path;
        return true;
    }
    qDebug() << "Failed to create path:" << path;
    return false;
}
