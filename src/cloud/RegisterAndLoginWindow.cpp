/*
 * Builds a fixed-size account window, forms on the left and a logo on the right, and switches
 * between the forms. An outer stack holds the main panel (index 0) and the password reset panel
 * (1); inside the main panel an inner stack holds the login page (0) and the register page (1),
 * which share the agreement row and one wide button. Construction order matters: a stack is made
 * before the pages parented to it, and the main panel before the reset panel, which uses a
 * validator made with the register page. What a code request needs is bundled per form in a
 * CodePage.
 */
#include "RegisterAndLoginWindow.h"

#include "ClickableLabel.h"
#include "CodeCountdown.h"
#include "Globals.h"
#include "LoginSession.h"
#include "UiHooks.h"

#include <QCheckBox>
#include <QDialog>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Used for the stacks, the reset fields and the main button alike, so that their edges line up.
constexpr int kColumnWidth = 385;
constexpr int kButtonHeight = 50;

// The first installed face of the list; secrets and codes are typed in it.
QFont secretFont()
{
    const QStringList installed = QFontDatabase().families();
    for (const char *family :
         { "Segoe UI Emoji", "Apple Color Emoji", "Noto Color Emoji", "Microsoft Yahei", "SimHei" }) {
        if (installed.contains(QLatin1String(family)))
            return QFont(QLatin1String(family));
    }
    // Reached when none of the faces is installed.
    return QGuiApplication::font();
}

// Changes a copy of the widget's own font, so its family is kept. Weights are on Qt 5's scale,
// where 50 is normal and 75 is bold.
void setFontLook(QWidget *widget, int weight, int pixelSize)
{
    QFont font = widget->font();
    font.setWeight(weight);
    font.setPixelSize(pixelSize);
    widget->setFont(font);
}

QPushButton *makeWideButton(const char *objectName, const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(objectName));
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setFixedHeight(kButtonHeight);
    button->setContentsMargins(0, 0, 0, 0);
    QFont font = button->font();
    font.setPixelSize(18);
    button->setFont(font);
    return button;
}

// A stacked widget's size hint covers its largest page, and the fixed vertical policy holds it to
// that height, so switching pages does not shift what lies around the stack.
QStackedWidget *makeStack(QWidget *parent)
{
    auto *stack = new QStackedWidget(parent);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    stack->setMinimumWidth(kColumnWidth);
    return stack;
}

ClickableLabel *makeLink(const char *objectName, const QString &text, QWidget *parent)
{
    auto *label = new ClickableLabel(text, parent);
    label->setObjectName(QLatin1String(objectName));
    label->setCursor(Qt::PointingHandCursor);
    return label;
}

// The resource of a policy text in the interface language; Chinese for every other language.
QString policyResource(bool privacy)
{
    const char *suffix = "ZH";
    if (GLOB_CurrLanguage == 1)
        suffix = "EN";
    else if (GLOB_CurrLanguage == 2)
        suffix = "Japan";
    return QStringLiteral(":/PolicyText/%1_%2.html")
        .arg(privacy ? QStringLiteral("halvorisPrivacyPolicy") : QStringLiteral("UserAgreement"),
             QLatin1String(suffix));
}

// Compiled once, on first use, and shared by the account validators. The closing "+" asks for at
// least one character, so an empty account is not acceptable input; spaces are refused too.
const QRegularExpression &accountExpression()
{
    static const QRegularExpression expression(QStringLiteral("^[a-zA-Z0-9@\\.\\+\\-_]+$"));
    return expression;
}

} // namespace

RegisterAndLoginWindow::RegisterAndLoginWindow(QWidget *parent)
    : TitledPanelDialog(parent, { QColor(255, 255, 255, 255), QColor(230, 230, 230, 255), 1.0, 0.0 }, tr("登录&注册"),
                        { "rlogin_window_titbar", "label_register_login", "pushbtn_titlebar_close", "color: %1;" })
{
    setObjectName(QStringLiteral("app_register_login_window"));
    setModal(true);
    auto *outer = new QVBoxLayout;
    // Keeps the content off the painted border; a fractional width is cut to whole pixels.
    const int margin = int(borderWidth());
    outer->setContentsMargins(margin, margin, margin, margin);
    outer->setSpacing(0);
    outer->addWidget(titleBar());
    outer->addWidget(buildContent(), 1);
    setLayout(outer);
    update();

    // The size is fixed before the move because rect() is used for centring. On a 1920x1080 screen
    // at the origin the centres are (959, 539) and (679, 383), so the window goes to (280, 156).
    // Without a primary screen it is not moved.
    setFixedSize(1360, 768);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());

    // Must follow buildContent, which creates the widgets and fills the three code pages.
    connectRequests();
    // Starts the login page in password mode.
    emit m_loginType->clicked(true);
}

