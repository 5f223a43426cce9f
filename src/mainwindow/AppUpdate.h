#pragma once

#include "AppUpdateRules.h"

#include <QObject>
#include <QPointer>
#include <functional>

class AlertboxProgressDialog;
class AppShell;
class QPushButton;

// The program's own update: the version question to the cloud, the prompt, the installer's download into
// "upgrade_setup" and the hand-over to it.
class AppUpdate : public QObject
{
    Q_OBJECT

public:
    struct Hooks
    {
        // A modal question with the given button texts; true when confirmed.
        std::function<bool(const QString &title, const QString &text, const QString &cancel, const QString &confirm)>
            ask;
        // Starts the installer detached; true when it started.
        std::function<bool(const QString &program)> startInstaller;
        // Cleans up and ends the program.
        std::function<void()> quit;
    };

    AppUpdate(AppShell &shell, Hooks hooks, QObject *parent = nullptr);

    // The automatic check: a decline ignores the version and holds automatic prompts back for ten days.
    void checkUpdateSoftVersion(AlertboxProgressDialog *progress);
    // The settings page's button: prompts for any newer version, else says so on the button.
    void checkVersionClicked(QPushButton *button, AlertboxProgressDialog *progress);
    // The newest version ("1.0.0.1" when the service does not say); sets the download address.
    QString getServerSoftVersion();

    QString downloadFolder() const;
    void setDownloadFolder(const QString &folder) { m_folder = folder; }

signals:
    // The installer was started and the program is ending, or it failed to start and the program goes on.
    void handedOver(bool started);

private:
    AppUpdateRules::VersionReply readVersion(const QString &defaultVersion);
    bool prompt(const AppUpdateRules::VersionReply &reply, bool automatic);
    void startDownload(AlertboxProgressDialog *progress);
    void handOver(const QString &installer, AlertboxProgressDialog *progress);

    AppShell &m_shell;
    Hooks m_hooks;
    QString m_folder;
    QString m_installerName;
    QString m_checkButtonText; // the settings button's own text, from before the first check
};
