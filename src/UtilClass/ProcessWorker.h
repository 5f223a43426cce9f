#pragma once

#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

// Runs one external program as a child process and reports its start, standard output, errors and end.
// The child belongs to the thread that calls startProcess (a worker thread of the caller's); stopProcess
// must be called from that thread too. No locks.
class ProcessWorker : public QObject
{
    Q_OBJECT

public:
    explicit ProcessWorker(QObject *parent = nullptr);
    // A running child is left running.
    ~ProcessWorker() override;

    // How long stopProcess waits after the termination request before it kills the child.
    int terminateGraceMs() const { return m_terminateGraceMs; }
    void setTerminateGraceMs(int ms) { m_terminateGraceMs = ms; }

public slots:
    // The arguments go to the program as they are; no shell sees them.
    void startProcess(const QString &program, const QStringList &arguments, const QString &workpath);
    // Asks the child to terminate, and kills it when it is still running after the grace time.
    void stopProcess();

signals:
    void processStarted();
    void processFinished(int exitCode);
    void processError(QProcess::ProcessError error);
    void outputReceived(QString output);

private:
    QProcess *m_process = nullptr;
    int m_terminateGraceMs = 2000;
};
