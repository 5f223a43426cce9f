/*
 * Runs the store's start-up, table rebuilds and reads and writes against SQLite files, then
 * compares the result with expected schemas, rows, log lines and file bytes. A typical test makes
 * a StoreFixture, seeds the file with an older layout through prepareFile, calls start, and
 * inspects the outcome through SQL and the DatabaseManager. FileLock plays a second program that
 * holds the file, so that failed writes and the choices kept in memory can be checked. Seeding has
 * to come before start, since start-up decides from the file's existing tables what to rebuild.
 * Log texts are compared as well, so rewording a message in the store changes the outcome here.
 */
#include "ListBlob.h"
#include "StoreFixture.h"
#include "TestRegistry.h"

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <functional>
#include <memory>

namespace {

// Kept in the order of the query's ORDER BY name, because the lists are compared element by
// element. A new table has to be added at its sorted place, not at the end.
const QStringList kTables = { "close_action_settings",     "current_eq",      "current_user",
                              "device_frequency_response", "eq_data",         "favorite_eq",
                              "language_settings",         "qss_settings",    "theme_settings",
                              "update_settings",           "upgrade_devices", "user_info" };
// These are the indexes created by name. The ones SQLite makes for UNIQUE and PRIMARY KEY clauses
// are called sqlite_autoindex_..., so the name filter in indexes() leaves them out.
const QStringList kIndexes = { "idx_upgrade_devices_created", "idx_upgrade_devices_status", "idx_upgrade_devices_type",
                               "idx_upgrade_devices_unique_id" };

// Leaves out sqlite_sequence, which SQLite creates by itself as soon as a table uses
// AUTOINCREMENT.
QStringList userTables(StoreFixture &store)
{
    return store.column(
        "SELECT name FROM sqlite_master WHERE type='table' AND name != 'sqlite_sequence' ORDER BY name");
}

QStringList indexes(StoreFixture &store)
{
    return store.column("SELECT name FROM sqlite_master WHERE type='index' AND name LIKE 'idx_%' ORDER BY name");
}

// Gives the declared type with " NOT NULL" appended when the column has that constraint, so
// comparing with plain "TEXT" checks both at once. An absent table or column gives an empty
// string, which callers use as the test for existence.
QString columnType(StoreFixture &, const QString &table, const QString &column)
{
    // Without a connection argument the query runs on Qt's default connection, so the store has to
    // be open when this is called.
    QSqlQuery query;
    query.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table));
    while (query.next())
        if (query.value("name").toString() == column)
            return query.value("type").toString() + (query.value("notnull").toInt() ? " NOT NULL" : "");
    return QString();
}

// The marker text keeps a file that can't be opened distinct from one that exists and is empty.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Another program's hold on the store's file: a connection of its own, in a transaction begun with the statement
// given ("BEGIN EXCLUSIVE": nobody else reads or writes; "BEGIN IMMEDIATE": others still read).
class FileLock
{
public:
    // The connection has its own name, which leaves the default connection to the store. As the
    // name is fixed, two FileLocks can't exist at the same time.
    FileLock(const QString &path, const char *begin)
    {
        m_database = QSqlDatabase::addDatabase("QSQLITE", "locker");
        m_database.setDatabaseName(path);
        // The transaction is tried only when the file opened, so locked() is true only if both
        // steps worked. Tests check it first, as without the lock the failures they expect would
        // not happen.
        m_locked = m_database.open() && lock(begin);
    }
    // The order matters: the transaction ends first, then the connection closes, then the member
    // is replaced by an empty handle. Qt warns that a connection is still in use if removeDatabase
    // is called while a QSqlDatabase refers to it.
    ~FileLock()
    {
        unlock();
        m_database.close();
        m_database = QSqlDatabase();
        QSqlDatabase::removeDatabase("locker");
    }
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    // Tells how the constructor fared; later calls of lock and unlock report through their own
    // return values instead.
    bool locked() const { return m_locked; }
    bool lock(const char *begin) { return QSqlQuery(m_database).exec(QLatin1String(begin)); }
    // Rolling back rather than committing means that holding and releasing the lock leaves the
    // file's content alone.
    bool unlock() { return QSqlQuery(m_database).exec("ROLLBACK"); }
    // The theme the file holds, as the other program reads it.
    int storedTheme() const
    {
        QSqlQuery query(m_database);
        return query.exec("SELECT theme FROM theme_settings") && query.next() ? query.value(0).toInt() : -1;
    }

private:
    QSqlDatabase m_database;
    bool m_locked = false;
};

// The upgrade table of the versions that kept one record per key, before and after they kept its USB place.
QString oneRecordPerKeyTable(bool withPlace)
{
    return QStringLiteral(
               "CREATE TABLE upgrade_devices (device_id INTEGER PRIMARY KEY AUTOINCREMENT, device_unique_id TEXT "
               "UNIQUE NOT NULL, device_name TEXT, device_type TEXT NOT NULL, usb_vid TEXT, usb_pid TEXT, "
               "usb_device_name TEXT, bluetooth_name TEXT, bluetooth_address TEXT, last_upgrade_time DATETIME, "
               "firmware_version TEXT, upgrade_status TEXT DEFAULT 'pending', upgrade_log TEXT, created_at DATETIME "
               "DEFAULT CURRENT_TIMESTAMP, updated_at DATETIME DEFAULT CURRENT_TIMESTAMP%1)")
        .arg(withPlace ? QStringLiteral(", usb_place TEXT") : QString());
}

} // namespace

