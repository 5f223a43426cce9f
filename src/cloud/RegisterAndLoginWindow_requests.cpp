// The window's requests to the cloud account: verification codes, login, registration and reset.
#include "RegisterAndLoginWindow.h"

#include "AccountRules.h"
#include "ClickableLabel.h"
#include "CodeCountdown.h"
#include "Globals.h"
#include "LoginSession.h"

#include <QCheckBox>
#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>

namespace {

// In milliseconds, passed with the login and registration posts; both are asynchronous, so no code
// here waits for them.
constexpr int kLoginTimeoutMs = 15000;
// For the synchronous reset post, whose caller goes on only once the call has returned.
constexpr int kResetTimeoutMs = 10000;

// The reply's object; false, logged like a failed request, when the body is not one. A cut reply
// would otherwise read as code 0.
bool replyObject(const QByteArray &body, QJsonObject &object)
{
    // A body that does not parse gives a null document, and an array such as [1] parses but is no
    // object; both fail the test below.
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject()) {
        qDebug() << "请求失败";
        return false;
    }
    // Written only on success, so on false the caller's object is as it was.
    object = document.object();
    return true;
}

// Registration, login and reset share this body. The "phone" key carries the account even when it
// is an e-mail address, and login passes its single secret as both code and password.
QJsonObject accountBody(const QString &account, const QString &code, const QString &password)
{
    return QJsonObject { { QStringLiteral("phone"), account },
                         { QStringLiteral("code"), code },
                         { QStringLiteral("password"), password },
                         { QStringLiteral("language"), QStringLiteral("zh") } };
}

} // namespace

void RegisterAndLoginWindow::toast(const QString &text, int ms, Toast::Status status, QWidget *over)
{
    Toast::showToast(text, ms, status, Toast::Center, over, true);
}

// Joins each code page's button to requestCode() and each page's reply signal to onCodeReply().
// Run it once per window: a second call would double the connections, and each reply would be
// shown twice.
void RegisterAndLoginWindow::connectRequests()
{
    // The lambda copies the pointer, not the loop variable, and the pages are members of the
    // window, so the pointer holds as long as the connection does.
    for (CodePage *page : { &m_loginCode, &m_registerCodePage, &m_resetCodePage })
        connect(page->button, &QPushButton::clicked, this, [this, page] { requestCode(*page); });
    // The replies arrive as one signal per page, so each connection names its page itself and can
    // ignore the request id.
    const auto http = Singleton<HttpMgr>::getInstance();
    connect(http.get(), &HttpMgr::sig_login_get_vcode_mod_finish, this,
            [this](ReqId, const QByteArray &body, ECode err) { onCodeReply(m_loginCode, body, err); });
    connect(http.get(), &HttpMgr::sig_register_get_vcode_mod_finish, this,
            [this](ReqId, const QByteArray &body, ECode err) { onCodeReply(m_registerCodePage, body, err); });
    connect(http.get(), &HttpMgr::sig_forgetpwd_get_vcode_mod_finish, this,
            [this](ReqId, const QByteArray &body, ECode err) { onCodeReply(m_resetCodePage, body, err); });
}

// Validates the page's account, sends the code request and starts the countdown. The answer comes
// later through onCodeReply(), which leaves the countdown alone even when the server refuses.
void RegisterAndLoginWindow::requestCode(CodePage &page)
{
    // While the countdown runs a click does nothing, without a message, which limits a page to one
    // request per countdown.
    if (page.countdown->isRunning())
        return;
    const QString account = fieldValue(page.account);
    if (account.isEmpty()) {
        toast(tr("手机号/邮箱账号 不能为空"), 1500, Toast::Error);
        return;
    }
    if (!AccountRules::isValidAccount(account)) {
        toast(tr("请输入正确的手机号/邮箱账号"), 1500, Toast::Error);
        return;
    }
    // The account has passed isValidAccount(), so whatever is not a phone number is treated as an
    // e-mail address. Both paths end in "=" because the account follows as the value.
    const QString path = AccountRules::isPhoneNumber(account) ? QStringLiteral("v1/members/get-code?phone=")
                                                              : QStringLiteral("v1/members/get-mailcode?email=");
    // The account goes as a query value, percent-encoded, so "+" in an e-mail address stays a "+".
    Singleton<HttpMgr>::getInstance()->asyncHttpGetModReq(GLOB_ApiBaseUrl + path, account, ID_GET_VCODE, page.module);
    // Starts as soon as the request is handed over, not when the reply arrives, so a quick second
    // click is already stopped by the check at the top.
    page.countdown->start();
}

