/*
 * Opens the local SQLite file, brings older tables to the current layout, creates absent ones, and
 * turns pictures into PNG bytes and back. initDatabase() does the opening: it checks the file,
 * runs the migrations, then creates the tables in one transaction. If the file cannot be opened or
 * set up, the same connection is switched to a database in memory and initDatabase() returns
 * false. Queries built without a connection use Qt's default one, which the constructor registers,
 * so they follow that switch. execWrite() tracks whether writes get through and shortens the lock
 * wait while they fail.
 */
#include "DatabaseManager.h"

#include "SqlHelpers.h"

#include <QBuffer>
#include <QDebug>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <utility>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

using SqlHelpers::logFailure;

namespace {

DatabaseManager *g_instance = nullptr;

// The path is relative, so the working directory decides where the store lies.
const QString kDatabaseName = QStringLiteral("app_data.db");

// Both rebuilds of user_info copy rows by position, so this order must match their SELECT lists.
// Swapping two columns here alone would store their values in each other's place, and adding one
// would make the copy fail on the column count.
const QString kUserInfoColumns = QStringLiteral(
    "(user_id TEXT PRIMARY KEY, phone_number TEXT UNIQUE, username TEXT, password TEXT, avatar_data BLOB, "
    "avatar_server_path TEXT, login_token TEXT, token_expiry DATETIME)");
// The key is the pair of name and user, so two users may each have an entry of the same name.
const QString kEqDataColumns
    = QStringLiteral("(name TEXT, user_id TEXT, description TEXT, author TEXT, filter_types BLOB, frequencies BLOB, "
                     "gains BLOB, q_values BLOB, PRIMARY KEY(name, user_id), FOREIGN KEY(user_id) REFERENCES "
                     "user_info(user_id))");
// The CHECK admits only id 1, so the table holds a single row.
const QString kCurrentUserColumns = QStringLiteral("(id INTEGER PRIMARY KEY CHECK (id = 1), user_id TEXT)");
// user_id alone is the key, so a user has at most one current entry.
const QString kCurrentEqColumns = QStringLiteral(
    "(user_id TEXT PRIMARY KEY, eq_name TEXT, FOREIGN KEY(eq_name, user_id) REFERENCES eq_data(name, user_id))");
// The rebuild of favorite_eq copies all 19 columns by position, so its SELECT must keep this
// order.
const QString kFavoriteEqColumns = QStringLiteral(
    "(name TEXT, user_id TEXT, description TEXT, author TEXT, avatar_server_path TEXT, eq_id TEXT, filter_types "
    "BLOB, frequencies BLOB, gains BLOB, q_values BLOB, dac_gain REAL, eq_data TEXT, device_name TEXT, applyCount "
    "INTEGER, likeCount INTEGER, favoriteCnt INTEGER, downloaded INTEGER, liked INTEGER, favorited INTEGER, "
    "PRIMARY KEY(name, user_id), FOREIGN KEY(user_id) REFERENCES user_info(user_id))");
// One record per device and USB place: two units of one product share its unique id.
const QString kUpgradeDevicesColumns = QStringLiteral(
    "(device_id INTEGER PRIMARY KEY AUTOINCREMENT, device_unique_id TEXT NOT NULL, device_name TEXT, "
    "device_type TEXT NOT NULL, usb_vid TEXT, usb_pid TEXT, usb_device_name TEXT, bluetooth_name TEXT, "
    "bluetooth_address TEXT, last_upgrade_time DATETIME, firmware_version TEXT, upgrade_status TEXT DEFAULT "
    "'pending', upgrade_log TEXT, created_at DATETIME DEFAULT CURRENT_TIMESTAMP, updated_at DATETIME DEFAULT "
    "CURRENT_TIMESTAMP, usb_place TEXT, UNIQUE(device_unique_id, usb_place))");

// These have no IF NOT EXISTS and fail if the names are taken, so they run only right after the
// table was newly made.
const char *const kUpgradeDeviceIndexes[] = {
    "CREATE INDEX idx_upgrade_devices_unique_id ON upgrade_devices(device_unique_id)",
    "CREATE INDEX idx_upgrade_devices_type ON upgrade_devices(device_type)",
    "CREATE INDEX idx_upgrade_devices_status ON upgrade_devices(upgrade_status)",
    "CREATE INDEX idx_upgrade_devices_created ON upgrade_devices(created_at)",
};

// Must name the same columns as kUpgradeDevicesColumns. A name found only here would count as
// missing at every start and rebuild the table each time. A column found only there would not be
// noticed as missing, and its values would be left out of a copy.
const QStringList kUpgradeDeviceColumns = {
    QStringLiteral("device_id"),         QStringLiteral("device_unique_id"), QStringLiteral("device_name"),
    QStringLiteral("device_type"),       QStringLiteral("usb_vid"),          QStringLiteral("usb_pid"),
    QStringLiteral("usb_device_name"),   QStringLiteral("bluetooth_name"),   QStringLiteral("bluetooth_address"),
    QStringLiteral("last_upgrade_time"), QStringLiteral("firmware_version"), QStringLiteral("upgrade_status"),
    QStringLiteral("upgrade_log"),       QStringLiteral("created_at"),       QStringLiteral("updated_at"),
    QStringLiteral("usb_place"),
};

// One table's part in migrateUserIdColumnsToText(). create makes a table with the suffix _temp and
// copy fills it; the loop there adds the drop and the rename, which are alike for all tables.
struct UserIdRebuild
{
    const char *table;
    QString create;
    QString copy;
    const char *success;
};

// The store holds login tokens: a new file is readable by its owner only.
void createPrivateFile(const QString &path)
{
#ifdef Q_OS_UNIX
    // O_EXCL makes the call fail when the file exists, so an existing store keeps its content and
    // its mode. A new one starts empty with mode 0600, and SQLite takes an empty file as a new
    // database.
    const int fd = ::open(QFile::encodeName(path).constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
#else
    Q_UNUSED(path);
#endif
}

} // namespace

// The first call builds the manager but opens nothing. The destructor clears g_instance, so a call
// after deletion builds a new one.
DatabaseManager *DatabaseManager::instance()
{
    if (!g_instance)
        g_instance = new DatabaseManager;
    return g_instance;
}

// addDatabase() without a connection name registers the default connection. The cache limit of 100
// counts images, because pixmapToByteArray() inserts each at cost 1.
DatabaseManager::DatabaseManager()
    : m_imageCache(100)
{
    m_database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    m_database.setDatabaseName(kDatabaseName);
}

DatabaseManager::~DatabaseManager()
{
    if (m_database.isOpen())
        m_database.close();
    // removeDatabase() expects that no QSqlDatabase object still holds the connection, so the
    // member lets go of it first.
    m_database = QSqlDatabase();
    // Frees the default connection so that a later instance can register it again.
    QSqlDatabase::removeDatabase(QLatin1String(QSqlDatabase::defaultConnection));
    if (g_instance == this)
        g_instance = nullptr;
}

// True means the file opened and passed the check. After a failed check the connection is still
// open, and useStoreInMemory() closes it.
bool DatabaseManager::openDatabase()
{
    // Must come before open(), since SQLite would otherwise create the file itself with its
    // default permissions.
    createPrivateFile(kDatabaseName);
    // A store left alone after a failed start is pointed back at its file.
    m_database.setDatabaseName(kDatabaseName);
    // A short wait: every statement runs in the GUI thread, and a lock that outlasts a commit is another
    // program holding the file, not one about to let it go.
    m_database.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(m_busyTimeoutMs));
    if (!m_database.open()) {
        logFailure("Failed to open database:", m_database.lastError());
        return false;
    }
    // SQLite opens any file; a file that is not a database, or one cut short, shows only when the damaged
    // part is read. Stop here so that no migration or creation step touches it.
    QSqlQuery probe;
    if (!probe.exec(QStringLiteral("PRAGMA quick_check"))) {
        logFailure("Failed to open database:", probe.lastError());
        return false;
    }
    // quick_check answers a sound file with the single row "ok". Otherwise its rows describe the
    // damage, and the first one is logged.
    if (!probe.next() || probe.value(0).toString() != QLatin1String("ok")) {
        qWarning().noquote() << "Failed to open database:" << probe.value(0).toString();
        return false;
    }
    return true;
}

