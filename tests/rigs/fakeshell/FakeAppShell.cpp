/*
 * Records requests from the area under test in lists that the test reads afterwards, and answers
 * its questions from values the test set beforehand.
 */
#include "FakeAppShell.h"

#include <QApplication>
#include <QThread>

SideBar *FakeAppShell::familySideBar(int key) const
{
    // Gives nullptr for a key outside the list: with two bars, keys -1 and 2 both do.
    return key >= 0 && key < sideBars.size() ? sideBars.at(key) : nullptr;
}

void FakeAppShell::setUserItem(const QString &name, const QPixmap &avatar)
{
    userName = name;
    userAvatar = avatar;
}

void FakeAppShell::toast(const QString &text, int durationMs, Toast::Status status)
{
    toasts.append({text, durationMs, status});
}

bool FakeAppShell::confirm(const QString &title, const QString &text)
{
    questions.append(title + QLatin1Char('|') + text);
    // Each call uses up one scripted answer; once the queue is empty, defaultConfirm answers.
    return confirmAnswers.isEmpty() ? defaultConfirm : confirmAnswers.dequeue();
}

void FakeAppShell::alert(const QString &title, const QString &text)
{
    questions.append(title + QLatin1Char('|') + text);
}

QPixmap FakeAppShell::productPicture(const QString &model) const
{
    return pictures.value(model);
}

void FakeAppShell::runExternalTool(ProcessWorker *worker, const QString &program, const QString &workDir)
{
    // As the window does, the run is taken into the GUI thread.
    if (QThread::currentThread() != qApp->thread()) {
        // The queued call runs this method again from the GUI thread's event loop, so toolRuns
        // shows nothing until events are processed there.
        QMetaObject::invokeMethod(
            qApp, [this, worker, program, workDir] { runExternalTool(worker, program, workDir); },
            Qt::QueuedConnection);
        return;
    }
    toolWorker = worker;
    toolRuns.append(program + QLatin1Char('|') + workDir);
}
