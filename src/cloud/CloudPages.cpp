#include "CloudPages.h"

#include "AppShell.h"
#include "CloudAccount.h"

CloudPages::CloudPages(AppShell &shell, QObject *parent)
    : QObject(parent)
    , m_shell(shell)
    , m_account(new CloudAccount(shell, this))
{
}

CloudPages::~CloudPages() = default;

void CloudPages::onUserItemClicked(QWidget *anchor)
{
    m_account->onUserItemClicked(anchor);
}

void CloudPages::queryCurrUserLogin()
{
    m_account->queryCurrUserLogin();
}

bool CloudPages::requireLogin(const QString &title, const QString &text)
{
    return m_account->requireLogin(title, text);
}