RegisterAndLoginWindow::~RegisterAndLoginWindow() = default;

QDateTime RegisterAndLoginWindow::getTokenExpiry(const QString &token)
{
    return LoginSession::getTokenExpiry(token);
}

// Goes through the countdowns that buildContent created, so it can be used once the constructor is
// done.
void RegisterAndLoginWindow::setCountdownIntervalMs(int ms)
{
    for (CodePage *page : { &m_loginCode, &m_registerCodePage, &m_resetCodePage })
        page->countdown->setIntervalMs(ms);
}

// Lays out the two halves and creates m_outerStack. The panels take that stack as their parent, so
// it has to exist before either is built.
QWidget *RegisterAndLoginWindow::buildContent()
{
    auto *content = new QWidget(this);
    auto *contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(1, 1, 1, 1);
    contentLayout->setSpacing(0);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    contentLayout->addLayout(row);

    auto *left = new QWidget(content);
    left->setObjectName(QStringLiteral("rlContainer"));
    left->setMinimumSize(kColumnWidth, 658);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setAlignment(Qt::AlignCenter);
    leftLayout->setContentsMargins(40, 40, 40, 40);
    leftLayout->setSpacing(16);
    auto *logoText = new QLabel(QStringLiteral("HALVORIS CENTER"), left);
    logoText->setObjectName(QStringLiteral("label_rl_logo_text"));
    logoText->setAlignment(Qt::AlignCenter);
    m_outerStack = makeStack(left);
    // The order of these two calls sets the indexes used by the links (0 main, 1 reset). It also
    // matters for the validator: buildMainPanel creates m_registerResetValidator by way of
    // buildRegisterPage, and buildResetPanel installs it. Swapped, the reset account field would
    // get a null validator and accept any text.
    m_outerStack->addWidget(buildMainPanel());
    m_outerStack->addWidget(buildResetPanel());
    leftLayout->addStretch();
    leftLayout->addWidget(logoText, 0, Qt::AlignCenter);
    leftLayout->addWidget(m_outerStack, 0, Qt::AlignCenter);
    leftLayout->addStretch();

    auto *right = new QWidget(content);
    right->setObjectName(QStringLiteral("widget_right_logo_show_widget"));
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    auto *logo = new QLabel(right);
    const QPixmap logoPixmap(QStringLiteral(":/icons/halvoris_res_logo/ic_round_logo.png"));
    logo->setPixmap(logoPixmap);
    // The label takes the size of the image; if the image cannot be loaded the pixmap is null and
    // the label shrinks to 0x0.
    logo->setFixedSize(logoPixmap.size());
    logo->setScaledContents(true);
    logo->setStyleSheet(QStringLiteral("background: transparent;"));
    auto *footer = new QLabel(tr("聆听每一处细节"), right);
    footer->setObjectName(QStringLiteral("label_logo_text"));
    rightLayout->addStretch();
    rightLayout->addWidget(logo, 0, Qt::AlignCenter);
    rightLayout->addStretch();
    rightLayout->addWidget(footer, 0, Qt::AlignHCenter);

    // Equal stretch factors divide the spare width evenly between the forms and the logo.
    row->addWidget(left, 1);
    row->addWidget(right, 1);
    return content;
}