// Clears the write state and the kept settings first, so a repeated call starts afresh. On failure
// the program still gets tables to work with, but m_usable stays false.
bool DatabaseManager::initDatabase()
{
    m_usable = false;
    m_writesFailing = false;
    m_unsavedNotice = false;
    m_keptSettings.clear();
    if (!setUp()) {
        useStoreInMemory();
        return false;
    }
    m_usable = true;
    return true;
}

void DatabaseManager::useStoreInMemory()
{
    // Nothing touches the file again in this run: no statement waits on another process's lock, and no
    // setting chosen later lands in it once that lock goes. What is chosen holds until the program ends.
    m_database.close();
    // The name takes effect only on opening, hence the close before it and the open after it.
    m_database.setDatabaseName(QStringLiteral(":memory:"));
    if (!m_database.open()) {
        logFailure("Failed to open database:", m_database.lastError());
        return;
    }
    // A failed write during the set-up may have set these flags for the file; the store in memory
    // must not inherit them.
    m_writesFailing = false;
    m_unsavedNotice = false;
    // The new database is empty, so it needs the tables and default rows as well. It lasts only as
    // long as this connection stays open.
    createTables();
}

// An empty statement means that the caller has already prepared the query and bound its values.
// The CREATE statements call exec() directly, so their failures do not change the state kept here.
bool DatabaseManager::execWrite(QSqlQuery &query, const QString &statement)
{
    const bool ok = statement.isEmpty() ? query.exec() : query.exec(statement);
    // True only when the state flips. On the first failure false equals false, so flag and notice
    // are set and the wait drops to 0. On a second failure false meets true and nothing changes.
    // On the next success true equals true, so the flag and a notice not yet taken are cleared and
    // the full wait returns.
    if (ok == m_writesFailing) {
        // A failed write mostly means another program holds the file: the writes after it give up at once
        // instead of each holding the window up, until one gets through.
        m_writesFailing = !ok;
        m_unsavedNotice = !ok;
        setLockWait(ok ? m_busyTimeoutMs : 0);
    }
    // Follows each successful write, not just the one that ends a run of failures.
    if (ok)
        writeKeptSettings();
    return ok;
}