// Qt Test runs each private slot as a test, and a slot whose name ends in _data supplies the rows
// for its namesake. A failed QVERIFY or QCOMPARE returns from the slot at once, so cleaning up is
// left to the destructors of the local objects.
class TestStoreSchema : public QObject
{
    Q_OBJECT

private slots:
    void freshStartCreatesEverythingAndSecondStartChangesNothing()
    {
        StoreFixture store;
        QVERIFY(store.start());
        QCOMPARE(userTables(store), kTables);
        QCOMPARE(indexes(store), kIndexes);
        QVERIFY(store.logged(QtInfoMsg, "User ID columns are already TEXT type, no migration needed"));
        QVERIFY(store.logged(QtInfoMsg, "Upgrade devices table does not exist, will be created"));
        QCOMPARE(store.warnings(), QStringList());
        // These tables hold a single settings row under id 1, which has to exist after the first
        // start. The two NULL checks that follow depend on this, as they are about a row that is
        // present but holds no value yet.
        for (const char *table : { "language_settings", "theme_settings", "qss_settings", "close_action_settings",
                                   "update_settings", "current_user" })
            QVERIFY2(store.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE id = 1").arg(table)).toInt() == 1,
                     table);
        QVERIFY(store.scalar("SELECT user_id FROM current_user").isNull());
        QVERIFY(store.scalar("SELECT last_prompt_time FROM update_settings").isNull());

        // Values other than the defaults are stored before the restart, so a second start that
        // wrote its default rows again would be noticed.
        QVERIFY(store.db()->setCurrentTheme(2));
        QVERIFY(store.db()->setCurrentLanguage("jp"));
        const QStringList schema = store.column("SELECT sql FROM sqlite_master ORDER BY name");

        // The second start only gives eq_data its edid column, which its creation statement lacks.
        QVERIFY(store.restart());
        QStringList withEdid = schema;
        // The stored SQL is compared as text. The edid column is expected after the last column
        // and before the PRIMARY KEY clause; entries without the searched text stay as they are,
        // including favorite_eq, where dac_gain follows q_values.
        withEdid.replaceInStrings("q_values BLOB, PRIMARY", "q_values BLOB, edid TEXT, PRIMARY");
        QCOMPARE(store.column("SELECT sql FROM sqlite_master ORDER BY name"), withEdid);
        QCOMPARE(store.db()->getCurrentTheme(), 2);
        QCOMPARE(store.db()->getCurrentLanguage(), QStringLiteral("jp"));
        QVERIFY(store.logged(QtInfoMsg, "Upgrade devices table already exists"));
        QVERIFY(store.logged(QtInfoMsg, "Upgrade devices table structure is up to date"));
        QCOMPARE(store.warnings(), QStringList());

        // By the third start edid is there, so the schema must now stay the same to the letter.
        QVERIFY(store.restart());
        QCOMPARE(store.column("SELECT sql FROM sqlite_master ORDER BY name"), withEdid);
        QCOMPARE(store.db()->getCurrentTheme(), 2);
    }

    void newFileIsPrivateToItsOwner()
    {
        StoreFixture store;
        QVERIFY(store.start());
        // Just the group and other bits are masked out and compared with none; what the owner may
        // do is left open.
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
        QCOMPARE(QFile::permissions(store.filePath()) & others, QFile::Permissions());
    }

    void integerUserIdsBecomeText()
    {
        StoreFixture store;
        // Only favorite_eq declares user_id as INTEGER here. The log lines expected below name
        // four tables, so a single INTEGER column is enough to have all four rebuilt, including
        // those that were TEXT already.
        QVERIFY(store.prepareFile({
            "CREATE TABLE user_info (user_id TEXT PRIMARY KEY, phone_number TEXT UNIQUE, username TEXT, password TEXT, "
            "avatar_data BLOB, avatar_server_path TEXT, login_token TEXT, token_expiry DATETIME)",
            "CREATE TABLE eq_data (name TEXT, user_id TEXT, description TEXT, author TEXT, filter_types BLOB, "
            "frequencies BLOB, gains BLOB, q_values BLOB, edid TEXT, PRIMARY KEY(name, user_id))",
            "CREATE TABLE current_user (id INTEGER PRIMARY KEY CHECK (id = 1), user_id TEXT)",
            "CREATE TABLE favorite_eq (name TEXT, user_id INTEGER, description TEXT, author TEXT, avatar_server_path "
            "TEXT, eq_id TEXT, filter_types BLOB, frequencies BLOB, gains BLOB, q_values BLOB, dac_gain REAL, eq_data "
            "TEXT, device_name TEXT, applyCount INTEGER, likeCount INTEGER, favoriteCnt INTEGER, downloaded INTEGER, "
            "liked INTEGER, favorited INTEGER, PRIMARY KEY(name, user_id))",
            "INSERT INTO favorite_eq (name, user_id, device_name, applyCount) VALUES ('Rock', 123, 'X', 4)",
            "INSERT INTO user_info (user_id, phone_number) VALUES ('u1', '555')",
            "INSERT INTO eq_data (name, user_id, edid) VALUES ('e', 'u1', 'gone')",
        }));
        QVERIFY(store.start());
        QVERIFY(store.logged(QtInfoMsg, "Starting migration of user_id columns from INTEGER to TEXT..."));
        for (const char *line : { "user_info table migrated successfully", "eq_data table migrated successfully",
                                  "favorite_eq table migrated successfully", "current_user table migrated successfully",
                                  "All user_id columns migrated to TEXT successfully" })
            QVERIFY2(store.logged(QtInfoMsg, line), line);
        QCOMPARE(columnType(store, "favorite_eq", "user_id"), QStringLiteral("TEXT"));
        // The declared type alone would not show that the stored value changed too. The 123 went
        // in as an integer and has to come out with typeof 'text', or the lookup with the string
        // "123" would rest on implicit conversion.
        QCOMPARE(store.scalar("SELECT typeof(user_id) FROM favorite_eq").toString(), QStringLiteral("text"));
        const FavoriteEQData favorite = store.db()->getFavoriteEQData("Rock", "123");
        QCOMPARE(favorite.userId, QStringLiteral("123"));
        QCOMPARE(favorite.applyCount, 4);
        QCOMPARE(store.db()->getUserIdByPhone("555"), QStringLiteral("u1"));
        // eq_data keeps its eight columns; edid comes back empty.
        QVERIFY(!columnType(store, "eq_data", "edid").isEmpty());
        QVERIFY(store.scalar("SELECT edid FROM eq_data").isNull());
        // No working table of the rebuild may remain, whatever precedes the suffix in its name.
        QCOMPARE(store.scalar("SELECT count(*) FROM sqlite_master WHERE name LIKE '%_temp'").toInt(), 0);
        QCOMPARE(store.warnings(), QStringList());

        // The rebuilt columns must satisfy the same check that started the migration, or each
        // start would copy the tables again.
        QVERIFY(store.restart());
        QVERIFY(store.logged(QtInfoMsg, "User ID columns are already TEXT type, no migration needed"));
    }