// Builds what login and registration have in common around the inner stack: the tabs above it, the
// agreement row and the main button below. The button has a single handler for both pages; its
// text follows the selected tab.
QWidget *RegisterAndLoginWindow::buildMainPanel()
{
    auto *panel = new QWidget(m_outerStack);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(24);

    auto *tabs = new QHBoxLayout;
    tabs->setContentsMargins(0, 32, 0, 32);
    m_loginTab = new QPushButton(tr("登录"), panel);
    m_loginTab->setObjectName(QStringLiteral("btn_switch_login"));
    // The login page is shown first, and showLoginTab returns early while that page is current, so
    // the tab's bold look has to be set here.
    QFont bold = m_loginTab->font();
    bold.setWeight(75);
    m_loginTab->setFont(bold);
    m_registerTab = new QPushButton(tr("注册"), panel);
    m_registerTab->setObjectName(QStringLiteral("btn_switch_register"));
    tabs->addStretch();
    tabs->addWidget(m_loginTab, 0, Qt::AlignCenter);
    tabs->addWidget(m_registerTab, 0, Qt::AlignCenter);
    tabs->addStretch();

    m_innerStack = makeStack(panel);
    // Login must be added first: showLoginTab and showRegisterTab test for indexes 0 and 1.
    m_innerStack->addWidget(buildLoginPage());
    m_innerStack->addWidget(buildRegisterPage());

    auto *agreement = new QHBoxLayout;
    agreement->setContentsMargins(0, 0, 0, 0);
    m_agreeBox = new QCheckBox(tr("我已阅读并同意"), panel);
    m_agreeBox->setObjectName(QStringLiteral("QCheckBox_agreen"));
    auto *userPolicy = makeLink("label_userPolicy", tr("<u>用户协议</u>"), panel);
    auto *privacyPolicy = makeLink("label_privacyPolicy", tr("<u>隐私协议</u>"), panel);
    for (ClickableLabel *label : { userPolicy, privacyPolicy }) {
        // Underlined names: shown whole, as rich text.
        label->setElideEnabled(false);
        label->setTextFormat(Qt::RichText);
    }
    agreement->addWidget(m_agreeBox, 0, Qt::AlignVCenter);
    agreement->addWidget(userPolicy, 0, Qt::AlignVCenter);
    agreement->addWidget(privacyPolicy, 0, Qt::AlignVCenter);
    agreement->addStretch();
    auto *agreementRow = new QWidget(panel);
    agreementRow->setMinimumWidth(kColumnWidth);
    // Installing the layout moves the box and both links from panel to agreementRow, which then
    // owns them.
    agreementRow->setLayout(agreement);

    m_mainButton = makeWideButton("btn_rl_loginOregister", m_loginTab->text(), panel);
    m_mainButton->setMinimumWidth(kColumnWidth);

    layout->addStretch();
    layout->addLayout(tabs);
    layout->addStretch();
    layout->addWidget(m_innerStack, 0, Qt::AlignCenter);
    layout->addStretch();
    layout->addWidget(agreementRow, 0, Qt::AlignCenter);
    layout->addWidget(m_mainButton, 0, Qt::AlignCenter);
    layout->addStretch();

    connect(m_loginTab, &QPushButton::clicked, this, &RegisterAndLoginWindow::showLoginTab);
    connect(m_registerTab, &QPushButton::clicked, this, &RegisterAndLoginWindow::showRegisterTab);
    connect(userPolicy, &ClickableLabel::toggled, this, [this] { showPolicy(false); });
    connect(privacyPolicy, &ClickableLabel::toggled, this, [this] { showPolicy(true); });
    connect(m_mainButton, &QPushButton::clicked, this, &RegisterAndLoginWindow::onLoginClicked);
    return panel;
}

