/*
 * Gathers what Qt's message handler and easylogging++ receive while a LogCapture exists, so a test
 * can search it afterwards. The constructor empties the shared lists and hooks both loggers; the
 * destructor unhooks them. The lists are file-wide, not per object, so only one capture may live
 * at a time. Messages can come from other threads, hence the mutex around every access to the
 * lists.
 */
#include "LogCapture.h"

#include <QMutex>
#include <QMutexLocker>
#include <easylogging++.h>

namespace {

QMutex GLOB_captureMutex;
QList<QPair<QtMsgType, QString>> GLOB_messages;
QStringList GLOB_detailLines;
QtMessageHandler GLOB_previousHandler = nullptr;

// Stores the message without passing it on, so nothing reaches the previous handler during a
// capture.
void captureMessage(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    QMutexLocker lock(&GLOB_captureMutex);
    GLOB_messages << qMakePair(type, text);
}

class DetailCapture : public el::LogDispatchCallback
{
protected:
    void handle(const el::LogDispatchData *data) override
    {
        QMutexLocker lock(&GLOB_captureMutex);
        // The bare message text, without the level or time that a log format would add.
        GLOB_detailLines << QString::fromStdString(data->logMessage()->message());
    }
};

} // namespace

LogCapture::LogCapture()
{
    el::Loggers::reconfigureAllLoggers(el::ConfigurationType::ToFile, "false");
    el::Loggers::reconfigureAllLoggers(el::ConfigurationType::ToStandardOutput, "false");
    el::Helpers::installLogDispatchCallback<DetailCapture>("DetailCapture");
    // Held until the new handler is in place: a message from another thread waits, then lands in
    // the emptied list.
    QMutexLocker lock(&GLOB_captureMutex);
    GLOB_messages.clear();
    GLOB_detailLines.clear();
    GLOB_previousHandler = qInstallMessageHandler(captureMessage);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(GLOB_previousHandler);
    el::Helpers::uninstallLogDispatchCallback<DetailCapture>("DetailCapture");
}

int LogCapture::count(QtMsgType type, const QString &text) const
{
    QMutexLocker lock(&GLOB_captureMutex);
    // A case-sensitive substring match; an empty text matches each message of the type.
    return int(std::count_if(GLOB_messages.cbegin(), GLOB_messages.cend(), [&](const QPair<QtMsgType, QString> &m) {
        return m.first == type && m.second.contains(text);
    }));
}

QStringList LogCapture::messages(QtMsgType type) const
{
    QMutexLocker lock(&GLOB_captureMutex);
    QStringList texts;
    for (const auto &m : GLOB_messages) {
        if (m.first == type)
            texts << m.second;
    }
    return texts;
}

QStringList LogCapture::detailLines() const
{
    QMutexLocker lock(&GLOB_captureMutex);
    return GLOB_detailLines;
}