// A failed request or an unreadable body is only logged; a toast appears only when the server has
// answered, with its msg appended if it refused.
void RegisterAndLoginWindow::onCodeReply(const CodePage &page, const QByteArray &body, ECode err)
{
    if (err != SUCCESS) {
        qDebug() << "请求失败";
        return;
    }
    QJsonObject reply;
    if (!replyObject(body, reply))
        return;
    if (reply.value(QStringLiteral("code")).toInt() != 0)
        toast(page.failurePrefix + reply.value(QStringLiteral("msg")).toString(), 2000, Toast::Error);
    else
        toast(page.successText, 2000, Toast::Success);
}

// Serves both tabs of the inner stack: the same button registers or logs in, depending on the tab
// in front. The checks are shared, then each branch sends its own request.
void RegisterAndLoginWindow::onLoginClicked()
{
    // Consent comes before any field is read, so neither login nor registration is sent without
    // it.
    if (!m_agreeBox->isChecked()) {
        toast(tr("请先阅读并同意 用户协议 隐私协议"), 2000, Toast::Info);
        return;
    }
    const bool registering = m_innerStack->currentIndex() == 1;
    const QString account = fieldValue(registering ? m_registerAccount : m_loginAccount);
    const QString secret = fieldValue(registering ? m_registerPassword : m_loginSecret);
    // The login tab has one field for code or password. Reusing it here lets the emptiness check
    // below cover both tabs.
    const QString code = registering ? fieldValue(m_registerCode) : secret;
    if (account.isEmpty() || secret.isEmpty() || code.isEmpty()) {
        toast(tr("手机号/验证码/密码不能为空"), 1500, Toast::Error);
        return;
    }
    if (!AccountRules::isValidAccount(account)) {
        toast(tr("请输入正确的手机号或者邮箱账号"), 1500, Toast::Error);
        return;
    }
    const auto http = Singleton<HttpMgr>::getInstance();
    // The reply may arrive after the window is destroyed; the guarded pointer is then null and the
    // callbacks do nothing.
    QPointer<RegisterAndLoginWindow> self(this);
    if (registering) {
        http->asyncHttpPostReq(
            QUrl(GLOB_ApiBaseUrl + QStringLiteral("v1/members/register")), accountBody(account, code, secret),
            [self](const QByteArray &body, bool ok) {
                if (self)
                    self->onRegisterReply(body, ok);
            },
            QString(), false, kLoginTimeoutMs);
        return;
    }
    // The secret goes only into the request; the stored record never holds it.
    GLOB_CurrUserInfo.phoneNumber = account;
    QJsonObject body = accountBody(account, secret, secret);
    // Both "code" and "password" hold the same text here, so "type" tells the server which one the
    // user typed: "2" in password mode, "1" otherwise.
    body.insert(QStringLiteral("type"), passwordMode() ? QStringLiteral("2") : QStringLiteral("1"));
    http->asyncHttpPostReq(
        QUrl(GLOB_ApiBaseUrl + QStringLiteral("v1/members/login")), body,
        [self](const QByteArray &reply, bool ok) {
            if (self)
                self->onLoginReply(reply, ok);
        },
        QString(), false, kLoginTimeoutMs);
}

// Shared by the two cases without a usable answer, a failed request and a body that is no JSON
// object.
void RegisterAndLoginWindow::showLoginRequestFailed()
{
    // Without an answer the user would wait on a login that never comes.
    toast(tr("登录失败, 错误信息 : ") + tr("请求失败"), 2000, Toast::Error);
}

