/*
 * Drives a UserInfoDialog against a FakeCloud and checks what the user sees, which requests go out
 * and what ends up in GLOB_CurrUserInfo and the database. The FakeCloud and the HttpMgr singleton
 * are set up once and live through the whole run, while the work directory, the store, the login
 * globals and the served answers are renewed before each test. A test replaces an answer when it
 * needs a refusal, works the dialog through its child widgets, then reads back the recorded
 * requests. Saving takes the avatar path from the upload or from the profile first, and sends the
 * edit last.
 */
#include "CloudTestSupport.h"
#include "DatabaseManager.h"
#include "FakeCloud.h"
#include "Globals.h"
#include "HttpMgr.h"
#include "TestHelpers.h"
#include "TestRegistry.h"
#include "UserInfoDialog.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <memory>

namespace {

// A picture file of about the wanted size: noise does not compress.
QString writePicture(const QString &path, int side, bool noise)
{
    // RGB32 has no alpha, so the top byte of each random 32-bit value has no effect and three
    // random bytes per pixel remain.
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    if (noise) {
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x)
                image.setPixel(x, y, QRandomGenerator::global()->generate());
        }
    }
    // save() picks the format from the suffix of the path without regard to case, so "png" and
    // "PNG" both give a PNG file.
    image.save(path);
    return path;
}

} // namespace

// Qt Test runs init() and cleanup() around each data row, so one row does not see the requests,
// answers or stored user of another.
class TestUserInfoDialog : public QObject
{
    Q_OBJECT

    FakeCloud m_cloud;
    // Held by pointer so that init() can make a fresh directory and cleanup() can remove it at a
    // chosen moment, after the database object is gone.
    std::unique_ptr<TestHelpers::ScopedWorkDir> m_dir;

    // Holds what was recorded since the last clearRequests(), so within a test the size is the
    // number of edits that test sent.
    QList<FakeCloudRequest> edits() const { return m_cloud.requests(QStringLiteral("/api/v1/members/edit-info")); }

    // The handler runs long after this call returns, hence the capture by value. Zero means
    // success; another code adds the message but still sends the profile data. The name "old"
    // differs from the names typed in the tests, so a mix-up of the two would show.
    void serveProfile(int code)
    {
        m_cloud.on("GET", "/api/v1/members/info", [code](const FakeCloudRequest &) {
            return FakeCloudResponse::envelope(
                code, code ? QStringLiteral("token expired") : QStringLiteral("ok"),
                QJsonObject { { "id", "u9" }, { "avatar", "/av/u9.png" }, { "name", "old" }, { "password", "x" } });
        });
    }

    // Called again with a non-zero code to make the edit fail; tests rely on the later
    // registration taking the place of the one from init().
    void serveEdit(int code)
    {
        m_cloud.on("PUT", "/api/v1/members/edit-info", [code](const FakeCloudRequest &) {
            return FakeCloudResponse::envelope(code, code ? QStringLiteral("name taken") : QStringLiteral("ok"));
        });
    }

    // The imgUrl differs from the avatar in the profile, so the edit request reveals which of the
    // two paths the dialog used.
    void serveUpload(int code)
    {
        m_cloud.on("POST", "/api/v1/upload/uploadImgToCos", [code](const FakeCloudRequest &) {
            return FakeCloudResponse::envelope(code, code ? QStringLiteral("too big") : QStringLiteral("ok"),
                                               QJsonObject { { "imgUrl", "/av/new.png" } });
        });
    }

private slots:
    // The order matters: the server must be started before its URLs can be asked for, and both
    // base URLs must be in place before the first getInstance() creates the client.
    void initTestCase()
    {
        QVERIFY(m_cloud.start());
        GLOB_ApiBaseUrl = m_cloud.url(QStringLiteral("/api/")).toString();
        GLOB_FileBaseUrl = m_cloud.url(QStringLiteral("/files")).toString();
        QVERIFY(Singleton<HttpMgr>::getInstance() != nullptr);
        // This path is GLOB_FileBaseUrl plus the profile's avatar "/av/u9.png", which is where the
        // picture of the saved user is fetched from.
        m_cloud.serveFile(QStringLiteral("/files/av/u9.png"), QByteArray("avatar-bytes"));
    }

