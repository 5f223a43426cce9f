#include "CardChangeWatch.h"

#include "SchemeList.h"
#include "SoundCardConsole.h"

CardChangeWatch::CardChangeWatch(SoundCardConsole &console)
    : m_console(console)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(DefaultSettleMs);
    connect(&m_timer, &QTimer::timeout, this, &CardChangeWatch::settle);
}

void CardChangeWatch::setSettleMs(int ms)
{
    m_timer.setInterval(ms);
}

void CardChangeWatch::changeReported(const Quarnel::Config &shownBefore, const Quarnel::Config &read)
{
    // The card announced what the pages already show: the console's own setting, not the card's doing, and not
    // what the card settles in by itself either.
    const QVector<int> changed = Quarnel::changedControls(shownBefore, read);
    if (changed.isEmpty())
        return;
    const bool onStored = m_console.schemeList().loadedSlot(shownBefore, read).has_value();
    if (onStored && changed.size() > 1) {
        // No knob moves several controls at once: a key, known now, and whatever came before it is gone from the
        // card. What follows is an edit of the slot it chose.
        forget();
        m_console.schemeList().followCardChange(shownBefore, read, false);
        return;
    }
    if (!m_before)
        m_before = shownBefore;
    // A knob that goes on from a stored configuration passed through it; another control turned after it may
    // follow a key that changed a single control.
    if (m_storedBy && (changed.size() > 1 || *m_storedBy != changed.constFirst()))
        m_unclear = true;
    // Knobs alone leave the card anywhere; a key and a knob inside one read leave it one control away from the
    // configuration the key loaded.
    if (changed.size() > 1 && m_console.schemeList().oneControlFromAKey(*m_before, read))
        m_unclear = true;
    m_storedBy = onStored ? std::optional<int>(changed.constFirst()) : std::nullopt;
    m_read = read;
    m_timer.start();
}

void CardChangeWatch::settleNow()
{
    if (!m_before)
        return;
    m_timer.stop();
    settle();
}

void CardChangeWatch::forget()
{
    m_timer.stop();
    m_before.reset();
    m_storedBy.reset();
    m_unclear = false;
}

void CardChangeWatch::settle()
{
    if (!m_before)
        return;
    // A dialog or an apply under way: judged once it is over.
    if (m_console.isBusy()) {
        m_timer.start();
        return;
    }
    const Quarnel::Config before = *m_before;
    const bool unclear = m_unclear;
    forget();
    m_console.schemeList().followCardChange(before, m_read, unclear);
}
