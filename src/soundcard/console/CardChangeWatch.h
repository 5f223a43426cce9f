#pragma once

#include "Quarnel/ConfigScheme.h"

#include <QObject>
#include <QTimer>
#include <optional>

class SoundCardConsole;

// What the card changes by itself (a key, a knob). A report that brings the card to one of its stored
// configurations by changing several controls at once is a key, followed at once, and what comes after it is an
// edit of the slot it chose. Anything else is judged once the card has settled: no further change report for the
// settling time, so that a knob sweeping through a stored value is judged where it stops. Where the reports cannot
// tell a key from a knob (one read that changed several controls and left the card one control away from a stored
// configuration it did not play before, or anywhere while what it stores is not known; another control turned after
// one control brought the card to a stored configuration), the change is unclear: nothing may be saved over the slot
// the card may have left. Several knobs inside one read are an edit, as they are in several reads. The judgement itself
// is the scheme list's (SchemeList::followCardChange).
class CardChangeWatch : public QObject
{
    Q_OBJECT

public:
    static constexpr int DefaultSettleMs = 1000;

    explicit CardChangeWatch(SoundCardConsole &console);

    // Another settling time from now on; tests shorten it.
    void setSettleMs(int ms);

    // A change report has been read in: shownBefore is what the pages showed before that read, read what it found.
    // Only a read that changed the pages counts: the first of a burst keeps shownBefore as what the card played
    // before, the last one's read is what the card settles in, whatever the user changes on the pages meanwhile,
    // and each restarts the wait. A key ends the burst at once.
    void changeReported(const Quarnel::Config &shownBefore, const Quarnel::Config &read);
    // A pending change is judged at once: a save is about to go by the current slot.
    void settleNow();
    // The console's own action (a slot applied, a new scheme, a factory reset, another card) replaces whatever the
    // card did before it.
    void forget();
    bool isPending() const { return m_before.has_value(); }

private:
    void settle();

    SoundCardConsole &m_console;
    QTimer m_timer;
    std::optional<Quarnel::Config> m_before;
    Quarnel::Config m_read;
    // The one control whose change brought the card to a stored configuration at the burst's last report.
    std::optional<int> m_storedBy;
    bool m_unclear = false;
};
