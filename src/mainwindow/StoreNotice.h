#pragma once

#include <QCoreApplication>
#include <QString>

class AppShell;

// What the user is told when the local store cannot be read or written: the program runs on, but what
// the user sets lasts only until it ends.
class StoreNotice
{
    Q_DECLARE_TR_FUNCTIONS(StoreNotice)

public:
    static QString title();
    static QString text();
    // A setting the user just chose was not stored; said once for a run of failed writes.
    static void settingNotSaved(AppShell &shell);
};
