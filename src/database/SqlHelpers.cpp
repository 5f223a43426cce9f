#include "SqlHelpers.h"

#include <QDebug>
#include <QSqlQuery>
#include <QStringList>

namespace SqlHelpers {

void logFailure(const char *text, const QSqlError &error)
{
    logFailure(QString::fromUtf8(text), error);
}

void logFailure(const QString &text, const QSqlError &error)
{
    qWarning().noquote() << text << error.text();
}

QVariant textOrNull(const QString &text)
{
    return text.isEmpty() ? QVariant(QVariant::String) : QVariant(text);
}

bool tableExists(const QString &table, bool *ok, QSqlError *error)
{
    // Table names come only from this library's own fixed list.
    QSqlQuery query;
    *ok = query.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name='%1'").arg(table));
    if (!*ok) {
        *error = query.lastError();
        return false;
    }
    return query.next();
}

QStringList columnNames(const QString &table, bool *ok, QSqlError *error)
{
    QSqlQuery query;
    QStringList names;
    *ok = query.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table));
    if (!*ok) {
        *error = query.lastError();
        return names;
    }
    while (query.next())
        names << query.value(QStringLiteral("name")).toString();
    return names;
}

} // namespace SqlHelpers
