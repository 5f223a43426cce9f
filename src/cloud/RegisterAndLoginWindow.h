#pragma once

#include "HttpMgr.h"
#include "TitledPanelDialog.h"
#include "Toast.h"

#include <QDateTime>
#include <QPair>
#include <QVector>

class ClickableLabel;
class CodeCountdown;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QValidator;
class QVBoxLayout;

// The one window in which a user registers a cloud account, logs in (password or verification code)
// and resets a forgotten password. A successful login enters the login state and is announced by
// loginSuccess before the window closes. Hiding it keeps pages, texts and running countdowns.
class RegisterAndLoginWindow : public TitledPanelDialog
{
    Q_OBJECT

public:
    explicit RegisterAndLoginWindow(QWidget *parent = nullptr);
    ~RegisterAndLoginWindow() override;

    // The expiry written in a login token; invalid when it cannot be read.
    static QDateTime getTokenExpiry(const QString &token);

    // Tick length of the three code countdowns (1000 ms unless a test shortens it).
    void setCountdownIntervalMs(int ms);

signals:
    void loginSuccess(const QString &phoneNumber);

public slots:
    void onLoginClicked();
    void onResetPasswordClicked();

private:
    // The code request and countdown of one page, and the texts its replies show.
    struct CodePage
    {
        QLineEdit *account;
        QPushButton *button;
        CodeCountdown *countdown;
        Modules module;
        QString failurePrefix;
        QString successText;
    };

    QWidget *buildContent();
    QWidget *buildMainPanel();
    QWidget *buildResetPanel();
    QWidget *buildLoginPage();
    QWidget *buildRegisterPage();
    QLineEdit *makeEdit(const char *objectName, const QString &placeholder, bool secret);
    QPushButton *makeCodeButton(const char *objectName);
    void connectRequests();

    void showLoginTab();
    void showRegisterTab();
    void toggleLoginMode();
    bool passwordMode() const;
    void showPolicy(bool privacy);
    // Fields that write their prompt as text when left empty, and clear it when selected.
    void addPrompt(QLineEdit *edit, const QStringList &prompts, std::function<QString()> written);
    // The trimmed text; empty when it is one of the field's prompts.
    QString fieldValue(const QLineEdit *edit) const;

    void requestCode(CodePage &page);
    void onCodeReply(const CodePage &page, const QByteArray &body, ECode err);
    void onLoginReply(const QByteArray &body, bool ok);
    // A login request that got no usable answer.
    void showLoginRequestFailed();
    void onRegisterReply(const QByteArray &body, bool ok);
    static void toast(const QString &text, int ms, Toast::Status status, QWidget *over = nullptr);

    QStackedWidget *m_outerStack = nullptr;
    QStackedWidget *m_innerStack = nullptr;
    QPushButton *m_loginTab = nullptr;
    QPushButton *m_registerTab = nullptr;
    QCheckBox *m_agreeBox = nullptr;
    QPushButton *m_mainButton = nullptr;
    QLineEdit *m_loginAccount = nullptr;
    QLineEdit *m_loginSecret = nullptr;
    ClickableLabel *m_loginType = nullptr;
    QLineEdit *m_registerAccount = nullptr;
    QLineEdit *m_registerPassword = nullptr;
    QLineEdit *m_registerCode = nullptr;
    QLineEdit *m_resetAccount = nullptr;
    QLineEdit *m_resetPassword = nullptr;
    QLineEdit *m_resetCode = nullptr;
    CodePage m_loginCode {};
    CodePage m_registerCodePage {};
    CodePage m_resetCodePage {};
    QValidator *m_registerResetValidator = nullptr;
    QVector<QPair<const QLineEdit *, QStringList>> m_prompts;
    // Re-entry guards: the member fetch and the reset request wait in nested event loops.
    bool m_enteringLogin = false;
    bool m_resetting = false;
};