    void init()
    {
        m_dir = std::make_unique<TestHelpers::ScopedWorkDir>();
        QVERIFY(CloudTestSupport::openScratchStore());
        GLOB_LoginAuthorization = QStringLiteral("tok-1");
        // Starts from an empty record, because later checks read an empty username as proof that
        // the dialog did not touch it.
        GLOB_CurrUserInfo = UserInfo();
        GLOB_CurrUserInfo.phoneNumber = QStringLiteral("13800000000");
        GLOB_CurrUserInfo.userId = QStringLiteral("u9");
        serveProfile(0);
        serveEdit(0);
        serveUpload(0);
        // Comes last so that the counts in a test start at zero.
        m_cloud.clearRequests();
    }

    void cleanup()
    {
        CloudTestSupport::hideToasts();
        // Must come before the directory is reset, so that the store does not outlive the place it
        // works in. It also lets the next init() start with a new instance.
        delete DatabaseManager::instance();
        m_dir.reset();
    }

    void initialContent()
    {
        UserInfoDialog dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("编辑信息"));
        QVERIFY(dialog.isModal());
        QVERIFY(dialog.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(dialog.backgroundColor(), QColor(255, 255, 255, 255));
        QCOMPARE(dialog.borderRadius(), 0.0);
        auto *edit = dialog.findChild<QLineEdit *>(QStringLiteral("lineedit_username"));
        QCOMPARE(edit->placeholderText(), QStringLiteral("请输入用户名(最多15字)"));
        // The hint carries the limit in its text, so a new limit has to rewrite it: 15 becomes 8.
        dialog.setUserNameMaxLength(8);
        QCOMPARE(edit->placeholderText(), QStringLiteral("请输入用户名(最多8字)"));
        QCOMPARE(dialog.findChild<QPushButton *>(QStringLiteral("btn_update_info"))->text(),
                 QStringLiteral("修改信息"));
        QCOMPARE(dialog.findChild<QWidget *>(QStringLiteral("userinfo_title_bar"))->height(), 32);
        QCOMPARE(dialog.findChild<QPushButton *>(QStringLiteral("btnClose"))->size(), QSize(32, 32));
        // The placeholder avatar is a grey disc with transparent corners.
        const QImage avatar = dialog.avatar().toImage();
        // The disc has radius 120 around (120, 120). The point (2, 2) is about 167 pixels from
        // that centre, so it lies outside and must be transparent.
        QCOMPARE(avatar.size(), QSize(240, 240));
        QCOMPARE(avatar.pixelColor(120, 120), QColor(200, 200, 200));
        QCOMPARE(avatar.pixelColor(2, 2).alpha(), 0);
    }

    // The last column counts signals over two writes of the same value. A result of 1 means that
    // the first write changed something and the second was ignored, so the value must differ from
    // the default, as 40 does from a bar height of 32.
    void propertiesNotifyOnRealChange_data()
    {
        QTest::addColumn<QString>("property");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("notifications");
        QTest::newRow("titleText") << "titleText" << QVariant(QStringLiteral("资料")) << 1;
        QTest::newRow("titleColor") << "titleColor" << QVariant(QColor(Qt::red)) << 1;
        // The setter of this property notifies even when the colour stays the same, so two writes
        // give two signals.
        QTest::newRow("titleBarBackgroundColor") << "titleBarBackgroundColor" << QVariant(QColor(Qt::red)) << 2;
        QTest::newRow("titleBarHeight") << "titleBarHeight" << QVariant(40) << 1;
        QTest::newRow("closeButtonIconPath") << "closeButtonIconPath" << QVariant(QStringLiteral(":/x.png")) << 1;
        QTest::newRow("closeButtonHoverColor") << "closeButtonHoverColor" << QVariant(QColor(Qt::blue)) << 1;
        QTest::newRow("closeButtonSize") << "closeButtonSize" << QVariant(24) << 1;
        QTest::newRow("avatarSize") << "avatarSize" << QVariant(120) << 1;
        QTest::newRow("avatarBorderColor") << "avatarBorderColor" << QVariant(QColor(Qt::green)) << 1;
        QTest::newRow("userNameMaxLength") << "userNameMaxLength" << QVariant(20) << 1;
        QTest::newRow("borderWidth") << "borderWidth" << QVariant(2.0) << 1;
    }