void DatabaseManager::setLockWait(int milliseconds)
{
    QSqlQuery(m_database).exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(milliseconds));
}

// Reads and clears in one step, so a run of failed writes is reported once, however many writes
// fail in it.
bool DatabaseManager::takeUnsavedNotice()
{
    return std::exchange(m_unsavedNotice, false);
}

// Migrations come before createTables(), because CREATE TABLE IF NOT EXISTS leaves an old table in
// its old shape. Some open transactions of their own, and SQLite does not nest BEGIN, so they must
// finish before the transaction below starts. A failed migration is logged and does not by itself
// end the set-up.
bool DatabaseManager::setUp()
{
    if (!openDatabase())
        return false;

    migrateUserIdColumnsToText();
    migrateUserInfoNullConstraints();
    // Has to follow the user_id migration, whose rebuilt eq_data has no edid column.
    migrateEqDataAddEdid();
    migrateUpgradeDevicesTable();
    migrateFrequencyResponseAddCurveId();

    // One transaction for the whole set-up: a fresh store is created with one write to disk, not one per table.
    m_database.transaction();
    // createTables() stops at its first failure, so the rollback removes the tables it had already
    // made.
    if (!createTables()) {
        m_database.rollback();
        return false;
    }
    if (!m_database.commit()) {
        logFailure("Failed to create the tables:", m_database.lastError());
        m_database.rollback();
        return false;
    }
    return true;
}