    // Shows that the rebuilds share one transaction. The INTEGER key of user_info starts the
    // migration and that table is rebuilt first; when eq_data then fails, the finished first step
    // has to be undone as well.
    void halfFailedUserIdMigrationRollsBack()
    {
        StoreFixture store;
        QVERIFY(store.prepareFile({
            "CREATE TABLE user_info (user_id INTEGER PRIMARY KEY, phone_number TEXT UNIQUE, username TEXT, password "
            "TEXT, avatar_data BLOB, avatar_server_path TEXT, login_token TEXT, token_expiry DATETIME)",
            "INSERT INTO user_info (user_id, phone_number, username) VALUES (42, '555', 'ann')",
            // eq_data lacks "author", which the copy names: the second rebuild fails.
            "CREATE TABLE eq_data (name TEXT, user_id TEXT, description TEXT, filter_types BLOB, frequencies BLOB, "
            "gains BLOB, q_values BLOB)",
        }));
        // A failed user ID migration is logged but doesn't stop start-up, unlike a failed rebuild
        // of upgrade_devices, where start returns false.
        QVERIFY(store.start());
        QCOMPARE(store.count(QtWarningMsg, "User ID migration failed:"), 1);
        QCOMPARE(store.count(QtWarningMsg, "Database may be in inconsistent state. Please restore from backup."), 1);
        QVERIFY(!store.logged(QtInfoMsg, "All user_id columns migrated to TEXT successfully"));
        // INTEGER again, with row 42 still in place, means that the completed rebuild of user_info
        // was taken back without losing data.
        QCOMPARE(columnType(store, "user_info", "user_id"), QStringLiteral("INTEGER"));
        QCOMPARE(store.scalar("SELECT username FROM user_info WHERE user_id = 42").toString(), QStringLiteral("ann"));
        QCOMPARE(store.scalar("SELECT count(*) FROM sqlite_master WHERE name LIKE '%_temp'").toInt(), 0);
        // Start-up went on and made what was missing.
        QCOMPARE(userTables(store), kTables);
    }

    void notNullUserColumnsAreRelaxed()
    {
        StoreFixture store;
        // The user_id is already TEXT, so the INTEGER migration has nothing to do and the NOT NULL
        // constraints alone call for the rebuild.
        QVERIFY(store.prepareFile({
            "CREATE TABLE user_info (user_id TEXT PRIMARY KEY, phone_number TEXT UNIQUE, username TEXT NOT NULL, "
            "password TEXT NOT NULL, avatar_data BLOB, avatar_server_path TEXT, login_token TEXT, token_expiry "
            "DATETIME)",
            "INSERT INTO user_info (user_id, phone_number, username, password) VALUES ('abc', '555', 'ann', 'x')",
        }));
        QVERIFY(store.start());
        QVERIFY(store.logged(QtInfoMsg, "User table migration completed successfully"));
        QCOMPARE(columnType(store, "user_info", "username"), QStringLiteral("TEXT"));
        QCOMPARE(columnType(store, "user_info", "password"), QStringLiteral("TEXT"));
        QCOMPARE(store.db()->getUserIdByPhone("555"), QStringLiteral("abc"));
        // Sets a phone number and neither a name nor a password, the kind of record the old
        // constraints were in the way of.
        UserInfo nameless;
        nameless.phoneNumber = "777";
        QVERIFY(store.db()->saveUserInfo(nameless));

        // With the constraints gone the second start must not find a reason to rebuild again.
        QVERIFY(store.restart());
        QVERIFY(!store.logged(QtInfoMsg, "Migrating user_info table to remove NOT NULL constraints..."));
    }

