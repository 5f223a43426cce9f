/*
 * Drives the login and registration window through its child widgets and checks what follows:
 * toasts, requests that reached a local fake server, the login globals and the rows of the local
 * user table. One fake server lives as long as the test object, while the window, work directory,
 * store and fake member service are set up anew before each test function and each data row. A
 * typical test fills fields found by object name, clicks a button, lets the event loop run until a
 * signal, toast or request appears, and then compares. Because the login state is held in
 * process-wide globals, the setup step must reset it before a window is built.
 */
#include "ClickableLabel.h"
#include "CloudTestSupport.h"
#include "CodeCountdown.h"
#include "DatabaseManager.h"
#include "FakeCloud.h"
#include "FakeCloudService.h"
#include "Globals.h"
#include "HttpMgr.h"
#include "RegisterAndLoginWindow.h"
#include "TestHelpers.h"
#include "TestRegistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QMetaProperty>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include <memory>

using CloudTestSupport::toastTexts;

namespace {

// The account that init() registers with password pw-1. It also serves as the well-formed phone
// number in accountChecks, where shorter numbers are refused.
const QString kPhone = QStringLiteral("13812345678");

// Runs on the default SQL connection. The -1 for a query that yields no row keeps a broken store
// from passing as an empty one, since faultsLeaveNoLogin compares the count with 0.
int storedUsers()
{
    QSqlQuery query(QStringLiteral("SELECT COUNT(*) FROM user_info"));
    return query.next() ? query.value(0).toInt() : -1;
}

} // namespace

class TestLoginWindow : public QObject
{
    Q_OBJECT

    FakeCloud m_cloud;
    // Built on m_cloud, so it is declared after it: members are destroyed in reverse order, and
    // the service goes before the cloud it was given.
    std::unique_ptr<FakeCloudService> m_service;
    std::unique_ptr<TestHelpers::ScopedWorkDir> m_dir;
    std::unique_ptr<RegisterAndLoginWindow> m_window;

    // Searches the whole widget tree of the window by object name and type. A missing name, or the
    // right name on another widget type, ends the run through qFatal, so callers can chain on the
    // result without a null check.
    template<class T> T *child(const char *name) const
    {
        T *widget = m_window->findChild<T *>(QLatin1String(name));
        if (!widget)
            qFatal("no widget %s", name);
        return widget;
    }
    QLineEdit *edit(const char *name) const { return child<QLineEdit>(name); }
    QPushButton *button(const char *name) const { return child<QPushButton>(name); }
    // Takes the path without the leading part: "v1/members/login" looks up
    // "/api/v1/members/login". Some tests read first() or compare the size, which works only
    // because init() empties the request log.
    QList<FakeCloudRequest> requests(const char *path) const
    {
        return m_cloud.requests(QStringLiteral("/api/") + QLatin1String(path));
    }
    // Waits until the toast is on screen.
    bool waitForToast(const QString &text) const
    {
        // Looks for the text among the toasts instead of comparing the whole list, so another
        // toast still on screen does not disturb the wait.
        return TestHelpers::waitUntil([&] { return toastTexts().contains(text); }, 15000);
    }
    // Ticks the agreement first, because the login button otherwise stops with a toast before
    // anything is sent. It does not click, and the second field takes a password or a code
    // depending on the mode the window is in.
    void fillLogin(const QString &account, const QString &secret)
    {
        child<QCheckBox>("QCheckBox_agreen")->setChecked(true);
        edit("login_phone_email_edit")->setText(account);
        edit("login_pwd_vcode_edit")->setText(secret);
    }
    // The code of a sent code request, once the reply has arrived.
    QString requestCode(const char *buttonName, const QString &account)
    {
        // The spy has to exist before the click so that the reply cannot slip past it. The wait
        // ends at the first emission of the signal, whichever request caused it, so no other
        // request should be under way. The code comes from the fake service, not from the reply,
        // and a time-out gives an empty string.
        QSignalSpy replies(Singleton<HttpMgr>::getInstance().get(), &HttpMgr::sig_http_finish);
        button(buttonName)->click();
        return replies.wait(5000) ? m_service->codeFor(account) : QString();
    }

private slots:
    void initTestCase()
    {
        // Runs once, before the first init(). The server is started before its addresses are asked
        // for, and the window's requests then go to it through these two globals.
        QVERIFY(m_cloud.start());
        GLOB_ApiBaseUrl = m_cloud.url(QStringLiteral("/api/")).toString();
        GLOB_FileBaseUrl = m_cloud.url(QStringLiteral("/files/")).toString();
    }

