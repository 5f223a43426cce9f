#pragma once

#include "Quarnel/ConfigScheme.h"

#include <QString>
#include <QVector>
#include <functional>
#include <optional>

class QButtonGroup;
class QVBoxLayout;
class QWidget;
class SoundCardConsole;

// The device page's list of configuration schemes: one row per scheme file of the scheme folder, the
// scheme the card runs found by comparing configurations, and the choice of a scheme and slot, which
// applies that configuration to the card.
class SchemeList
{
public:
    explicit SchemeList(SoundCardConsole &console);

    // The application folder + "/ConfigScheme".
    QString configSchemeDirPath() const;
    // Rebuilds the rows from the folder (newest file first) and selects the scheme the card runs.
    void loadConfigSchemesFromDir();
    // One row; the caller puts it into the list's layout.
    QWidget *createSoundCardConfigItem(int index, QButtonGroup *schemeGroup, QButtonGroup *slotGroup,
                                       const QString &name, const QString &configAName, const QString &configBName,
                                       std::function<void(Quarnel::ConfigSlot)> onSelect);
    // Makes scheme index current with slot and applies that configuration.
    void applyConfigScheme(int index, Quarnel::ConfigSlot slot);
    // Appends the row of the last listed scheme, after a separator, before the list's final stretch.
    void appendRow();
    // With a scheme checked, checks (silently) its slot whose configuration equals the card's.
    void checkMatchingSchemeSlot();
    // A row's slot chosen by the user: with no slot current and pages that no scheme holds, the user is asked
    // before the slot is applied over them; cancelled, nothing changes.
    void chooseSlot(int index, Quarnel::ConfigSlot slot);
    // The card, changed by itself from playing `before`, has settled in `settled`. When it now plays one of its two
    // stored configurations and did not before, a key loaded that letter: the slot of that letter whose scheme holds
    // exactly what it plays becomes current (the current scheme's first, then in list order), none holding it
    // leaves no slot. Otherwise an unclear change (a key may have come with a knob) leaves no slot; anything else (a
    // knob) is an edit of the current slot. A drop from a slot is said.
    void followCardChange(const Quarnel::Config &before, const Quarnel::Config &settled, bool unclear);
    // The letter a key of the card loaded, judged on what the card plays now and before the change; none for an edit.
    std::optional<Quarnel::ConfigSlot> loadedSlot(const Quarnel::Config &before, const Quarnel::Config &now) const;
    // Whether the card plays now, in all but one control, one of its stored configurations that it did not play
    // before: where a key and a knob inside one read leave it. A stored configuration not known may be anything.
    bool oneControlFromAKey(const Quarnel::Config &before, const Quarnel::Config &now) const;

    struct SchemeFile
    {
        QString path;
        Quarnel::ConfigScheme scheme;
    };
    // The schemes of the folder's readable .ini files, newest file first; a file that is no scheme is left out.
    static QVector<SchemeFile> schemeFiles(const QString &folder);
    // A scheme's name in the list: its own, or its file's base name when it has none.
    static QString displayName(const Quarnel::ConfigScheme &scheme, const QString &path);

private:
    QWidget *rowFor(int index);
    void matchCard();
    // Makes the scheme current with slot (in memory only) and checks its radios.
    void select(int index, Quarnel::ConfigSlot slot, bool silently, const char *caller);
    // No scheme and no slot current, their radios unchecked: nothing is saved until the user chooses.
    void selectNone();
    // selectNone, said once when a slot was current.
    void dropSlot();
    bool hasSlot() const;
    void sayNoSlot();
    // The scheme whose slot of that letter holds config: the current one first; -1 for none.
    int schemeHolding(Quarnel::ConfigSlot letter, const Quarnel::Config &config) const;
    // Whether some listed scheme holds config as its A or B.
    bool anySchemeHolds(const Quarnel::Config &config) const;
    // Whether the card plays what it stores itself for slot, as last read from it.
    bool cardPlaysStored(Quarnel::ConfigSlot slot) const;
    bool storedAs(Quarnel::ConfigSlot slot, const Quarnel::Config &config) const;
    // The scheme's slot that the card runs: its chosen one, or the other when the card has switched to that.
    std::optional<Quarnel::ConfigSlot> runningSlot(const Quarnel::ConfigScheme &scheme) const;
    void check(int index, Quarnel::ConfigSlot slot, bool silently);

    SoundCardConsole &m_console;
};
