#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class QGraphicsOpacityEffect;

// Fades an opacity effect in, from transparent to opaque over a set time, writing the opacity from an elapsed
// clock on a timer of its own once a frame. Qt's property animations run its 60 Hz animation timer while any
// of them runs, however few values they write; a fade that repeats every few seconds on an idle window
// should wake it no more often than it repaints.
class FadeAnimation : public QObject
{
    Q_OBJECT

public:
    FadeAnimation(QGraphicsOpacityEffect *effect, int durationMs, int frameMs, QObject *parent = nullptr);

    // Opacity 0 now and 1 once the duration has passed; starts again from 0 when running.
    void start();
    // Leaves the opacity where it is.
    void stop();
    bool isRunning() const { return m_timer.isActive(); }
    // Takes effect from the next start.
    void setDuration(int durationMs) { m_duration = durationMs; }

private:
    void step();

    QGraphicsOpacityEffect *m_effect;
    int m_duration;
    QTimer m_timer;
    QElapsedTimer m_clock;
};