    void init()
    {
        // The work directory is set up before the store is opened; cleanup() lets go of them in
        // the opposite order.
        m_dir = std::make_unique<TestHelpers::ScopedWorkDir>();
        QVERIFY(CloudTestSupport::openScratchStore());
        m_service = std::make_unique<FakeCloudService>(m_cloud);
        // The loginSendsTheSecretOnlyInTheBody test expects this name and these avatar bytes back
        // from the local store.
        m_service->addMember(kPhone, QStringLiteral("pw-1"), QStringLiteral("Ann"), QByteArray("avatar-of-ann"));
        m_cloud.clearFaults();
        m_cloud.clearRequests();
        // A successful login in an earlier test leaves these globals set, so they are put back by
        // hand; otherwise a check such as QVERIFY(!GLOB_IsLogged) would see the earlier result.
        GLOB_IsLogged = false;
        GLOB_LoginAuthorization.clear();
        GLOB_UserName.clear();
        GLOB_CurrUserInfo = UserInfo();
        // Language 0 goes with the Chinese prompts and toasts compared below and with the "zh"
        // expected in the login body. policyDialogs sets other values, so it is reset here.
        GLOB_CurrLanguage = 0;
        m_window = std::make_unique<RegisterAndLoginWindow>();
        m_window->show();
        QVERIFY(TestHelpers::waitExposed(m_window.get()));
        // Several tests compare the complete list of toasts, so each one has to begin with none on
        // screen.
        CloudTestSupport::hideToasts();
    }

    // Qt Test calls this after a failed test as well. The window goes first, while the store still
    // exists, then the store, and the work directory last.
    void cleanup()
    {
        m_window.reset();
        CloudTestSupport::hideToasts();
        delete DatabaseManager::instance();
        m_dir.reset();
    }

