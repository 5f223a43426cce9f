#include "AppStartup.h"
#include "CFramelessWindow.h"
#include "Globals.h"
#include "TestHelpers.h"
#include "TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QLocalServer>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <memory>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Logged once the window has been shown.
const QByteArray GLOB_WindowShown = "MainWindow show use time";

// One user of the machine as the program sees it: a uid, a home and working folder, and a runtime folder.
struct User
{
    uid_t uid;
    QString home;
    QString runtimeDir; // empty: the session names none
};

} // namespace

// The program runs as a real second process. Its local socket lives in its temporary folder, which
// it shares with this test, so parallel runs never meet.
class TestSingleInstance : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestHelpers::ScopedWorkDir> m_dir;
    QByteArray m_oldTmp;
    QByteArray m_oldRuntime;
    QList<QProcess *> m_children;
    QHash<QProcess *, QByteArray> m_output;

    QProcess *start(const User &user, const QString &tmpDir, const QStringList &arguments)
    {
        auto *process = new QProcess(this);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("HOME"), user.home);
        env.insert(QStringLiteral("TMPDIR"), tmpDir);
        if (user.runtimeDir.isEmpty())
            env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        else
            env.insert(QStringLiteral("XDG_RUNTIME_DIR"), user.runtimeDir);
        process->setProcessEnvironment(env);
        process->setWorkingDirectory(user.home);
        process->setProcessChannelMode(QProcess::MergedChannels);
        connect(process, &QProcess::readyRead, this, [this, process] { m_output[process] += process->readAll(); });
        if (user.uid == ::getuid()) {
            process->start(QStringLiteral(HALVORIS_PROGRAM), arguments);
        } else {
            process->start(QStringLiteral("setpriv"),
                           QStringList { QStringLiteral("--reuid=%1").arg(user.uid),
                                         QStringLiteral("--regid=%1").arg(user.uid), QStringLiteral("--clear-groups"),
                                         QStringLiteral("--"), QStringLiteral(HALVORIS_PROGRAM) }
                               + arguments);
        }
        m_children.append(process);
        return process;
    }

    QProcess *startProgram(const QStringList &arguments)
    {
        return start(User { ::getuid(), m_dir->path(), m_dir->path() }, m_dir->path(), arguments);
    }

    QString output(QProcess *process) const { return QString::fromUtf8(m_output.value(process)); }

    bool windowCameUp(QProcess *process)
    {
        return TestHelpers::waitUntil(
                   [&] {
                       return m_output.value(process).contains(GLOB_WindowShown)
                           || process->state() == QProcess::NotRunning;
                   },
                   60000)
            && process->state() == QProcess::Running;
    }

    static bool ended(QProcess *process)
    {
        return TestHelpers::waitUntil([&] { return process->state() == QProcess::NotRunning; }, 30000);
    }

    static bool endedWithZero(QProcess *process)
    {
        return ended(process) && process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
    }

    // A folder that only the user can enter, as a home or a runtime folder is.
    static bool makeOwnFolder(const QString &path, uid_t uid)
    {
        return QDir().mkpath(path) && ::chown(QFile::encodeName(path).constData(), uid, uid) == 0
            && ::chmod(QFile::encodeName(path).constData(), 0700) == 0;
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<TestHelpers::ScopedWorkDir>();
        m_oldTmp = qgetenv("TMPDIR");
        m_oldRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("TMPDIR", m_dir->path().toLocal8Bit());
        qputenv("XDG_RUNTIME_DIR", m_dir->path().toLocal8Bit());
    }

    void cleanup()
    {
        for (QProcess *process : m_children) {
            process->kill();
            process->waitForFinished(30000);
            delete process;
        }
        m_children.clear();
        m_output.clear();
        qputenv("TMPDIR", m_oldTmp);
        qputenv("XDG_RUNTIME_DIR", m_oldRuntime);
        m_dir.reset();
    }

    // The name follows the user and the temporary folder, never the session's runtime folder.
    void serverNameIsPerUser()
    {
        const QString tmp = m_dir->filePath(QStringLiteral("tmp"));
        QVERIFY(QDir().mkpath(tmp));
        qputenv("TMPDIR", tmp.toLocal8Bit());
        const auto nameWith = [](const QByteArray &runtimeDir) {
            if (runtimeDir.isNull())
                qunsetenv("XDG_RUNTIME_DIR");
            else
                qputenv("XDG_RUNTIME_DIR", runtimeDir);
            return AppStartup::singleInstanceServerName(GLOB_AppUniqueName);
        };
        const QString byUid = tmp + QStringLiteral("/AppUniqueName_Halvoris_%1").arg(::getuid());
        QCOMPARE(nameWith(m_dir->path().toLocal8Bit()), byUid);
        QCOMPARE(nameWith(QByteArray()), byUid);
        QCOMPARE(nameWith("/no/such/runtime"), byUid);
    }

    // The same user starts the program once from a session with a runtime folder and once from one without:
    // the second start raises the first window and ends.
    void oneWindowHoweverTheUserStartsIt_data()
    {
        QTest::addColumn<bool>("firstWithRuntimeDir");
        QTest::newRow("runtime folder first") << true;
        QTest::newRow("runtime folder second") << false;
    }

    void oneWindowHoweverTheUserStartsIt()
    {
        QFETCH(bool, firstWithRuntimeDir);
        const QString runtimeDir = m_dir->filePath(QStringLiteral("run"));
        QVERIFY(makeOwnFolder(runtimeDir, ::getuid()));
        const User withRuntimeDir { ::getuid(), m_dir->path(), runtimeDir };
        const User withoutRuntimeDir { ::getuid(), m_dir->path(), QString() };

        QProcess *first = start(firstWithRuntimeDir ? withRuntimeDir : withoutRuntimeDir, m_dir->path(), {});
        QVERIFY2(windowCameUp(first), qPrintable(output(first)));
        QProcess *second = start(firstWithRuntimeDir ? withoutRuntimeDir : withRuntimeDir, m_dir->path(), {});
        QVERIFY2(endedWithZero(second), qPrintable(output(second)));
        QVERIFY(!output(second).contains(QString::fromLatin1(GLOB_WindowShown)));
        QCOMPARE(first->state(), QProcess::Running);
    }

    // Two users start at once, each with or without a runtime folder, in one shared temporary folder: both
    // windows come up, and a second start by either user raises that user's window and ends.
    void twoUsersStartAtOnce_data()
    {
        QTest::addColumn<bool>("runtimeDirs");
        QTest::newRow("runtime folders") << true;
        QTest::newRow("no runtime folder") << false;
    }

    void twoUsersStartAtOnce()
    {
        QFETCH(bool, runtimeDirs);
        // Root starts the two as two uids; no account is needed for that.
        if (::geteuid() != 0 || QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
            QSKIP("two uids need root");
        const QString shared = m_dir->filePath(QStringLiteral("tmp"));
        QVERIFY(QDir().mkpath(shared));
        QCOMPARE(::chmod(QFile::encodeName(m_dir->path()).constData(), 0755), 0);
        QCOMPARE(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
        QList<User> users;
        for (int index = 0; index < 2; ++index) {
            const uid_t uid = uid_t(4242 + index);
            const QString home = m_dir->filePath(QStringLiteral("user%1").arg(index));
            QVERIFY(makeOwnFolder(home, uid));
            QString runtimeDir;
            if (runtimeDirs) {
                runtimeDir = home + QStringLiteral("/run");
                QVERIFY(makeOwnFolder(runtimeDir, uid));
            }
            users.append(User { uid, home, runtimeDir });
        }

        const QList<QProcess *> running { start(users.at(0), shared, {}), start(users.at(1), shared, {}) };
        for (QProcess *program : running) {
            QVERIFY2(windowCameUp(program), qPrintable(output(program)));
            QVERIFY2(!output(program).contains(QStringLiteral("无法创建本地服务")), qPrintable(output(program)));
        }

        for (const User &user : users) {
            QProcess *again = start(user, shared, {});
            QVERIFY2(endedWithZero(again), qPrintable(output(again)));
            QVERIFY(!output(again).contains(QString::fromLatin1(GLOB_WindowShown)));
        }
        for (QProcess *program : running)
            QCOMPARE(program->state(), QProcess::Running);
    }

    // Another user listens under this user's name in the shared temporary folder: the start neither asks that
    // process to raise nor gives up, and runs without the raise, as it cannot replace the other user's socket.
    void anotherUsersSocketIsNeverAsked()
    {
        if (::geteuid() != 0 || QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
            QSKIP("a second uid needs root");
        const uid_t uid = 4242;
        const QString shared = m_dir->filePath(QStringLiteral("tmp"));
        QVERIFY(QDir().mkpath(shared));
        QCOMPARE(::chmod(QFile::encodeName(m_dir->path()).constData(), 0755), 0);
        QCOMPARE(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
        const User user { uid, m_dir->filePath(QStringLiteral("user")), QString() };
        QVERIFY(makeOwnFolder(user.home, uid));

        QLocalServer squatter;
        squatter.setSocketOptions(QLocalServer::WorldAccessOption);
        QVERIFY(squatter.listen(shared + QStringLiteral("/AppUniqueName_Halvoris_%1").arg(uid)));
        QProcess *program = start(user, shared, {});
        QVERIFY2(windowCameUp(program), qPrintable(output(program)));
        QVERIFY(output(program).contains(QStringLiteral("another user's process")));
        QVERIFY(output(program).contains(QStringLiteral("无法创建本地服务")));
    }

    // A temporary folder too deep for a local socket's name: the program runs without the single-instance raise.
    void unmadeSocketLeavesTheProgramRunning()
    {
        const QString deep = m_dir->filePath(QString(120, QLatin1Char('t')));
        QVERIFY(QDir().mkpath(deep));
        QProcess *program = start(User { ::getuid(), m_dir->path(), m_dir->path() }, deep, {});
        QVERIFY2(windowCameUp(program), qPrintable(output(program)));
        QVERIFY(output(program).contains(QStringLiteral("无法创建本地服务")));
    }

    void secondStartRaisesRunningInstanceAndExits()
    {
        std::unique_ptr<QLocalServer> server(
            AppStartup::listenSingleInstance(AppStartup::singleInstanceServerName(GLOB_AppUniqueName)));
        QVERIFY(server);
        CFramelessWindow window;
        int shown = 0;
        connect(server.get(), &QLocalServer::newConnection, &window, [&] {
            AppStartup::onSingleInstanceConnection(server.get(), [&] {
                ++shown;
                window.show();
            });
        });

        QProcess *second = startProgram({});
        QVERIFY(endedWithZero(second));
        QVERIFY(TestHelpers::waitUntil([&] { return window.isVisible(); }));
        QCOMPARE(shown, 1);
        // It stopped before the database, so before any window.
        QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("app_data.db"))));
    }

    void restartSkipsCheckAndBecomesInstance()
    {
        std::unique_ptr<QLocalServer> server(
            AppStartup::listenSingleInstance(AppStartup::singleInstanceServerName(GLOB_AppUniqueName)));
        QVERIFY(server);
        QSignalSpy connections(server.get(), &QLocalServer::newConnection);

        QProcess *restarted = startProgram({ QStringLiteral("--restart") });
        QVERIFY(windowCameUp(restarted));
        QCoreApplication::processEvents();
        QCOMPARE(connections.count(), 0);

        // It now answers in place of the old server: a plain start finds it and exits.
        QProcess *second = startProgram({});
        QVERIFY(endedWithZero(second));
        QCOMPARE(connections.count(), 0);
        QCOMPARE(restarted->state(), QProcess::Running);
    }

    void fatalSignalIsLoggedBeforeTheEnd_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::addColumn<QString>("kind");
        QTest::newRow("segmentation fault") << int(SIGSEGV) << QStringLiteral("异常类型: 访问违规");
        QTest::newRow("bus error") << int(SIGBUS) << QStringLiteral("异常类型: 访问违规");
        QTest::newRow("illegal instruction") << int(SIGILL) << QStringLiteral("异常类型: 其他系统异常");
    }

    void fatalSignalIsLoggedBeforeTheEnd()
    {
        QFETCH(int, signalNumber);
        QFETCH(QString, kind);
        QProcess *process = startProgram({});
        QVERIFY(windowCameUp(process));
        QCOMPARE(::kill(pid_t(process->processId()), signalNumber), 0);
        QVERIFY(ended(process));
        QCOMPARE(process->exitStatus(), QProcess::CrashExit);
        const QString log = output(process);
        QVERIFY2(log.contains(QStringLiteral("======== 程序崩溃 ========")), qPrintable(log));
        QVERIFY(log.contains(QStringLiteral("异常代码: 0x%1").arg(signalNumber, 0, 16)));
        QVERIFY(log.contains(kind));
        QVERIFY(log.contains(QStringLiteral("崩溃地址: 0x")));
    }
};

HALVORIS_TEST_CLASS(TestSingleInstance)
#include "tst_singleinstance.moc"