void RegisterAndLoginWindow::onLoginReply(const QByteArray &body, bool ok)
{
    if (!ok) {
        qDebug() << "请求失败";
        showLoginRequestFailed();
        return;
    }
    // The flag is up only around enter() below, so this catches a reply delivered while that call
    // is still running.
    if (m_enteringLogin) {
        qDebug() << "login reply dropped: another login is being entered";
        return;
    }
    // Every backslash is removed before parsing, so a body sent as {\"code\":0} becomes
    // {"code":0}. The work is done on a copy because body is const.
    QByteArray text = body;
    text.replace('\\', QByteArray());
    QJsonObject reply;
    if (!replyObject(text, reply)) {
        showLoginRequestFailed();
        return;
    }
    if (reply.value(QStringLiteral("code")).toInt() != 0) {
        LoginSession::dropLoginFlags();
        toast(tr("登录失败, 错误信息 : ") + reply.value(QStringLiteral("msg")).toString(), 2000, Toast::Error);
        return;
    }
    // The server has accepted the login, so the wait for a new code ends here, even if enter()
    // fails afterwards.
    m_loginCode.countdown->reset();
    m_enteringLogin = true;
    QString failure;
    // A missing "data", or one that is no object, reaches enter() as an empty object.
    const bool entered = LoginSession::enter(reply.value(QStringLiteral("data")).toObject(), &failure);
    if (!entered) {
        toast(tr("获取用户信息失败, 错误信息 : ") + failure, 2000, Toast::Error);
        // A login without its member record is no login.
        LoginSession::dropHalfLogin();
    } else {
        emit loginSuccess(GLOB_CurrUserInfo.phoneNumber);
        close();
    }
    // Both branches must pass here; with the flag left up, each later login reply would be
    // dropped.
    m_enteringLogin = false;
}

// Registering does not log the user in: success ends the page's countdown and brings up the login
// tab, where the new account is entered.
void RegisterAndLoginWindow::onRegisterReply(const QByteArray &body, bool ok)
{
    if (!ok) {
        qDebug() << "请求失败";
        return;
    }
    QJsonObject reply;
    if (!replyObject(body, reply))
        return;
    if (reply.value(QStringLiteral("code")).toInt() != 0) {
        toast(tr("用户注册失败 : ") + reply.value(QStringLiteral("msg")).toString(), 2000, Toast::Error);
        return;
    }
    m_registerCodePage.countdown->reset();
    toast(tr("用户注册成功"), 2000, Toast::Success);
    showLoginTab();
}

void RegisterAndLoginWindow::onResetPasswordClicked()
{
    // Refuses a click that arrives while the synchronous post below is in progress; the flag is
    // raised just before that call and lowered right after it.
    if (m_resetting)
        return;
    const QString account = fieldValue(m_resetAccount);
    const QString code = fieldValue(m_resetCode);
    const QString password = fieldValue(m_resetPassword);
    if (account.isEmpty() || code.isEmpty() || password.isEmpty()) {
        toast(tr("手机号/验证码/密码不能为空"), 1500, Toast::Error);
        return;
    }
    if (!AccountRules::isValidAccount(account)) {
        toast(tr("请输入正确的手机号/邮箱账号"), 1500, Toast::Error);
        return;
    }
    toast(tr("密码重置中..."), 1500, Toast::Loading, this);
    m_resetting = true;
    const auto http = Singleton<HttpMgr>::getInstance();
    // Only the code and msg of the parsed answer are used here.
    const ApiResponse reply
        = http->parseEQListResponse(http->syncHttpPostReq(QUrl(GLOB_ApiBaseUrl + QStringLiteral("v1/members/forget")),
                                                          accountBody(account, code, password), kResetTimeoutMs));
    m_resetting = false;
    if (reply.code != 0) {
        toast(tr("重置密码失败,ret:%1").arg(reply.code) + QStringLiteral(" ,errmsg: ") + reply.msg, 2000, Toast::Error);
        return;
    }
    toast(tr("重置密码成功，将转入到登录界面"), 2000, Toast::Success);
    m_resetCodePage.countdown->reset();
    // Index 0 of the outer stack leaves the reset page; index 0 of the inner one picks login,
    // since onLoginClicked() takes index 1 as registration.
    m_outerStack->setCurrentIndex(0);
    m_innerStack->setCurrentIndex(0);
}