    void startsOnTheLoginPageInPasswordMode()
    {
        QCOMPARE(m_window->size(), QSize(1360, 768));
        QVERIFY(m_window->isModal());
        QVERIFY(m_window->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(m_window->windowTitle(), QStringLiteral("登录&注册"));
        QCOMPARE(m_window->borderColor(), QColor(230, 230, 230));
        QCOMPARE(button("btn_rl_loginOregister")->text(), QStringLiteral("登录"));
        // The label names the mode it switches to, not the current one: in password mode it offers
        // the code login, and tabsModesAndPanels sees it change to the password login after a
        // click.
        QCOMPARE(child<ClickableLabel>("label_login_type")->text(), QStringLiteral("验证码登录"));
        QVERIFY(!button("btn_lar_dialog_get_code_1")->isVisible());
        QCOMPARE(edit("login_pwd_vcode_edit")->placeholderText(), QStringLiteral("请输入密码"));
        QCOMPARE(edit("login_pwd_vcode_edit")->echoMode(), QLineEdit::Password);
        QVERIFY(!child<QCheckBox>("QCheckBox_agreen")->isChecked());
        // Every look property notifies under its own name.
        const QMetaObject *meta = m_window->metaObject();
        for (const char *name : { "backgroundColor", "borderColor", "borderWidth", "borderRadius", "titleText",
                                  "titleColor", "titleBarBackgroundColor", "titleBarHeight", "closeButtonIconPath",
                                  "closeButtonHoverColor", "closeButtonSize" }) {
            // A missing property fails here too: indexOfProperty gives -1, the property is then
            // invalid and its notify signal has an empty name. For "borderWidth" the expected name
            // is "borderWidthChanged".
            const QMetaProperty property = meta->property(meta->indexOfProperty(name));
            QCOMPARE(QString::fromLatin1(property.notifySignal().name()),
                     QLatin1String(name) + QLatin1String("Changed"));
        }
    }

    void looksFollowTheThemeSheets_data()
    {
        // The sheet value is the middle of a resource name: "normal-white" becomes
        // ":/styles/stylesheet-normal-white.qss". The two colours are what a rendered window must
        // show near its top and bottom edges.
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QColor>("titleBar");
        QTest::addColumn<QColor>("background");
        QTest::newRow("light") << "normal-white" << QColor(240, 244, 247) << QColor(Qt::white);
        QTest::newRow("dark") << "normal-black" << QColor(76, 76, 76) << QColor(76, 76, 76);
    }

    void looksFollowTheThemeSheets()
    {
        QFETCH(QString, sheet);
        QFETCH(QColor, titleBar);
        QFETCH(QColor, background);
        QFile file(QStringLiteral(":/styles/stylesheet-%1.qss").arg(sheet));
        QVERIFY(file.open(QIODevice::ReadOnly));
        qApp->setStyleSheet(QString::fromUtf8(file.readAll()));
        // A window of its own, built after the sheet is set, so that it takes its looks from that
        // sheet from the start.
        RegisterAndLoginWindow window;
        window.show();
        QVERIFY(TestHelpers::waitExposed(&window));
        QCOMPARE(window.borderWidth(), 2.0);
        const QImage look = TestHelpers::render(&window);
        // Both samples are taken at half the width and 10 pixels from an edge, which clears the
        // border of width 2. For a window of 1360 by 768 that is (680, 10) in the title bar and
        // (680, 758) in the background.
        QCOMPARE(look.pixelColor(window.width() / 2, 10), titleBar);
        QCOMPARE(look.pixelColor(window.width() / 2, window.height() - 10), background);
        TestHelpers::saveLook(&window, QStringLiteral("RegisterAndLoginWindow-") + QTest::currentDataTag());
        // The sheet belongs to the application and not to this window, so it is taken off again
        // before later tests build theirs.
        qApp->setStyleSheet(QString());
    }

    void tabsModesAndPanels()
    {
        // The stack is reached from a field inside it: the field's parent is a page, and the
        // page's parent is the stack. If the nesting changes, the cast gives null and the QVERIFY
        // below stops the test before the pointer is used.
        auto *inner = edit("register_pwd_edit")->parentWidget()->parentWidget();
        auto *stack = qobject_cast<QStackedWidget *>(inner);
        QVERIFY(stack);
        button("btn_switch_register")->click();
        QCOMPARE(stack->currentIndex(), 1);
        QCOMPARE(button("btn_rl_loginOregister")->text(), QStringLiteral("注册"));
        // The selected tab is drawn larger and heavier. On the QFont scale from 0 to 99, a weight
        // of 75 is bold and 50 is normal.
        QCOMPARE(button("btn_switch_register")->font().pixelSize(), 20);
        QCOMPARE(button("btn_switch_register")->font().weight(), 75);
        QCOMPARE(button("btn_switch_login")->font().pixelSize(), 18);
        QCOMPARE(button("btn_switch_login")->font().weight(), 50);
        button("btn_switch_login")->click();
        QCOMPARE(stack->currentIndex(), 0);
        QCOMPARE(button("btn_rl_loginOregister")->text(), QStringLiteral("登录"));

        // Emitting the label's signal directly runs the connected slots without simulating a mouse
        // click at a position.
        emit child<ClickableLabel>("label_login_type")->clicked(true);
        QCOMPARE(child<ClickableLabel>("label_login_type")->text(), QStringLiteral("密码登录"));
        QCOMPARE(edit("login_pwd_vcode_edit")->placeholderText(), QStringLiteral("请输入验证码"));
        QVERIFY(button("btn_lar_dialog_get_code_1")->isVisible());
        // The field stays masked in code mode as well; switching changes the prompt and shows the
        // code button, but not the echo mode.
        QCOMPARE(edit("login_pwd_vcode_edit")->echoMode(), QLineEdit::Password);

        // Two levels further up sits a second stack, with the login and register tabs on page 0
        // and the forgotten-password panel on page 1.
        auto *outer = qobject_cast<QStackedWidget *>(stack->parentWidget()->parentWidget());
        QVERIFY(outer);
        emit child<ClickableLabel>("label_forget_pwd")->clicked(true);
        QCOMPARE(outer->currentIndex(), 1);
        // Moves the inner stack to the register tab while the reset panel is showing. Without this
        // step the inner index would already be 0, and the last check could not show that going
        // back selects the login tab.
        button("btn_switch_register")->click();
        button("btn_gotoback_login")->click();
        QCOMPARE(outer->currentIndex(), 0);
        QCOMPARE(stack->currentIndex(), 0);
    }

    // When editing ends on an empty field, the window writes the prompt into it as ordinary text,
    // and selecting the text clears it again. Code that submits a form therefore has to tell a
    // prompt from a typed value, which the two clicks below check for login and registration.
    void promptTextIsNeverAValue()
    {
        QLineEdit *account = edit("login_phone_email_edit");
        emit account->editingFinished();
        QCOMPARE(account->text(), QStringLiteral("请输入手机号/邮箱"));
        account->selectAll();
        QCOMPARE(account->text(), QString());

        fillLogin(kPhone, QString());
        QLineEdit *secret = edit("login_pwd_vcode_edit");
        // The field was filled with an empty string, so this puts the password prompt into it. The
        // click must then report an empty field instead of sending the prompt as the password.
        emit secret->editingFinished();
        QCOMPARE(secret->text(), QStringLiteral("请输入密码"));
        button("btn_rl_loginOregister")->click();
        QCOMPARE(toastTexts(), QStringList { QStringLiteral("手机号/验证码/密码不能为空") });

        button("btn_switch_register")->click();
        edit("register_phone_email_edit")->setText(kPhone);
        edit("register_vcode_edit")->setText(QStringLiteral("123456"));
        emit edit("register_pwd_edit")->editingFinished();
        QCOMPARE(edit("register_pwd_edit")->text(), QStringLiteral("请输入密码"));
        button("btn_rl_loginOregister")->click();
        // Lets events that are already queued run before the test asserts that nothing was sent.
        QTest::qWait(0);
        QVERIFY(requests("v1/members/login").isEmpty());
        QVERIFY(requests("v1/members/register").isEmpty());
    }

    void accountChecks_data()
    {
        // The action picks the form and the button. An empty path means that no request may be
        // sent and that the toast is the only one shown; with a path, the toast column is not
        // looked at and sentAccount is what the request must carry.
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("account");
        QTest::addColumn<bool>("agreed");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("sentAccount");
        QTest::newRow("code, phone") << "code-login" << kPhone << false << ""
                                     << "v1/members/get-code" << kPhone;
        // The address travels in a query string, where a bare plus sign may be read as a space, so
        // it has to arrive unchanged.
        QTest::newRow("code, e-mail with +") << "code-login"
                                             << "a+b@mail.com" << false << ""
                                             << "v1/members/get-mailcode"
                                             << "a+b@mail.com";
        QTest::newRow("code, blanks trimmed") << "code-register" << QStringLiteral("  %1 ").arg(kPhone) << false << ""
                                              << "v1/members/get-code" << kPhone;
        QTest::newRow("code, reset e-mail") << "code-reset"
                                            << "x@y.org" << false << ""
                                            << "v1/members/get-mailcode"
                                            << "x@y.org";
        QTest::newRow("code, empty") << "code-login"
                                     << "" << false << "手机号/邮箱账号 不能为空"
                                     << ""
                                     << "";
        QTest::newRow("code, invalid") << "code-register"
                                       << "12345" << false << "请输入正确的手机号/邮箱账号"
                                       << ""
                                       << "";
        // The account is valid here, so only the missing agreement can stop the login. The "login,
        // invalid" row does the reverse: it agrees and has a bad account.
        QTest::newRow("login, not agreed") << "main-login" << kPhone << false << "请先阅读并同意 用户协议 隐私协议"
                                           << ""
                                           << "";
        // Ten digits that begin with 2, against the eleven of kPhone.
        QTest::newRow("login, invalid") << "main-login"
                                        << "2345678901" << true << "请输入正确的手机号或者邮箱账号"
                                        << ""
                                        << "";
        // The blanks are trimmed but the capitals are kept. The account is not a member, which
        // does not matter because only the outgoing request is checked.
        QTest::newRow("login, e-mail") << "main-login"
                                       << " Ann@Mail.example " << true << ""
                                       << "v1/members/login"
                                       << "Ann@Mail.example";
        // No dot follows the @, and "x@y" in the reset row is refused in the same way.
        QTest::newRow("register, invalid") << "main-register"
                                           << "ab@cd" << true << "请输入正确的手机号或者邮箱账号"
                                           << ""
                                           << "";
        // Resetting a password does not depend on the agreement: the box is not ticked and the
        // request is still sent.
        QTest::newRow("reset, e-mail accepted") << "reset"
                                                << "x@y.org" << false << ""
                                                << "v1/members/forget"
                                                << "x@y.org";
        QTest::newRow("reset, invalid") << "reset"
                                        << "x@y" << false << "请输入正确的手机号/邮箱账号"
                                        << ""
                                        << "";
        QTest::newRow("reset, empty") << "reset"
                                      << "" << false << "手机号/验证码/密码不能为空"
                                      << ""
                                      << "";
    }

    void accountChecks()
    {
        QFETCH(QString, action);
        QFETCH(QString, account);
        QFETCH(bool, agreed);
        QFETCH(QString, toast);
        QFETCH(QString, path);
        QFETCH(QString, sentAccount);
        child<QCheckBox>("QCheckBox_agreen")->setChecked(agreed);
        // One value serves as password and as code, since these rows are about the account and not
        // about whether the server accepts the secret.
        const QString secret = QStringLiteral("s3cret");
        if (action == QLatin1String("code-login")) {
            edit("login_phone_email_edit")->setText(account);
            button("btn_lar_dialog_get_code_1")->click();
        } else if (action == QLatin1String("code-register")) {
            edit("register_phone_email_edit")->setText(account);
            button("btn_lar_dialog_get_code_2")->click();
        } else if (action == QLatin1String("code-reset")) {
            edit("forget_passwd_phone_email_edit")->setText(account);
            button("btn_forget_dialog_get_code")->click();
        } else if (action == QLatin1String("main-login")) {
            edit("login_phone_email_edit")->setText(account);
            edit("login_pwd_vcode_edit")->setText(secret);
            button("btn_rl_loginOregister")->click();
        } else if (action == QLatin1String("main-register")) {
            // The main button is shared by both tabs, so the register tab has to be chosen first
            // for the click to mean registration.
            button("btn_switch_register")->click();
            edit("register_phone_email_edit")->setText(account);
            edit("register_pwd_edit")->setText(secret);
            edit("register_vcode_edit")->setText(secret);
            button("btn_rl_loginOregister")->click();
        } else {
            // Any action not named above lands here; in the table that is "reset".
            edit("forget_passwd_phone_email_edit")->setText(account);
            edit("forget_passwd_pwd_edit")->setText(secret);
            edit("forget_passwd_vcode_edit")->setText(secret);
            button("btn_rl_reset_pwd")->click();
        }
        if (path.isEmpty()) {
            // Compared at once, without waiting, because the refusal is shown while the click is
            // still being handled.
            QCOMPARE(toastTexts(), QStringList { toast });
            QTest::qWait(0);
            QVERIFY(m_cloud.requests().isEmpty());
            return;
        }
        // Waits for the request to reach the server, not for its reply, so the outcome of the call
        // plays no part here.
        QVERIFY(TestHelpers::waitUntil([&] { return !requests(qPrintable(path)).isEmpty(); }));
        const FakeCloudRequest sent = requests(qPrintable(path)).first();
        const QString value = sent.method == "GET"
            ? sent.queryValue(path.endsWith(QLatin1String("mailcode")) ? QStringLiteral("email")
                                                                       : QStringLiteral("phone"))
            : sent.json().value(QStringLiteral("phone")).toString();
        QCOMPARE(value, sentAccount);
    }

    void countdownCountsDown()
    {
        QPushButton codeButton(QStringLiteral("获取验证码"));
        // Declared after the button it works on, so it is destroyed first, while its pointer to
        // the button is still valid.
        CodeCountdown countdown(&codeButton, QStringLiteral("获取验证码"), nullptr);
        countdown.setIntervalMs(1);
        QStringList texts;
        // The text is read inside the slot, so the button must already be up to date when the
        // signal is emitted. Failing here leaves only the lambda, but the test is still marked as
        // failed.
        connect(&countdown, &CodeCountdown::remainingChanged, this, [&](int seconds) {
            texts << codeButton.text();
            QCOMPARE(codeButton.isEnabled(), seconds == 0);
        });
        countdown.start();
        QVERIFY(!codeButton.isEnabled());
        // Starting disables the button at once, but its text changes only with the first tick.
        QCOMPARE(codeButton.text(), QStringLiteral("获取验证码"));
        QVERIFY(TestHelpers::waitUntil([&] { return !countdown.isRunning(); }));
        // The ticks report 59 down to 0, which makes 60 texts. Entry i shows 59 - i seconds, so
        // entry 58 shows 1, and entry 59, the last, is the restored label.
        QCOMPARE(texts.size(), 60);
        QCOMPARE(texts.first(), QStringLiteral("59秒后重新获取"));
        QCOMPARE(texts.at(58), QStringLiteral("1秒后重新获取"));
        QCOMPARE(texts.last(), QStringLiteral("获取验证码"));
        QVERIFY(codeButton.isEnabled());
    }

    void codeRequestWaitsForItsCountdown()
    {
        button("btn_switch_register")->click();
        edit("register_phone_email_edit")->setText(kPhone);
        QPushButton *codeButton = button("btn_lar_dialog_get_code_2");
        // Returns after the reply has arrived, so the next line shows that a successful reply does
        // not end the countdown.
        QVERIFY(!requestCode("btn_lar_dialog_get_code_2", kPhone).isEmpty());
        QVERIFY(!codeButton->isEnabled());
        // A request while the countdown runs sends nothing, not even a toast.
        CloudTestSupport::hideToasts();
        // click() does nothing on a disabled button, so the signal is emitted directly to reach
        // the window's own check.
        emit codeButton->clicked();
        QTest::qWait(0);
        // The one request is the first, successful one from requestCode().
        QCOMPARE(requests("v1/members/get-code").size(), 1);
        QVERIFY(toastTexts().isEmpty());
        // The other pages count on their own.
        QVERIFY(button("btn_forget_dialog_get_code")->isEnabled());
        // Set while the countdown is already running; the wait below relies on the shorter
        // interval taking effect on it.
        m_window->setCountdownIntervalMs(1);
        QVERIFY(TestHelpers::waitUntil([&] { return codeButton->isEnabled(); }));
        QCOMPARE(codeButton->text(), QStringLiteral("获取验证码"));
    }

    void codeReplies_data()
    {
        QTest::addColumn<int>("kind"); // 0 sent, 1 refused, 2 network failure
        QTest::addColumn<QString>("toast");
        // An empty toast in this table means that none may appear, as in the network failure row.
        QTest::newRow("sent") << 0 << "发送登录验证码成功，请注意查收";
        QTest::newRow("refused") << 1 << "发送登录验证码失败 : 发送过于频繁";
        QTest::newRow("network failure") << 2 << "";
    }

    void codeReplies()
    {
        QFETCH(int, kind);
        QFETCH(QString, toast);
        if (kind == 1) {
            // The server answers properly but with a non-zero code in the envelope, which is a
            // refusal and not a transport error.
            m_cloud.on("GET", QStringLiteral("/api/v1/members/get-code"), [](const FakeCloudRequest &) {
                return FakeCloudResponse::envelope(7, QStringLiteral("发送过于频繁"));
            });
        } else if (kind == 2) {
            FakeCloud::Fault fault;
            fault.closeConnection = true;
            m_cloud.setFault(QStringLiteral("/api/v1/members/get-code"), fault);
        }
        // The code button of the login page is hidden in password mode, so the mode is switched
        // first.
        emit child<ClickableLabel>("label_login_type")->clicked(true);
        edit("login_phone_email_edit")->setText(kPhone);
        QSignalSpy replies(Singleton<HttpMgr>::getInstance().get(), &HttpMgr::sig_login_get_vcode_mod_finish);
        button("btn_lar_dialog_get_code_1")->click();
        QVERIFY(replies.wait(5000));
        // The third signal argument reports only whether the exchange worked. A refused request
        // therefore still gives SUCCESS, and the refusal shows up in the toast.
        QCOMPARE(replies.first().at(2).value<ECode>(), kind == 2 ? ERR_NETWORK : SUCCESS);
        QCOMPARE(toastTexts(), toast.isEmpty() ? QStringList() : QStringList { toast });
        // The countdown runs on whatever the reply said.
        QVERIFY(!button("btn_lar_dialog_get_code_1")->isEnabled());
    }

    void loginSendsTheSecretOnlyInTheBody_data()
    {
        QTest::addColumn<bool>("codeMode");
        QTest::newRow("password") << false;
        QTest::newRow("code") << true;
    }

    void loginSendsTheSecretOnlyInTheBody()
    {
        QFETCH(bool, codeMode);
        QString secret = QStringLiteral("pw-1");
        // A code exists only after it has been requested, and the request takes its account from
        // the field, so the field is filled before requestCode(). Password mode uses the password
        // from init().
        if (codeMode) {
            emit child<ClickableLabel>("label_login_type")->clicked(true);
            edit("login_phone_email_edit")->setText(kPhone);
            secret = requestCode("btn_lar_dialog_get_code_1", kPhone);
            QVERIFY(!secret.isEmpty());
        }
        fillLogin(kPhone, secret);
        QSignalSpy success(m_window.get(), &RegisterAndLoginWindow::loginSuccess);
        button("btn_rl_loginOregister")->click();
        QVERIFY(success.wait(5000));
        QCOMPARE(success.size(), 1);
        QCOMPARE(success.first().first().toString(), kPhone);

        const QJsonObject body = requests("v1/members/login").first().json();
        // Type "1" stands for a code login and "2" for a password login. The same secret is sent
        // under both "code" and "password" in either mode, and the type tells them apart.
        QCOMPARE(body.value(QStringLiteral("type")).toString(), codeMode ? QStringLiteral("1") : QStringLiteral("2"));
        QCOMPARE(body.value(QStringLiteral("code")).toString(), secret);
        QCOMPARE(body.value(QStringLiteral("password")).toString(), secret);
        QCOMPARE(body.value(QStringLiteral("language")).toString(), QStringLiteral("zh"));

        QVERIFY(GLOB_IsLogged);
        // The password must not remain in the global user record after login.
        QVERIFY(GLOB_CurrUserInfo.password.isEmpty());
        QCOMPARE(GLOB_CurrUserInfo.userId, m_service->member(kPhone).id);
        // The member request carries the authorization value exactly as it is held in the global,
        // with no scheme word in front.
        QCOMPARE(QString::fromUtf8(requests("v1/members/info").first().header("Authorization")),
                 GLOB_LoginAuthorization);
        const UserInfo stored = DatabaseManager::instance()->getUserInfoByPhone(kPhone);
        QCOMPARE(stored.username, QStringLiteral("Ann"));
        QCOMPARE(stored.avatarData, QByteArray("avatar-of-ann"));
        // The stored path is complete: the file base address followed by the path the service
        // holds for the member.
        QCOMPARE(stored.avatarServerPath, GLOB_FileBaseUrl + m_service->member(kPhone).avatar);
        QVERIFY(stored.tokenExpiry > QDateTime::currentDateTime().addDays(6));
        QCOMPARE(DatabaseManager::instance()->getCurrentUser().userId, stored.userId);
        QVERIFY(!m_window->isVisible());
        // In code mode requestCode() started this button's countdown, so an enabled button shows
        // that a successful login ends it.
        QVERIFY(button("btn_lar_dialog_get_code_1")->isEnabled());
    }

    void secondLoginUpdatesTheRow()
    {
        // The address is later looked up through getUserInfoByPhone(), so an e-mail account is
        // stored in the same field as a phone number.
        const QString mail = QStringLiteral("ann@mail.example");
        m_service->addMember(mail, QStringLiteral("pw-2"), QStringLiteral("Ann M"));
        for (int round = 0; round < 2; ++round) {
            // A successful login hides the window, so the second round has to show it again.
            m_window->show();
            fillLogin(mail, QStringLiteral("pw-2"));
            QSignalSpy success(m_window.get(), &RegisterAndLoginWindow::loginSuccess);
            button("btn_rl_loginOregister")->click();
            QVERIFY(success.wait(5000));
        }
        QCOMPARE(storedUsers(), 1);
        QCOMPARE(DatabaseManager::instance()->getUserInfoByPhone(mail).username, QStringLiteral("Ann M"));
    }

    void refusedLoginDropsAPreviousLogin()
    {
        // A login is set up by hand so that the test can tell clearing from never setting: the
        // refusal has to reset all three values.
        GLOB_IsLogged = true;
        GLOB_LoginAuthorization = QStringLiteral("a.b.c");
        GLOB_UserName = QStringLiteral("someone");
        fillLogin(kPhone, QStringLiteral("wrong"));
        button("btn_rl_loginOregister")->click();
        QVERIFY(waitForToast(QStringLiteral("登录失败, 错误信息 : 密码错误")));
        QVERIFY(!GLOB_IsLogged);
        QVERIFY(GLOB_LoginAuthorization.isEmpty());
        QVERIFY(GLOB_UserName.isEmpty());
        QVERIFY(m_window->isVisible());
    }

    void faultsLeaveNoLogin_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("cut");
        QTest::addColumn<bool>("close");
        QTest::addColumn<bool>("held");
        QTest::addColumn<QString>("toast");
        // The member rows share one message because a 500, a cut body, a closed connection and a
        // time-out all surface as a parsing failure. The login rows share the other one.
        const QString member = QStringLiteral("获取用户信息失败, 错误信息 : JSON解析失败");
        const QString login = QStringLiteral("登录失败, 错误信息 : 请求失败");
        QTest::newRow("login 500") << "v1/members/login" << 500 << false << false << false << login;
        QTest::newRow("login cut body") << "v1/members/login" << 0 << true << false << false << login;
        QTest::newRow("login closed") << "v1/members/login" << 0 << false << true << false << login;
        // The empty path is a marker and not a route: the test sets no fault for it and points the
        // base address elsewhere.
        QTest::newRow("no network") << "" << 0 << false << false << false << login;
        QTest::newRow("member 500") << "v1/members/info" << 500 << false << false << false << member;
        QTest::newRow("member cut body") << "v1/members/info" << 0 << true << false << false << member;
        QTest::newRow("member closed") << "v1/members/info" << 0 << false << true << false << member;
        QTest::newRow("member past its time-out") << "v1/members/info" << 0 << false << false << true << member;
    }

