/*
 * Tests the account part of the cloud area: reading a token's expiry, resuming a stored login,
 * logging in through the window, and refresh and logout from the profile dialog. The cases act
 * through CloudPages and check what it leaves in three places: the login globals, the
 * DatabaseManager store and FakeAppShell, which records names, toasts and selections. Logins go to
 * the fake cloud, where init() registers one member. Where a dialog would run, a case installs a
 * dialog runner that acts on the dialog and returns its result.
 */
#include "CloudAccount.h"
#include "CloudPages.h"
#include "CloudTestSupport.h"
#include "DatabaseManager.h"
#include "FakeAppShell.h"
#include "FakeCloud.h"
#include "FakeCloudService.h"
#include "Globals.h"
#include "LoginSession.h"
#include "Monitor/UsbDeviceInfo.h"
#include "RegisterAndLoginWindow.h"
#include "SideBar.h"
#include "TestHelpers.h"
#include "TestRegistry.h"
#include "UserInfoDialog.h"

#include <QCheckBox>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// The member that init() registers, and the key by which the cases look the user up in the store.
const QString kPhone = QStringLiteral("13812345678");

// The form of Base64 used in tokens: '-' and '_' instead of '+' and '/', and no '=' at the end, so
// the reader meets lengths that are not a multiple of four.
QString base64Url(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// A token whose payload, once Base64Url-encoded, has a length of the wanted remainder mod 4 (0, 2 or 3).
QString tokenWithPayloadLength(int remainder, qint64 exp)
{
    // Each x adds one byte, and three bytes make four characters, so three tries in a row meet the
    // remainders 0, 2 and 3. With exp 1900000000 the JSON has 25 bytes at pad 0, which gives 34
    // characters and remainder 2; pad 1 gives 35 and remainder 3; pad 2 gives 36 and remainder 0.
    for (int pad = 0; pad < 8; ++pad) {
        const QByteArray json
            = QByteArray("{\"exp\":") + QByteArray::number(exp) + ",\"p\":\"" + QByteArray(pad, 'x') + "\"}";
        const QString payload = base64Url(json);
        if (payload.size() % 4 == remainder)
            return QStringLiteral("h.") + payload + QStringLiteral(".s");
    }
    // Reached for remainder 1, which no whole number of bytes can produce.
    return QString();
}

QByteArray pngBytes(const QColor &color)
{
    // One colour all over, so a case can recognise the picture by a pixel from its middle.
    QPixmap pixmap(16, 16);
    pixmap.fill(color);
    return DatabaseManager::instance()->pixmapToByteArray(pixmap);
}

QStringList g_log;

// Installed by logsNeverHoldTheToken() alone. It keeps the messages and does not pass them on.
void recordLog(QtMsgType, const QMessageLogContext &, const QString &text)
{
    g_log << text;
}

} // namespace

// Each case gets its own store folder, member, shell, side bars and CloudPages; the fake cloud is
// started once for all of them.
class TestCloudAccount : public QObject
{
    Q_OBJECT

    FakeCloud m_cloud;
    std::unique_ptr<FakeCloudService> m_service;
    std::unique_ptr<TestHelpers::ScopedWorkDir> m_dir;
    std::unique_ptr<FakeAppShell> m_shell;
    std::unique_ptr<CloudPages> m_pages;
    // The four family bars, keys 0 to 3. They are created without a parent and the shell gets a
    // list of pointers, so cleanup() deletes them.
    QVector<SideBar *> m_bars;

    CloudAccount &account() const { return m_pages->account(); }

