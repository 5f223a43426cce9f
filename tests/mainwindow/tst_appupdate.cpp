/*
 * Follows an app update from comparing versions to starting the installer, with a fake cloud as
 * the server. The cloud's version reply comes from m_serverVersion, which a test changes to steer
 * the next check. init puts the app version and the stored prompt data back before each test, and
 * a test that needs the server calls pointAtTheCloud once its window exists.
 */
#include "AppUpdate.h"
#include "AppUpdateRules.h"
#include "DatabaseManager.h"
#include "FakeCloud.h"
#include "Globals.h"
#include "SettingsPage.h"
#include "ShellTestKit.h"
#include "TestHelpers.h"
#include "TestRegistry.h"

#include <QCoreApplication>
#include <QDir>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

class TestAppUpdate : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(DatabaseManager::instance()->initDatabase());
        QVERIFY(m_cloud.start());
        // Reads m_serverVersion at each request, so a change between two checks takes effect
        // without registering the reply again.
        m_cloud.on("POST", "/api/v1/version/getAppVersion", [this](const FakeCloudRequest &) {
            return FakeCloudResponse::ok(QJsonObject { { "version", m_serverVersion },
                                                       { "url", "files/app/setup_1.0.4.0.exe" },
                                                       { "remarkZh", "修复" },
                                                       { "remarkEn", "fixes" } });
        });
        // The path says files twice because the reply's relative url, itself starting with files/,
        // is added to a file base that ends in /files/. The download test checks for the same
        // 70000 bytes.
        m_cloud.serveFile("/files/files/app/setup_1.0.4.0.exe", QByteArray(70000, 'x'));
    }

    void init()
    {
        m_serverVersion = QStringLiteral("1.0.4.0");
        m_previousVersion = QCoreApplication::applicationVersion();
        QCoreApplication::setApplicationVersion(QStringLiteral("1.0.3.0"));
        // The database outlives the single test. Without this, a version declined in one test
        // would keep the automatic check of a later one silent.
        DatabaseManager::instance()->setIgnoredVersion(QString());
        DatabaseManager::instance()->setLastPromptTime(QDateTime());
    }

    // Qt Test calls this after a failed test too, so the changed version does not reach other test
    // classes.
    void cleanup() { QCoreApplication::setApplicationVersion(m_previousVersion); }

    // The settings page puts line 1 back when the window is built; the test's cloud comes after it.
    void pointAtTheCloud()
    {
        GLOB_ApiBaseUrl = m_cloud.url("/api/").toString();
        GLOB_FileBaseUrl = m_cloud.url("/files/").toString();
    }

    void versionOrder_data()
    {
        QTest::addColumn<QString>("local");
        QTest::addColumn<QString>("server");
        QTest::addColumn<bool>("newer");
        QTest::newRow("newer") << "1.0.3.0" << "1.0.4.0" << true;
        QTest::newRow("equal") << "1.0.4.0" << "1.0.4.0" << false;
        QTest::newRow("digits, not parts") << "1.1.0.0" << "1.0.10.0" << true;
        QTest::newRow("short server") << "1.0.0.1" << "2.0" << false;
        QTest::newRow("unreadable local") << "x" << "1.0.0.1" << true;
        QTest::newRow("no server") << "1.0.3.0" << "" << false;
    }

    void versionOrder()
    {
        QFETCH(QString, local);
        QFETCH(QString, server);
        QFETCH(bool, newer);
        QCOMPARE(AppUpdateRules::isNewer(local, server), newer);
    }

    void installerNamesAndSources()
    {
        QCOMPARE(AppUpdateRules::installerFileName("files/app/setup_1.0.4.0.exe"), QStringLiteral("setup_1.0.4.0.exe"));
        // Each of these must yield no name at all: the last part is empty, steps up a folder, or
        // holds a backslash, a drive colon or a line break.
        for (const char *hostile : { "files/app/", "", "a/..", "..", "x\\..\\y.exe", "c:evil.exe", "a/b\nc.exe" })
            QVERIFY2(AppUpdateRules::installerFileName(QString::fromLatin1(hostile)).isEmpty(), hostile);
        const QUrl https("https://files.example/");
        QVERIFY(AppUpdateRules::isAllowedDownload(QUrl("https://files.example/files/a.exe"), https));
        // Host and scheme must both agree with the base, so another host, plain http against an
        // https base and a local file are refused.
        QVERIFY(!AppUpdateRules::isAllowedDownload(QUrl("https://evil.example/a.exe"), https));
        QVERIFY(!AppUpdateRules::isAllowedDownload(QUrl("http://files.example/a.exe"), https));
        QVERIFY(!AppUpdateRules::isAllowedDownload(QUrl("file:///tmp/a.exe"), https));
        const QUrl local("http://127.0.0.1:8080/files/");
        // Plain http passes for this loopback base, which uses it itself, but the port must still
        // agree.
        QVERIFY(AppUpdateRules::isAllowedDownload(QUrl("http://127.0.0.1:8080/files/a.exe"), local));
        QVERIFY(!AppUpdateRules::isAllowedDownload(QUrl("http://127.0.0.1:9090/files/a.exe"), local));
    }

    void declineIgnoresTheVersionAutomatically()
    {
        ShellFixture shell;
        pointAtTheCloud();
        shell.notices->answer = false;
        AppUpdate *update = shell.window->appUpdate();
        update->checkUpdateSoftVersion(shell.window->progressDialog());
        QCOMPARE(shell.notices->questions.size(), 1);
        QVERIFY(shell.notices->questions.at(0).contains(QStringLiteral("1.0.4.0")));
        // In the automatic question the cancel button ignores the version, so a plain no is stored
        // as the ignored version. The question from the settings button ends in an ordinary cancel
        // instead.
        QVERIFY(shell.notices->questions.at(0).endsWith(QStringLiteral("|忽略此版本|确定")));
        QCOMPARE(DatabaseManager::instance()->getIgnoredVersion(), QStringLiteral("1.0.4.0"));

        update->checkUpdateSoftVersion(shell.window->progressDialog());
        QCOMPARE(shell.notices->questions.size(), 1); // not again
        // The settings button still asks.
        shell.window->settingsPage()->checkVersionButton()->click();
        QCOMPARE(shell.notices->questions.size(), 2);
        QVERIFY(shell.notices->questions.at(1).endsWith(QStringLiteral("|取消|确定")));
    }

    void failedCheckSaysSo()
    {
        ShellFixture shell;
        // Nothing normally listens on port 1 of the loopback address, so the request is refused at
        // once and the test needs no long timeout.
        GLOB_ApiBaseUrl = QStringLiteral("http://127.0.0.1:1/api/");
        QPushButton *button = shell.window->settingsPage()->checkVersionButton();
        // Kept for the last step, where a found update must bring the button's own text back in
        // place of the earlier result.
        const QString ownText = button->text();
        button->click();
        QCOMPARE(button->text(), QStringLiteral("检查失败，请稍后重试"));
        // The automatic check stays silent.
        shell.window->appUpdate()->checkUpdateSoftVersion(shell.window->progressDialog());
        QVERIFY(shell.notices->questions.isEmpty());

        // Once the service answers, its answer replaces the failure.
        pointAtTheCloud();
        // Equal to the app version set in init, so the answer is that nothing newer exists.
        m_serverVersion = QStringLiteral("1.0.3.0");
        button->click();
        QCOMPARE(button->text(), QStringLiteral("已是最新版"));
        m_serverVersion = QStringLiteral("1.0.4.0");
        shell.notices->answer = false;
        button->click();
        QCOMPARE(shell.notices->questions.size(), 1);
        QCOMPARE(button->text(), ownText);
    }

    void downloadThenHandOver_data()
    {
        QTest::addColumn<bool>("starts");
        QTest::newRow("installer starts") << true;
        QTest::newRow("installer fails") << false;
    }

    void downloadThenHandOver()
    {
        QFETCH(bool, starts);
        TestHelpers::ScopedWorkDir dir;
        QStringList started;
        int quits = 0;
        MainWindow::Options options;
        auto notices = std::make_shared<RecordingNotices>();
        options.notices = notices;
        options.trayAvailable = 1;
        options.updateCheckDelayMs = -1;
        options.handOverPauseMs = 0;
        options.areas = [](AreaRegistry &registry, AppShell &, QWidget *) { registry.add(std::make_unique<NullPortsArea>()); };
        options.quit = [&quits] { ++quits; };
        // Starts nothing: it records the call and gives the row's result as the launch result. It
        // holds references to started, starts and quits' neighbours on the stack, which are
        // declared before the window and so outlive it.
        options.launcher = [&](const QString &program, const QStringList &arguments) {
            started << program + QLatin1Char('|') + arguments.join(QLatin1Char(' '));
            return starts;
        };
        MainWindow window(options);
        pointAtTheCloud();
        AppUpdate *update = window.appUpdate();
        update->setDownloadFolder(dir.filePath("upgrade_setup"));
        QSignalSpy handedOver(update, &AppUpdate::handedOver);
        // The recorded notices answer yes by default, so this check goes on to the download. That
        // finishes in the event loop, which wait below runs for up to ten seconds.
        update->checkUpdateSoftVersion(window.progressDialog());
        QVERIFY(handedOver.wait(10000));
        const QString installer = dir.filePath("upgrade_setup/setup_1.0.4.0.exe");
        QCOMPARE(QFileInfo(installer).size(), 70000);
        // Nothing follows the bar, so the installer is started without arguments, and by its
        // absolute path.
        QCOMPARE(started, QStringList { QFileInfo(installer).absoluteFilePath() + QLatin1Char('|') });
        QCOMPARE(handedOver.at(0).at(0).toBool(), starts);
        // A failed start must leave the program running: no quit, the device monitor still there
        // and a toast that names the failure.
        QCOMPARE(quits, starts ? 1 : 0);
        QCOMPARE(!window.deviceMonitor(), starts); // cleaned up only when handing over
        if (!starts)
            QCOMPARE(notices->toasts.last(), QStringLiteral("安装程序启动失败"));
    }

private:
    TestHelpers::ScopedWorkDir m_dir;
    FakeCloud m_cloud;
    QString m_serverVersion = QStringLiteral("1.0.4.0");
    QString m_previousVersion;
};

HALVORIS_TEST_CLASS(TestAppUpdate)
#include "tst_appupdate.moc"