    void faultsLeaveNoLogin()
    {
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(bool, cut);
        QFETCH(bool, close);
        QFETCH(bool, held);
        QFETCH(QString, toast);
        FakeCloud::Fault fault;
        fault.held = held;
        fault.status = status;
        fault.malformedBody = cut;
        fault.closeConnection = close;
        // Without a path the requests go where nothing answers.
        const QScopedValueRollback<QString> api(
            GLOB_ApiBaseUrl, path.isEmpty() ? QStringLiteral("http://127.0.0.1:9/api/") : GLOB_ApiBaseUrl);
        // The rollback above restores the base address on leaving the function, also when a
        // QVERIFY returns early.
        if (!path.isEmpty())
            m_cloud.setFault(QStringLiteral("/api/") + path, fault);
        fillLogin(kPhone, QStringLiteral("pw-1"));
        QSignalSpy success(m_window.get(), &RegisterAndLoginWindow::loginSuccess);
        button("btn_rl_loginOregister")->click();
        // The login request already waits its own time; the member request, held, meets the short one.
        CloudTestSupport::TimeoutCap cap(held ? 20 : 0);
        // loginSuccess must not come, so the toast is what marks the end of the attempt; the state
        // is checked after it.
        QVERIFY(waitForToast(toast));
        QCOMPARE(success.size(), 0);
        QVERIFY(!GLOB_IsLogged);
        QVERIFY(GLOB_LoginAuthorization.isEmpty());
        // The id "-1" marks a user record with nobody logged in. In the member rows the login
        // itself was accepted, so these checks show that it was undone or never recorded.
        QCOMPARE(GLOB_CurrUserInfo.userId, QStringLiteral("-1"));
        QCOMPARE(storedUsers(), 0);
        QVERIFY(m_window->isVisible());
    }

