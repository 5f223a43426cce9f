#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Runs an external program to its end and hands back what it did. The program runs from the
// caller's thread and the call blocks for at most the two waits.
class ToolRunner
{
public:
    struct Run
    {
        QString program;
        QStringList arguments;
        QString workDir; // empty: inherited
        int startWaitMs = -1; // -1: do not wait for the start separately
        int finishWaitMs = 30000;
    };

    struct Result
    {
        bool started = false;
        int exitCode = -1;
        QByteArray output;
        QByteArray error;
    };

    virtual ~ToolRunner() = default;
    virtual Result run(const Run &run) = 0;

    // The runner in use: a QProcess runner unless a test installed its own.
    static ToolRunner &current();
    static void install(ToolRunner *runner);
};

// The program's runner: QProcess in read-write mode; a process still running after the finish
// wait is killed when the call returns.
class ProcessToolRunner : public ToolRunner
{
public:
    Result run(const Run &run) override;
};
