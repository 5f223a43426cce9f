/*
 * Helpers for the cloud tests that set or read process-wide state: the style sheet, the scratch
 * database, the base addresses, the HTTP time-out cap, the message handler and the toast widgets.
 * startListCloud() has to run before code that builds addresses from those globals. The two scope
 * classes change their state on construction and end the change on destruction.
 */
#include "CloudTestSupport.h"

#include "CloudListContext.h"
#include "DatabaseManager.h"
#include "FakeCloud.h"
#include "Globals.h"
#include "HttpMgr.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QSqlQuery>
#include <QTest>
#include <QWidget>

namespace CloudTestSupport {

namespace {

// At file scope because a Qt message handler is a plain function without access to a LogCapture
// object. A second capture would clear the lines of the first.
QStringList g_log;

void recordLog(QtMsgType, const QMessageLogContext &, const QString &text)
{
    // Not passed on to the previous handler, so captured messages do not reach the console.
    g_log << text;
}

} // namespace

void addThemeRows()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<int>("theme");
    QTest::newRow("light") << "normal-white" << 0;
    QTest::newRow("dark") << "normal-black" << 1;
}

bool useSheet(const QString &sheet)
{
    QFile file(QStringLiteral(":/styles/stylesheet-%1.qss").arg(sheet));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    qApp->setStyleSheet(QString::fromUtf8(file.readAll()));
    return true;
}

bool openScratchStore()
{
    return DatabaseManager::instance()->initDatabase() && QSqlQuery().exec(QStringLiteral("PRAGMA synchronous = OFF"));
}

bool startListCloud(FakeCloud &cloud)
{
    if (!cloud.start())
        return false;
    GLOB_ApiBaseUrl = cloud.url(QStringLiteral("/api/")).toString();
    GLOB_FileBaseUrl = cloud.url(QStringLiteral("/files/")).toString();
    CloudListContext::setStorageBase(GLOB_FileBaseUrl);
    GLOB_DevicePixelRatio = 1.0;
    return true;
}

TimeoutCap::TimeoutCap(int ms)
{
    HttpMgr::setTimeoutCapMs(ms);
}

TimeoutCap::~TimeoutCap()
{
    // Sets 0 and not the earlier cap, so an inner cap would end an outer one too.
    HttpMgr::setTimeoutCapMs(0);
}

LogCapture::LogCapture()
{
    g_log.clear();
    m_previous = qInstallMessageHandler(recordLog);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(m_previous);
}

int LogCapture::count(const QString &text) const
{
    return g_log.filter(text).size();
}

QStringList toastTexts()
{
    QStringList texts;
    for (QWidget *widget : QApplication::allWidgets()) {
        if (widget->objectName() == QLatin1String("myToast") && widget->isVisible())
            texts << widget->findChild<QLabel *>(QStringLiteral("ToastMessage"))->text();
    }
    return texts;
}

void hideToasts()
{
    for (QWidget *widget : QApplication::allWidgets()) {
        if (widget->objectName() == QLatin1String("myToast"))
            widget->hide();
    }
}

} // namespace CloudTestSupport
