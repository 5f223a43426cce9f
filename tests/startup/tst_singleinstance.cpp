#include "AppStartup.h"
#include "CFramelessWindow.h"
#include "Globals.h"
#include "InstanceAddress.h"
#include "TestHelpers.h"
#include "TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QLocalServer>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Logged once the window has been shown.
const QByteArray GLOB_WindowShown = "MainWindow show use time";

// Stands for the user's home where the instance's folder lies, so that parallel runs never meet.
const char *const GLOB_InstanceHome = "HALVORIS_INSTANCE_HOME";

// Where below the home the program keeps the instance's folder, whatever the session names.
const QString GLOB_InstancePlace = QStringLiteral("/.cache/HalvorisSoftware-instance");

// Where something else lies: at the instance's name, in the place of its folder, or at the name the user's
// instance had in the temporary folder that every user shares.
enum Place { AtTheName, InTheFoldersPlace, InTheSharedFolder };
enum Squatter { AFile, AStaleSocket, ALink, AFolder, ASocket };

// One user of the machine as the program sees it: a uid, a home and working folder, and a runtime folder.
struct User
{
    uid_t uid;
    QString home;
    QString runtimeDir; // empty: the session names none
};

// A name for a socket in a folder however deep the test's own folder lies: a socket's address holds fewer than 108
// bytes, so the folder is reached through a descriptor of it, open while the object lives. A server listening on
// the name keeps it as its child, for it removes its socket through the name.
class SocketPlace : public QObject
{
public:
    SocketPlace(const QString &folder, const QString &name, QObject *parent = nullptr)
        : QObject(parent)
        , m_folder(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
        , m_path(QStringLiteral("/proc/self/fd/%1/").arg(m_folder) + name)
    {
    }
    ~SocketPlace() override { ::close(m_folder); }

    QString path() const { return m_path; }

private:
    int m_folder;
    QString m_path;
};

} // namespace

Q_DECLARE_METATYPE(Place)
Q_DECLARE_METATYPE(Squatter)