// Builds the form for a forgotten password. It needs the validator from buildRegisterPage. Unlike
// the login and register fields, its fields are given placeholders but no written prompts here, so
// an empty one stays empty.
QWidget *RegisterAndLoginWindow::buildResetPanel()
{
    auto *panel = new QWidget(m_outerStack);
    panel->setMinimumWidth(kColumnWidth);
    panel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *layout = new QVBoxLayout(panel);
    layout->setAlignment(Qt::AlignCenter);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(24);

    auto *title = makeLink("clickableLabel_forget_pwd", tr("忘记密码"), panel);
    title->setContentsMargins(0, 32, 0, 32);
    m_resetAccount = makeEdit("forget_passwd_phone_email_edit", tr("请输入手机号"), false);
    m_resetAccount->setValidator(m_registerResetValidator);
    m_resetPassword = makeEdit("forget_passwd_pwd_edit", tr("请输入新密码"), true);
    m_resetPassword->setEchoMode(QLineEdit::Password);
    m_resetCode = makeEdit("forget_passwd_vcode_edit", tr("请输入验证码"), true);
    for (QLineEdit *edit : { m_resetAccount, m_resetPassword })
        edit->setFixedWidth(kColumnWidth);

    auto *codeRow = new QWidget(panel);
    codeRow->setFixedWidth(kColumnWidth);
    auto *codeLayout = new QHBoxLayout(codeRow);
    codeLayout->setSpacing(4);
    codeLayout->setContentsMargins(0, 0, 0, 96);
    auto *codeButton = makeCodeButton("btn_forget_dialog_get_code");
    // The stretch factors share the row 5 to 3: of 385 pixels less 4 of spacing, about 238 go to
    // the field and 143 to the button.
    codeLayout->addWidget(m_resetCode, 5);
    codeLayout->addWidget(codeButton, 3);

    auto *buttonRow = new QWidget(panel);
    buttonRow->setFixedWidth(kColumnWidth);
    auto *buttons = new QHBoxLayout(buttonRow);
    buttons->setSpacing(12);
    buttons->setContentsMargins(0, 0, 0, 0);
    auto *back = makeWideButton("btn_gotoback_login", tr("返回登录"), buttonRow);
    auto *reset = makeWideButton("btn_rl_reset_pwd", tr("设置新密码"), buttonRow);
    buttons->addWidget(back);
    buttons->addWidget(reset);

    layout->addWidget(title, 0, Qt::AlignCenter);
    layout->addStretch();
    layout->addWidget(m_resetAccount);
    layout->addWidget(m_resetPassword);
    layout->addWidget(codeRow);
    layout->addWidget(buttonRow);
    layout->addStretch();

    // Filled by position, so the values must keep the order of the CodePage fields. The account
    // field and button must exist by now, since their pointers are copied.
    m_resetCodePage = { m_resetAccount,
                        codeButton,
                        new CodeCountdown(codeButton, tr("获取验证码"), this),
                        MOD_FORGETPWD_GET_VCODE,
                        tr("发送重置验证码失败 : "),
                        tr("发送重置验证码成功，请注意查收") };
    // Sets the stacks directly, without touching the tab fonts or the main button's text. That
    // fits because the link to this panel sits on the login page, so the login tab is already the
    // selected one.
    connect(back, &QPushButton::clicked, this, [this] {
        m_outerStack->setCurrentIndex(0);
        m_innerStack->setCurrentIndex(0);
    });
    connect(reset, &QPushButton::clicked, this, &RegisterAndLoginWindow::onResetPasswordClicked);
    return panel;
}

// Builds the login form, in which one secret field serves for either the password or the
// verification code. The label under it switches between the two through toggleLoginMode.
QWidget *RegisterAndLoginWindow::buildLoginPage()
{
    auto *page = new QWidget(m_innerStack);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(24);

    m_loginAccount = makeEdit("login_phone_email_edit", tr("请输入手机号/邮箱"), false);
    m_loginAccount->setValidator(new QRegularExpressionValidator(accountExpression(), m_loginAccount));
    m_loginSecret = makeEdit("login_pwd_vcode_edit", tr("请输入验证码"), true);
    m_loginSecret->setEchoMode(QLineEdit::Password);
    auto *codeButton = makeCodeButton("btn_lar_dialog_get_code_1");
    auto *codeRow = new QHBoxLayout;
    codeRow->setSpacing(4);
    codeRow->addWidget(m_loginSecret, 5);
    codeRow->addWidget(codeButton, 3);

    auto *modeRow = new QHBoxLayout;
    modeRow->setContentsMargins(0, 0, 0, 64);
    // The label offers the other mode, so the page is built in code mode; the click emitted at the
    // end of the constructor flips it to password mode.
    m_loginType = makeLink("label_login_type", tr("密码登录"), page);
    auto *forget = makeLink("label_forget_pwd", tr("忘记密码"), page);
    modeRow->addWidget(m_loginType);
    modeRow->addStretch();
    modeRow->addWidget(forget);

    layout->addWidget(m_loginAccount);
    layout->addLayout(codeRow);
    layout->addLayout(modeRow);

    m_loginCode = { m_loginAccount,
                    codeButton,
                    new CodeCountdown(codeButton, tr("获取验证码"), this),
                    MOD_LOGIN_GET_VCODE,
                    tr("发送登录验证码失败 : "),
                    tr("发送登录验证码成功，请注意查收") };
    connect(m_loginType, &ClickableLabel::clicked, this, &RegisterAndLoginWindow::toggleLoginMode);
    connect(forget, &ClickableLabel::clicked, this, [this] { m_outerStack->setCurrentIndex(1); });
    addPrompt(m_loginAccount, { tr("请输入手机号/邮箱") }, [] { return tr("请输入手机号/邮箱"); });
    // Both prompts are listed because the mode can change while one stands in the field: a
    // password prompt left there is still recognised in code mode. The function picks the prompt
    // for the mode at the moment of writing.
    addPrompt(m_loginSecret, { tr("请输入密码"), tr("请输入验证码") },
              [this] { return passwordMode() ? tr("请输入密码") : tr("请输入验证码"); });
    return page;
}

