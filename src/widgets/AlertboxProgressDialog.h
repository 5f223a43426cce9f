#pragma once

#include "StyledPanelDialog.h"

class QLabel;
class RoundedProgressBar;

// A frameless, always-on-top box with a percentage, a rounded bar and a status line, shown
// non-modally while a long operation runs.
class AlertboxProgressDialog : public StyledPanelDialog
{
    Q_OBJECT

public:
    explicit AlertboxProgressDialog(QWidget *parent = nullptr);
    ~AlertboxProgressDialog() override;

    void setProgress(qint64 value, qint64 total);
    void setStatusText(const QString &text);

public slots:
    void onOkClicked();

private:
    QLabel *m_percentLabel;
    RoundedProgressBar *m_progressBar;
    QLabel *m_statusLabel;
};
