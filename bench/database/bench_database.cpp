/*
 * Times the opening of the local store, on an empty directory and on a file with an old schema,
 * and the reading of a user's thousand favourites. DatabaseManager is reached through a single
 * shared instance and works in the current directory, so WorkDir ties the two together: it enters
 * a temporary directory and, when it goes, deletes the instance and returns. runInit swaps the
 * WorkDir with the clock stopped and times only the opening. The list benchmark keeps one WorkDir
 * and fills the table before its loop.
 */
#include "DatabaseManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <optional>

namespace {

// A fresh working directory per iteration, so that every run starts from the same file.
class WorkDir
{
public:
    WorkDir()
        : m_previous(QDir::currentPath())
    {
        QDir::setCurrent(m_dir.path());
    }
    ~WorkDir()
    {
        // The store goes first, while its directory still exists. The body then leaves the
        // directory, and only afterwards does the destructor of m_dir remove it.
        delete DatabaseManager::instance();
        QDir::setCurrent(m_previous);
    }

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

// An old file that every migration has work on.
void writeOldFile()
{
    {
        // A named connection keeps this set-up apart from the default one. The inner block ends
        // the life of db and query before removeDatabase(), which Qt requires: a connection still
        // in use would bring a warning and leak resources.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("old"));
        db.setDatabaseName(QStringLiteral("app_data.db"));
        db.open();
        QSqlQuery query(db);
        // Run in order, as each INSERT needs the table created before it. The two inserted rows
        // give the old tables some content to carry over.
        for (const char *statement : {
                 "CREATE TABLE user_info (user_id INTEGER PRIMARY KEY, phone_number TEXT UNIQUE, username TEXT NOT "
                 "NULL, password TEXT NOT NULL, avatar_data BLOB, avatar_server_path TEXT, login_token TEXT, "
                 "token_expiry DATETIME)",
                 "INSERT INTO user_info VALUES (1, '555', 'ann', 'x', NULL, NULL, NULL, NULL)",
                 "CREATE TABLE eq_data (name TEXT, user_id INTEGER, description TEXT, author TEXT, filter_types BLOB, "
                 "frequencies BLOB, gains BLOB, q_values BLOB)",
                 "CREATE TABLE upgrade_devices (device_id INTEGER PRIMARY KEY AUTOINCREMENT, device_unique_id TEXT "
                 "UNIQUE NOT NULL, device_type TEXT NOT NULL)",
                 "INSERT INTO upgrade_devices (device_unique_id, device_type) VALUES ('a', 'usb')",
                 "CREATE TABLE device_frequency_response (device_name TEXT PRIMARY KEY, point_count INTEGER, freq_data "
                 "BLOB, spl_data BLOB)",
             })
            query.exec(QLatin1String(statement));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("old"));
}

// Shared body of the two opening benchmarks; oldFile chooses whether a file is waiting in the
// directory.
void runInit(benchmark::State &state, bool oldFile)
{
    // Lives outside the loop, so the last directory is cleaned up after the timing has ended.
    std::optional<WorkDir> dir;
    for (auto _ : state) {
        state.PauseTiming();
        // The old directory must be gone before the next is made. Otherwise the new WorkDir would
        // remember the old temporary path as the one to return to.
        dir.reset();
        dir.emplace();
        if (oldFile)
            writeOldFile();
        state.ResumeTiming();
        benchmark::DoNotOptimize(DatabaseManager::instance()->initDatabase());
    }
}

void BM_InitFreshFile(benchmark::State &state)
{
    runInit(state, false);
}
BENCHMARK(BM_InitFreshFile);

void BM_InitWithEveryMigration(benchmark::State &state)
{
    runInit(state, true);
}
BENCHMARK(BM_InitWithEveryMigration);

void BM_ListThousandFavorites(benchmark::State &state)
{
    WorkDir dir;
    DatabaseManager *db = DatabaseManager::instance();
    db->initDatabase();
    // One transaction around all the inserts, since SQLite otherwise commits, and syncs to disk,
    // after each statement.
    QSqlDatabase::database().transaction();
    for (int i = 0; i < 1000; ++i) {
        FavoriteEQData data;
        // Padded to four digits, so i = 7 gives "preset 0007". User and device are the same for
        // all rows and match the query in the loop, which therefore asks for all 1,000.
        data.name = QStringLiteral("preset %1").arg(i, 4, 10, QLatin1Char('0'));
        data.userId = QStringLiteral("7");
        data.deviceName = QStringLiteral("X");
        data.filterTypes = { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 };
        // One list of ten values serves all three fields, the same length as filterTypes.
        data.frequencies = data.gains = data.qValues = { 31, 62, 125, 250, 500, 1000, 2000, 4000, 8000, 16000 };
        db->insertOrUpdateFavoriteEQData(data);
    }
    QSqlDatabase::database().commit();
    for (auto _ : state)
        benchmark::DoNotOptimize(db->getUserFavoriteEQData(QStringLiteral("X"), QStringLiteral("7")));
}
BENCHMARK(BM_ListThousandFavorites);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The store's progress lines would drown the figures; warnings still show.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
        if (type != QtInfoMsg && type != QtDebugMsg)
            fprintf(stderr, "%s\n", qPrintable(message));
    });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
