#pragma once

#include "Toast.h"

#include <QString>

class QWidget;

// How the shell tells the user something: centred toasts and modal dialogs. Tests put a recorder here.
class ShellNotices
{
public:
    virtual ~ShellNotices() = default;

    virtual void toast(const QString &text, int durationMs, Toast::Status status);
    // True when the user confirmed.
    virtual bool confirm(QWidget *parent, const QString &title, const QString &text);
    virtual void alert(QWidget *parent, const QString &title, const QString &text);
    // A modal question with its own button texts; true when confirmed.
    virtual bool ask(QWidget *parent, const QString &title, const QString &text, const QString &cancelText,
                     const QString &confirmText);
};
