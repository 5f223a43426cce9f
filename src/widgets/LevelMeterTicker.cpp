/*
 * Drives the fall of many meters from one QTimer. Subscribing, unsubscribing, showing a subscribed
 * meter or changing the interval or auto-tick ends in updateTimer(), which stops the timer or
 * picks the normal or the slower batch pace. A timeout or tick() goes through advanceAll(), which
 * drops the meters that report they have settled. m_advancedTo matters only while batching, where
 * catchUp() turns elapsed clock time into whole ticks.
 */
#include "LevelMeterTicker.h"

#include "LevelMeter.h"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>

LevelMeterTicker::LevelMeterTicker(int intervalMs, QObject *parent)
    : QObject(parent)
    , m_interval(qMax(1, intervalMs))
{
    m_elapsed.start();
    m_timer.setInterval(m_interval);
    connect(&m_timer, &QTimer::timeout, this, &LevelMeterTicker::onTimeout);
}

LevelMeterTicker::~LevelMeterTicker()
{
    for (LevelMeter *meter : qAsConst(m_meters))
        meter->tickerGone(this);
}

LevelMeterTicker *LevelMeterTicker::shared()
{
    // Meters live in the GUI thread only, so one ticker owned by the application is enough.
    static QPointer<LevelMeterTicker> GLOB_SharedTicker;
    // The QPointer goes null when the application deletes the ticker, so a later call builds a new
    // one instead of returning a dangling pointer.
    if (!GLOB_SharedTicker)
        GLOB_SharedTicker = new LevelMeterTicker(15, QCoreApplication::instance());
    return GLOB_SharedTicker;
}

void LevelMeterTicker::setInterval(int intervalMs)
{
    m_interval = qMax(1, intervalMs);
    m_timer.stop();
    updateTimer();
}

void LevelMeterTicker::setAutoTick(bool on)
{
    m_autoTick = on;
    updateTimer();
}

qint64 LevelMeterTicker::now() const
{
    return m_clock ? m_clock() : m_elapsed.elapsed();
}

void LevelMeterTicker::setClock(Clock clock)
{
    m_clock = std::move(clock);
}

void LevelMeterTicker::subscribe(LevelMeter *meter)
{
    if (m_meters.contains(meter))
        return;
    // The ticks due so far belong to the meters that were already falling.
    if (isBatching())
        catchUp();
    m_meters.append(meter);
    updateTimer();
}

void LevelMeterTicker::unsubscribe(LevelMeter *meter)
{
    m_meters.removeOne(meter);
    updateTimer();
}

void LevelMeterTicker::meterShown(LevelMeter *meter)
{
    if (m_meters.contains(meter))
        updateTimer();
}

void LevelMeterTicker::tick()
{
    advanceAll(1);
    updateTimer();
}

void LevelMeterTicker::onTimeout()
{
    if (isBatching())
        catchUp();
    else
        advanceAll(1);
    updateTimer();
}

void LevelMeterTicker::advanceAll(qint64 ticks)
{
    // A meter's advance only changes its own values and schedules a repaint, so the list cannot
    // change under the loop; settled meters are swapped out without reallocating.
    for (qint64 n = 0; n < ticks && !m_meters.isEmpty(); ++n) {
        for (int i = 0; i < m_meters.size();) {
            if (m_meters[i]->advance(m_interval)) {
                ++i;
            } else {
                // The last meter takes the freed slot and i stays put, so the moved meter is still
                // advanced in this pass.
                m_meters[i] = m_meters.last();
                m_meters.removeLast();
            }
        }
    }
}

void LevelMeterTicker::catchUp()
{
    // Division rounds down and the rest stays for next time: with a 15 ms interval and 100 ms
    // elapsed, 6 ticks are due, m_advancedTo moves 90 ms and 10 ms carry over.
    const qint64 due = (now() - m_advancedTo) / m_interval;
    m_advancedTo += due * m_interval;
    advanceAll(due);
}

void LevelMeterTicker::updateTimer()
{
    if (!m_autoTick || m_meters.isEmpty()) {
        m_timer.stop();
        return;
    }
    const bool anyShown
        = std::any_of(m_meters.cbegin(), m_meters.cend(), [](const LevelMeter *meter) { return meter->isVisible(); });
    const int interval = anyShown ? m_interval : m_interval * hiddenBatchTicks;
    // Returning early keeps the running countdown; a restart on each call would push the next
    // timeout back.
    if (m_timer.isActive() && m_timer.interval() == interval)
        return;
    if (isBatching())
        catchUp();
    else
        m_advancedTo = now();
    m_timer.start(interval);
}