// Builds the register form and, with it, the validator that buildResetPanel uses later. The
// validator is owned by the window and not by a field, since fields of two panels depend on it.
QWidget *RegisterAndLoginWindow::buildRegisterPage()
{
    auto *page = new QWidget(m_innerStack);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(24);

    m_registerAccount = makeEdit("register_phone_email_edit", tr("请输入手机号/邮箱"), false);
    // One validator serves the register and reset account fields.
    m_registerResetValidator = new QRegularExpressionValidator(accountExpression(), this);
    m_registerAccount->setValidator(m_registerResetValidator);
    m_registerPassword = makeEdit("register_pwd_edit", tr("请输入密码"), true);
    m_registerPassword->setEchoMode(QLineEdit::Password);
    m_registerCode = makeEdit("register_vcode_edit", tr("请输入验证码"), false);
    auto *codeButton = makeCodeButton("btn_lar_dialog_get_code_2");
    auto *codeRow = new QHBoxLayout;
    codeRow->setSpacing(4);
    codeRow->setContentsMargins(0, 0, 0, 64);
    codeRow->addWidget(m_registerCode, 5);
    codeRow->addWidget(codeButton, 3);

    layout->addWidget(m_registerAccount);
    layout->addWidget(m_registerPassword);
    layout->addLayout(codeRow);

    m_registerCodePage = { m_registerAccount,
                           codeButton,
                           new CodeCountdown(codeButton, tr("获取验证码"), this),
                           MOD_REGISTER_GET_VCODE,
                           tr("发送注册验证码失败 : "),
                           tr("发送注册验证码成功，请注意查收") };
    addPrompt(m_registerAccount, { tr("请输入手机号/邮箱") }, [] { return tr("请输入手机号/邮箱"); });
    addPrompt(m_registerPassword, { tr("请输入密码") }, [] { return tr("请输入密码"); });
    addPrompt(m_registerCode, { tr("请输入验证码") }, [] { return tr("请输入验证码"); });
    return page;
}

// The secret flag chooses the font and nothing else; a field that must hide its text also needs
// its echo mode set by the caller, as the password fields do and the reset code field does not.
// The window is the first parent, and the page takes over once the field is in its layout.
QLineEdit *RegisterAndLoginWindow::makeEdit(const char *objectName, const QString &placeholder, bool secret)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(QLatin1String(objectName));
    edit->setPlaceholderText(placeholder);
    if (secret)
        edit->setFont(secretFont());
    return edit;
}

// Carries the same text that is handed to the button's CodeCountdown; change them together.
QPushButton *RegisterAndLoginWindow::makeCodeButton(const char *objectName)
{
    auto *button = new QPushButton(tr("获取验证码"), this);
    button->setObjectName(QLatin1String(objectName));
    button->setFixedHeight(kButtonHeight);
    return button;
}

