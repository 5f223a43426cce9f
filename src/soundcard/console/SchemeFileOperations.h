#pragma once

#include "Quarnel/ConfigScheme.h"

#include <QString>

class AudioHidCtrl;
class QDir;
class SoundCardConsole;

// The scheme files' operations: new, import, export, delete, rename, save as, and the save that stores the
// workspace both in the card and in the current scheme's file. Every file written lies in the scheme folder
// (export: where the user chose); every scheme write replaces its file whole or leaves it as it was.
class SchemeFileOperations
{
public:
    explicit SchemeFileOperations(SoundCardConsole &console);

    // Not empty, and usable as a file name in the scheme folder.
    static bool isValidSchemeName(const QString &name);
    // base.suffix in dir, or the first of base_1.suffix, base_2.suffix, ... that no file takes yet.
    static QString freeFilePath(const QDir &dir, const QString &base, const QString &suffix);

    // The device page's buttons: new, import (file choice, then the import from the event loop), save.
    void newConfigScheme();
    void chooseImportFile();
    void importConfigScheme(const QString &path);
    // The rows' menu; an index out of the list does nothing.
    void exportConfigScheme(int index);
    void deleteConfigScheme(int index);
    void renameConfigScheme(int index);
    void saveAsConfigScheme(int index);
    // The card stores its settings as the current slot and the workspace goes into the scheme's file.
    bool saveConfigScheme(bool showMessages);
    bool saveWorkspaceConfig(const QString &fileName);
    // The silent save when card is about to go: into the card and the file while card is the current card,
    // otherwise (or when the card refuses) into the current scheme's file alone.
    bool saveWorkspaceBeforeCardGoes(AudioHidCtrl *card);

private:
    // The scheme and slot a save goes to: the current scheme, or the one whose slot radio is checked; false
    // when neither names a listed scheme.
    bool chosenSlot(int &index, Quarnel::ConfigSlot &slot) const;
    void makeCurrent(int index, Quarnel::ConfigSlot slot);
    // Captures the workspace into the current scheme's file; on success it is the saved workspace.
    bool saveWorkspaceAsSaved();
    bool validIndex(int index) const;
    // True when another listed scheme (not except) has name, in any letter case.
    bool nameTaken(const QString &name, int except = -1) const;
    // Tells the user why name cannot be taken (not usable, or taken); false when it can.
    bool refuseName(const QString &name, int except = -1) const;
    bool makeFolder() const;
    QString pathInFolder(const QString &name) const;
    void rebuildListLater();
    void toast(const QString &text, int ms, bool error) const;

    SoundCardConsole &m_console;
};
