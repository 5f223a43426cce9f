#include "ProcessWorker.h"

#include <QTextCodec>
#include <QTextDecoder>
#include <QtDebug>

#include <memory>

ProcessWorker::ProcessWorker(QObject *parent)
    : QObject(parent)
{
    qRegisterMetaType<QProcess::ExitStatus>("QProcess::ExitStatus");
    qRegisterMetaType<QProcess::ProcessError>("QProcess::ProcessError");
}

ProcessWorker::~ProcessWorker()
{
    // A child that never started would otherwise never be released.
    if (m_process && m_process->state() == QProcess::NotRunning)
        delete m_process;
}

void ProcessWorker::startProcess(const QString &program, const QStringList &arguments, const QString &workpath)
{
    // A previous child that failed to start is still current; a running one releases itself when it ends.
    if (m_process && m_process->state() == QProcess::NotRunning)
        m_process->deleteLater();

    auto *process = new QProcess;
    m_process = process;

    connect(process, &QProcess::started, this, &ProcessWorker::processStarted, Qt::DirectConnection);
    connect(
        process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
        [this, process](int exitCode, QProcess::ExitStatus) {
            if (m_process == process)
                m_process = nullptr;
            emit processFinished(exitCode);
        },
        Qt::DirectConnection);
    connect(process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), process, &QObject::deleteLater);
    connect(
        process, &QProcess::errorOccurred, this,
        [this, program](QProcess::ProcessError error) {
            qWarning() << "ProcessWorker:" << program << "error" << error;
            emit processError(error);
        },
        Qt::DirectConnection);
    // A character may be split between two reads; the decoder keeps its first bytes for the next piece.
    // IgnoreHeader passes a byte-order mark on as text, as a plain conversion of each piece would.
    const std::shared_ptr<QTextDecoder> decoder(
        QTextCodec::codecForName("UTF-8")->makeDecoder(QTextCodec::IgnoreHeader));
    connect(
        process, &QProcess::readyReadStandardOutput, this,
        [this, process, decoder] {
            const QString text = decoder->toUnicode(process->readAllStandardOutput());
            if (!text.isEmpty())
                emit outputReceived(text);
        },
        Qt::DirectConnection);

    process->setWorkingDirectory(workpath);
    process->start(program, arguments, QIODevice::ReadWrite);
}

void ProcessWorker::stopProcess()
{
    if (!m_process || m_process->state() == QProcess::NotRunning)
        return;
    QProcess *process = m_process;
    process->terminate();
    // A child that ends in time is handled by the finish notification during the wait.
    if (!process->waitForFinished(m_terminateGraceMs)) {
        qWarning() << "ProcessWorker: child ignored the termination request, killing it";
        process->kill();
    }
}
