#include "FadeAnimation.h"

#include <QGraphicsOpacityEffect>

FadeAnimation::FadeAnimation(QGraphicsOpacityEffect *effect, int durationMs, int frameMs, QObject *parent)
    : QObject(parent)
    , m_effect(effect)
    , m_duration(durationMs)
    , m_timer(this)
{
    // A precise timer never fires early, so the fade takes at most duration / frame steps after the first.
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(frameMs);
    connect(&m_timer, &QTimer::timeout, this, &FadeAnimation::step);
}

void FadeAnimation::start()
{
    m_effect->setOpacity(0.0);
    m_clock.start();
    m_timer.start();
    if (m_duration <= 0)
        step();
}

void FadeAnimation::stop()
{
    m_timer.stop();
}

void FadeAnimation::step()
{
    const qint64 elapsed = m_clock.elapsed();
    if (elapsed >= m_duration) {
        m_timer.stop();
        m_effect->setOpacity(1.0);
        return;
    }
    m_effect->setOpacity(qreal(elapsed) / m_duration);
}