// Leaves existing tables and rows in place, so it can run at each start. A failed table step ends
// it with false, while a default row that cannot be inserted does not.
bool DatabaseManager::createTables()
{
    const struct
    {
        QString statement;
        const char *failure;
    } baseTables[] = {
        { QStringLiteral("CREATE TABLE IF NOT EXISTS user_info ") + kUserInfoColumns,
          "Failed to create user_info table:" },
        { QStringLiteral("CREATE TABLE IF NOT EXISTS eq_data ") + kEqDataColumns, "Failed to create eq_data table:" },
        { QStringLiteral("CREATE TABLE IF NOT EXISTS current_user ") + kCurrentUserColumns,
          "Failed to create current_user table:" },
        { QStringLiteral("CREATE TABLE IF NOT EXISTS current_eq ") + kCurrentEqColumns,
          "Failed to create current_eq table:" },
    };
    QSqlQuery query;
    for (const auto &table : baseTables) {
        if (!query.exec(table.statement)) {
            logFailure(table.failure, query.lastError());
            return false;
        }
    }

    if (!createLanguageSettingsTable() || !createThemeSettingsTable() || !createQssSettingsTable())
        return false;

    if (!query.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS update_settings (id INTEGER PRIMARY KEY CHECK (id = "
                                   "1), last_prompt_time DATETIME, ignored_version TEXT)"))) {
        logFailure("创建更新提示表失败:", query.lastError());
        return false;
    }

    if (!createUpgradeDevicesTable() || !createFavoriteEqTable() || !createFrequencyResponseTable()
        || !createCloseActionSettingsTable())
        return false;

    // OR IGNORE keeps the row with id 1 from an earlier start, and with it the values stored
    // there.
    execWrite(query,
              QStringLiteral("INSERT OR IGNORE INTO update_settings (id, last_prompt_time, ignored_version) "
                             "VALUES (1, NULL, NULL)"));
    execWrite(query, QStringLiteral("INSERT OR IGNORE INTO current_user (id, user_id) VALUES (1, NULL)"));
    return true;
}

// One integer user_id column in any of the five tables is enough to rebuild all of them that
// exist. They share a transaction, so either all are converted or none is, and ids of different
// tables still match each other.
void DatabaseManager::migrateUserIdColumnsToText()
{
    bool needed = false;
    for (const char *table : { "user_info", "current_user", "current_eq", "eq_data", "favorite_eq" }) {
        // Declared inside the loop so that the statement is finished before the rebuild begins;
        // SQLite can refuse to drop a table that is still being read. A table that does not exist
        // gives no rows and asks for no migration.
        QSqlQuery info;
        if (!info.exec(QStringLiteral("PRAGMA table_info(%1)").arg(QLatin1String(table))))
            continue;
        while (info.next() && !needed) {
            // Matches part of the type name, so INTEGER, INT and BIGINT all count.
            needed = info.value(QStringLiteral("name")).toString() == QLatin1String("user_id")
                && info.value(QStringLiteral("type")).toString().toUpper().contains(QLatin1String("INT"));
        }
        if (needed)
            break;
    }
    if (!needed) {
        qInfo() << "User ID columns are already TEXT type, no migration needed";
        return;
    }

    qInfo() << "Starting migration of user_id columns from INTEGER to TEXT...";
    // CAST turns the number 42 into the text '42' and leaves NULL as it is. Where the INSERT names
    // no target columns, the SELECT must follow the order of the column constant.
    const UserIdRebuild rebuilds[] = {
        { "user_info", QStringLiteral("CREATE TABLE user_info_temp ") + kUserInfoColumns,
          QStringLiteral("INSERT INTO user_info_temp SELECT CAST(user_id AS TEXT), phone_number, username, password, "
                         "avatar_data, avatar_server_path, login_token, token_expiry FROM user_info"),
          "user_info table migrated successfully" },
        { "eq_data", QStringLiteral("CREATE TABLE eq_data_temp ") + kEqDataColumns,
          QStringLiteral("INSERT INTO eq_data_temp (name, user_id, description, author, filter_types, frequencies, "
                         "gains, q_values) SELECT name, CAST(user_id AS TEXT), description, author, filter_types, "
                         "frequencies, gains, q_values FROM eq_data"),
          "eq_data table migrated successfully" },
        { "favorite_eq", QStringLiteral("CREATE TABLE favorite_eq_temp ") + kFavoriteEqColumns,
          QStringLiteral("INSERT INTO favorite_eq_temp SELECT name, CAST(user_id AS TEXT), description, author, "
                         "avatar_server_path, eq_id, filter_types, frequencies, gains, q_values, dac_gain, eq_data, "
                         "device_name, applyCount, likeCount, favoriteCnt, downloaded, liked, favorited FROM "
                         "favorite_eq"),
          "favorite_eq table migrated successfully" },
        { "current_user", QStringLiteral("CREATE TABLE current_user_temp ") + kCurrentUserColumns,
          QStringLiteral("INSERT INTO current_user_temp SELECT id, CAST(user_id AS TEXT) FROM current_user"),
          "current_user table migrated successfully" },
        { "current_eq", QStringLiteral("CREATE TABLE current_eq_temp ") + kCurrentEqColumns,
          QStringLiteral("INSERT INTO current_eq_temp SELECT CAST(user_id AS TEXT), eq_name FROM current_eq"),
          "current_eq table migrated successfully" },
    };

    m_database.transaction();
    QSqlError error;
    for (const UserIdRebuild &rebuild : rebuilds) {
        const QString table = QLatin1String(rebuild.table);
        bool ok = false;
        // An absent table is skipped and left to createTables(). A failed lookup is told apart
        // from that by ok, and ends the loop.
        const bool exists = SqlHelpers::tableExists(table, &ok, &error);
        if (!ok)
            break;
        if (!exists)
            continue;
        QSqlQuery query;
        // The old table is dropped only after its rows are copied, and the new one can take the
        // name only after the drop.
        for (const QString &statement : { rebuild.create, rebuild.copy, QStringLiteral("DROP TABLE ") + table,
                                          QStringLiteral("ALTER TABLE %1_temp RENAME TO %1").arg(table) }) {
            if (!query.exec(statement)) {
                ok = false;
                error = query.lastError();
                break;
            }
        }
        if (!ok)
            break;
        qInfo() << rebuild.success;
    }
    // error carries the outcome out of the loop, since ok belongs to one round. The commit is
    // tried only if no error was recorded.
    if (!error.isValid() && m_database.commit()) {
        qInfo() << "All user_id columns migrated to TEXT successfully";
        return;
    }
    // Without a recorded error it was the commit that failed. Its error is fetched before the
    // rollback, which may replace it.
    if (!error.isValid())
        error = m_database.lastError();
    m_database.rollback();
    logFailure("User ID migration failed:", error);
    qWarning() << "Database may be in inconsistent state. Please restore from backup.";
}

