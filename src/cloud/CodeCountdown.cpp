/*
 * Locks a button and rewrites its text on each timer tick; the count running out ends in the same
 * reset that callers can use to stop early.
 */
#include "CodeCountdown.h"

#include <QPushButton>
#include <QTimer>

CodeCountdown::CodeCountdown(QPushButton *button, const QString &idleText, QObject *parent)
    : QObject(parent)
    , m_button(button)
    , m_idleText(idleText)
    , m_timer(new QTimer(this))
{
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &CodeCountdown::tick);
}

void CodeCountdown::setIntervalMs(int ms)
{
    m_timer->setInterval(ms);
}

// The text and remainingChanged follow with the first tick, at 59; a call during a running count
// begins again at 60.
void CodeCountdown::start()
{
    m_remaining = kSeconds;
    m_button->setEnabled(false);
    m_timer->start();
}

void CodeCountdown::reset()
{
    m_remaining = 0;
    m_timer->stop();
    m_button->setEnabled(true);
    m_button->setText(m_idleText);
    emit remainingChanged(0);
}

void CodeCountdown::tick()
{
    --m_remaining;
    if (m_remaining > 0) {
        m_button->setText(tr("%1秒后重新获取").arg(m_remaining));
        emit remainingChanged(m_remaining);
        return;
    }
    reset();
}
