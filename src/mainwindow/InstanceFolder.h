#pragma once

#include <QString>

// The folder where this user's single instance listens. It lies below the user's home as the password database
// names it, so every start of the user finds it whatever TMPDIR, XDG_RUNTIME_DIR or HOME say, and no other user can
// make or replace anything there. The folder is the user's own: made 0700, and used only while it is a folder (not
// a link) of this uid that nobody else may enter.
class InstanceFolder
{
public:
    // Names the folder that stands for the home, so that test rigs and benchmark runs each have their own.
    static const char *const HomeVariable;

    // The variable's folder when set; else the password database's home of the user; else $HOME, for a uid the
    // database does not know.
    static QString userHome();

    // The first of a few fixed places below home that is, or could now be made, a folder of this user's own; empty
    // when none is. Something else in a place (a file, a link, a folder others may enter) is left as it is and
    // passed over, the same way by every start.
    static QString find(const QString &home);

    // Whether path is a socket of this user's, not a link to one elsewhere.
    static bool isOwnSocket(const QString &path);

    // A descriptor of the folder at path while it is still a folder of this user's own, or -1. Whatever is
    // reached through it stays in that folder, even if the path is changed afterwards.
    static int open(const QString &path);
};