// Lifts NOT NULL from username and password by rebuilding the table from kUserInfoColumns, which
// has neither constraint. After a successful user_id rebuild there is nothing left to do, since
// that uses the same definition.
void DatabaseManager::migrateUserInfoNullConstraints()
{
    QSqlQuery query;
    if (!query.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name='user_info'"))) {
        logFailure("Failed to check user_info table:", query.lastError());
        return;
    }
    if (!query.next())
        return;
    if (!query.exec(QStringLiteral("PRAGMA table_info(user_info)"))) {
        logFailure("Failed to get user_info table info:", query.lastError());
        return;
    }
    bool constrained = false;
    while (query.next() && !constrained) {
        const QString name = query.value(QStringLiteral("name")).toString();
        // table_info reports notnull as 1 for a NOT NULL column. One match is enough and ends the
        // loop.
        constrained = (name == QLatin1String("username") || name == QLatin1String("password"))
            && query.value(QStringLiteral("notnull")).toInt() == 1;
    }
    // The loop can stop before the last row. Without finish() the statement would stay active and
    // could block the DROP TABLE below.
    query.finish();
    if (!constrained)
        return;

    qInfo() << "Migrating user_info table to remove NOT NULL constraints...";
    m_database.transaction();
    QSqlQuery rebuild;
    for (const QString &statement : {
             QStringLiteral("CREATE TABLE user_info_temp ") + kUserInfoColumns,
             QStringLiteral("INSERT INTO user_info_temp SELECT user_id, phone_number, username, password, "
                            "avatar_data, avatar_server_path, login_token, token_expiry FROM user_info"),
             QStringLiteral("DROP TABLE user_info"),
             QStringLiteral("ALTER TABLE user_info_temp RENAME TO user_info"),
         }) {
        if (!rebuild.exec(statement)) {
            const QSqlError error = rebuild.lastError();
            m_database.rollback();
            logFailure("User table migration failed:", error);
            return;
        }
    }
    if (!m_database.commit()) {
        // Copied before the rollback, which may replace the connection's last error.
        const QSqlError error = m_database.lastError();
        m_database.rollback();
        logFailure("User table migration failed:", error);
        return;
    }
    qInfo() << "User table migration completed successfully";
}

