#pragma once

#include "RoundedPanelDialog.h"

class QHBoxLayout;
class QLabel;
class QPushButton;

// The frameless dialog of the automatic input-gain match: a ring gauge with the seconds or a result
// mark, two lines of text and the buttons of the current state. The owner drives every state.
class AutoGainCheckDialog : public RoundedPanelDialog
{
    Q_OBJECT

public:
    enum CheckState { StateIdle = 0, StateChecking = 1, StateSuccess = 2, StateFailure = 3 };
    Q_ENUM(CheckState)

    explicit AutoGainCheckDialog(QWidget *parent = nullptr);
    ~AutoGainCheckDialog() override;

    void setChannelName(const QString &name);

    CheckState checkState() const { return m_checkState; }
    int elapsedSeconds() const { return m_elapsedSeconds; }
    int progressValue() const { return m_progressValue; }

public slots:
    void setCheckState(CheckState state);
    void setElapsedSeconds(int seconds);
    void setProgressValue(int value);
    void setMainText(const QString &text);
    void setSubText(const QString &text);

signals:
    void startClicked();
    void cancelClicked();
    void retryClicked();
    void confirmClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void onActionClicked();
    void fitHeightToTexts();
    void refreshRingCentre();
    void rebuildButtons();

    QString m_channelName;
    CheckState m_checkState = StateIdle;
    int m_elapsedSeconds = 10;
    int m_progressValue = 100;
    const double m_startAngle = 135.0;
    const double m_spanAngle = 270.0;
    const int m_trackWidth = 8;
    const int m_progressWidth = 8;
    const QColor m_trackColor;

    QWidget *m_ringContainer;
    QLabel *m_ringLabel;
    QLabel *m_mainText;
    QLabel *m_subText;
    QPushButton *m_cancelButton;
    QPushButton *m_actionButton;
    QHBoxLayout *m_buttonRow;
};