    void upgradeTableWithoutLogIsRebuilt()
    {
        StoreFixture store;
        // Two columns are missing at once, upgrade_log and usb_place, and the log line has to name
        // both in that order. The ids 5 and 9 leave gaps on purpose, to show what the rebuild does
        // with them.
        QVERIFY(store.prepareFile({
            "CREATE TABLE upgrade_devices (device_id INTEGER PRIMARY KEY AUTOINCREMENT, device_unique_id TEXT UNIQUE "
            "NOT NULL, device_name TEXT, device_type TEXT NOT NULL, usb_vid TEXT, usb_pid TEXT, usb_device_name TEXT, "
            "bluetooth_name TEXT, bluetooth_address TEXT, last_upgrade_time DATETIME, firmware_version TEXT, "
            "upgrade_status TEXT DEFAULT 'pending', created_at DATETIME DEFAULT CURRENT_TIMESTAMP, updated_at DATETIME "
            "DEFAULT CURRENT_TIMESTAMP)",
            "INSERT INTO upgrade_devices (device_id, device_unique_id, device_type, firmware_version, upgrade_status, "
            "created_at) VALUES (5, 'a', 'usb', '1.0', 'done', '2024-01-01 10:00:00')",
            "INSERT INTO upgrade_devices (device_id, device_unique_id, device_type, usb_vid) VALUES (9, 'b', 'bt', "
            "'31B2')",
        }));
        QVERIFY(store.start());
        QVERIFY(
            store.logged(QtInfoMsg, "Upgrade devices table needs migration. Missing columns: upgrade_log, usb_place"));
        QVERIFY(store.logged(QtInfoMsg, "Upgrade devices table migration completed successfully"));
        // The rows are numbered afresh: 5 becomes 1 and 9 becomes 2, with their order kept. A
        // device_id is therefore not stable across a rebuild, and device_unique_id is what
        // identifies the rows afterwards.
        QCOMPARE(store.column("SELECT device_id || ':' || device_unique_id FROM upgrade_devices ORDER BY device_id"),
                 QStringList({ "1:a", "2:b" }));
        const UpgradeDeviceInfo a = store.db()->getUpgradeDeviceByUniqueId("a");
        QCOMPARE(a.firmwareVersion, QStringLiteral("1.0"));
        QCOMPARE(a.upgradeStatus, QStringLiteral("done"));
        // The stored text carries no time zone and is read as UTC, so '2024-01-01 10:00:00' is ten
        // o'clock UTC whatever the machine's local zone.
        QCOMPARE(a.createdAt, QDateTime(QDate(2024, 1, 1), QTime(10, 0), Qt::UTC));
        QVERIFY(a.upgradeLog.isNull());
        QCOMPARE(store.db()->getUpgradeDeviceByUniqueId("b").usbVid, QStringLiteral("31B2"));
        // An index belongs to its table and goes when the table is dropped, so the indexes have to
        // be present after the rebuild too.
        QCOMPARE(indexes(store), kIndexes);
        QCOMPARE(store.warnings(), QStringList());
    }

    // The previous version's table gains the USB place of each record; its rows stay, with no place.
    void upgradeTableWithoutPlaceIsRebuilt()
    {
        StoreFixture store;
        QVERIFY(store.prepareFile({
            oneRecordPerKeyTable(false),
            "INSERT INTO upgrade_devices (device_unique_id, device_type, usb_vid, usb_device_name) VALUES ('t', "
            "'usb', '31b2', 'GERVA')",
        }));
        QVERIFY(store.start());
        QVERIFY(store.logged(QtInfoMsg, "Upgrade devices table needs migration. Missing columns: usb_place"));
        const UpgradeDeviceInfo kept = store.db()->getUpgradeDeviceByUniqueId("t");
        QCOMPARE(kept.usbDeviceName, QStringLiteral("GERVA"));
        // The old row named no status and took the old table's default, and the copy carries that
        // value over.
        QCOMPARE(kept.upgradeStatus, QStringLiteral("pending"));
        QVERIFY(kept.usbPlace.isEmpty());
        // A record made at a place is another unit's: the one without a place stays as it was.
        UpgradeDeviceInfo placed = kept;
        placed.usbPlace = QStringLiteral("1-1.2");
        QVERIFY(store.db()->insertOrUpdateUpgradeDevice(placed));
        // Two rows under the key 't' show that a record is matched by key and place together.
        // IFNULL is needed because joining NULL to a string gives NULL in SQL, which would hide
        // the whole row text.
        QCOMPARE(store.column(
                     "SELECT device_unique_id || '@' || IFNULL(usb_place, '') FROM upgrade_devices ORDER BY device_id"),
                 QStringList({ "t@", "t@1-1.2" }));
        QCOMPARE(indexes(store), kIndexes);
        QCOMPARE(store.warnings(), QStringList());
    }

    // The previous version's table, one record per key, with or without a place: rebuilt with every row kept. Two
    // units of one key then keep a record each, and what is written of one leaves the other's as it was.
    void upgradeTableOfOneRecordPerKeyIsRebuilt()
    {
        StoreFixture store;
        QVERIFY(store.prepareFile({
            oneRecordPerKeyTable(true),
            "INSERT INTO upgrade_devices (device_unique_id, device_type, usb_vid, usb_device_name, usb_place) VALUES "
            "('g', 'usb', '31b2', 'GERVA', '1-1')",
            "INSERT INTO upgrade_devices (device_unique_id, device_type, usb_vid, usb_device_name, upgrade_status) "
            "VALUES ('t', 'usb', '31b2', 'TELRUNE', 'ended')",
        }));
        QVERIFY(store.start());
        QVERIFY(store.logged(QtInfoMsg, "Upgrade devices table needs migration: one record per device_unique_id"));
        // The table has all its columns, so the missing-column path must stay silent and the
        // rebuild must come from the check of the UNIQUE constraint.
        QCOMPARE(store.count(QtInfoMsg, "Upgrade devices table needs migration. Missing columns:"), 0);
        QVERIFY(store.logged(QtInfoMsg, "Upgrade devices table migration completed successfully"));
        const QString rows = QStringLiteral("SELECT device_unique_id || '@' || IFNULL(usb_place, '') || ':' || "
                                            "upgrade_status || ':' || usb_device_name FROM upgrade_devices ORDER BY "
                                            "device_id");
        QCOMPARE(store.column(rows), QStringList({ "g@1-1:pending:GERVA", "t@:ended:TELRUNE" }));

        // At this point the key 'g' has one record, so the lookup by key alone is unambiguous.
        // Writing it with place 1-2 has to add a row, not move the existing one.
        UpgradeDeviceInfo second = store.db()->getUpgradeDeviceByUniqueId("g");
        second.usbPlace = QStringLiteral("1-2");
        QVERIFY(store.db()->insertOrUpdateUpgradeDevice(second));
        // Starts from the record just written, but with place 1-1 it has to update the original
        // row. Its status becomes 'ended' while the one at 1-2 stays 'pending'.
        UpgradeDeviceInfo first = second;
        first.usbPlace = QStringLiteral("1-1");
        first.upgradeStatus = QStringLiteral("ended");
        QVERIFY(store.db()->insertOrUpdateUpgradeDevice(first));
        // An empty place counts as a place of its own: this write must find the existing row of
        // 't' and update it, not add a second one.
        UpgradeDeviceInfo placeless = store.db()->getUpgradeDeviceByUniqueId("t");
        placeless.upgradeStatus = QStringLiteral("pending");
        QVERIFY(store.db()->insertOrUpdateUpgradeDevice(placeless));
        // Sorted by device_id, the two updated rows keep their positions and the new one comes
        // last. Had an update deleted and inserted its row again under a new id, it would have
        // moved to the end.
        const QStringList now { "g@1-1:ended:GERVA", "t@:pending:TELRUNE", "g@1-2:pending:GERVA" };
        QCOMPARE(store.column(rows), now);

        // A second start must recognise the new layout and leave both 'g' rows alone, since going
        // back to one row per key would lose one of them.
        QVERIFY(store.restart());
        QVERIFY(store.logged(QtInfoMsg, "Upgrade devices table structure is up to date"));
        QCOMPARE(store.column(rows), now);
        QCOMPARE(indexes(store), kIndexes);
        QCOMPARE(store.warnings(), QStringList());
    }

