/*
 * Checks the settings page inside a whole shell window: stored choices and their buttons, the
 * feedback form with its uploads, and the restart button. A local fake cloud answers the upload
 * and feedback requests and keeps them for inspection, while notices and login questions are
 * recorded instead of shown. Building the page points the base addresses at the first network
 * line, so tests that send something redirect them to the fake cloud after creating the fixture.
 * The database and the globals outlive each test, so tests set them beforehand or put them back.
 */
#include "AppStartup.h"
#include "AttachmentItem.h"
#include "CloudLine.h"
#include "DatabaseManager.h"
#include "FakeCloud.h"
#include "FeedbackForm.h"
#include "Globals.h"
#include "InstanceAddress.h"
#include "SettingsPage.h"
#include "ShellTestKit.h"
#include "TestHelpers.h"
#include "TestRegistry.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLocalServer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

namespace {

// A PNG of random pixels (it does not compress) of about the given size.
QString noiseImage(const QString &path, int side)
{
    QImage image(side, side, QImage::Format_RGB32);
    // Seeded with the side length, so a given size yields the same pixels on every run.
    QRandomGenerator random(side);
    for (int y = 0; y < side; ++y) {
        // Each pixel is a 32-bit value whose top byte must be 0xFF in this format; the random bits
        // fill the other three.
        auto *line = reinterpret_cast<quint32 *>(image.scanLine(y));
        for (int x = 0; x < side; ++x)
            line[x] = random.generate() | 0xFF000000u;
    }
    image.save(path);
    return path;
}

} // namespace

class TestSettingsPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(DatabaseManager::instance()->initDatabase());
        QVERIFY(m_cloud.start());
        // Each upload gets the next number in its address, so the addresses in the feedback show
        // which uploads were used and in which order.
        m_cloud.on("POST", "/api/v1/upload/uploadImgToCos", [this](const FakeCloudRequest &) {
            return FakeCloudResponse::ok(
                QJsonObject { { "imgUrl", QStringLiteral("https://files/%1.png").arg(++m_uploads) } });
        });
        m_cloud.on("POST", "/api/v1/recommend", [](const FakeCloudRequest &) { return FakeCloudResponse::ok(); });
        // The two sizes lie on either side of the compression limit: the small file goes out
        // unchanged, the large one is compressed.
        m_small = noiseImage(m_dir.filePath("small.png"), 600); // about 1.4 MB
        m_large = noiseImage(m_dir.filePath("large.png"), 900); // about 3.2 MB
    }

    void init()
    {
        // One server serves all the tests, so requests left from an earlier one would spoil the
        // counts.
        m_cloud.clearRequests();
        m_cloud.clearFaults();
        // Restarts the numbering, so the first upload of a test is 1.png.
        m_uploads = 0;
        // Logged in is the default here; the test for a logged-out user switches it off itself.
        GLOB_IsLogged = true;
        GLOB_CurrDeviceName.clear();
    }

    void cleanup()
    {
        GLOB_IsLogged = false;
        GLOB_CurrLanguage = 0;
        // Undoes the redirect to the fake cloud or to the second line.
        GLOB_ApiBaseUrl = cloudLines().value(0).apiBaseUrl;
        GLOB_FileBaseUrl = cloudLines().value(0).fileBaseUrl;
    }

    void storedChoicesArePreselected()
    {
        DatabaseManager *store = DatabaseManager::instance();
        // The choices are stored before the fixture is built, because the page reads them while it
        // is being created.
        QVERIFY(store->setCurrentTheme(1));
        QVERIFY(store->setCloseActionPreference(0));
        GLOB_CurrLanguage = 2;
        // An address that belongs to no line, so the comparison below passes only if the page
        // replaced it.
        GLOB_ApiBaseUrl = QStringLiteral("http://elsewhere/api/");
        ShellFixture shell;
        SettingsPage *page = shell.window->settingsPage();
        // Line 1 at every start, its bases set.
        QVERIFY(page->networkLine(1)->isChecked());
        QCOMPARE(GLOB_ApiBaseUrl, cloudLines().value(0).apiBaseUrl);
        QVERIFY(page->themeButton(1)->isChecked());
        QVERIFY(page->closeActionButton(0)->isChecked());
        QVERIFY(page->languageGroup()->button(2)->isChecked());
        QCOMPARE(page->versionLabel()->text(), QCoreApplication::applicationVersion());

        page->networkLine(2)->click();
        QCOMPARE(GLOB_ApiBaseUrl, cloudLines().value(1).apiBaseUrl);
        QCOMPARE(GLOB_FileBaseUrl, cloudLines().value(1).fileBaseUrl);
        // The theme is stored in the shared database and would otherwise carry over to later
        // tests.
        QVERIFY(store->setCurrentTheme(0));
    }

    void languageAndCloseActionClicks()
    {
        ShellFixture shell;
        SettingsPage *page = shell.window->settingsPage();
        // Watches for a theme signal, which a language click must not cause.
        QSignalSpy themes(page, &SettingsPage::themeChosen);
        page->languageGroup()->button(3)->click();
        QCOMPARE(GLOB_CurrLanguage, 3);
        // The global keeps the button's number, 3, while the database keeps the language code.
        QCOMPARE(DatabaseManager::instance()->getCurrentLanguage(), QStringLiteral("zh_hk"));
        QCOMPARE(themes.size(), 0);

        page->closeActionButton(1)->click();
        QCOMPARE(DatabaseManager::instance()->getCloseActionPreference(), 1);
        page->closeActionButton(0)->click();
        QCOMPARE(DatabaseManager::instance()->getCloseActionPreference(), 0);
        page->themeButton(2)->click();
        QCOMPARE(themes.size(), 1);
        QCOMPARE(themes.at(0).at(0).toInt(), 2);
        // Puts the stored choices back for the tests that follow.
        DatabaseManager::instance()->setCloseActionPreference(1);
        DatabaseManager::instance()->setCurrentLanguage(QStringLiteral("zh"));
    }

    void loggedOutAsksForLoginAndSendsNothing()
    {
        GLOB_IsLogged = false;
        ShellFixture shell;
        FeedbackForm *form = shell.window->settingsPage()->feedback();
        form->editor()->setPlainText(QStringLiteral("hello"));
        form->submit();
        QCOMPARE(shell.area->loginQuestions.size(), 1);
        // The recorded question begins with its title, followed by a bar.
        QVERIFY(shell.area->loginQuestions.at(0).startsWith(QStringLiteral("温馨提示|")));
        // Being asked to log in does not start the cooldown, so the user can submit again right
        // after logging in.
        QVERIFY(!form->coolingDown());
        QVERIFY(m_cloud.requests().isEmpty());
    }

    void emptyTextStartsTheCooldown()
    {
        ShellFixture shell;
        FeedbackForm *form = shell.window->settingsPage()->feedback();
        form->submit();
        // Comparing the whole list also proves that there was exactly one notice.
        QCOMPARE(shell.notices->toasts, QStringList { QStringLiteral("请输入反馈信息") });
        QVERIFY(form->coolingDown());
        QVERIFY(!form->submitButton()->isEnabled());
        // Called directly because the button is disabled by now; the form itself must refuse the
        // second attempt too.
        form->submit();
        QCOMPARE(shell.notices->toasts.last(), QStringLiteral("操作正在进行中，请勿频繁操作"));

        // A short cooldown lets the wait below end quickly.
        form->setCooldownMs(10);
        form->editor()->setPlainText(QStringLiteral("x"));
        QTRY_VERIFY(!form->coolingDown() || form->submitButton()->isEnabled());
    }

    void textAndAttachmentLimits()
    {
        ShellFixture shell;
        FeedbackForm *form = shell.window->settingsPage()->feedback();
        form->editor()->setPlainText(QString(400, QLatin1Char('a')));
        // Text beyond the limit is cut rather than refused: of 400 characters the first 300 stay.
        QCOMPARE(form->editor()->toPlainText().size(), 300);
        QCOMPARE(form->counter()->text(), QStringLiteral("300/300"));

        // Replaces the file dialog. It offers five files where three are allowed, all of them the
        // same path, so repeated files count separately and the surplus is dropped.
        form->setFileChooser([this] { return QStringList { m_small, m_small, m_small, m_small, m_small }; });
        form->addAttachments();
        QCOMPARE(form->attachments().size(), 3);
        QCOMPARE(form->attachmentCount()->text(), QStringLiteral("(3/3)"));
        const QList<AttachmentItem *> chips = form->editor()->window()->findChildren<AttachmentItem *>();
        QCOMPARE(chips.size(), 3);
        // Emitted with the chip itself as argument, which tells the form which attachment to drop;
        // the counter follows at once, from 3 to 2.
        emit chips.at(1)->removeRequested(chips.at(1));
        QCOMPARE(form->attachmentCount()->text(), QStringLiteral("(2/3)"));
    }

    void uploadsThenFeedback()
    {
        ShellFixture shell;
        FeedbackForm *form = shell.window->settingsPage()->feedback();
        // Must come after the fixture, whose settings page resets this address to the first line.
        GLOB_ApiBaseUrl = m_cloud.url("/api/").toString();
        form->editor()->setPlainText(QStringLiteral("声音很好"));
        form->setFileChooser([this] { return QStringList { m_small, m_large }; });
        form->addAttachments();
        form->submit();

        // Read straight after submit() without waiting, so the whole exchange has to be finished
        // when that call returns.
        const QList<FakeCloudRequest> uploads = m_cloud.requests("/api/v1/upload/uploadImgToCos");
        QCOMPARE(uploads.size(), 2);
        // The request body wraps the file, so an unchanged file makes it larger than the file
        // itself.
        QVERIFY(uploads.at(0).body.size() > QFileInfo(m_small).size()); // sent as it is
        // About 3.2 MB has to shrink below 921600 bytes, wrapping included.
        QVERIFY(uploads.at(1).body.size() < 900 * 1024); // compressed
        const QList<FakeCloudRequest> feedback = m_cloud.requests("/api/v1/recommend");
        QCOMPARE(feedback.size(), 1);
        const QJsonObject body = feedback.at(0).json();
        QCOMPARE(body.value("content").toString(), QStringLiteral("声音很好"));
        // Addresses are joined by commas in the order in which the files were attached.
        QCOMPARE(body.value("images").toString(), QStringLiteral("https://files/1.png,https://files/2.png"));
        QCOMPARE(body.value("phoneModel").toString(), QString());
        QVERIFY(body.value("softwareVersion").toString().startsWith(QStringLiteral("PC - ")));
        QCOMPARE(shell.notices->toasts.last(), QStringLiteral("反馈已提交"));
        // No compressed copy is left beside the program or in the working folder.
        QVERIFY(QDir(QCoreApplication::applicationDirPath()).entryList({ "avatar.*" }).isEmpty());
        QVERIFY(QDir::current().entryList({ "avatar.*" }).isEmpty());
    }

    void refusedUploadSendsNoFeedback()
    {
        ShellFixture shell;
        FeedbackForm *form = shell.window->settingsPage()->feedback();
        GLOB_ApiBaseUrl = m_cloud.url("/api/").toString();
        int calls = 0;
        // Accepts the first upload and refuses the second, so the failure comes with one image
        // already sent and one still waiting.
        m_cloud.on("POST", "/api/v1/upload/uploadImgToCos", [&calls](const FakeCloudRequest &) {
            return ++calls == 2 ? FakeCloudResponse::envelope(500, QStringLiteral("busy"))
                                : FakeCloudResponse::ok(QJsonObject { { "imgUrl", "https://files/x.png" } });
        });
        form->editor()->setPlainText(QStringLiteral("three"));
        form->setFileChooser([this] { return QStringList { m_small, m_small, m_small }; });
        form->addAttachments();
        form->submit();
        // Uploads go one at a time and stop at the first refusal: the third image is not tried.
        QCOMPARE(calls, 2);
        QVERIFY(shell.notices->toasts.last().startsWith(QStringLiteral("上传图片失败, result msg : 500 msg busy")));
        QVERIFY(m_cloud.requests("/api/v1/recommend").isEmpty());
    }

    void restartFreesTheNameBeforeRelaunching()
    {
        // A folder of the user's own, as the instance's is, reached whatever the depth of the temporary folder.
        const QString folder = m_dir.filePath(QStringLiteral("instance"));
        QVERIFY(QDir().mkpath(folder)
                && QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const QString name = QStringLiteral("test-restart");
        // Takes the instance name as a running program would, so the restart has something to
        // release.
        GLOB_SingleInstanceServer = AppStartup::listenSingleInstance(std::make_unique<InstanceAddress>(folder, name));
        QVERIFY(GLOB_SingleInstanceServer);
        QStringList launched;
        bool nameFree = false;
        MainWindow::Options options;
        options.notices = std::make_shared<RecordingNotices>();
        options.trayAvailable = 1;
        options.restartPauseMs = 0;
        options.updateCheckDelayMs = -1;
        int quits = 0;
        // Counts the request to quit instead of ending the test process.
        options.quit = [&quits] { ++quits; };
        options.areas
            = [](AreaRegistry &registry, AppShell &, QWidget *) { registry.add(std::make_unique<NullPortsArea>()); };
        // The checks sit inside the launcher because the name has to be free at the moment the new
        // process would start, not just afterwards.
        options.launcher = [&](const QString &program, const QStringList &arguments) {
            launched = QStringList { program } + arguments;
            QLocalServer probe;
            InstanceAddress again(folder, name);
            // The order matters: first the old server must be gone, then a second server must
            // manage to listen under the same name.
            nameFree = !GLOB_SingleInstanceServer && probe.listen(again.serverName());
            return false;
        };
        MainWindow window(options);
        window.settingsPage()->restartButton()->click();
        QCOMPARE(launched, (QStringList { QCoreApplication::applicationFilePath(), QStringLiteral("--restart") }));
        QVERIFY(nameFree);
        // The window asks to quit once, even though the launcher returned false.
        QCOMPARE(quits, 1);
        QVERIFY(!window.deviceMonitor()); // cleaned up first
    }

private:
    // Declared first and so destroyed last, after the fake cloud and the paths that point into it.
    TestHelpers::ScopedWorkDir m_dir;
    FakeCloud m_cloud;
    std::atomic_int m_uploads { 0 };
    QString m_small;
    QString m_large;
};

HALVORIS_TEST_CLASS(TestSettingsPage)
#include "tst_settingspage.moc"