// Registers the prompts for fieldValue and connects the field's three signals. The prompts list
// holds each text that counts as "no entry", while written is called when the text is needed, so
// its answer may depend on the current mode. It must return one of the listed prompts, or the text
// would be taken for a user's entry.
void RegisterAndLoginWindow::addPrompt(QLineEdit *edit, const QStringList &prompts, std::function<QString()> written)
{
    m_prompts.append({ edit, prompts });
    connect(edit, &QLineEdit::editingFinished, this, [edit, written] {
        if (edit->text().isEmpty())
            edit->setText(written());
    });
    // Clears a prompt and leaves real input alone. Clearing may change the selection again, but an
    // empty text is not in the list, so the handler does not repeat itself.
    connect(edit, &QLineEdit::selectionChanged, this, [edit, prompts] {
        if (prompts.contains(edit->text()))
            edit->clear();
    });
    // A prompt written as text is shown in the placeholder's tone, so that it does not read as an entry.
    connect(edit, &QLineEdit::textChanged, this, [edit, prompts](const QString &text) {
        // An unset property reads as false, so ordinary typing returns early and the style is
        // refreshed just when the field changes between prompt and entry.
        const bool prompt = prompts.contains(text);
        if (edit->property("promptShown").toBool() == prompt)
            return;
        edit->setProperty("promptShown", prompt);
        // A style sheet does not react by itself to a changed dynamic property, hence the explicit
        // repolish.
        repolishWidget(edit);
    });
}

// Compares the untrimmed text with the prompts registered for this very field, so another field's
// prompt counts as a value here. Fields without an entry in m_prompts simply get their text
// trimmed, and one holding nothing but spaces gives an empty string.
QString RegisterAndLoginWindow::fieldValue(const QLineEdit *edit) const
{
    for (const auto &entry : m_prompts) {
        // A prompt written into the field as text is not a value.
        if (entry.first == edit && entry.second.contains(edit->text()))
            return QString();
    }
    return edit->text().trimmed();
}

// Does nothing when the login page is already current. Otherwise the selected tab becomes bold at
// 20 pixels, the other normal at 18, and the shared button takes over the tab's text.
void RegisterAndLoginWindow::showLoginTab()
{
    if (m_innerStack->currentIndex() == 0)
        return;
    setFontLook(m_loginTab, 75, 20);
    setFontLook(m_registerTab, 50, 18);
    m_innerStack->setCurrentIndex(0);
    m_mainButton->setText(m_loginTab->text());
}

// Mirror image of showLoginTab; the two must be kept in step, as each also resets the other tab's
// font.
void RegisterAndLoginWindow::showRegisterTab()
{
    if (m_innerStack->currentIndex() == 1)
        return;
    setFontLook(m_registerTab, 75, 20);
    setFontLook(m_loginTab, 50, 18);
    m_innerStack->setCurrentIndex(1);
    m_mainButton->setText(m_registerTab->text());
}

// The mode is stored nowhere but in the label's text. The string compared here must stay identical
// to the one toggleLoginMode sets, or the mode would read as code login for good.
bool RegisterAndLoginWindow::passwordMode() const
{
    // The label names the other mode.
    return m_loginType->text() == tr("验证码登录");
}

// Switches the label, the placeholder and the code button together. Text already typed stays in
// the field, and so does its hidden echo mode, so a code is masked just like a password.
void RegisterAndLoginWindow::toggleLoginMode()
{
    if (!passwordMode()) {
        m_loginType->setText(tr("验证码登录"));
        m_loginSecret->setPlaceholderText(tr("请输入密码"));
        // A password login needs no code. Hiding the button does not stop a countdown that is
        // running on it.
        m_loginCode.button->hide();
    } else {
        m_loginType->setText(tr("密码登录"));
        m_loginSecret->setPlaceholderText(tr("请输入验证码"));
        m_loginCode.button->show();
    }
}

// Shows the chosen text in a modal dialog and returns when that is closed. The dialog lives on the
// stack and owns its layout and browser, so they are destroyed with it on return.
void RegisterAndLoginWindow::showPolicy(bool privacy)
{
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("policy_dialog"));
    dialog.setModal(true);
    dialog.setMinimumSize(800, 600);
    dialog.setWindowTitle(privacy ? tr("隐私协议") : tr("用户协议"));
    auto *layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *browser = new QTextBrowser(&dialog);
    browser->setSource(QUrl::fromLocalFile(policyResource(privacy)));
    layout->addWidget(browser);
    dialog.exec();
}
