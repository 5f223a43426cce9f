/*
 * Runs a DatabaseManager on a file in a temporary directory and collects the Qt messages logged
 * meanwhile. The constructor installs the message handler, start opens the store, and stop deletes
 * the manager while leaving the file, so restart reopens the same data. Raw SQL goes through
 * rawQuery, which picks the connection.
 */
#include "StoreFixture.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {
// The Qt handler is a plain function without an object, so it finds the fixture here. Only one
// fixture can exist at a time.
StoreFixture *g_current = nullptr;
const QString kOwnConnection = QStringLiteral("fixture-raw");
}

StoreFixture::StoreFixture()
{
    g_current = this;
    m_previous = qInstallMessageHandler(&StoreFixture::handler);
}

StoreFixture::~StoreFixture()
{
    // Stopped while the handler is still installed, so messages from closing the store are
    // captured too.
    stop();
    qInstallMessageHandler(m_previous);
    g_current = nullptr;
}

// Messages are kept, not passed on to the previous handler.
void StoreFixture::handler(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (g_current)
        g_current->m_messages.append({ type, message });
}

bool StoreFixture::prepareFile(const QStringList &statements)
{
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fixture"));
        db.setDatabaseName(filePath());
        ok = db.open();
        QSqlQuery query(db);
        for (const QString &statement : statements) {
            if (ok && !query.exec(statement)) {
                qWarning("fixture statement failed: %s (%s)", qPrintable(statement),
                         qPrintable(query.lastError().text()));
                ok = false;
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fixture"));
    clearMessages();
    return ok;
}

bool StoreFixture::start()
{
    // A locked file then fails at once instead of delaying the test.
    db()->setBusyTimeout(0);
    return db()->initDatabase();
}

bool StoreFixture::restart()
{
    stop();
    clearMessages();
    return start();
}

void StoreFixture::stop()
{
    delete DatabaseManager::instance();
    if (QSqlDatabase::contains(kOwnConnection)) {
        QSqlDatabase::database(kOwnConnection, false).close();
        QSqlDatabase::removeDatabase(kOwnConnection);
    }
}

QSqlQuery StoreFixture::rawQuery() const
{
    // A default QSqlQuery uses Qt's default connection.
    if (db()->isUsable())
        return QSqlQuery();
    if (!QSqlDatabase::contains(kOwnConnection)) {
        QSqlDatabase own = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kOwnConnection);
        own.setDatabaseName(filePath());
        own.open();
    }
    return QSqlQuery(QSqlDatabase::database(kOwnConnection));
}

bool StoreFixture::exec(const QString &sql)
{
    QSqlQuery query = rawQuery();
    return query.exec(sql);
}

QVariant StoreFixture::scalar(const QString &sql)
{
    // A failed statement, no row and a stored NULL all give isNull().
    QSqlQuery query = rawQuery();
    if (!query.exec(sql) || !query.next())
        return QVariant();
    return query.value(0);
}

QStringList StoreFixture::column(const QString &sql)
{
    QSqlQuery query = rawQuery();
    QStringList values;
    query.exec(sql);
    while (query.next())
        values << query.value(0).toString();
    return values;
}

int StoreFixture::count(QtMsgType type, const QString &prefix) const
{
    int n = 0;
    // An empty prefix matches every message of the type.
    for (const auto &message : m_messages)
        n += (message.first == type && message.second.startsWith(prefix)) ? 1 : 0;
    return n;
}

QStringList StoreFixture::warnings() const
{
    QStringList list;
    for (const auto &message : m_messages)
        if (message.first == QtWarningMsg)
            list << message.second;
    return list;
}