// The program runs as a real second process. Its local socket lives below the instance home this test names.
class TestSingleInstance : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestHelpers::ScopedWorkDir> m_dir;
    std::unique_ptr<QTemporaryDir> m_reachable;
    QByteArray m_oldTmp;
    QByteArray m_oldRuntime;
    QByteArray m_oldInstanceHome;
    QList<QProcess *> m_children;
    QHash<QProcess *, QByteArray> m_output;

    QProcess *start(const User &user, const QString &tmpDir, const QStringList &arguments)
    {
        auto *process = new QProcess(this);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("HOME"), user.home);
        env.insert(QLatin1String(GLOB_InstanceHome), user.home);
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

    // What lies at a path, not following a link: "link", "folder", "file", "socket" or "none".
    static QString kindOf(const QString &path)
    {
        struct stat status = {};
        if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
            return QStringLiteral("none");
        if (S_ISLNK(status.st_mode))
            return QStringLiteral("link");
        if (S_ISDIR(status.st_mode))
            return QStringLiteral("folder");
        return S_ISSOCK(status.st_mode) ? QStringLiteral("socket") : QStringLiteral("file");
    }

    // A socket whose program ended without removing it: nothing listens there.
    static bool makeStaleSocket(const QString &path)
    {
        const SocketPlace place(QFileInfo(path).path(), QFileInfo(path).fileName());
        const QByteArray bytes = QFile::encodeName(place.path());
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        if (bytes.size() >= int(sizeof address.sun_path))
            return false;
        std::memcpy(address.sun_path, bytes.constData(), std::size_t(bytes.size()));
        const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const bool bound
            = descriptor >= 0 && ::bind(descriptor, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
        if (descriptor >= 0)
            ::close(descriptor);
        return bound;
    }

    // Whether every user may pass through each folder on the way to the path.
    static bool everyoneCanEnter(const QString &path)
    {
        for (QDir dir(QFileInfo(path).absoluteFilePath());; dir.cdUp()) {
            struct stat status = {};
            if (::stat(QFile::encodeName(dir.path()).constData(), &status) != 0 || !(status.st_mode & S_IXOTH))
                return false;
            if (dir.isRoot())
                return true;
        }
    }

    // A folder of the test's that other users can reach, for their homes and a temporary folder they share. The
    // test's own folder lies in the temporary folder of the user who runs it, which may be private (a per-user
    // TMPDIR below a private home); then the folder is made in a temporary folder every user can enter.
    QString folderOthersCanReach()
    {
        QString folder;
        if (everyoneCanEnter(QFileInfo(m_dir->path()).path())) {
            folder = m_dir->path();
        } else {
            for (const QString &root : { QStringLiteral("/tmp"), QStringLiteral("/var/tmp") }) {
                if (!everyoneCanEnter(root))
                    continue;
                m_reachable = std::make_unique<QTemporaryDir>(root + QStringLiteral("/halvoris-users-XXXXXX"));
                if (m_reachable->isValid()) {
                    folder = m_reachable->path();
                    break;
                }
            }
        }
        if (folder.isEmpty() || ::chmod(QFile::encodeName(folder).constData(), 0755) != 0)
            return QString();
        return folder;
    }

    // Root starts the program as other uids; no account is needed for that, but the program must be reachable.
    static QString whyNoOtherUser()
    {
        if (::geteuid() != 0 || QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
            return QStringLiteral("other uids need root");
        if (!everyoneCanEnter(QFileInfo(QStringLiteral(HALVORIS_PROGRAM)).path()))
            return QStringLiteral("the program lies in a folder other users cannot enter");
        return QString();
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
        m_oldInstanceHome = qgetenv(GLOB_InstanceHome);
        qputenv("TMPDIR", m_dir->path().toLocal8Bit());
        qputenv("XDG_RUNTIME_DIR", m_dir->path().toLocal8Bit());
        qputenv(GLOB_InstanceHome, m_dir->path().toLocal8Bit());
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
        qputenv(GLOB_InstanceHome, m_oldInstanceHome);
        m_reachable.reset();
        m_dir.reset();
    }

    // The name follows the user alone, never the temporary or the runtime folder, and lies in a folder of the
    // user's own.
    void serverNameIsPerUser()
    {
        // The folder the name leads to, however deep it lies.
        const auto folderWith = [](const QString &tmpDir, const QByteArray &runtimeDir) {
            qputenv("TMPDIR", QFile::encodeName(tmpDir));
            if (runtimeDir.isNull())
                qunsetenv("XDG_RUNTIME_DIR");
            else
                qputenv("XDG_RUNTIME_DIR", runtimeDir);
            const std::unique_ptr<InstanceAddress> address = AppStartup::singleInstanceAddress(GLOB_AppUniqueName);
            return QFileInfo(QFileInfo(address->serverName()).path()).canonicalFilePath();
        };
        const QString first = folderWith(m_dir->path(), m_dir->path().toLocal8Bit());
        const QString place = QFileInfo(m_dir->path() + GLOB_InstancePlace).canonicalFilePath();
        QCOMPARE(first, place);
        for (const QString &tmp : { m_dir->filePath(QStringLiteral("tmp")), m_dir->filePath(QStringLiteral("tmp2")) }) {
            QVERIFY(QDir().mkpath(tmp));
            QCOMPARE(folderWith(tmp, m_dir->path().toLocal8Bit()), place);
            QCOMPARE(folderWith(tmp, QByteArray()), place);
            QCOMPARE(folderWith(tmp, "/no/such/runtime"), place);
        }
        QVERIFY(!place.isEmpty());
        const QFileInfo folder(m_dir->path() + GLOB_InstancePlace);
        QVERIFY(folder.isDir() && !folder.isSymLink());
        QCOMPARE(folder.ownerId(), ::getuid());
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
            | QFile::WriteOther | QFile::ExeOther;
        QCOMPARE(folder.permissions() & others, QFile::Permissions());
    }

    // The same user starts the program twice, from sessions that name other runtime or temporary folders, or
    // none: the second start raises the first window and ends.
    void oneWindowHoweverTheUserStartsIt_data()
    {
        QTest::addColumn<QString>("firstRuntimeDir"); // below the test's folder; empty: none named
        QTest::addColumn<QString>("secondRuntimeDir");
        QTest::addColumn<QString>("secondTmpDir"); // the first start's is the test's folder
        const QString run = QStringLiteral("run");
        QTest::newRow("runtime folder first") << run << QString() << QString();
        QTest::newRow("runtime folder second") << QString() << run << QString();
        QTest::newRow("another temporary folder") << QString() << QString() << QStringLiteral("tmp");
        QTest::newRow("other runtime and temporary folders") << run << QStringLiteral("run2") << QStringLiteral("tmp");
    }

    void oneWindowHoweverTheUserStartsIt()
    {
        QFETCH(QString, firstRuntimeDir);
        QFETCH(QString, secondRuntimeDir);
        QFETCH(QString, secondTmpDir);
        const auto user = [this](const QString &runtimeDir) {
            if (runtimeDir.isEmpty())
                return User { ::getuid(), m_dir->path(), QString() };
            const QString path = m_dir->filePath(runtimeDir);
            return User { ::getuid(), m_dir->path(), makeOwnFolder(path, ::getuid()) ? path : QString() };
        };
        const QString tmp = secondTmpDir.isEmpty() ? m_dir->path() : m_dir->filePath(secondTmpDir);
        QVERIFY(QDir().mkpath(tmp));

        QProcess *first = start(user(firstRuntimeDir), m_dir->path(), {});
        QVERIFY2(windowCameUp(first), qPrintable(output(first)));
        QProcess *second = start(user(secondRuntimeDir), tmp, {});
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
        const QString why = whyNoOtherUser();
        if (!why.isEmpty())
            QSKIP(qPrintable(why));
        const QString reachable = folderOthersCanReach();
        QVERIFY(!reachable.isEmpty());
        const QString shared = reachable + QStringLiteral("/tmp");
        QVERIFY(QDir().mkpath(shared));
        QCOMPARE(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
        QList<User> users;
        for (int index = 0; index < 2; ++index) {
            const uid_t uid = uid_t(4242 + index);
            const QString home = reachable + QStringLiteral("/user%1").arg(index);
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

    // Something else at the instance's name or in its folder's place, or another user's at this user's name in
    // the shared temporary folder: the start neither asks it nor goes through a link, and does not give up. Its
    // window comes up, a second start raises it and ends, and what was in the folder's place is left as it was.
    void squattedNamesNeitherBlockNorLead_data()
    {
        QTest::addColumn<Place>("place");
        QTest::addColumn<Squatter>("squatter");
        QTest::addColumn<bool>("anotherUser"); // the squatter is another user's (the test's, as root)
        QTest::newRow("file at the name") << AtTheName << AFile << false;
        QTest::newRow("stale socket at the name") << AtTheName << AStaleSocket << false;
        QTest::newRow("link at the name to a socket") << AtTheName << ALink << false;
        QTest::newRow("file in the folder's place") << InTheFoldersPlace << AFile << false;
        QTest::newRow("link in the folder's place") << InTheFoldersPlace << ALink << false;
        QTest::newRow("folder others may enter") << InTheFoldersPlace << AFolder << false;
        QTest::newRow("another user's folder") << InTheFoldersPlace << AFolder << true;
        QTest::newRow("another user's socket in the shared folder") << InTheSharedFolder << ASocket << true;
        QTest::newRow("another user's file in the shared folder") << InTheSharedFolder << AFile << true;
    }

    void squattedNamesNeitherBlockNorLead()
    {
        QFETCH(Place, place);
        QFETCH(Squatter, squatter);
        QFETCH(bool, anotherUser);
        const QString why = anotherUser ? whyNoOtherUser() : QString();
        if (!why.isEmpty())
            QSKIP(qPrintable(why));
        const uid_t uid = anotherUser ? uid_t(4242) : ::getuid();
        const QString reachable = folderOthersCanReach();
        QVERIFY(!reachable.isEmpty());
        // A temporary folder shared by every user, as /tmp is.
        const QString shared = reachable + QStringLiteral("/tmp");
        QVERIFY(QDir().mkpath(shared));
        QCOMPARE(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
        const User user { uid, reachable + QStringLiteral("/user"), QString() };
        QVERIFY(makeOwnFolder(user.home, uid) && makeOwnFolder(user.home + QStringLiteral("/.cache"), uid));
        qputenv("TMPDIR", QFile::encodeName(shared));
        qputenv(GLOB_InstanceHome, QFile::encodeName(user.home));

        // The socket a wrong turn would ask: another program's, or another user's.
        const QString elsewhere = m_dir->filePath(QStringLiteral("elsewhere"));
        QVERIFY(QDir().mkpath(elsewhere));
        QLocalServer lure;
        lure.setSocketOptions(QLocalServer::WorldAccessOption);
        QSignalSpy asked(&lure, &QLocalServer::newConnection);
        QString target;
        if (place == AtTheName)
            target = user.home + GLOB_InstancePlace + QLatin1Char('/') + GLOB_AppUniqueName;
        else if (place == InTheFoldersPlace)
            target = user.home + GLOB_InstancePlace;
        else
            target = shared + QStringLiteral("/AppUniqueName_Halvoris_%1").arg(uid);
        if (place == AtTheName)
            QVERIFY(makeOwnFolder(QFileInfo(target).path(), uid));
        const QString lureName = GLOB_AppUniqueName;
        const auto listenIn = [&lure](const QString &folder, const QString &name) {
            return lure.listen((new SocketPlace(folder, name, &lure))->path());
        };
        if (squatter == AFile) {
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write("mine") == 4);
        } else if (squatter == AStaleSocket) {
            QVERIFY(makeStaleSocket(target));
        } else if (squatter == ALink) {
            QVERIFY(listenIn(elsewhere, lureName));
            QVERIFY(QFile::link(place == AtTheName ? elsewhere + QLatin1Char('/') + lureName : elsewhere, target));
        } else if (squatter == AFolder) {
            QVERIFY(QDir().mkpath(target));
            QCOMPARE(::chmod(QFile::encodeName(target).constData(), anotherUser ? 0755 : 0777), 0);
            QVERIFY(listenIn(target, lureName));
        } else {
            QVERIFY(listenIn(shared, QFileInfo(target).fileName()));
        }
        const QString before = kindOf(target);

        QProcess *first = start(user, shared, {});
        QVERIFY2(windowCameUp(first), qPrintable(output(first)));
        QVERIFY2(!output(first).contains(QStringLiteral("无法创建本地服务")), qPrintable(output(first)));
        QProcess *second = start(user, shared, {});
        QVERIFY2(endedWithZero(second), qPrintable(output(second)));
        QVERIFY(!output(second).contains(QString::fromLatin1(GLOB_WindowShown)));
        QCoreApplication::processEvents();
        QCOMPARE(asked.count(), 0);
        if (place != AtTheName)
            QCOMPARE(kindOf(target), before);
    }

    // A home of any depth: the second start raises the first window and ends.
    void oneWindowWhateverTheHomesLength_data()
    {
        QTest::addColumn<int>("length");
        QTest::newRow("60 characters") << 60;
        QTest::newRow("150 characters") << 150;
    }

    void oneWindowWhateverTheHomesLength()
    {
        QFETCH(int, length);
        // The test's folder may already be longer than the row's length; the home is at least that long.
        const QString home = m_dir->filePath(QString(qMax(1, length - m_dir->path().size() - 1), QLatin1Char('h')));
        QVERIFY(home.size() >= length && makeOwnFolder(home, ::getuid()));
        const User user { ::getuid(), home, QString() };
        QProcess *first = start(user, m_dir->path(), {});
        QVERIFY2(windowCameUp(first), qPrintable(output(first)));
        QVERIFY2(!output(first).contains(QStringLiteral("无法创建本地服务")), qPrintable(output(first)));
        QProcess *second = start(user, m_dir->path(), {});
        QVERIFY2(endedWithZero(second), qPrintable(output(second)));
        QVERIFY(!output(second).contains(QString::fromLatin1(GLOB_WindowShown)));
        QCOMPARE(first->state(), QProcess::Running);
    }

    // No place below the home can hold the instance's folder: the program says so and runs without the raise.
    void noPlaceLeavesTheProgramRunning()
    {
        const QString home = m_dir->filePath(QStringLiteral("home"));
        QVERIFY(makeOwnFolder(home, ::getuid()));
        QFile cache(home + QStringLiteral("/.cache"));
        QVERIFY(cache.open(QIODevice::WriteOnly));
        cache.close();
        QProcess *program = start(User { ::getuid(), home, QString() }, m_dir->path(), {});
        QVERIFY2(windowCameUp(program), qPrintable(output(program)));
        QVERIFY(output(program).contains(QStringLiteral("无法创建本地服务")));
    }

    void secondStartRaisesRunningInstanceAndExits()
    {
        std::unique_ptr<QLocalServer> server(
            AppStartup::listenSingleInstance(AppStartup::singleInstanceAddress(GLOB_AppUniqueName)));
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
            AppStartup::listenSingleInstance(AppStartup::singleInstanceAddress(GLOB_AppUniqueName)));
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
