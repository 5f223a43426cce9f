#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <QVector>
#include <functional>

class LevelMeter;

// One repaint tick shared by many level meters: a meter subscribes while one of its values still
// falls or holds, and the timer stops as soon as no meter needs it, so a console full of idle meters
// wakes nothing up. While every falling meter is hidden (another page is shown), their ticks are applied
// in batches of hiddenBatchTicks, and a meter that comes into view first catches up with the clock: the
// values step exactly as tick by tick, without waking the program every interval for meters nobody sees.
class LevelMeterTicker : public QObject
{
    Q_OBJECT

public:
    using Clock = std::function<qint64()>;

    explicit LevelMeterTicker(int intervalMs = 15, QObject *parent = nullptr);
    ~LevelMeterTicker() override;

    // The ticker the meters of the calling (GUI) thread use unless given another one.
    static LevelMeterTicker *shared();

    // Milliseconds between ticks, and what each tick adds to the meters' hold counts.
    int interval() const { return m_interval; }
    void setInterval(int intervalMs);
    // Off: only tick() advances the meters (lets a test step time by hand).
    bool isAutoTick() const { return m_autoTick; }
    void setAutoTick(bool on);
    // Milliseconds since an arbitrary start; replaceable so a test can move time itself.
    qint64 now() const;
    void setClock(Clock clock);

    static constexpr int hiddenBatchTicks = 16;

    int subscriberCount() const { return int(m_meters.size()); }
    bool isRunning() const { return m_timer.isActive(); }
    // True while the timer runs at the batch pace, every subscribed meter being hidden.
    bool isBatching() const { return m_timer.isActive() && m_timer.interval() != m_interval; }

    void subscribe(LevelMeter *meter);
    void unsubscribe(LevelMeter *meter);
    // A subscribed meter came into view: it is brought up to the clock before it paints.
    void meterShown(LevelMeter *meter);

    // Advances every subscribed meter by one interval and drops those that have settled.
    void tick();

private:
    void onTimeout();
    void advanceAll(qint64 ticks);
    void catchUp();
    void updateTimer();

    QTimer m_timer;
    QVector<LevelMeter *> m_meters;
    QElapsedTimer m_elapsed;
    Clock m_clock;
    // Clock time up to which the meters have been advanced while batching.
    qint64 m_advancedTo = 0;
    int m_interval;
    bool m_autoTick = true;
};
