/*
 * Puts messages on screen either as a centred toast or as a dialog run with exec(), so the three
 * dialog methods return only once their dialog has closed.
 */
#include "ShellNotices.h"

#include "AlertboxDialog.h"

void ShellNotices::toast(const QString &text, int durationMs, Toast::Status status)
{
    Toast::showToast(text, durationMs, status, Toast::Center, nullptr, true);
}

bool ShellNotices::confirm(QWidget *parent, const QString &title, const QString &text)
{
    AlertboxDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("myAlert"));
    dialog.setTitle(title);
    dialog.setMessage(text);
    // exec() spins its own event loop, so timers and signals can still run other code before the
    // answer is back. Any result but Accepted counts as a no.
    return dialog.exec() == QDialog::Accepted;
}

void ShellNotices::alert(QWidget *parent, const QString &title, const QString &text)
{
    AlertboxDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("myAlert"));
    dialog.setTitle(title);
    dialog.setMessage(text);
    dialog.exec();
}

bool ShellNotices::ask(QWidget *parent, const QString &title, const QString &text, const QString &cancelText,
                       const QString &confirmText)
{
    AlertboxDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("myAlert"));
    dialog.setTitle(title);
    dialog.setMessage(text);
    dialog.setButtonTexts(cancelText, confirmText);
    return dialog.exec() == QDialog::Accepted;
}
