#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <cstdio>

// Another program holding the store: opens the database file named on the command line, holds it in an exclusive
// transaction (nobody else reads or writes), or with "write" after the file in a plain write transaction (others
// still read), prints "locked" and keeps the lock until its standard input closes.
int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    if (argc < 2)
        return 2;
    const bool writeOnly = argc > 2 && qstrcmp(argv[2], "write") == 0;
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    database.setDatabaseName(QString::fromLocal8Bit(argv[1]));
    if (!database.open()
        || !QSqlQuery(database).exec(writeOnly ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN EXCLUSIVE")))
        return 1;
    std::fputs("locked\n", stdout);
    std::fflush(stdout);
    char buffer[64];
    while (std::fread(buffer, 1, sizeof buffer, stdin) > 0) { }
    QSqlQuery(database).exec(QStringLiteral("ROLLBACK"));
    return 0;
}