    void upgradeTableWithoutEssentialColumnStopsStartUp()
    {
        StoreFixture store;
        QVERIFY(store.prepareFile({
            "CREATE TABLE upgrade_devices (device_id INTEGER PRIMARY KEY, device_unique_id TEXT)",
            "INSERT INTO upgrade_devices VALUES (1, 'a')",
        }));
        // The rebuild cannot fill the NOT NULL device type, so it rolls back and start-up stops there.
        QVERIFY(!store.start());
        QCOMPARE(store.count(QtWarningMsg, "Upgrade devices table migration failed:"), 1);
        QCOMPARE(store.count(QtWarningMsg, "Essential column missing: device_type"), 1);
        // The old table and its row survive the failed rebuild, so no data is lost by refusing to
        // start.
        QCOMPARE(store.scalar("SELECT device_unique_id FROM upgrade_devices").toString(), QStringLiteral("a"));
        // The absent favorite_eq shows that start-up ended before the remaining tables were made.
        QVERIFY(!userTables(store).contains("favorite_eq"));
    }

    // Each row describes an older table that lacks one column, with an existing record to show
    // that the column is added without touching the data.
    void missingColumnIsAdded_data()
    {
        QTest::addColumn<QString>("create");
        QTest::addColumn<QString>("insert");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("success");
        QTest::newRow("edid") << "CREATE TABLE eq_data (name TEXT, user_id TEXT, description TEXT, author TEXT, "
                                 "filter_types BLOB, frequencies BLOB, gains BLOB, q_values BLOB)"
                              << "INSERT INTO eq_data (name) VALUES ('old')"
                              << "eq_data"
                              << "edid"
                              << "EDID column added successfully";
        QTest::newRow("curve_id") << "CREATE TABLE device_frequency_response (device_name TEXT PRIMARY KEY, "
                                     "point_count INTEGER DEFAULT 0, freq_data BLOB, spl_data BLOB, created_at "
                                     "DATETIME DEFAULT CURRENT_TIMESTAMP, updated_at DATETIME DEFAULT "
                                     "CURRENT_TIMESTAMP)"
                                  << "INSERT INTO device_frequency_response (device_name) VALUES ('old')"
                                  << "device_frequency_response"
                                  << "curve_id"
                                  << "curve_id column added successfully";
    }

