#pragma once

#include <QObject>
#include <functional>

class AudioHidCtrl;
class AutoGainCheckDialog;
class QTimer;
class QWidget;

// The card's automatic input-gain match: one dialog for every AUTO button, a start command, then a
// status poll once a second for at most ten seconds with a countdown ring.
class AutoGainCheck : public QObject
{
    Q_OBJECT

public:
    static constexpr int DefaultPollIntervalMs = 1020;
    static constexpr int CheckSeconds = 10;

    // card gives the current card afresh on every use (null: none).
    AutoGainCheck(std::function<AudioHidCtrl *()> card, QWidget *dialogParent, QObject *parent = nullptr);
    ~AutoGainCheck() override;

    void setPollInterval(int ms) { m_pollIntervalMs = ms; }

    AutoGainCheckDialog *dialog() const { return m_auto_gain_check_dialog; }
    QTimer *timer() const { return m_auto_gain_timer; }
    int remainingSeconds() const { return m_auto_gain_remaining_seconds; }
    int channelIndex() const { return m_auto_gain_channel_index; }

    // Opens the dialog for input channel index (1 IN1 .. 4 IN4) under channelName; nothing without a card.
    void openAutoGainCheck(int channelIndex, const QString &channelName);

public slots:
    void startAutoGainCheck();
    void pollAutoGainStatus();
    void cancelAutoGainCheck();
    void retryAutoGainCheck();
    void confirmAutoGainCheck();

private:
    // Starts the card's match and the poll; without a card or when the card refuses, cancels.
    void beginRun();
    void resetCountdown();
    void finish(bool success);

    std::function<AudioHidCtrl *()> m_card;
    AutoGainCheckDialog *m_auto_gain_check_dialog;
    QTimer *m_auto_gain_timer;
    int m_pollIntervalMs = DefaultPollIntervalMs;
    int m_auto_gain_remaining_seconds = CheckSeconds;
    int m_auto_gain_progress = 100;
    int m_auto_gain_channel_index = 1;
};