    void memberWithoutAvatarStillLogsIn()
    {
        FakeCloud::Fault fault;
        fault.status = 404;
        // The wildcard covers the file addresses, so the avatar fails while the login and member
        // requests still work. A missing picture leaves avatarData empty and does not stop the
        // login.
        m_cloud.setFault(QStringLiteral("/files/*"), fault);
        fillLogin(kPhone, QStringLiteral("pw-1"));
        QSignalSpy success(m_window.get(), &RegisterAndLoginWindow::loginSuccess);
        button("btn_rl_loginOregister")->click();
        QVERIFY(success.wait(5000));
        QVERIFY(DatabaseManager::instance()->getUserInfoByPhone(kPhone).avatarData.isEmpty());
    }

    void registerReturnsToTheLoginTab()
    {
        const QString account = QStringLiteral("13900000000");
        button("btn_switch_register")->click();
        edit("register_phone_email_edit")->setText(account);
        // The account must be in the field already, since the click sends whatever the field
        // holds.
        const QString code = requestCode("btn_lar_dialog_get_code_2", account);
        edit("register_pwd_edit")->setText(QStringLiteral("new-pw"));
        edit("register_vcode_edit")->setText(code);
        child<QCheckBox>("QCheckBox_agreen")->setChecked(true);
        button("btn_rl_loginOregister")->click();
        QVERIFY(waitForToast(QStringLiteral("用户注册成功")));
        QCOMPARE(m_service->member(account).password, QStringLiteral("new-pw"));
        QCOMPARE(button("btn_rl_loginOregister")->text(), QStringLiteral("登录"));
        QVERIFY(edit("login_phone_email_edit")->isVisible());
        // The register form keeps its content, and the second attempt below depends on that.
        QCOMPARE(edit("register_phone_email_edit")->text(), account);
        // Successful registration ends the countdown that requestCode() started, but it does not
        // log the user in.
        QVERIFY(button("btn_lar_dialog_get_code_2")->isEnabled());
        QVERIFY(!GLOB_IsLogged);

        // Registering the same account again is refused with the server's reason.
        button("btn_switch_register")->click();
        // Reuses the account, password, code and ticked agreement left from the first attempt.
        button("btn_rl_loginOregister")->click();
        QVERIFY(waitForToast(QStringLiteral("用户注册失败 : 账号已注册")));
    }

