#pragma once

#include "CloudPort.h"
#include "FeatureArea.h"

#include <QObject>

class AppShell;
class CloudAccount;

// The cloud area: the account and the EQ community. The shell creates it and reaches it through
// FeatureArea and CloudPort; other areas follow the account through its signals.
class CloudPages : public QObject, public FeatureArea, public CloudPort
{
    Q_OBJECT

public:
    explicit CloudPages(AppShell &shell, QObject *parent = nullptr);
    ~CloudPages() override;

    CloudAccount &account() const { return *m_account; }

    // CloudPort
    void onUserItemClicked(QWidget *anchor) override;
    void queryCurrUserLogin() override;
    bool requireLogin(const QString &title, const QString &text) override;

private:
    AppShell &m_shell;
    CloudAccount *m_account;
};
