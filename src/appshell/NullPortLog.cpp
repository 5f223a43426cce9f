/*
 * Warns once per port and operation pair, remembering reported pairs until the process ends.
 */
#include "NullPortLog.h"

#include <QDebug>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QString>

void logNullPortCall(const char *port, const char *operation)
{
    static QMutex mutex;
    static QSet<QString> logged;
    const QString key = QString::fromLatin1(port) + QLatin1String("::") + QString::fromLatin1(operation);
    // Held across check and insert, so two threads cannot both log one pair.
    QMutexLocker lock(&mutex);
    if (logged.contains(key))
        return;
    logged.insert(key);
    qWarning().noquote() << "no area answers" << key;
}