    void propertiesNotifyOnRealChange()
    {
        QFETCH(QString, property);
        QFETCH(QVariant, value);
        QFETCH(int, notifications);
        UserInfoDialog dialog;
        // The property is looked up by name so that one body serves each row, and its notify
        // signal is taken from the meta-object instead of being listed in the table.
        const QMetaProperty p
            = dialog.metaObject()->property(dialog.metaObject()->indexOfProperty(qPrintable(property)));
        QCOMPARE(QString::fromLatin1(p.notifySignal().name()), property + QStringLiteral("Changed"));
        QSignalSpy spy(&dialog, p.notifySignal());
        // setProperty() returns true only for a declared property that accepts the value; a
        // misspelt name would create a dynamic property and return false.
        QVERIFY(dialog.setProperty(qPrintable(property), value));
        QVERIFY(dialog.setProperty(qPrintable(property), value));
        QCOMPARE(spy.count(), notifications);
        QCOMPARE(dialog.property(qPrintable(property)), value);
    }

    void titleBarTakesItsColour()
    {
        UserInfoDialog dialog;
        dialog.setTitleBarBackgroundColor(QColor(10, 200, 30));
        dialog.show();
        QVERIFY(TestHelpers::waitExposed(&dialog));
        const QImage look = TestHelpers::render(&dialog);
        // Height 5 lies inside the bar, which is 32 pixels high by default, and half the width
        // keeps clear of the side edges.
        QCOMPARE(look.pixelColor(dialog.width() / 2, 5), QColor(10, 200, 30));
    }

