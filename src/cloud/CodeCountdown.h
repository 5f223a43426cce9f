#pragma once

#include <QObject>
#include <QString>

class QPushButton;
class QTimer;

// The wait after a verification code was requested: the button is disabled and counts the seconds
// down on its text, then offers the request again.
class CodeCountdown : public QObject
{
    Q_OBJECT

public:
    static constexpr int kSeconds = 60;

    CodeCountdown(QPushButton *button, const QString &idleText, QObject *parent);

    bool isRunning() const { return m_remaining > 0; }
    // Tick length; 1000 ms unless a test shortens it.
    void setIntervalMs(int ms);

    void start();
    // Back to idle at once: stopped, enabled, idle text.
    void reset();

signals:
    // After every tick and reset; 0 when idle again.
    void remainingChanged(int seconds);

private:
    void tick();

    QPushButton *m_button;
    QString m_idleText;
    QTimer *m_timer;
    int m_remaining = 0;
};
