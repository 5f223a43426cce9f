/*
 * Asks a web service for the newest program version, offers it to the user, then downloads and
 * starts the installer. The automatic check and the settings button both go through readVersion,
 * which leaves the download address in the global GLOB_AppUpdateUrl and the file name in
 * m_installerName. startDownload reads both, so it must follow an accepted reply. From there
 * control is asynchronous: the downloader's signals drive the progress dialog and finally
 * handOver, which starts the installer and quits through the hooks given at construction.
 */
#include "AppUpdate.h"

#include "AlertboxProgressDialog.h"
#include "AppShell.h"
#include "DatabaseManager.h"
#include "FolderPath.h"
#include "Globals.h"
#include "HttpDownloader.h"
#include "HttpMgr.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QPushButton>
#include <QUrl>

AppUpdate::AppUpdate(AppShell &shell, Hooks hooks, QObject *parent)
    : QObject(parent)
    , m_shell(shell)
    , m_hooks(std::move(hooks))
    , m_folder(shell.applicationDir() + QStringLiteral("/upgrade_setup"))
{
}

QString AppUpdate::downloadFolder() const
{
    return m_folder;
}

AppUpdateRules::VersionReply AppUpdate::readVersion(const QString &defaultVersion)
{
    const auto http = Singleton<HttpMgr>::getInstance();
    const QByteArray body = http->syncHttpPostReq(QUrl(GLOB_ApiBaseUrl + QStringLiteral("v1/version/getAppVersion")),
                                                  QJsonObject { { QStringLiteral("platform"), QStringLiteral("PC") } },
                                                  4000);
    const ApiResult result = http->parseApiResult(body);
    const AppUpdateRules::VersionReply reply
        = AppUpdateRules::readReply(result.ok && result.code == 0, result.data, defaultVersion);
    // Only a good reply replaces the address and file name, so callers test reply.ok before they
    // rely on either.
    if (reply.ok) {
        GLOB_AppUpdateUrl = GLOB_FileBaseUrl + reply.url;
        m_installerName = AppUpdateRules::installerFileName(reply.url);
    }
    return reply;
}

QString AppUpdate::getServerSoftVersion()
{
    return readVersion(QStringLiteral("1.0.0.1")).version;
}

bool AppUpdate::prompt(const AppUpdateRules::VersionReply &reply, bool automatic)
{
    // The two-argument arg() fills both places in one pass, so a "%1" or "%2" inside the server's
    // own text is not substituted again. A language index outside 0..3 gives an empty question
    // text.
    const QString remark = AppUpdateRules::remarkFor(reply, GLOB_CurrLanguage);
    const QString text = GLOB_CurrLanguage >= 0 && GLOB_CurrLanguage < 4
        ? tr("检测到有新版本,%1\n更新内容:%2\n如要更新请点击「确定」按钮").arg(reply.version, remark)
        : QString();
    return m_hooks.ask(tr("更新提示"), text, automatic ? tr("忽略此版本") : tr("取消"), tr("确定"));
}

void AppUpdate::checkUpdateSoftVersion(AlertboxProgressDialog *progress)
{
    // The conditions below short-circuit: the database is asked only once the reply is good, names
    // a usable installer and is newer than the running version.
    const AppUpdateRules::VersionReply reply = readVersion(QStringLiteral("1.0.0.1"));
    // A reply without a usable installer counts as no update.
    if (!reply.ok || m_installerName.isEmpty()
        || !AppUpdateRules::isNewer(QCoreApplication::applicationVersion(), reply.version)
        || !DatabaseManager::instance()->shouldShowUpdatePrompt(reply.version, 10))
        return;
    // Only a decline is recorded. Accepting writes nothing here, so a download that fails later
    // does not mark the version as ignored.
    if (!prompt(reply, true)) {
        DatabaseManager::instance()->setIgnoredVersion(reply.version);
        DatabaseManager::instance()->setLastPromptTime(QDateTime::currentDateTime());
        return;
    }
    startDownload(progress);
}

void AppUpdate::checkVersionClicked(QPushButton *button, AlertboxProgressDialog *progress)
{
    // Kept once, at the first click, because later clicks may find a result message on the button
    // instead of its own text.
    if (m_checkButtonText.isEmpty())
        m_checkButtonText = button->text();
    const AppUpdateRules::VersionReply reply = readVersion(QString());
    // A check that never got its answer knows nothing about being up to date.
    if (!reply.ok) {
        button->setText(tr("检查失败，请稍后重试"));
        return;
    }
    if (m_installerName.isEmpty() || !AppUpdateRules::isNewer(QCoreApplication::applicationVersion(), reply.version)) {
        button->setText(tr("已是最新版"));
        return;
    }
    // The answer came: what an earlier check said no longer holds.
    button->setText(m_checkButtonText);
    // Neither reads nor writes the prompt records, so a version ignored in the automatic check is
    // offered again here, and declining it changes nothing for that check.
    if (prompt(reply, false))
        startDownload(progress);
}

void AppUpdate::startDownload(AlertboxProgressDialog *progress)
{
    const QUrl source(GLOB_AppUpdateUrl);
    // The address is a plain joining of base and reply text, which can parse to another host when
    // the base does not end in a slash. Hence the parsed result is compared with the base before
    // anything is fetched.
    if (!AppUpdateRules::isAllowedDownload(source, QUrl(GLOB_FileBaseUrl))) {
        qWarning() << "errorOccurred " << "installer address outside the file storage:" << GLOB_AppUpdateUrl;
        return;
    }
    if (!QDir(m_folder).exists())
        createPath(m_folder);
    const QString target = m_folder + QLatin1Char('/') + m_installerName;
    progress->setStatusText(tr("正在下载新版本"));
    auto *downloader = new HttpDownloader(this);
    // The dialog is the context object of this and the error connection, so Qt drops both if it is
    // destroyed during the download.
    connect(downloader, &HttpDownloader::downloadProgress, progress, [progress](qlonglong received, qlonglong total) {
        qDebug() << "current " << received << " total " << total;
        progress->setProgress(received, total);
    });
    connect(downloader, &HttpDownloader::errorOccurred, progress, [progress](const QString &message) {
        qDebug() << "errorOccurred " << message;
        progress->hide();
    });
    // Tied to this object rather than to the dialog, so the dialog must still exist when the
    // download finishes.
    connect(downloader, &HttpDownloader::downloadFinished, this,
            [this, progress](const QString &filePath) { handOver(filePath, progress); });
    downloader->download(source, target);
    progress->show();
}

void AppUpdate::handOver(const QString &installer, AlertboxProgressDialog *progress)
{
    qDebug() << "downloadFinished " << installer;
    progress->hide();
    // A partial download never gets here; an installer that does not start leaves the program running.
    if (!m_hooks.startInstaller(QFileInfo(installer).absoluteFilePath())) {
        qWarning() << "the installer did not start:" << installer;
        m_shell.toast(tr("安装程序启动失败"), 3000, Toast::Error);
        emit handedOver(false);
        return;
    }
    // Emitted before quit(), as nothing after that call can be counted on to run.
    emit handedOver(true);
    m_hooks.quit();
}
