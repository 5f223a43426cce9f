#pragma once

#include <QObject>
#include <QPixmap>
#include <QString>

#include <functional>
#include <memory>

class AppShell;
class QDialog;
class QWidget;
class RegisterAndLoginWindow;

// The cloud account as the window shows it: the one login window, the login state read back into the
// side bars' account items, the profile dialog with logout and refresh, and the login-required alert.
// Other areas follow through loginFinished and loggedOut.
class CloudAccount : public QObject
{
    Q_OBJECT

public:
    // The first side bar; family bars are 0..3.
    static constexpr int kNavigator = -1;

    // Runs a modal dialog; exec() unless a test scripts it.
    using DialogRunner = std::function<int(QDialog *dialog)>;

    explicit CloudAccount(AppShell &shell, QObject *parent = nullptr);
    ~CloudAccount() override;

    // Built when first needed: most starts never show it.
    RegisterAndLoginWindow *loginWindow();
    void setDialogRunner(DialogRunner runner) { m_runDialog = std::move(runner); }

    // The account item of a side bar was clicked; anchor is that side bar.
    void onUserItemClicked(QWidget *anchor);
    // Reads the stored login back and shows its user on every side bar; the new login flag.
    bool queryCurrUserLogin();
    // True when logged in; otherwise the login-required alert, the login window when confirmed, false.
    bool requireLogin(const QString &title, const QString &text);

    void onLoginSuccess();
    void onUserLogout(int sideBar);
    void onUserInfoUpdated(int sideBar, const QString &name, const QPixmap &avatar);

signals:
    // After a login and its toast.
    void loginFinished(bool loggedIn);
    // After a logout cleared the login state; sideBar is the bar the profile was opened from.
    void loggedOut(int sideBar);

private:
    int sideBarOf(const QWidget *anchor) const;
    // The account items that a change made from sideBar shows on: all five for the first side bar,
    // the four family bars otherwise.
    void showAccountItem(int sideBar, const QString &name, const QPixmap &picture);

    AppShell &m_shell;
    std::unique_ptr<RegisterAndLoginWindow> m_loginWindow;
    DialogRunner m_runDialog;
};
