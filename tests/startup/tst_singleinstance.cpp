#include "AppStartup.h"
#include "CFramelessWindow.h"
#include "Globals.h"
#include "TestHelpers.h"
#include "TestRegistry.h"

#include <QFile>
#include <QLocalServer>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <signal.h>

// The program runs as a real second process. Its local socket lives in its temporary folder, which
// it shares with this test through TMPDIR, so parallel runs never meet.
class TestSingleInstance : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestHelpers::ScopedWorkDir> m_dir;
    QByteArray m_oldTmp;
    QList<QProcess *> m_children;

    QProcess *startProgram(const QStringList &arguments,
                           QProcess::ProcessChannelMode channels = QProcess::ForwardedErrorChannel)
    {
        auto *process = new QProcess(this);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("TMPDIR"), m_dir->path());
        process->setProcessEnvironment(env);
        process->setWorkingDirectory(m_dir->path());
        process->setProcessChannelMode(channels);
        process->start(QStringLiteral(HALVORIS_PROGRAM), arguments);
        m_children.append(process);
        return process;
    }

    // The database appears only after the single-instance step has let the process through.
    bool becameInstance(QProcess *process)
    {
        const QString db = m_dir->filePath(QStringLiteral("app_data.db"));
        return TestHelpers::waitUntil([&] { return QFile::exists(db) || process->state() == QProcess::NotRunning; },
                                      30000)
            && process->state() == QProcess::Running;
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<TestHelpers::ScopedWorkDir>();
        m_oldTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", m_dir->path().toLocal8Bit());
    }

    void cleanup()
    {
        for (QProcess *process : m_children) {
            process->kill();
            process->waitForFinished(30000);
            delete process;
        }
        m_children.clear();
        qputenv("TMPDIR", m_oldTmp);
        m_dir.reset();
    }

    void secondStartRaisesRunningInstanceAndExits()
    {
        std::unique_ptr<QLocalServer> server(AppStartup::listenSingleInstance(GLOB_AppUniqueName));
        CFramelessWindow window;
        int shown = 0;
        connect(server.get(), &QLocalServer::newConnection, &window, [&] {
            AppStartup::onSingleInstanceConnection(server.get(), [&] {
                ++shown;
                window.show();
            });
        });

        QProcess *second = startProgram({});
        QVERIFY(second->waitForFinished(30000));
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), 0);
        QVERIFY(TestHelpers::waitUntil([&] { return window.isVisible(); }));
        QCOMPARE(shown, 1);
        // It stopped before the database, so before any window.
        QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("app_data.db"))));
    }

    void restartSkipsCheckAndBecomesInstance()
    {
        std::unique_ptr<QLocalServer> server(AppStartup::listenSingleInstance(GLOB_AppUniqueName));
        QSignalSpy connections(server.get(), &QLocalServer::newConnection);

        QProcess *restarted = startProgram({ QStringLiteral("--restart") });
        QVERIFY(becameInstance(restarted));
        QCoreApplication::processEvents();
        QCOMPARE(connections.count(), 0);

        // It now answers in place of the old server: a plain start finds it and exits.
        QProcess *second = startProgram({});
        QVERIFY(second->waitForFinished(30000));
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), 0);
        QCOMPARE(connections.count(), 0);
        QCOMPARE(restarted->state(), QProcess::Running);
    }

    void firstStartRuns()
    {
        QProcess *first = startProgram({});
        QVERIFY(becameInstance(first));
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
        QProcess *process = startProgram({}, QProcess::MergedChannels);
        QVERIFY(becameInstance(process));
        QCOMPARE(::kill(pid_t(process->processId()), signalNumber), 0);
        QVERIFY(process->waitForFinished(30000));
        QCOMPARE(process->exitStatus(), QProcess::CrashExit);
        const QString log = QString::fromUtf8(process->readAll());
        QVERIFY2(log.contains(QStringLiteral("======== 程序崩溃 ========")), qPrintable(log));
        QVERIFY(log.contains(QStringLiteral("异常代码: 0x%1").arg(signalNumber, 0, 16)));
        QVERIFY(log.contains(kind));
        QVERIFY(log.contains(QStringLiteral("崩溃地址: 0x")));
    }
};

HALVORIS_TEST_CLASS(TestSingleInstance)
#include "tst_singleinstance.moc"