// Adds a column to an existing table; the caller supplies the ALTER statement and the log texts.
// An absent table is no error. Failures are logged and not returned, so the set-up goes on to the
// next step.
void DatabaseManager::addMissingColumn(const QString &table, const QString &column, const char *checkFailed,
                                       const char *infoFailed, const char *migrating, const QString &statement,
                                       const char *success, const char *failure)
{
    bool ok = false;
    QSqlError error;
    const bool exists = SqlHelpers::tableExists(table, &ok, &error);
    if (!ok) {
        logFailure(checkFailed, error);
        return;
    }
    if (!exists)
        return;
    const QStringList columns = SqlHelpers::columnNames(table, &ok, &error);
    if (!ok) {
        logFailure(infoFailed, error);
        return;
    }
    // Makes the step repeatable at each start, because ADD COLUMN fails when the column is already
    // there.
    if (columns.contains(column))
        return;
    qInfo() << migrating;
    QSqlQuery query;
    if (query.exec(statement))
        qInfo() << success;
    else
        logFailure(failure, query.lastError());
}

void DatabaseManager::migrateEqDataAddEdid()
{
    addMissingColumn(QStringLiteral("eq_data"), QStringLiteral("edid"), "Failed to check eq_data table:",
                     "Failed to get eq_data table info:", "Migrating eq_data table to add edid column...",
                     QStringLiteral("ALTER TABLE eq_data ADD COLUMN edid TEXT"), "EDID column added successfully",
                     "Failed to add edid column:");
}

// createFrequencyResponseTable() looks for the same column again, and there a failure to add it
// ends the set-up.
void DatabaseManager::migrateFrequencyResponseAddCurveId()
{
    addMissingColumn(
        QStringLiteral("device_frequency_response"), QStringLiteral("curve_id"),
        "Failed to check device_frequency_response table:", "Failed to get device_frequency_response table info:",
        "Migrating device_frequency_response table to add curve_id column...",
        QStringLiteral("ALTER TABLE device_frequency_response ADD COLUMN curve_id INTEGER"),
        "curve_id column added successfully", "Failed to add curve_id column:");
}

// Rebuilds the table when it lacks a listed column or still has a unique key on device_unique_id
// alone. A failure leaves the old table in use, and createUpgradeDevicesTable() then decides
// whether its columns will do.
void DatabaseManager::migrateUpgradeDevicesTable()
{
    const QString table = QStringLiteral("upgrade_devices");
    bool ok = false;
    QSqlError error;
    const bool exists = SqlHelpers::tableExists(table, &ok, &error);
    if (!ok) {
        logFailure("Failed to check upgrade_devices table:", error);
        return;
    }
    if (!exists) {
        qInfo() << "Upgrade devices table does not exist, will be created";
        return;
    }
    qInfo() << "Upgrade devices table exists, checking for migrations...";
    const QStringList present = SqlHelpers::columnNames(table, &ok, &error);
    if (!ok) {
        logFailure("Failed to get upgrade_devices table info:", error);
        return;
    }
    QStringList missing;
    QStringList common;
    for (const QString &column : kUpgradeDeviceColumns) {
        // A table lacking only usb_place gives one missing name and 14 common ones. device_id is
        // left out of the copy, so rows are numbered anew. The copied rows get NULL in usb_place,
        // and as SQLite treats NULLs in a UNIQUE key as distinct, they cannot collide with each
        // other.
        if (!present.contains(column))
            missing << column;
        else if (column != QLatin1String("device_id"))
            common << column;
    }
    // Earlier tables kept one record per unique id, where two units of one product replaced each other's.
    const QList<QStringList> keys = SqlHelpers::uniqueKeys(table, &ok, &error);
    if (!ok) {
        logFailure("Failed to get upgrade_devices table info:", error);
        return;
    }
    // Compares whole keys: device_unique_id alone matches, the current pair with usb_place does
    // not. A rebuilt table therefore does not set this off again.
    const bool onePerId = keys.contains(QStringList { QStringLiteral("device_unique_id") });
    if (missing.isEmpty() && !onePerId) {
        qInfo() << "Upgrade devices table structure is up to date";
        return;
    }
    if (!missing.isEmpty())
        qInfo().noquote() << "Upgrade devices table needs migration. Missing columns:"
                          << missing.join(QStringLiteral(", "));
    if (onePerId)
        qInfo() << "Upgrade devices table needs migration: one record per device_unique_id";

    // From here to the commit is one transaction, so a failed statement leaves the old table and
    // its rows as they were.
    m_database.transaction();
    QStringList statements { QStringLiteral("CREATE TABLE upgrade_devices_temp ") + kUpgradeDevicesColumns };
    // The same list names the target and the source columns, so values go by name and the old
    // column order does not matter. Old columns outside the list go with the dropped table.
    const QString columnList = common.join(QStringLiteral(", "));
    if (common.isEmpty())
        qInfo() << "No common columns found, creating empty table";
    else
        // Only names of the fixed column list above reach this statement.
        statements
            << QStringLiteral("INSERT INTO upgrade_devices_temp (%1) SELECT %1 FROM upgrade_devices").arg(columnList);
    statements << QStringLiteral("DROP TABLE upgrade_devices")
               << QStringLiteral("ALTER TABLE upgrade_devices_temp RENAME TO upgrade_devices");

    QSqlQuery query;
    for (const QString &statement : qAsConst(statements)) {
        if (!query.exec(statement)) {
            const QSqlError failed = query.lastError();
            m_database.rollback();
            logFailure("Upgrade devices table migration failed:", failed);
            return;
        }
        if (statement.startsWith(QLatin1String("INSERT")))
            qInfo().noquote() << "Copied data from old table, columns:" << columnList;
    }
    // Index names are unique within the whole database, and the old indexes vanish with their
    // table, so the names are free only after the drop.
    createUpgradeDeviceIndexes(query, "Failed to create index after migration:");
    if (!m_database.commit()) {
        const QSqlError failed = m_database.lastError();
        m_database.rollback();
        logFailure("Upgrade devices table migration failed:", failed);
        return;
    }
    qInfo() << "Upgrade devices table migration completed successfully";
}

