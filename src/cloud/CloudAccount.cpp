/*
 * Moves the account item of the side bars and the user data in the globals through login, profile
 * change and logout. A click on an account item opens the login window or the profile dialog,
 * depending on GLOB_IsLogged, and their signals come back to the handlers here. The side bar found
 * at the click is captured by the profile dialog's connections, so a logout or an update repaints
 * and reselects for the bar it began on. Each handler ends in a toast, and other areas follow
 * through the two signals of the class.
 */
#include "CloudAccount.h"

#include "AppShell.h"
#include "DatabaseManager.h"
#include "Globals.h"
#include "LoginSession.h"
#include "RegisterAndLoginWindow.h"
#include "RoundPixmap.h"
#include "SideBar.h"
#include "UserInfoDialog.h"

#include <QDebug>
#include <QIcon>

namespace {

QPixmap defaultAvatar()
{
    return QPixmap(QStringLiteral(":/icons/halvoris_res_logo/ELVAN-HALVO-HEAD.png"));
}

} // namespace

CloudAccount::CloudAccount(AppShell &shell, QObject *parent)
    : QObject(parent)
    , m_shell(shell)
    , m_runDialog([](QDialog *dialog) { return dialog->exec(); })
{
}

// Defined here because the header only declares RegisterAndLoginWindow, and the unique_ptr needs
// the complete type to delete it.
CloudAccount::~CloudAccount() = default;

RegisterAndLoginWindow *CloudAccount::loginWindow()
{
    if (!m_loginWindow) {
        m_loginWindow = std::make_unique<RegisterAndLoginWindow>();
        // No context object: the read-back, toast and reloads run inside the emit, before the window closes.
        connect(m_loginWindow.get(), &RegisterAndLoginWindow::loginSuccess,
                [this](const QString &) { onLoginSuccess(); });
    }
    return m_loginWindow.get();
}

int CloudAccount::sideBarOf(const QWidget *anchor) const
{
    // The anchor test keeps a null anchor from matching a family bar that does not exist; null and
    // unknown widgets count as the navigator.
    for (int key = 0; key < 4; ++key) {
        if (anchor && m_shell.familySideBar(key) == anchor)
            return key;
    }
    return kNavigator;
}

void CloudAccount::showAccountItem(int sideBar, const QString &name, const QPixmap &picture)
{
    if (sideBar == kNavigator) {
        m_shell.setUserItem(name, picture);
        return;
    }
    const QIcon icon(picture);
    for (int key = 0; key < 4; ++key) {
        if (SideBar *bar = m_shell.familySideBar(key)) {
            // The account item is taken to be the bar's last one: with 6 items it is index 5.
            const int item = bar->itemCount() - 1;
            bar->setItemIcons(item, icon, icon, icon);
            bar->setItemText(item, name);
        }
    }
}

void CloudAccount::onUserItemClicked(QWidget *anchor)
{
    const int sideBar = sideBarOf(anchor);
    if (!GLOB_IsLogged) {
        m_runDialog(loginWindow());
        m_shell.selectOldItem(sideBar);
        return;
    }
    UserInfoDialog dialog;
    // A family bar's own item supplies the name and picture; the navigator has no such item to
    // read, so the globals do.
    if (const auto *bar = qobject_cast<const SideBar *>(anchor)) {
        dialog.setUserName(bar->itemText(bar->itemCount() - 1));
        dialog.setAvatar(bar->itemPixmap(bar->itemCount() - 1));
    } else {
        dialog.setUserName(GLOB_CurrUserInfo.username);
        dialog.setAvatar(DatabaseManager::instance()->byteArrayToPixmap(GLOB_CurrUserInfo.avatarData));
    }
    // The dialog lives on this call's stack, so both connections end with it.
    connect(&dialog, &UserInfoDialog::infoUpdated, this,
            [this, sideBar](const QString &name, const QPixmap &avatar) { onUserInfoUpdated(sideBar, name, avatar); });
    connect(&dialog, &UserInfoDialog::logoutRequested, this, [this, sideBar] { onUserLogout(sideBar); });
    m_runDialog(&dialog);
    if (sideBar != kNavigator)
        qDebug() << "dialog.exec() oldSelectItem" << m_shell.oldSelectItem();
    m_shell.selectOldItem(sideBar);
}

bool CloudAccount::queryCurrUserLogin()
{
    // On false the account items keep what they show.
    if (!LoginSession::restore())
        return false;
    QPixmap avatar = DatabaseManager::instance()->byteArrayToPixmap(GLOB_CurrUserInfo.avatarData);
    if (avatar.isNull())
        avatar = defaultAvatar();
    showAccountItem(kNavigator, GLOB_CurrUserInfo.username, createRoundPixmap(avatar));
    return true;
}

bool CloudAccount::requireLogin(const QString &title, const QString &text)
{
    if (GLOB_IsLogged)
        return true;
    // show() does not wait for the login, so a caller that gets false has to ask again once the
    // user has logged in.
    if (m_shell.confirm(title, text))
        loginWindow()->show();
    return GLOB_IsLogged;
}

void CloudAccount::onLoginSuccess()
{
    // The window's success is not taken as final: the toast and loginFinished follow what the
    // read-back finds.
    const bool loggedIn = queryCurrUserLogin();
    const QString text = loggedIn ? tr("登录成功") : tr("登录失败");
    qDebug() << text;
    m_shell.toast(text, 2000, loggedIn ? Toast::Success : Toast::Error);
    emit loginFinished(loggedIn);
}

void CloudAccount::onUserLogout(int sideBar)
{
    qDebug() << "用户请求退出登录";
    showAccountItem(sideBar, tr("个人"), defaultAvatar());
    LoginSession::logout();
    m_shell.toast(tr("退出登录成功"), 2000, Toast::Success);
    emit loggedOut(sideBar);
    m_shell.selectOldItem(sideBar);
}

void CloudAccount::onUserInfoUpdated(int sideBar, const QString &name, const QPixmap &avatar)
{
    // Only the item gets the round picture. The avatar is stored uncut, because
    // queryCurrUserLogin() rounds it after reading it back.
    showAccountItem(sideBar, name, createRoundPixmap(avatar));
    DatabaseManager *store = DatabaseManager::instance();
    GLOB_CurrUserInfo.avatarData = store->pixmapToByteArray(avatar);
    store->saveUserInfo(GLOB_CurrUserInfo);
    m_shell.toast(tr("信息更新成功"), 2000, Toast::Success);
    m_shell.selectOldItem(sideBar);
}
