#pragma once

#include <QSet>
#include <QSqlError>
#include <QString>
#include <QVariant>

class QSqlQuery;

namespace SqlHelpers {

// One warning: the fixed text (ending in a colon) and the driver's error text.
void logFailure(const char *text, const QSqlError &error);
void logFailure(const QString &text, const QSqlError &error);

// Text bound as NULL when empty.
QVariant textOrNull(const QString &text);

// Whether the table exists; false with ok = false when the check itself failed (error in *error).
bool tableExists(const QString &table, bool *ok, QSqlError *error);

// Column names from "PRAGMA table_info"; ok = false when the pragma failed.
QStringList columnNames(const QString &table, bool *ok, QSqlError *error);

// The columns of each unique key of the table (its UNIQUE constraints and unique indexes), from "PRAGMA index_list"
// and "PRAGMA index_info"; ok = false when a pragma failed.
QList<QStringList> uniqueKeys(const QString &table, bool *ok, QSqlError *error);

} // namespace SqlHelpers