    // A login the way the window makes one; true when loginSuccess came.
    bool logInThroughTheWindow(const QString &account, const QString &password)
    {
        // The parameter account hides the method of that name, hence this->.
        RegisterAndLoginWindow *window = this->account().loginWindow();
        window->show();
        window->findChild<QCheckBox *>(QStringLiteral("QCheckBox_agreen"))->setChecked(true);
        window->findChild<QLineEdit *>(QStringLiteral("login_phone_email_edit"))->setText(account);
        window->findChild<QLineEdit *>(QStringLiteral("login_pwd_vcode_edit"))->setText(password);
        QSignalSpy done(window, &RegisterAndLoginWindow::loginSuccess);
        window->findChild<QPushButton *>(QStringLiteral("btn_rl_loginOregister"))->click();
        // wait() counts only signals that arrive after it starts, so the answer has to come
        // through the event loop within five seconds. True does not mean logged in: a token that
        // has already expired also leads to loginSuccess, so a case has to check GLOB_IsLogged for
        // that.
        return done.wait(5000);
    }

    // A stored login as the previous run left it.
    void storeLogin(const QString &token, const QDateTime &expiry, const QByteArray &avatar = QByteArray())
    {
        UserInfo user;
        user.userId = QStringLiteral("u7");
        user.phoneNumber = kPhone;
        user.username = QStringLiteral("Ann");
        user.loginToken = token;
        user.tokenExpiry = expiry;
        user.avatarData = avatar;
        // The record is saved first because setCurrentUser() refers to it by its id.
        QVERIFY(DatabaseManager::instance()->saveUserInfo(user));
        QVERIFY(DatabaseManager::instance()->setCurrentUser(user.userId));
    }