    void missingColumnIsAdded()
    {
        QFETCH(QString, create);
        QFETCH(QString, insert);
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, success);
        StoreFixture store;
        QVERIFY(store.prepareFile({ create, insert }));
        QVERIFY(store.start());
        QVERIFY(store.logged(QtInfoMsg, success));
        QVERIFY(!columnType(store, table, column).isEmpty());
        // An old record has no value for the new column, so NULL is expected. The count that
        // follows makes sure that the record itself is still there and that the NULL is not the
        // answer of an emptied table.
        QVERIFY(store.scalar(QStringLiteral("SELECT %1 FROM %2").arg(column, table)).isNull());
        QCOMPARE(store.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toInt(), 1);
    }

    // Another program holds the file in an exclusive transaction while the program runs: every operation fails
    // with its one warning and leaves the file as it was; the settings chosen meanwhile hold for the run.
    void lockedFileFailsEveryOperationOnce()
    {
        StoreFixture store;
        QVERIFY(store.start());
        // Written before the lock is taken, so the file holds 2 and the failed attempt to store 1
        // can be told from it later.
        QVERIFY(store.db()->setCurrentTheme(2));
        FileLock locker(store.filePath(), "BEGIN EXCLUSIVE");
        QVERIFY(locker.locked());
        const QByteArray before = fileBytes(store.filePath());

        DatabaseManager *db = store.db();
        UserInfo user;
        user.phoneNumber = "555";
        FavoriteEQData favorite;
        favorite.name = "f";
        UpgradeDeviceInfo device;
        device.deviceUniqueId = "u";
        // Each operation gives its failure value; "silent" ones are documented to log nothing.
        const struct
        {
            const char *name;
            // The lambdas capture db, user, favorite and device by reference, so these have to be
            // declared before the array and live as long as it does.
            std::function<bool()> failed;
            bool silent;
        } operations[] = {
            { "getCurrentLanguage", [&] { return db->getCurrentLanguage().isEmpty(); }, false },
            { "setCurrentLanguage", [&] { return !db->setCurrentLanguage("en"); }, false },
            { "getCurrentTheme", [&] { return db->getCurrentTheme() == 0; }, false },
            { "setCurrentTheme", [&] { return !db->setCurrentTheme(1); }, false },
            { "getCurrentQssPath", [&] { return db->getCurrentQssPath().isEmpty(); }, false },
            { "setCurrentQssPath", [&] { return !db->setCurrentQssPath("x.qss"); }, false },
            { "getCloseActionPreference", [&] { return db->getCloseActionPreference() == 1; }, false },
            { "setCloseActionPreference", [&] { return !db->setCloseActionPreference(0); }, false },
            { "getIgnoredVersion", [&] { return db->getIgnoredVersion().isEmpty(); }, true },
            { "setIgnoredVersion", [&] { return !db->setIgnoredVersion("2.0"); }, false },
            { "getLastPromptTime", [&] { return !db->getLastPromptTime().isValid(); }, false },
            { "setLastPromptTime", [&] { return !db->setLastPromptTime(QDateTime::currentDateTime()); }, false },
            { "getUserInfoByPhone", [&] { return db->getUserInfoByPhone("555").userId == "-1"; }, false },
            { "getUserInfoById", [&] { return db->getUserInfoById("1").userId == "-1"; }, false },
            { "getUserIdByPhone", [&] { return db->getUserIdByPhone("555") == "-1"; }, true },
            { "saveUserInfo", [&] { return !db->saveUserInfo(user); }, true },
            { "updateUserInfo", [&] { return !db->updateUserInfo("1", user); }, false },
            { "deleteUserInfo", [&] { return !db->deleteUserInfo("1"); }, false },
            { "getCurrentUser", [&] { return db->getCurrentUser().userId == "-1"; }, true },
            { "setCurrentUser", [&] { return !db->setCurrentUser("1"); }, false },
            { "isUserTokenValid", [&] { return !db->isUserTokenValid("1"); }, false },
            { "getFavoriteEQData", [&] { return db->getFavoriteEQData("f", "1").userId == "-1"; }, false },
            { "getFavoriteEQDataByDeviceName", [&] { return db->getFavoriteEQDataByDeviceName("X").isEmpty(); },
              false },
            { "getUserFavoriteEQData", [&] { return db->getUserFavoriteEQData("X", "1").isEmpty(); }, false },
            { "getFavoriteEQDataByEqData", [&] { return db->getFavoriteEQDataByEqData("e").userId == "-1"; }, false },
            { "insertOrUpdateFavoriteEQData", [&] { return !db->insertOrUpdateFavoriteEQData(favorite); }, false },
            { "deleteFavoriteEQData", [&] { return !db->deleteFavoriteEQData("X", "f", "1"); }, false },
            { "getFrequencyResponse", [&] { return db->getFrequencyResponse("N").isEmpty(); }, false },
            { "getFrequencyResponseByCurveId", [&] { return db->getFrequencyResponseByCurveId(3).isEmpty(); }, false },
            { "getFrequencyResponseCurveIdList", [&] { return db->getFrequencyResponseCurveIdList().isEmpty(); },
              false },
            { "getFrequencyResponseDeviceList", [&] { return db->getFrequencyResponseDeviceList().isEmpty(); }, false },
            { "insertOrUpdateFrequencyResponse",
              [&] {
                  return !db->insertOrUpdateFrequencyResponse("N", { { 20, 1 } }, 3);
              },
              false },
            { "deleteFrequencyResponseByCurveId", [&] { return !db->deleteFrequencyResponseByCurveId(3); }, false },
            { "getAllUpgradeDevices", [&] { return db->getAllUpgradeDevices().isEmpty(); }, false },
            { "getUpgradeDeviceById", [&] { return db->getUpgradeDeviceById(1).deviceId == -1; }, false },
            { "getUpgradeDeviceByUniqueId", [&] { return db->getUpgradeDeviceByUniqueId("u").deviceId == -1; }, false },
            { "insertOrUpdateUpgradeDevice", [&] { return !db->insertOrUpdateUpgradeDevice(device); }, false },
            { "clearUpgradeDevices", [&] { return !db->clearUpgradeDevices(); }, false },
        };
        for (const auto &operation : operations) {
            // Clearing before each call makes the count below that operation's alone.
            store.clearMessages();
            QVERIFY2(operation.failed(), operation.name);
            // The fresh store holds no favourites, curves or devices, so an empty list could also
            // mean a read that worked. The single warning is what tells the failure apart, and a
            // second one would mean that a failure is reported twice on its way up.
            QVERIFY2(store.count(QtWarningMsg) == (operation.silent ? 0 : 1),
                     qPrintable(QStringLiteral("%1: %2").arg(operation.name, store.warnings().join(" | "))));
        }

        QCOMPARE(fileBytes(store.filePath()), before);
        QVERIFY(locker.unlock());
        // Releasing the lock by itself writes nothing: the file still has theme 2, while the
        // getter on the next line returns the 1 chosen during the lock.
        QCOMPARE(locker.storedTheme(), 2);
        QCOMPARE(store.db()->getCurrentTheme(), 1);
        QCOMPARE(store.db()->getCloseActionPreference(), 0);
    }

    // A file that cannot be used at start: the run works on a store in memory with a new file's tables and
    // default rows, so every choice holds for the run, and the file is never written.
    void unusableFileGivesAStoreInMemory_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("not a database") << "garbage";
        QTest::newRow("cut short") << "cut";
        QTest::newRow("locked by another process") << "locked";
    }

    void unusableFileGivesAStoreInMemory()
    {
        QFETCH(QString, damage);
        QStringList newFileSchema;
        {
            // The inner scope ends this fixture before the next one is made, so the two stores are
            // never open together.
            StoreFixture fresh;
            QVERIFY(fresh.start());
            // The sql column is NULL for the indexes SQLite makes itself; ifnull keeps their type
            // and name in the result.
            newFileSchema = fresh.column("SELECT type || name || ifnull(sql, '') FROM sqlite_master ORDER BY name");
        }
        StoreFixture store;
        std::unique_ptr<FileLock> locker;
        if (damage == "garbage") {
            QFile file(store.filePath());
            QVERIFY(file.open(QIODevice::WriteOnly));
            // These bytes lack the header that an SQLite file begins with, so the file is refused
            // as no database.
            file.write(QByteArray(4096, 'x'));
        } else {
            QVERIFY(store.start());
            // Both settings are stored as 1 while a new store has 0 for them. Reading 0 later
            // proves that the values come from the store in memory and not from the file.
            QVERIFY(store.db()->setCurrentTheme(1));
            QVERIFY(store.db()->setCloseActionPreference(1));
            // The store has to let go of the file before it is cut, or before the locker asks for
            // it exclusively.
            store.stop();
            if (damage == "cut") {
                // Only the first page, with the list of tables: the rows are gone.
                QVERIFY(QFile::resize(store.filePath(), 4096));
            } else {
                locker = std::make_unique<FileLock>(store.filePath(), "BEGIN EXCLUSIVE");
                QVERIFY(locker->locked());
            }
        }
        // Taken after the damage is done, so the comparison at the end covers what the run itself
        // does to the file.
        const QByteArray before = fileBytes(store.filePath());

        store.clearMessages();
        // A false result doesn't mean that the manager is unusable here: the operations below must
        // all succeed.
        QVERIFY(!store.start());
        QCOMPARE(store.count(QtWarningMsg, "Failed to open database:"), 1);
        QStringList schema;
        // This query runs on the default connection, which now leads to the store in memory. Its
        // schema must equal a new file's, so that no operation finds a table missing.
        QSqlQuery inMemory;
        QVERIFY(inMemory.exec("SELECT type || name || ifnull(sql, '') FROM sqlite_master ORDER BY name"));
        while (inMemory.next())
            schema << inMemory.value(0).toString();
        QCOMPARE(schema, newFileSchema);

        store.clearMessages();
        DatabaseManager *db = store.db();
        QCOMPARE(db->getCurrentTheme(), 0);
        QCOMPARE(db->getCloseActionPreference(), 0);
        QVERIFY(db->setCurrentTheme(1));
        QVERIFY(db->setCloseActionPreference(1));
        QVERIFY(db->setCurrentLanguage("en"));
        QCOMPARE(db->getCurrentTheme(), 1);
        QCOMPARE(db->getCloseActionPreference(), 1);
        QCOMPARE(db->getCurrentLanguage(), QStringLiteral("en"));
        FavoriteEQData favorite;
        favorite.name = "f";
        favorite.userId = "7";
        QVERIFY(db->insertOrUpdateFavoriteEQData(favorite));
        QCOMPARE(db->getFavoriteEQData("f", "7").name, QStringLiteral("f"));
        QCOMPARE(store.warnings(), QStringList());
        // The writes succeeded as far as the store is concerned, so no failed write is left to
        // tell the user about.
        QVERIFY(!db->takeUnsavedNotice());

        // Frees the file in the locked case and does nothing in the other two. Even with the file
        // available again, the next write must stay in memory, as the unchanged bytes show.
        locker.reset();
        QVERIFY(db->setCurrentTheme(0));
        QCOMPARE(fileBytes(store.filePath()), before);
    }

    // Another program holds a plain write lock: reads go on, the first write waits the short lock wait and fails,
    // later ones fail at once, and every choice holds for the run. The user is told once for the run of failures.
    // Once a write gets through, the choices kept meanwhile are written, and the wait and the notice come back.
    void writesBehindAWriteLockDoNotWait()
    {
        StoreFixture store;
        QVERIFY(store.start());
        QVERIFY(store.db()->setCurrentTheme(2));
        store.stop();
        // Long enough to tell a write that waits from one that fails at once, short enough not to
        // slow the tests.
        const int waitMs = 300;
        DatabaseManager *db = store.db();
        // Set while the store is stopped, so the timeout is known when initDatabase opens the file
        // again.
        db->setBusyTimeout(waitMs);
        QVERIFY(db->initDatabase());
        FileLock locker(store.filePath(), "BEGIN IMMEDIATE");
        QVERIFY(locker.locked());

        QElapsedTimer clock;
        clock.start();
        QVERIFY(!db->setCurrentTheme(1));
        // The 10 ms of slack allow for coarse timers, which may end a 300 ms wait slightly early.
        QVERIFY(clock.elapsed() >= waitMs - 10);
        // Taking the notice also clears it, which is why the same call returns false after the
        // next three failures.
        QVERIFY(db->takeUnsavedNotice());
        clock.restart();
        QVERIFY(!db->setCloseActionPreference(1));
        QVERIFY(!db->setCurrentLanguage("en"));
        QVERIFY(!db->setCurrentQssPath("dark.qss"));
        // The three writes are timed together. If each waited its 300 ms they would need about
        // 900, and even one full wait would break the limit.
        QVERIFY2(clock.elapsed() < waitMs, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(!db->takeUnsavedNotice());
        QCOMPARE(db->getCurrentTheme(), 1);
        QCOMPARE(db->getCloseActionPreference(), 1);
        QCOMPARE(db->getCurrentLanguage(), QStringLiteral("en"));
        QCOMPARE(db->getCurrentQssPath(), QStringLiteral("dark.qss"));
        // The locker reads inside its own transaction and still finds 2, so the getters above
        // answered from memory and not from the file.
        QCOMPARE(locker.storedTheme(), 2);

        QVERIFY(locker.unlock());
        // A write of a different setting is enough to bring the kept ones along: the theme chosen
        // during the lock reaches the file although only the language is set here.
        QVERIFY(db->setCurrentLanguage("jp"));
        QCOMPARE(locker.storedTheme(), 1);
        QCOMPARE(db->getCurrentTheme(), 1);
        QVERIFY(db->setCurrentTheme(0));
        QCOMPARE(locker.storedTheme(), 0);

        QVERIFY(locker.lock("BEGIN IMMEDIATE"));
        clock.restart();
        // The value equals the stored one, yet the write is still attempted and fails. The wait
        // and the notice are back because the successful writes in between ended the earlier run
        // of failures.
        QVERIFY(!db->setCurrentTheme(0));
        QVERIFY(clock.elapsed() >= waitMs - 10);
        QVERIFY(db->takeUnsavedNotice());
    }

    void listBlobMatchesHandMadeBytes()
    {
        // count 3, then 0, -1, 4 as 32-bit big-endian integers
        const QByteArray ints = QByteArray::fromHex("00000003"
                                                    "00000000"
                                                    "ffffffff"
                                                    "00000004");
        // count 2, then 1000.0 and -2.5 as big-endian IEEE 754 doubles
        const QByteArray doubles = QByteArray::fromHex("00000002"
                                                       "408f400000000000"
                                                       "c004000000000000");
        QCOMPARE(ListBlob::fromInts({ 0, -1, 4 }), ints);
        // For 1000.0, which is 1.953125 times 2 to the 9th, the exponent field is 1023 + 9 = 1032,
        // or 408 in hex, and the fraction begins with f4. For -2.5, which is -1.25 times 2, the
        // sign and exponent give c00 and the fraction begins with 4.
        QCOMPARE(ListBlob::fromDoubles({ 1000.0, -2.5 }), doubles);
        QCOMPARE(ListBlob::toInts(ints), QVector<int>({ 0, -1, 4 }));
        QCOMPARE(ListBlob::toDoubles(doubles), QVector<double>({ 1000.0, -2.5 }));
        // An empty list is written as a count of zero, four bytes long, and not as an empty blob.
        QCOMPARE(ListBlob::fromDoubles({}), QByteArray::fromHex("00000000"));

        StoreFixture store;
        QVERIFY(store.start());
        FavoriteEQData data;
        data.name = "n";
        data.filterTypes = { 0, -1, 4 };
        data.frequencies = { 1000.0, -2.5, 0 };
        data.gains = data.qValues = data.frequencies;
        QVERIFY(store.db()->insertOrUpdateFavoriteEQData(data));
        // The column has to hold exactly the bytes of ListBlob, with nothing added. Blobs already
        // stored have this layout, so changing the byte order or the width of the count would make
        // them unreadable.
        QCOMPARE(store.scalar("SELECT filter_types FROM favorite_eq").toByteArray(), ints);
        QCOMPARE(store.scalar("SELECT frequencies FROM favorite_eq").toByteArray(),
                 QByteArray::fromHex("00000003"
                                     "408f400000000000"
                                     "c004000000000000"
                                     "0000000000000000"));
    }

    // Each row breaks the layout in a different way: no count, a count cut off after three of its
    // four bytes, or a count that promises more than follows.
    void damagedListBlobReadsEmpty_data()
    {
        QTest::addColumn<QByteArray>("blob");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("short count") << QByteArray::fromHex("000000");
        // Too short for either element size.
        QTest::newRow("elements missing") << QByteArray::fromHex("00000003"
                                                                 "408f400000000000");
        // One element is promised and three bytes follow, while an integer needs four and a double
        // eight.
        QTest::newRow("part of an element") << QByteArray::fromHex("00000001"
                                                                   "408f40");
        // Read as signed this count is -1, as unsigned 4294967295, and multiplied by the element
        // size it overflows 32 bits. It must be checked against the bytes present before any
        // memory is set aside for it.
        QTest::newRow("absurd count") << QByteArray::fromHex("ffffffff"
                                                             "408f400000000000");
    }

    // Both decoders have to give an empty list rather than the elements that could still be read,
    // so a caller never works with part of a curve.
    void damagedListBlobReadsEmpty()
    {
        QFETCH(QByteArray, blob);
        QVERIFY(ListBlob::toDoubles(blob).isEmpty());
        QVERIFY(ListBlob::toInts(blob).isEmpty());
    }

    void avatarConversions()
    {
        // The store is never started here, since the conversions work without an open database.
        StoreFixture store;
        QImage red(8, 8, QImage::Format_ARGB32);
        red.fill(Qt::red);
        QImage blue(8, 8, QImage::Format_ARGB32);
        blue.fill(Qt::blue);
        const QPixmap redPixmap = QPixmap::fromImage(red);
        const QByteArray first = store.db()->pixmapToByteArray(redPixmap);
        // PNG files begin with these four bytes. The hex escape ends after 89, because P is not a
        // hex digit.
        QVERIFY(first.startsWith("\x89PNG"));
        // Encoding the same picture twice gives the same bytes, so avatars can be compared by
        // their encoded data.
        QCOMPARE(store.db()->pixmapToByteArray(redPixmap), first);
        QVERIFY(store.db()->pixmapToByteArray(QPixmap::fromImage(blue)) != first);
        // PNG keeps colours exactly, so the pixel is compared for equality without a tolerance.
        QCOMPARE(store.db()->byteArrayToPixmap(first).toImage().pixelColor(3, 3), QColor(Qt::red));
        QVERIFY(store.db()->byteArrayToPixmap(QByteArray()).isNull());
        // Bytes that can't be decoded give a null pixmap, the same answer as for no bytes, so one
        // isNull check covers both cases.
        QVERIFY(store.db()->byteArrayToPixmap("not an image").isNull());
    }
};

// The class with Q_OBJECT is declared in this .cpp, so the moc output has to be included after it
// for its slots to be found.
HALVORIS_TEST_CLASS(TestStoreSchema)
#include "tst_schema.moc"