    void resetPassword_data()
    {
        QTest::addColumn<int>("kind"); // 0 accepted, 1 wrong code, 2 cut body, 3 time-out
        QTest::addColumn<QString>("toast");
        // The refusal shows the server's own code, 1002. A cut body and a time-out both give -1
        // and the same parsing message.
        QTest::newRow("accepted") << 0 << "重置密码成功，将转入到登录界面";
        QTest::newRow("wrong code") << 1 << "重置密码失败,ret:1002 ,errmsg: 验证码错误";
        QTest::newRow("cut body") << 2 << "重置密码失败,ret:-1 ,errmsg: JSON解析错误";
        QTest::newRow("time-out") << 3 << "重置密码失败,ret:-1 ,errmsg: JSON解析错误";
    }

    void resetPassword()
    {
        QFETCH(int, kind);
        QFETCH(QString, toast);
        auto *outer
            = qobject_cast<QStackedWidget *>(edit("forget_passwd_phone_email_edit")->parentWidget()->parentWidget());
        emit child<ClickableLabel>("label_forget_pwd")->clicked(true);
        edit("forget_passwd_phone_email_edit")->setText(kPhone);
        // Requested before the time-out cap and the fault are in place, so that neither affects
        // it.
        QString code = requestCode("btn_forget_dialog_get_code", kPhone);
        // Picks a code that is sure to differ from the real one: normally "000000", or "111111" if
        // the real one happens to be "000000".
        if (kind == 1)
            code = QStringLiteral("000000") == code ? QStringLiteral("111111") : QStringLiteral("000000");
        // Held, the reply never comes; the time-out leaves the request time to reach the cloud and change it.
        CloudTestSupport::TimeoutCap cap(kind == 3 ? 300 : 0);
        FakeCloud::Fault fault;
        fault.malformedBody = kind == 2;
        fault.held = kind == 3;
        // Set for all four kinds; for an accepted reset or a wrong code both switches are off.
        m_cloud.setFault(QStringLiteral("/api/v1/members/forget"), fault);
        edit("forget_passwd_vcode_edit")->setText(code);
        edit("forget_passwd_pwd_edit")->setText(QStringLiteral("pw-new"));
        // Removes toasts left from the code request.
        CloudTestSupport::hideToasts();
        button("btn_rl_reset_pwd")->click();
        // There is no wait between the click and this check, so the reset has to finish its
        // request, or run into the time-out, before click() returns.
        QVERIFY(toastTexts().contains(toast));
        // A cut or late reply still leaves the server's change made; only the refusal keeps the old one.
        QCOMPARE(m_service->member(kPhone).password, kind == 1 ? QStringLiteral("pw-1") : QStringLiteral("pw-new"));
        // Only an accepted reset goes back to page 0 and ends the countdown; the other kinds stay
        // on the panel with the code button still disabled.
        QCOMPARE(outer->currentIndex(), kind == 0 ? 0 : 1);
        QCOMPARE(button("btn_forget_dialog_get_code")->isEnabled(), kind == 0);
    }

