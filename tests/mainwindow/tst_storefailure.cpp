/*
 * Runs the main window over a database file that cannot be used, once filled with junk bytes and
 * once held by another connection's exclusive transaction. Each row prepares the file, checks that
 * initDatabase() fails, then drives a ShellFixture window and reads the notices it collected.
 * DatabaseManager is shared by the whole process, so it is deleted before the file is prepared and
 * again before the file is compared, and cleanupTestCase() puts an initialised one back.
 */
#include "DatabaseManager.h"
#include "Globals.h"
#include "SettingsPage.h"
#include "ShellTestKit.h"
#include "TestHelpers.h"
#include "TestRegistry.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QFile>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <memory>

using TestHelpers::waitUntil;

namespace {

// Looked for in two places: behind "提示|" as the one question, and alone as a toast that must not
// appear.
const QString kStoreText = QStringLiteral("本地数据无法读写，设置将不会保存");

// A file that cannot be opened gives "<missing>" and not an empty array, so an absent file never
// compares equal to an empty one.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

// A store that cannot be used is said once when the window first shows; the settings the user then chooses hold
// for the run without a further word, and the file stays as it was.
class TestStoreFailure : public QObject
{
    Q_OBJECT

    TestHelpers::ScopedWorkDir m_dir;

private slots:
    void cleanupTestCase()
    {
        // The suite's other classes find a working store.
        delete DatabaseManager::instance();
        QVERIFY(DatabaseManager::instance()->initDatabase());
    }

    void unusableStoreIsToldOnceAndChoicesHold_data()
    {
        QTest::addColumn<bool>("locked");
        QTest::newRow("damaged") << false;
        QTest::newRow("locked by another process") << true;
    }

    void unusableStoreIsToldOnceAndChoicesHold()
    {
        QFETCH(bool, locked);
        TestHelpers::ScopedWorkDir dir;
        QVERIFY(dir.isValid());
        delete DatabaseManager::instance();
        // With a timeout of 0 the locked row fails at once instead of waiting for the lock. A new
        // instance needs it set again, as below.
        DatabaseManager::instance()->setBusyTimeout(0);
        const QString path = dir.filePath(QStringLiteral("app_data.db"));
        std::unique_ptr<QSqlDatabase> locker;
        if (locked) {
            // The lock needs a real database, so one is created and written first. The manager is
            // then deleted, so that its own connection does not stand in the way of the exclusive
            // transaction.
            QVERIFY(DatabaseManager::instance()->initDatabase());
            QVERIFY(DatabaseManager::instance()->setCurrentTheme(0));
            delete DatabaseManager::instance();
            DatabaseManager::instance()->setBusyTimeout(0);
            locker = std::make_unique<QSqlDatabase>(QSqlDatabase::addDatabase("QSQLITE", "locker"));
            locker->setDatabaseName(path);
            QVERIFY(locker->open());
            // The transaction belongs to the connection and not to this temporary query, so the
            // lock lasts until the ROLLBACK at the end.
            QVERIFY(QSqlQuery(*locker).exec("BEGIN EXCLUSIVE"));
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // These bytes lack the header of an SQLite file. Leaving the block closes the file,
            // which flushes them before they are read back.
            file.write(QByteArray(4096, 'x'));
        }
        const QByteArray before = readFile(path);
        QVERIFY(!DatabaseManager::instance()->initDatabase());

        {
            // The inner scope destroys the window before the manager is deleted below.
            ShellFixture shell;
            QVERIFY(shell.notices->questions.isEmpty());
            shell.window->show();
            QVERIFY(waitUntil([&] { return !shell.notices->questions.isEmpty(); }));
            QCOMPARE(shell.notices->questions, QStringList { QStringLiteral("提示|") + kStoreText });

            SettingsPage *page = shell.window->settingsPage();
            page->languageGroup()->button(1)->click();
            page->themeButton(1)->click();
            QVERIFY(waitUntil([&] { return shell.notices->toasts.contains(QStringLiteral("主题应用成功")); }));
            page->closeActionButton(1)->click();
            QVERIFY(!shell.notices->toasts.contains(kStoreText));
            // The getters answer with the new choices although initDatabase() failed: button 1 of
            // each group gives "en", 1 and 1.
            QCOMPARE(DatabaseManager::instance()->getCurrentLanguage(), QStringLiteral("en"));
            QCOMPARE(DatabaseManager::instance()->getCurrentTheme(), 1);
            QCOMPARE(DatabaseManager::instance()->getCloseActionPreference(), 1);

            shell.window->hide();
            shell.window->show();
            // A second notice that was merely queued gets its chance to arrive before the count.
            QCoreApplication::processEvents();
            QCOMPARE(shell.notices->questions.size(), 1);
        }
        // A process-wide value, put back for the tests that run later.
        GLOB_CurrLanguage = 0;
        // Deleted before the comparison, so that anything written on closing would show as well.
        delete DatabaseManager::instance();
        QCOMPARE(readFile(path), before);
        if (locked) {
            QVERIFY(QSqlQuery(*locker).exec("ROLLBACK"));
            locker->close();
            // The connection object must be gone before removeDatabase(), or Qt warns that the
            // connection is still in use.
            locker.reset();
            QSqlDatabase::removeDatabase("locker");
        }
    }
};

HALVORIS_TEST_CLASS(TestStoreFailure)
#include "tst_storefailure.moc"
