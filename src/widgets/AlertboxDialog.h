/*
 * Each of the four texts is held both as a string and in its widget. The setters keep the two in
 * step, return early on an unchanged text and signal only a change; the getters read the string
 * alone. The height is fitted to the message when the dialog is shown, not when a text is set.
 */
#pragma once

#include "StyledPanelDialog.h"

class QLabel;
class QPushButton;

// The program's modal confirmation and notice box: title, wrapped message, cancel and confirm.
// exec() returns Accepted only for the confirm button.
class AlertboxDialog : public StyledPanelDialog
{
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(QString message READ message WRITE setMessage NOTIFY messageChanged)
    Q_PROPERTY(QString cancelText READ cancelText WRITE setCancelText NOTIFY cancelTextChanged)
    Q_PROPERTY(QString confirmText READ confirmText WRITE setConfirmText NOTIFY confirmTextChanged)

public:
    explicit AlertboxDialog(QWidget *parent = nullptr);
    ~AlertboxDialog() override;

    QString title() const { return m_title; }
    QString message() const { return m_message; }
    QString cancelText() const { return m_cancelText; }
    QString confirmText() const { return m_confirmText; }

public slots:
    void setTitle(const QString &text);
    void setMessage(const QString &text);
    void setCancelText(const QString &text);
    void setConfirmText(const QString &text);
    void setButtonTexts(const QString &cancel, const QString &confirm);

signals:
    void titleChanged(const QString &text);
    void messageChanged(const QString &text);
    void cancelTextChanged(const QString &text);
    void confirmTextChanged(const QString &text);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString m_title;
    QString m_message;
    // Both button texts must stay declared before the buttons: members are initialised in
    // declaration order, and the constructor passes these strings to the buttons it creates.
    QString m_cancelText;
    QString m_confirmText;
    QLabel *m_titleLabel;
    QLabel *m_messageLabel;
    QPushButton *m_cancelButton;
    QPushButton *m_confirmButton;
};
