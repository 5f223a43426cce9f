/*
 * Runs the card's automatic input-gain match from behind one reused dialog. Opening it stores the
 * channel; the dialog's signals then lead to a start or a retry, which both go through beginRun,
 * and a repeating timer counts down and asks the card for its status until finish stops it. A card
 * that is missing or refuses takes the same path as the cancel button. The countdown must be full
 * before a run begins: a start relies on the last cancel or confirm for that, a retry refills it
 * itself.
 */
#include "AutoGainCheck.h"

#include "AutoGainCheckDialog.h"
#include "SoundCardChannelModel.h"
#include "USBDevice/AudioHidCtrl.h"

#include <QDebug>
#include <QTimer>

namespace {

// Answers of the card's match status.
constexpr int StatusMatched = 0;
constexpr int StatusMeasuring = 2;
// Preset before each query; stays when no valid answer arrives.
constexpr int StatusUnknown = 3;

} // namespace

AutoGainCheck::AutoGainCheck(std::function<AudioHidCtrl *()> card, QWidget *dialogParent, QObject *parent)
    : QObject(parent)
    , m_card(std::move(card))
    , m_auto_gain_check_dialog(new AutoGainCheckDialog(dialogParent))
    , m_auto_gain_timer(new QTimer(this))
{
    m_auto_gain_check_dialog->setElapsedSeconds(CheckSeconds);
    m_auto_gain_check_dialog->setProgressValue(100);
    m_auto_gain_check_dialog->setWindowModality(Qt::ApplicationModal);
    connect(m_auto_gain_check_dialog, &AutoGainCheckDialog::startClicked, this, &AutoGainCheck::startAutoGainCheck);
    connect(m_auto_gain_check_dialog, &AutoGainCheckDialog::cancelClicked, this, &AutoGainCheck::cancelAutoGainCheck);
    connect(m_auto_gain_check_dialog, &AutoGainCheckDialog::retryClicked, this, &AutoGainCheck::retryAutoGainCheck);
    connect(m_auto_gain_check_dialog, &AutoGainCheckDialog::confirmClicked, this, &AutoGainCheck::confirmAutoGainCheck);
    connect(m_auto_gain_timer, &QTimer::timeout, this, &AutoGainCheck::pollAutoGainStatus);
}

AutoGainCheck::~AutoGainCheck()
{
    // Without a parent window the dialog is ours.
    if (!m_auto_gain_check_dialog->parent())
        delete m_auto_gain_check_dialog;
}

void AutoGainCheck::openAutoGainCheck(int channelIndex, const QString &channelName)
{
    if (!m_card())
        return;
    m_auto_gain_channel_index = channelIndex;
    m_auto_gain_check_dialog->setChannelName(channelName);
    m_auto_gain_check_dialog->show();
}

// Leaves the countdown alone: it is full from construction or from resetCountdown, which runs on
// cancel and confirm.
void AutoGainCheck::startAutoGainCheck()
{
    qDebug() << ">>> 用户点击开始";
    m_auto_gain_check_dialog->setCheckState(AutoGainCheckDialog::StateChecking);
    beginRun();
}

// A failed run ends with 0 seconds left and finish does not refill them. Without the reset here
// the first poll would count to -1 and fail at once unless the card already reported a match.
void AutoGainCheck::retryAutoGainCheck()
{
    qDebug() << ">>> 用户点击重试";
    m_auto_gain_remaining_seconds = CheckSeconds;
    m_auto_gain_progress = 0;
    m_auto_gain_check_dialog->setElapsedSeconds(CheckSeconds);
    m_auto_gain_check_dialog->setProgressValue(100);
    m_auto_gain_check_dialog->setCheckState(AutoGainCheckDialog::StateChecking);
    beginRun();
}

void AutoGainCheck::beginRun()
{
    // Started before the card is checked; both failure paths below stop it again through
    // cancelAutoGainCheck.
    m_auto_gain_timer->start(m_pollIntervalMs);
    AudioHidCtrl *card = m_card();
    if (!card) {
        // Nothing can be started: back to idle rather than polling a card that is not there.
        qWarning() << "enableAutoGain: no sound card";
        emit m_auto_gain_check_dialog->cancelClicked();
        return;
    }
    // Channel indexes count from 1, the id list from 0: index 1 reads entry 0.
    const int channel = SoundCardChannelModel::inputChannelIds().value(m_auto_gain_channel_index - 1);
    const int ret = card->enableAutoGain(channel, 1);
    qDebug("enableAutoGain index %d enable %d ret %d", channel, 1, ret);
    if (ret != 0)
        emit m_auto_gain_check_dialog->cancelClicked();
}

void AutoGainCheck::pollAutoGainStatus()
{
    // Counted down before the query, so the tenth tick still asks the card, and a match reported
    // then wins over the time-out.
    --m_auto_gain_remaining_seconds;
    m_auto_gain_progress = qMin(m_auto_gain_remaining_seconds * 10, 100);
    m_auto_gain_check_dialog->setElapsedSeconds(m_auto_gain_remaining_seconds);
    m_auto_gain_check_dialog->setProgressValue(m_auto_gain_progress);
    qDebug() << "检测中... 第" << m_auto_gain_remaining_seconds << "秒，进度" << m_auto_gain_progress << "%";

    int status = StatusUnknown;
    // A card that vanishes during the run leaves the status unknown: the countdown goes on, and a
    // card that is back before it ends can still match.
    if (AudioHidCtrl *card = m_card()) {
        const int ret = card->queryAutoGainStatus(m_auto_gain_channel_index, &status);
        qDebug("queryAutoGainStatus %d ret %d auto_gain_status %d", m_auto_gain_channel_index, ret, status);
    }
    if (status == StatusMatched)
        finish(true);
    else if (m_auto_gain_remaining_seconds <= 0)
        finish(false); // out of time, whatever the card last said
}

// The dialog stays open to show the result; the countdown is refilled later by confirm, cancel or
// retry.
void AutoGainCheck::finish(bool success)
{
    m_auto_gain_timer->stop();
    m_auto_gain_check_dialog->setProgressValue(success ? 0 : 100);
    m_auto_gain_check_dialog->setCheckState(success ? AutoGainCheckDialog::StateSuccess
                                                    : AutoGainCheckDialog::StateFailure);
    qDebug() << (success ? ">>> 检测成功" : "!!! 检测失败");
}

void AutoGainCheck::cancelAutoGainCheck()
{
    qDebug() << ">>> 用户点击取消";
    m_auto_gain_timer->stop();
    m_auto_gain_check_dialog->close();
    resetCountdown();
}

void AutoGainCheck::confirmAutoGainCheck()
{
    qDebug() << ">>> 用户点击确定，检测通过";
    m_auto_gain_timer->stop();
    m_auto_gain_check_dialog->accept();
    resetCountdown();
}

// Brings back the idle look, because openAutoGainCheck sets just the channel and its name before
// showing the dialog again.
void AutoGainCheck::resetCountdown()
{
    m_auto_gain_remaining_seconds = CheckSeconds;
    m_auto_gain_progress = 0;
    m_auto_gain_check_dialog->setElapsedSeconds(CheckSeconds);
    m_auto_gain_check_dialog->setProgressValue(100);
    m_auto_gain_check_dialog->setCheckState(AutoGainCheckDialog::StateIdle);
}
