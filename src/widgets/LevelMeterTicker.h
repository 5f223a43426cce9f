#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <QVector>
#include <functional>

class LevelMeter;

// One repaint tick shared by many level meters: a meter subscribes while one of its values still
// falls or holds, and the timer stops as soon as no meter needs it, so a console full of idle meters
// wakes nothing up.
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

    int subscriberCount() const { return int(m_meters.size()); }
    bool isRunning() const { return m_timer.isActive(); }

    void subscribe(LevelMeter *meter);
    void unsubscribe(LevelMeter *meter);

    // Advances every subscribed meter by one interval and drops those that have settled.
    void tick();

private:
    void updateTimer();

    QTimer m_timer;
    QVector<LevelMeter *> m_meters;
    QElapsedTimer m_elapsed;
    Clock m_clock;
    int m_interval;
    bool m_autoTick = true;
};