// A failed index is logged and the remaining ones are still tried. None of them is UNIQUE, so a
// missing index costs lookup speed but lifts no rule on the data.
void DatabaseManager::createUpgradeDeviceIndexes(QSqlQuery &query, const char *failure)
{
    for (const char *statement : kUpgradeDeviceIndexes) {
        if (!query.exec(QLatin1String(statement)))
            logFailure(failure, query.lastError());
    }
}

// Shared by the single-row settings tables. A failed CREATE ends the set-up, while the default row
// goes through execWrite() and may fail. With OR IGNORE in the row statements, a value stored
// earlier is kept.
bool DatabaseManager::createSettingsTable(const QString &create, const QString &defaultRow, const char *failure)
{
    QSqlQuery query;
    if (!query.exec(create)) {
        logFailure(failure, query.lastError());
        return false;
    }
    execWrite(query, defaultRow);
    return true;
}

bool DatabaseManager::createLanguageSettingsTable()
{
    return createSettingsTable(QStringLiteral("CREATE TABLE IF NOT EXISTS language_settings (id INTEGER PRIMARY KEY "
                                              "CHECK (id = 1), language TEXT DEFAULT '')"),
                               QStringLiteral("INSERT OR IGNORE INTO language_settings (id, language) VALUES (1, '')"),
                               "Failed to create language_settings table:");
}

bool DatabaseManager::createThemeSettingsTable()
{
    return createSettingsTable(QStringLiteral("CREATE TABLE IF NOT EXISTS theme_settings (id INTEGER PRIMARY KEY "
                                              "CHECK (id = 1), theme INTEGER DEFAULT 0)"),
                               QStringLiteral("INSERT OR IGNORE INTO theme_settings (id, theme) VALUES (1, 0)"),
                               "Failed to create theme_settings table:");
}

bool DatabaseManager::createQssSettingsTable()
{
    return createSettingsTable(QStringLiteral("CREATE TABLE IF NOT EXISTS qss_settings (id INTEGER PRIMARY KEY "
                                              "CHECK (id = 1), qss_path TEXT DEFAULT '')"),
                               QStringLiteral("INSERT OR IGNORE INTO qss_settings (id, qss_path) VALUES (1, '')"),
                               "Failed to create qss_settings table:");
}

bool DatabaseManager::createCloseActionSettingsTable()
{
    return createSettingsTable(QStringLiteral("CREATE TABLE IF NOT EXISTS close_action_settings (id INTEGER PRIMARY "
                                              "KEY CHECK (id = 1), action INTEGER DEFAULT 0)"),
                               QStringLiteral("INSERT OR IGNORE INTO close_action_settings (id, action) VALUES (1, 0)"),
                               "Failed to create close_action_settings table:");
}