    void policyDialogs_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<bool>("privacy");
        QTest::addColumn<QString>("resource");
        QTest::newRow("zh user") << 0 << false << ":/PolicyText/UserAgreement_ZH.html";
        QTest::newRow("en privacy") << 1 << true << ":/PolicyText/halvorisPrivacyPolicy_EN.html";
        QTest::newRow("ja user") << 2 << false << ":/PolicyText/UserAgreement_Japan.html";
        // Language 3 has no page of its own in this table and is expected to get the Chinese one.
        QTest::newRow("zh_hk privacy is Chinese") << 3 << true << ":/PolicyText/halvorisPrivacyPolicy_ZH.html";
    }

    void policyDialogs()
    {
        QFETCH(int, language);
        QFETCH(bool, privacy);
        QFETCH(QString, resource);
        GLOB_CurrLanguage = language;
        QString shownTitle;
        QUrl shownSource;
        QString shownText;
        // The dialog is modal and holds up the emit below until it closes. The timer is therefore
        // queued first, fires inside the dialog's event loop, copies what is shown and closes it.
        // If no dialog appears, the copies stay empty and the comparisons fail.
        QTimer::singleShot(0, this, [&] {
            QWidget *dialog = QApplication::activeModalWidget();
            if (auto *browser = dialog ? dialog->findChild<QTextBrowser *>() : nullptr) {
                shownTitle = dialog->windowTitle();
                shownSource = browser->source();
                shownText = browser->toPlainText();
            }
            // Closes the dialog even when it holds no text browser, because the emit would
            // otherwise not return.
            if (dialog)
                dialog->close();
        });
        emit child<ClickableLabel>(privacy ? "label_privacyPolicy" : "label_userPolicy")->toggled(true);
        QCOMPARE(shownTitle, privacy ? QStringLiteral("隐私协议") : QStringLiteral("用户协议"));
        // The source has to be the local-file form of the resource path; a qrc address for the
        // same page would not match.
        QCOMPARE(shownSource, QUrl::fromLocalFile(resource));
        // The source alone does not show that the page was loaded, so its text is checked as well.
        QVERIFY(shownText.contains(QLatin1String("HALVORIS")));
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the moc output has to be included after
// it, as the next line does.
HALVORIS_TEST_CLASS(TestLoginWindow)
#include "tst_loginwindow.moc"
