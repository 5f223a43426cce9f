/*
 * Provides the warning output, NULL binding and SQLite schema queries that database code shares.
 * The schema functions run on Qt's default connection and report failure through *ok and *error,
 * so an empty result means something only once *ok is true; *error is written only on failure.
 */
#include "SqlHelpers.h"

#include <QDebug>
#include <QSqlQuery>
#include <QStringList>

namespace SqlHelpers {

void logFailure(const char *text, const QSqlError &error)
{
    // Decoding as UTF-8 keeps non-ASCII message texts readable in the log.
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

// SQLite returns no rows, and no error, for an unknown table, so that case gives an empty list
// with *ok true.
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

QList<QStringList> uniqueKeys(const QString &table, bool *ok, QSqlError *error)
{
    QSqlQuery query;
    QList<QStringList> keys;
    *ok = query.exec(QStringLiteral("PRAGMA index_list(%1)").arg(table));
    if (!*ok) {
        *error = query.lastError();
        return keys;
    }
    // Index names are gathered first, then each index is queried for its columns. UNIQUE (a, b)
    // yields the one entry [a, b].
    QStringList indexes;
    while (query.next()) {
        if (query.value(QStringLiteral("unique")).toInt() == 1)
            indexes << query.value(QStringLiteral("name")).toString();
    }
    for (const QString &index : qAsConst(indexes)) {
        // The names are SQLite's own for the table's indexes; quoted all the same.
        *ok = query.exec(QStringLiteral("PRAGMA index_info(\"%1\")")
                             .arg(QString(index).replace(QLatin1Char('"'), QLatin1String("\"\""))));
        if (!*ok) {
            *error = query.lastError();
            // Drops the keys gathered so far, so callers never get a partial list.
            return {};
        }
        QStringList columns;
        while (query.next())
            columns << query.value(QStringLiteral("name")).toString();
        keys << columns;
    }
    return keys;
}

} // namespace SqlHelpers