// Asks first whether the table exists, instead of relying on IF NOT EXISTS, because the indexes
// may be created only together with a new table. An existing one is accepted if it has the columns
// checked below.
bool DatabaseManager::createUpgradeDevicesTable()
{
    const QString table = QStringLiteral("upgrade_devices");
    bool ok = false;
    QSqlError error;
    const bool exists = SqlHelpers::tableExists(table, &ok, &error);
    if (!ok) {
        logFailure("Failed to check if upgrade_devices table exists:", error);
        return false;
    }
    if (exists) {
        qInfo() << "Upgrade devices table already exists";
        const QStringList columns = SqlHelpers::columnNames(table, &ok, &error);
        if (!ok) {
            logFailure("Failed to check table structure:", error);
            return false;
        }
        // Both columns are NOT NULL without a default, so the migration cannot copy rows from a
        // table that lacks one. It rolls back, the table arrives here unchanged, and the set-up
        // fails.
        for (const QString &essential : { QStringLiteral("device_unique_id"), QStringLiteral("device_type") }) {
            if (!columns.contains(essential)) {
                qWarning().noquote() << "Essential column missing:" << essential;
                return false;
            }
        }
        return true;
    }
    qInfo() << "Creating new upgrade_devices table...";
    QSqlQuery query;
    if (!query.exec(QStringLiteral("CREATE TABLE upgrade_devices ") + kUpgradeDevicesColumns)) {
        logFailure("Failed to create upgrade_devices table:", query.lastError());
        return false;
    }
    createUpgradeDeviceIndexes(query, "Failed to create index:");
    qInfo() << "Upgrade devices table created successfully";
    return true;
}

// Uses the same column constant as the rebuild in migrateUserIdColumnsToText(), so a converted
// table and a fresh one have the same layout.
bool DatabaseManager::createFavoriteEqTable()
{
    QSqlQuery query;
    if (!query.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS favorite_eq ") + kFavoriteEqColumns)) {
        logFailure("Failed to create favorite_eq table:", query.lastError());
        return false;
    }
    return true;
}

// device_name is the key, so a device name has one stored response. A table created here already
// has curve_id; the check after it matters for an older table to which the migration could not add
// the column.
bool DatabaseManager::createFrequencyResponseTable()
{
    QSqlQuery query;
    if (!query.exec(QStringLiteral(
            "CREATE TABLE IF NOT EXISTS device_frequency_response (device_name TEXT PRIMARY KEY, curve_id INTEGER, "
            "point_count INTEGER DEFAULT 0, freq_data BLOB, spl_data BLOB, created_at DATETIME DEFAULT "
            "CURRENT_TIMESTAMP, updated_at DATETIME DEFAULT CURRENT_TIMESTAMP)"))) {
        logFailure("Failed to create device_frequency_response table:", query.lastError());
        return false;
    }
    bool ok = false;
    QSqlError error;
    // A failed pragma counts as a list without the column.
    if (SqlHelpers::columnNames(QStringLiteral("device_frequency_response"), &ok, &error)
            .contains(QLatin1String("curve_id")))
        return true;
    // If the column list could not be read although the column exists, this fails on the duplicate
    // name and the set-up ends with false.
    if (!query.exec(QStringLiteral("ALTER TABLE device_frequency_response ADD COLUMN curve_id INTEGER"))) {
        logFailure("Failed to add curve_id column:", query.lastError());
        return false;
    }
    return true;
}

// Encodes a pixmap as PNG and remembers the result under its cacheKey(). Copies of a pixmap share
// that key and a changed pixmap gets a new one, so a cached entry does not go stale. A null pixmap
// gives empty bytes.
QByteArray DatabaseManager::pixmapToByteArray(const QPixmap &pixmap)
{
    const qint64 key = pixmap.cacheKey();
    // The cache owns the object and may delete it on a later insert, so the bytes are returned by
    // value and the pointer is not kept.
    if (const QByteArray *cached = m_imageCache.object(key))
        return *cached;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    pixmap.save(&buffer, "PNG");
    // The cache takes ownership of the new array. At cost 1 each, the 101st image pushes out the
    // one least recently used.
    m_imageCache.insert(key, new QByteArray(bytes), 1);
    return bytes;
}

// The format is recognised from the data itself. Empty or unreadable bytes give a null pixmap, so
// callers should test isNull().
QPixmap DatabaseManager::byteArrayToPixmap(const QByteArray &bytes) const
{
    QPixmap pixmap;
    pixmap.loadFromData(bytes);
    return pixmap;
}