    // Text over the limit of 15 is shortened, text of blanks alone becomes empty, and blanks
    // around other text are not trimmed.
    void userNameIsCut_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("shown");
        QTest::newRow("long") << QString(20, 'n') << QString(15, 'n');
        QTest::newRow("blank") << " \t"
                               << "";
        QTest::newRow("surrounding blanks kept") << " ab "
                                                 << " ab ";
    }

    void userNameIsCut()
    {
        QFETCH(QString, given);
        QFETCH(QString, shown);
        UserInfoDialog dialog;
        dialog.show();
        dialog.setUserName(given);
        QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("lineedit_username"))->text(), shown);
        // Of the three rows only "long", with 20 characters, passes the limit and must raise the
        // hint.
        if (given.size() > 15)
            QCOMPARE(QToolTip::text(), QStringLiteral("用户名不能超过15字"));
    }

    // With no picture chosen the dialog reads the profile to learn the current avatar path, then
    // sends that path back with the new name. The checks follow click() directly, so the requests
    // must be finished by the time click() returns.
    void updateWithoutPicture()
    {
        UserInfoDialog dialog;
        dialog.setUserName(QStringLiteral("新名字"));
        QSignalSpy updated(&dialog, &UserInfoDialog::infoUpdated);
        dialog.findChild<QPushButton *>(QStringLiteral("btn_update_info"))->click();

        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(updated.count(), 1);
        QCOMPARE(updated.first().first().toString(), QStringLiteral("新名字"));
        const QList<FakeCloudRequest> info = m_cloud.requests(QStringLiteral("/api/v1/members/info"));
        QCOMPARE(info.size(), 1);
        // The header is the bare token, with no scheme word in front of it.
        QCOMPARE(info.first().header("Authorization"), QByteArray("tok-1"));
        QCOMPARE(edits().size(), 1);
        QCOMPARE(edits().first().method, QByteArray("PUT"));
        QCOMPARE(edits().first().header("Authorization"), QByteArray("tok-1"));
        // Comparing the whole object also proves that the id and password from the profile are not
        // sent back.
        QCOMPARE(edits().first().json(),
                 (QJsonObject { { "avatar", "/av/u9.png" }, { "name", QStringLiteral("新名字") } }));
        QVERIFY(m_cloud.requests(QStringLiteral("/api/v1/upload/uploadImgToCos")).isEmpty());

        QCOMPARE(GLOB_CurrUserInfo.username, QStringLiteral("新名字"));
        // The edit carries the path relative to the server, while the global record holds the full
        // address, built by putting GLOB_FileBaseUrl in front.
        QCOMPARE(GLOB_CurrUserInfo.avatarServerPath, GLOB_FileBaseUrl + QStringLiteral("/av/u9.png"));
        QCOMPARE(GLOB_CurrUserInfo.avatarData, QByteArray("avatar-bytes"));
        QCOMPARE(GLOB_CurrUserInfo.loginToken, QStringLiteral("tok-1"));
        // The database must agree with the global record, so the new name is there when the user
        // is next read from the store.
        const UserInfo stored = DatabaseManager::instance()->getCurrentUser();
        QCOMPARE(stored.userId, QStringLiteral("u9"));
        QCOMPARE(stored.username, QStringLiteral("新名字"));
    }

    // step: which request fails; every failure keeps the dialog open, silent and the store untouched.
    void updateFailures_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<bool>("picture");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<int>("editRequests");
        // The last column tells how far the sequence got: 0 when it stopped before the edit, 1
        // when the edit itself was sent and refused.
        QTest::newRow("profile refused") << "info" << false << "获取用户信息失败, 错误信息 : token expired" << 0;
        // The expected text stops after the colon because toasts are compared by their beginning,
        // which leaves the wording of the network error open.
        QTest::newRow("profile unreachable") << "info-down" << false << "获取用户信息失败, 错误信息 : " << 0;
        QTest::newRow("edit refused") << "edit" << false << "修改信息失败, 错误信息 : name taken" << 1;
        QTest::newRow("upload refused") << "upload" << true << "上传图片失败, result msg : 7 msg too big" << 0;
    }

    void updateFailures()
    {
        QFETCH(QString, failing);
        QFETCH(bool, picture);
        QFETCH(QString, toast);
        QFETCH(int, editRequests);
        // "info-down" matches none of the names and reaches the last branch, which sets a fault on
        // the address instead of a refusing answer. The upload code 7 comes back in that row's
        // toast.
        if (failing == QLatin1String("info"))
            serveProfile(401);
        else if (failing == QLatin1String("edit"))
            serveEdit(5);
        else if (failing == QLatin1String("upload"))
            serveUpload(7);
        else
            m_cloud.setFault(QStringLiteral("/api/v1/members/info"), FakeCloud::Fault { 0, 500, false, false, 0 });

        UserInfoDialog dialog;
        dialog.setUserName(QStringLiteral("新名字"));
        if (picture) {
            const QString path = writePicture(m_dir->filePath(QStringLiteral("me.png")), 16, false);
            // The injected chooser returns the path at once, so the test needs nobody to pick a
            // file.
            dialog.setFileChooser([path](QWidget *, const QString &, const QString &) { return path; });
            dialog.onAvatarClicked();
        }
        QSignalSpy updated(&dialog, &UserInfoDialog::infoUpdated);
        dialog.findChild<QPushButton *>(QStringLiteral("btn_update_info"))->click();
        // init() does not clear faults, and a failed check below returns at once, so this has to
        // happen before the first check or the fault would reach later tests.
        m_cloud.clearFaults();

        // Rejected is 0, which is also what result() gives for a dialog that has not finished.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(updated.count(), 0);
        QCOMPARE(edits().size(), editRequests);
        const QStringList toasts = CloudTestSupport::toastTexts();
        QVERIFY2(!toasts.isEmpty() && toasts.last().startsWith(toast), qPrintable(toasts.join('|')));
        QCOMPARE(GLOB_CurrUserInfo.username, QString());
        // "-1" is the id a fresh store reports while no user has been saved.
        QCOMPARE(DatabaseManager::instance()->getCurrentUser().userId, QStringLiteral("-1"));
    }

    // A picture up to 100 KB goes up as it is; a larger one is compressed first into a temporary
    // file beside the program that is gone afterwards.
    void updateWithPicture_data()
    {
        QTest::addColumn<int>("side");
        QTest::addColumn<bool>("noise");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<bool>("compressed");
        // Even without compression 64 x 64 pixels of 4 bytes are 16384 bytes, far below the limit
        // of 102400.
        QTest::newRow("small") << 64 << false << "png" << false;
        // 400 x 400 pixels with 3 random bytes each come to about 480000 bytes. The capital suffix
        // checks that the temporary file keeps the spelling of the original.
        QTest::newRow("large") << 400 << true << "PNG" << true;
    }

    void updateWithPicture()
    {
        QFETCH(int, side);
        QFETCH(bool, noise);
        QFETCH(QString, suffix);
        QFETCH(bool, compressed);
        const QString path = writePicture(m_dir->filePath(QStringLiteral("me.") + suffix), side, noise);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray original = file.readAll();
        // Guards the test data: if the picture fell on the wrong side of the limit, the row would
        // exercise the other path unnoticed.
        QCOMPARE(original.size() > 100 * 1024, compressed);

        UserInfoDialog dialog;
        dialog.setUserName(QStringLiteral("名"));
        dialog.setFileChooser([path](QWidget *, const QString &, const QString &) { return path; });
        dialog.onAvatarClicked();
        // The placeholder is (200, 200, 200) at its centre, so another colour there means the
        // chosen picture is shown.
        QVERIFY(dialog.avatar().toImage().pixelColor(120, 120) != QColor(200, 200, 200));
        QSignalSpy updated(&dialog, &UserInfoDialog::infoUpdated);
        dialog.findChild<QPushButton *>(QStringLiteral("btn_update_info"))->click();

        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(updated.count(), 1);
        const QList<FakeCloudRequest> uploads = m_cloud.requests(QStringLiteral("/api/v1/upload/uploadImgToCos"));
        QCOMPARE(uploads.size(), 1);
        // Unlike the profile and edit requests, the upload goes out without the login token.
        QVERIFY(uploads.first().header("Authorization").isEmpty());
        const FakeCloudRequest::Part part = uploads.first().part(QStringLiteral("file"));
        if (compressed) {
            QCOMPARE(part.fileName, QStringLiteral("avatar.") + suffix);
            QVERIFY(part.data.size() < original.size());
        } else {
            QCOMPARE(part.data, original);
        }
        QVERIFY(!QFile::exists(QCoreApplication::applicationDirPath() + QStringLiteral("/avatar.") + suffix));
        // The edit must use the path the upload returned. That makes the profile request needless,
        // and the next check makes sure it is not sent.
        QCOMPARE(edits().first().json().value("avatar").toString(), QStringLiteral("/av/new.png"));
        QVERIFY(m_cloud.requests(QStringLiteral("/api/v1/members/info")).isEmpty());
        // The logged-in record is refreshed by the main window's handler in this case.
        QCOMPARE(GLOB_CurrUserInfo.username, QString());
    }

    void cancelledChoiceKeepsPreviewAndUsesTheProfile()
    {
        const QString path = writePicture(m_dir->filePath(QStringLiteral("me.png")), 32, false);
        UserInfoDialog dialog;
        QString next = path;
        // Captured by reference so that clearing the string below turns the same chooser into a
        // cancelled one.
        dialog.setFileChooser([&next](QWidget *, const QString &, const QString &) { return next; });
        dialog.onAvatarClicked();
        const QImage preview = dialog.avatar().toImage();
        next.clear();
        dialog.onAvatarClicked();
        QCOMPARE(dialog.avatar().toImage(), preview);
        dialog.findChild<QPushButton *>(QStringLiteral("btn_update_info"))->click();
        // The cancel leaves the preview standing but drops the earlier choice: nothing is
        // uploaded, and the avatar path comes from the profile again.
        QVERIFY(m_cloud.requests(QStringLiteral("/api/v1/upload/uploadImgToCos")).isEmpty());
        QCOMPARE(m_cloud.requests(QStringLiteral("/api/v1/members/info")).size(), 1);
    }

    // Logging out ends with Accepted, just like a saved edit, so a caller has to tell them apart
    // by the signal and not by the result.
    void endings_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("logouts");
        QTest::newRow("logout") << "logout" << int(QDialog::Accepted) << 1;
        QTest::newRow("close button") << "close" << int(QDialog::Rejected) << 0;
        QTest::newRow("escape") << "escape" << int(QDialog::Rejected) << 0;
        QTest::newRow("press outside") << "outside" << int(QDialog::Rejected) << 0;
    }

    void endings()
    {
        QFETCH(QString, action);
        QFETCH(int, result);
        QFETCH(int, logouts);
        UserInfoDialog dialog;
        QSignalSpy logout(&dialog, &UserInfoDialog::logoutRequested);
        QSignalSpy updated(&dialog, &UserInfoDialog::infoUpdated);
        // exec() blocks until the dialog ends, so the action is queued beforehand and runs inside
        // the dialog's own event loop. The point (-5, -5) is beyond its top left corner.
        QTimer::singleShot(0, &dialog, [&] {
            if (action == QLatin1String("logout"))
                dialog.findChild<QPushButton *>(QStringLiteral("btn_logout"))->click();
            else if (action == QLatin1String("close"))
                dialog.findChild<QPushButton *>(QStringLiteral("btnClose"))->click();
            else if (action == QLatin1String("escape"))
                QTest::keyClick(&dialog, Qt::Key_Escape);
            else
                QTest::mousePress(&dialog, Qt::LeftButton, {}, QPoint(-5, -5));
        });
        QCOMPARE(dialog.exec(), result);
        QCOMPARE(logout.count(), logouts);
        QCOMPARE(updated.count(), 0);
    }
};

// The class uses Q_OBJECT inside a source file, so the generated moc code has to be included after
// it.
HALVORIS_TEST_CLASS(TestUserInfoDialog)
#include "tst_userinfodialog.moc"
