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
    if (Quarnel::sameConfig(shownBefore, read))
        return;
    if (!m_before)
        m_before = shownBefore;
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
    m_before.reset();
    m_console.schemeList().followCardChange(before, m_read);
}
