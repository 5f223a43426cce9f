/*
 * Gives callers one replaceable way to run a program and wait for it. current() returns the
 * installed runner, or a shared QProcess runner when the atomic pointer is null, so installing
 * null restores the default.
 */
#include "ToolRunner.h"

#include <QDebug>
#include <QProcess>

#include <atomic>

namespace {
std::atomic<ToolRunner *> GLOB_installedToolRunner { nullptr };
}

ToolRunner &ToolRunner::current()
{
    if (ToolRunner *runner = GLOB_installedToolRunner.load())
        return *runner;
    static ProcessToolRunner processes;
    return processes;
}

void ToolRunner::install(ToolRunner *runner)
{
    GLOB_installedToolRunner.store(runner);
}

ToolRunner::Result ProcessToolRunner::run(const Run &run)
{
    Result result;
    QProcess process;
    if (!run.workDir.isEmpty())
        process.setWorkingDirectory(run.workDir);
    process.start(run.program, run.arguments, QIODevice::ReadWrite);
    // Without a start wait this is provisionally true; the FailedToStart check below corrects it.
    result.started = run.startWaitMs < 0 || process.waitForStarted(run.startWaitMs);
    const bool finished = process.waitForFinished(run.finishWaitMs);
    if (process.error() == QProcess::FailedToStart) {
        result.started = false;
        qWarning() << "ToolRunner: failed to start" << run.program << process.errorString();
    }
    result.output = process.readAllStandardOutput();
    result.error = process.readAllStandardError();
    // A timeout or crash leaves the exit code at -1.
    if (finished && process.exitStatus() == QProcess::NormalExit)
        result.exitCode = process.exitCode();
    // Output was read before the kill, so a timed-out run still returns what had arrived.
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(1000);
    }
    return result;
}