    // The account item is the bottom item and the last one in its bar.
    QString accountItemText(int bar) const { return m_bars.at(bar)->itemText(m_bars.at(bar)->itemCount() - 1); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_cloud.start());
        GLOB_ApiBaseUrl = m_cloud.url(QStringLiteral("/api/")).toString();
        GLOB_FileBaseUrl = m_cloud.url(QStringLiteral("/files/")).toString();
        GLOB_DevicePixelRatio = 1.0;
    }

    void init()
    {
        // The store opens in the working folder, so the folder is set up first. pngBytes() works
        // through the DatabaseManager and therefore follows the opening of the store.
        m_dir = std::make_unique<TestHelpers::ScopedWorkDir>();
        QVERIFY(CloudTestSupport::openScratchStore());
        m_service = std::make_unique<FakeCloudService>(m_cloud);
        m_service->addMember(kPhone, QStringLiteral("pw-1"), QStringLiteral("Ann"), pngBytes(Qt::red));
        m_cloud.clearFaults();
        m_cloud.clearRequests();
        // Login state lives in globals and would otherwise pass from one case to the next.
        LoginSession::dropHalfLogin();
        GLOB_CurrUserAvatar.clear();
        m_shell = std::make_unique<FakeAppShell>();
        // Each bar gets an ordinary item and the account item at the bottom, whose text 个人 is also
        // what a bar shows again after a logout.
        for (int key = 0; key < 4; ++key) {
            auto *bar = new SideBar;
            bar->addItem(QIcon(), QIcon(), QIcon(), QStringLiteral("首页"));
            bar->setBottomItem(QIcon(), QIcon(), QIcon(), QStringLiteral("个人"));
            m_bars.append(bar);
        }
        m_shell->sideBars = m_bars;
        m_pages = std::make_unique<CloudPages>(*m_shell);
        CloudTestSupport::hideToasts();
    }

    void cleanup()
    {
        // The pages go first, while the bars and the shell they work with still exist, and the
        // store is deleted before its folder is given up.
        m_pages.reset();
        qDeleteAll(m_bars);
        m_bars.clear();
        m_shell.reset();
        CloudTestSupport::hideToasts();
        delete DatabaseManager::instance();
        m_dir.reset();
    }

    void tokenExpiry_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<qint64>("exp"); // -1: invalid
        const qint64 exp = 1900000000;
        // Whole bytes encode to lengths of 4n, 4n+2 or 4n+3 characters when the '=' signs are left
        // out, and the reader must accept all three.
        QTest::newRow("payload 4n") << tokenWithPayloadLength(0, exp) << exp;
        QTest::newRow("payload 4n+2") << tokenWithPayloadLength(2, exp) << exp;
        QTest::newRow("payload 4n+3") << tokenWithPayloadLength(3, exp) << exp;
        // The extra A before the last dot makes the payload 37 characters long, a length no
        // encoder yields, so the token must be refused.
        QTest::newRow("payload 4n+1") << tokenWithPayloadLength(0, exp).replace(QStringLiteral(".s"),
                                                                                QStringLiteral("A.s"))
                                      << qint64(-1);
        // A missing exp reads as 0 and gives a valid date, the start of the epoch. The marker for
        // an invalid token is therefore negative and not 0.
        QTest::newRow("no exp is the epoch")
            << QStringLiteral("h.") + base64Url("{\"sub\":\"u\"}") + QStringLiteral(".s") << qint64(0);
        QTest::newRow("exp as text") << QStringLiteral("h.") + base64Url("{\"exp\":\"1900000000\"}")
                + QStringLiteral(".s")
                                     << exp;
        // Empty parts still count: two dots make three parts, and what the outer two hold does not
        // matter.
        QTest::newRow("empty header part")
            << QStringLiteral(".") + base64Url("{\"exp\":1900000000}") + QStringLiteral(".") << exp;
        QTest::newRow("two parts") << QStringLiteral("h.") + base64Url("{\"exp\":1900000000}") << qint64(-1);
        QTest::newRow("payload not JSON")
            << QStringLiteral("h.") + base64Url("not json") + QStringLiteral(".s") << qint64(-1);
    }

    void tokenExpiry()
    {
        QFETCH(QString, token);
        QFETCH(qint64, exp);
        // Fails for a row whose token could not be built, which would otherwise look like an
        // invalid token.
        QVERIFY(!token.isEmpty());
        const QDateTime expiry = RegisterAndLoginWindow::getTokenExpiry(token);
        if (exp < 0) {
            QVERIFY(!expiry.isValid());
            return;
        }
        QCOMPARE(expiry, QDateTime::fromSecsSinceEpoch(exp, Qt::LocalTime));
        // QDateTime equality compares the moment alone, so the time spec needs its own check.
        QCOMPARE(expiry.timeSpec(), Qt::LocalTime);
    }

    void storedLoginIsResumed_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<int>("hoursLeft");
        QTest::addColumn<bool>("loggedIn");
        QTest::newRow("valid") << "a.b.c" << 5 << true;
        QTest::newRow("expired") << "a.b.c" << -1 << false;
        // An empty token does not prevent the login as long as the expiry lies ahead.
        QTest::newRow("valid, empty token") << "" << 5 << true;
    }

    void storedLoginIsResumed()
    {
        QFETCH(QString, token);
        QFETCH(int, hoursLeft);
        QFETCH(bool, loggedIn);
        const QByteArray avatar = pngBytes(Qt::blue);
        // An hoursLeft of -1 puts the expiry 3600 seconds into the past.
        storeLogin(token, QDateTime::currentDateTime().addSecs(hoursLeft * 3600), avatar);
        m_pages->queryCurrUserLogin();
        QCOMPARE(GLOB_IsLogged, loggedIn);
        QCOMPARE(GLOB_LoginAuthorization, loggedIn ? token : QString());
        QCOMPARE(GLOB_UserName, loggedIn ? QStringLiteral("Ann") : QString());
        // With an empty token the global avatar stays empty, yet the shell further down still gets
        // the stored picture.
        QCOMPARE(GLOB_CurrUserAvatar, loggedIn && !token.isEmpty() ? avatar : QByteArray());
        // The user id "-1" stands for nobody being logged in.
        QCOMPARE(GLOB_CurrUserInfo.userId, loggedIn ? QStringLiteral("u7") : QStringLiteral("-1"));
        // Every side bar shows the user, through the shell.
        QCOMPARE(m_shell->userName, loggedIn ? QStringLiteral("Ann") : QString());
        QCOMPARE(m_shell->userAvatar.isNull(), !loggedIn);
        if (loggedIn)
            QCOMPARE(m_shell->userAvatar.toImage().pixelColor(8, 8), QColor(Qt::blue));
        // Resuming a login works from the store alone, without asking the cloud.
        QVERIFY(m_cloud.requests().isEmpty());
    }

    void loginIsAnnouncedAfterItsToast_data()
    {
        QTest::addColumn<qint64>("tokenLifetime");
        QTest::addColumn<bool>("loggedIn");
        QTest::newRow("valid token") << qint64(3600) << true;
        QTest::newRow("token already expired") << qint64(-60) << false;
    }

    void loginIsAnnouncedAfterItsToast()
    {
        QFETCH(qint64, tokenLifetime);
        QFETCH(bool, loggedIn);
        // In the second row the fake cloud issues a token that ran out a minute ago.
        m_service->setTokenLifetimeSecs(tokenLifetime);
        QSignalSpy finished(&account(), &CloudAccount::loginFinished);
        // Stays -1 if the signal does not come. A value of 1 shows that the toast was already
        // recorded when the receivers ran.
        int toastsWhenFinished = -1;
        connect(&account(), &CloudAccount::loginFinished, this, [&] { toastsWhenFinished = m_shell->toasts.size(); });
        QVERIFY(logInThroughTheWindow(kPhone, QStringLiteral("pw-1")));
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.first().first().toBool(), loggedIn);
        QCOMPARE(toastsWhenFinished, 1);
        QCOMPARE(m_shell->lastToast(), loggedIn ? QStringLiteral("登录成功") : QStringLiteral("登录失败"));
        QCOMPARE(m_shell->toasts.last().status, loggedIn ? Toast::Success : Toast::Error);
        QCOMPARE(GLOB_IsLogged, loggedIn);
        QCOMPARE(m_shell->userName, loggedIn ? QStringLiteral("Ann") : QString());
        // The window closes in both rows, also when the token is refused.
        QVERIFY(!account().loginWindow()->isVisible());
    }

    void accountItemVariants_data()
    {
        QTest::addColumn<int>("sideBar");
        QTest::addColumn<bool>("logout");
        // Five places times two actions make ten rows. -1 stands for a null side bar, which is the
        // navigator's account item.
        for (int bar = -1; bar < 4; ++bar) {
            QTest::newRow(qPrintable(QStringLiteral("logout from %1").arg(bar))) << bar << true;
            QTest::newRow(qPrintable(QStringLiteral("refresh from %1").arg(bar))) << bar << false;
        }
    }

    void accountItemVariants()
    {
        QFETCH(int, sideBar);
        QFETCH(bool, logout);
        QVERIFY(logInThroughTheWindow(kPhone, QStringLiteral("pw-1")));
        // A marker in place of the name that the login set, so a later call that sets the name
        // becomes visible.
        m_shell->userName = QStringLiteral("navigator untouched");
        // The fake shell records the user but does not write to the bars, so their account texts
        // are set by hand to the logged-in state.
        for (int key = 0; key < 4; ++key)
            m_bars[key]->setItemText(m_bars[key]->itemCount() - 1, QStringLiteral("Ann"));
        QSignalSpy loggedOut(&account(), &CloudAccount::loggedOut);
        QPixmap newAvatar(20, 20);
        newAvatar.fill(Qt::green);
        QString shownName;
        // Stands in for running the dialog. The cast gives null for a dialog of another class,
        // such as the login window, and the runner then returns 0.
        account().setDialogRunner([&](QDialog *dialog) {
            auto *profile = qobject_cast<UserInfoDialog *>(dialog);
            if (!profile)
                return 0;
            shownName = profile->findChild<QLineEdit *>(QStringLiteral("lineedit_username"))->text();
            if (logout)
                profile->onLogoutClicked();
            else
                emit profile->infoUpdated(QStringLiteral("Bea"), newAvatar);
            return 1;
        });
        m_pages->onUserItemClicked(sideBar < 0 ? nullptr : m_bars.at(sideBar));

        const QString expected = logout ? QStringLiteral("个人") : QStringLiteral("Bea");
        if (sideBar >= 0)
            QCOMPARE(shownName, QStringLiteral("Ann"));
        // From the first side bar the shell sets all five bars; from a family bar only the four family bars change.
        for (int key = 0; key < 4; ++key)
            QCOMPARE(accountItemText(key), sideBar < 0 ? QStringLiteral("Ann") : expected);
        QCOMPARE(m_shell->userName, sideBar < 0 ? expected : QStringLiteral("navigator untouched"));
        // Once by the handler, once after the dialog.
        QCOMPARE(m_shell->oldItemSelections, QVector<int>({ sideBar, sideBar }));
        QCOMPARE(m_shell->lastToast(), logout ? QStringLiteral("退出登录成功") : QStringLiteral("信息更新成功"));
        DatabaseManager *store = DatabaseManager::instance();
        // A logout also removes the user's record from the store, so the lookup by phone finds
        // nobody and returns the id "-1".
        if (logout) {
            QCOMPARE(loggedOut.size(), 1);
            QCOMPARE(loggedOut.first().first().toInt(), sideBar);
            QVERIFY(!GLOB_IsLogged);
            QVERIFY(GLOB_LoginAuthorization.isEmpty());
            QCOMPARE(GLOB_CurrUserInfo.userId, QStringLiteral("-1"));
            QCOMPARE(store->getCurrentUser().userId, QStringLiteral("-1"));
            QCOMPARE(store->getUserInfoByPhone(kPhone).userId, QStringLiteral("-1"));
        } else {
            QCOMPARE(loggedOut.size(), 0);
            QVERIFY(GLOB_IsLogged);
            const QByteArray stored = store->getUserInfoByPhone(kPhone).avatarData;
            // The picture must be stored as encoded PNG data. The hex escape ends before P, which
            // is not a hex digit, so the literal starts with the byte 0x89.
            QVERIFY(stored.startsWith("\x89PNG"));
            QCOMPARE(store->byteArrayToPixmap(stored).toImage().pixelColor(10, 10), QColor(Qt::green));
        }
    }

    // A logout while a profile update waits for the cloud: what the update then receives changes nothing,
    // and a second press of the update button meanwhile sends nothing more.
    void logoutWhileTheProfileUpdateWaits_data()
    {
        QTest::addColumn<QString>("waitingPath"); // the request answered late; "*" ends a prefix
        // How many edit requests the cloud sees in all. The member record is asked for before the
        // edit is sent, so a logout during that first wait leaves 0.
        QTest::addColumn<int>("edits");
        QTest::newRow("member record") << "/api/v1/members/info" << 0;
        QTest::newRow("profile edit") << "/api/v1/members/edit-info" << 1;
        QTest::newRow("avatar picture") << "/files/*" << 1;
    }

    void logoutWhileTheProfileUpdateWaits()
    {
        QFETCH(QString, waitingPath);
        QFETCH(int, edits);
        QVERIFY(logInThroughTheWindow(kPhone, QStringLiteral("pw-1")));
        for (int key = 0; key < 4; ++key)
            m_bars[key]->setItemText(m_bars[key]->itemCount() - 1, QStringLiteral("Ann"));
        // Drops the requests of the login, so that the counts below belong to the update alone.
        m_cloud.clearRequests();
        // The reply to this path is held back until releaseHeld().
        m_cloud.setFault(waitingPath, { 0, 0, false, false, 0, true });
        const QString prefix = waitingPath.endsWith('*') ? waitingPath.chopped(1) : waitingPath;
        const auto waiting = [&] {
            int count = 0;
            // Adds 1 for each request on the held path. A pattern ending in * is compared by its
            // prefix, others by the whole path.
            for (const FakeCloudRequest &request : m_cloud.requests())
                count += waitingPath.endsWith('*') ? request.path.startsWith(prefix) : request.path == prefix;
            return count;
        };
        account().setDialogRunner([&](QDialog *dialog) {
            auto *profile = qobject_cast<UserInfoDialog *>(dialog);
            if (!profile)
                return 0;
            profile->findChild<QLineEdit *>(QStringLiteral("lineedit_username"))->setText(QStringLiteral("Bea"));
            auto *update = profile->findChild<QPushButton *>(QStringLiteral("btn_update_info"));
            // Runs in the update's wait, once the late request has reached the cloud.
            QTimer whileWaiting;
            // The first click on the update button returns when the update is over, and its wait
            // runs the event loop. The timer fires inside that wait, so a local timer lives long
            // enough.
            whileWaiting.setInterval(1);
            connect(&whileWaiting, &QTimer::timeout, profile, [&] {
                if (waiting() == 0)
                    return;
                // Stopped first, because the clicks may run the event loop again and would enter
                // this handler a second time. The logout comes before releaseHeld(), so the held
                // reply arrives when the user is already gone.
                whileWaiting.stop();
                update->click();
                profile->findChild<QPushButton *>(QStringLiteral("btn_logout"))->click();
                m_cloud.releaseHeld();
            });
            whileWaiting.start();
            update->click();
            return profile->result();
        });
        m_pages->onUserItemClicked(m_bars.at(1));

        // One request in spite of two presses of the update button.
        QCOMPARE(waiting(), 1);
        QCOMPARE(m_cloud.requests(QStringLiteral("/api/v1/members/edit-info")).size(), edits);
        // All four bars change because the click came from a family bar.
        for (int key = 0; key < 4; ++key)
            QCOMPARE(accountItemText(key), QStringLiteral("个人"));
        QCOMPARE(m_shell->lastToast(), QStringLiteral("退出登录成功"));
        for (const FakeAppShell::ToastRecord &toast : m_shell->toasts)
            QVERIFY(toast.text != QStringLiteral("信息更新成功"));
        QVERIFY(!GLOB_IsLogged);
        QCOMPARE(GLOB_CurrUserInfo.userId, QStringLiteral("-1"));
        QCOMPARE(DatabaseManager::instance()->getUserInfoByPhone(kPhone).userId, QStringLiteral("-1"));
        QCOMPARE(DatabaseManager::instance()->getCurrentUser().userId, QStringLiteral("-1"));
    }

    void logoutDropsTheTacticalReserve_data()
    {
        QTest::addColumn<int>("sideBar");
        QTest::addColumn<int>("vendorId");
        QTest::addColumn<int>("drops");
        // The only row that meets both conditions: the navigator's item was used and the connected
        // device has vendor id 0x3302.
        QTest::newRow("navigator, DSP dongle") << -1 << 0x3302 << 1;
        QTest::newRow("family bar, DSP dongle") << 1 << 0x3302 << 0;
        QTest::newRow("navigator, other maker") << -1 << 0x31B2 << 0;
        QTest::newRow("navigator, no device") << -1 << 0 << 0;
    }

    void logoutDropsTheTacticalReserve()
    {
        QFETCH(int, sideBar);
        QFETCH(int, vendorId);
        QFETCH(int, drops);
        FakeSoundEffectPort sound;
        m_shell->soundEffectPort = &sound;
        // Vendor id 0 stands for no device, so the global pointer is left alone.
        if (vendorId)
            GLOB_CurrConnDeviceInfo = QSharedPointer<UsbDeviceInfo>::create(quint16(vendorId), 0x43D4, 3, 8);
        QVERIFY(logInThroughTheWindow(kPhone, QStringLiteral("pw-1")));
        account().setDialogRunner([](QDialog *dialog) {
            if (auto *profile = qobject_cast<UserInfoDialog *>(dialog))
                profile->onLogoutClicked();
            return 1;
        });
        m_pages->onUserItemClicked(sideBar < 0 ? nullptr : m_bars.at(sideBar));
        QCOMPARE(sound.reserveDrops, drops);
        // The device is held by a global, and sound is a local that the shell points to, so both
        // are taken back before the case ends.
        GLOB_CurrConnDeviceInfo = QSharedPointer<UsbDeviceInfo>();
        m_shell->soundEffectPort = nullptr;
    }

    void loggedOutClickOpensTheLoginWindow()
    {
        QDialog *ran = nullptr;
        // Returns 0 without showing the window, as if the user had dismissed it.
        account().setDialogRunner([&](QDialog *dialog) {
            ran = dialog;
            return 0;
        });
        m_pages->onUserItemClicked(m_bars.at(2));
        QCOMPARE(ran, account().loginWindow());
        QCOMPARE(ran->objectName(), QStringLiteral("app_register_login_window"));
        // One selection here, against two when the profile dialog has run.
        QCOMPARE(m_shell->oldItemSelections, QVector<int>({ 2 }));
    }

    void refreshOfARecordWithoutPhoneIsNotStored()
    {
        // The avatar "old" is no picture but a marker that shows whether the stored bytes were
        // overwritten.
        storeLogin(QStringLiteral("a.b.c"), QDateTime::currentDateTime().addDays(1), QByteArray("old"));
        m_pages->queryCurrUserLogin();
        // The stored record keeps its phone and only the one in memory loses it. The update must
        // then skip the store but still rename the account item of bar 0.
        GLOB_CurrUserInfo.phoneNumber.clear();
        QPixmap avatar(8, 8);
        avatar.fill(Qt::green);
        account().onUserInfoUpdated(0, QStringLiteral("Bea"), avatar);
        QCOMPARE(DatabaseManager::instance()->getUserInfoByPhone(kPhone).avatarData, QByteArray("old"));
        QCOMPARE(accountItemText(0), QStringLiteral("Bea"));
    }

    void loginRequiredAlert()
    {
        const QString title = QStringLiteral("收藏");
        const QString text = QStringLiteral("收藏功能需先登录才可进行");
        // The answers are used in order, first declined, then accepted. Both calls return false,
        // because accepting opens the login window and nobody is logged in yet.
        m_shell->confirmAnswers << false << true;
        QVERIFY(!m_pages->requireLogin(title, text));
        QVERIFY(!account().loginWindow()->isVisible());
        QVERIFY(!m_pages->requireLogin(title, text));
        QVERIFY(account().loginWindow()->isVisible());
        QCOMPARE(m_shell->questions, QStringList({ title + '|' + text, title + '|' + text }));
        GLOB_IsLogged = true;
        QVERIFY(m_pages->requireLogin(title, text));
        // Still two, so no question is asked once the user is logged in.
        QCOMPARE(m_shell->questions.size(), 2);
    }

    void logsNeverHoldTheToken()
    {
        g_log.clear();
        const QtMessageHandler previous = qInstallMessageHandler(recordLog);
        const bool loggedIn = logInThroughTheWindow(kPhone, QStringLiteral("pw-1"));
        m_pages->queryCurrUserLogin();
        LoginSession::dropLoginFlags();
        m_pages->queryCurrUserLogin();
        // Restored before the checks, because a failing QVERIFY leaves the function at once and
        // would keep the handler installed.
        qInstallMessageHandler(previous);
        QVERIFY(loggedIn);
        const QString token = DatabaseManager::instance()->getUserInfoByPhone(kPhone).loginToken;
        // filter() with an empty text would match every line, and a very short one could match by
        // chance.
        QVERIFY(token.size() > 20);
        // This check and the next show that the capture worked and that the login did write to the
        // log; without them the absence of the token would prove nothing.
        QVERIFY(g_log.filter(QStringLiteral("update user info succ")).size() == 1);
        QVERIFY(g_log.filter(QStringLiteral("Authorization")).size() >= 2);
        QVERIFY2(g_log.filter(token).isEmpty(), qPrintable(g_log.filter(token).join('\n')));
        QVERIFY(g_log.filter(QStringLiteral("pw-1")).isEmpty());
    }
};

HALVORIS_TEST_CLASS(TestCloudAccount)
#include "tst_cloudaccount.moc"
