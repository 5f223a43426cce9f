#pragma once

#include <QObject>
#include <QStringList>
#include <functional>

class AppShell;
class AttachmentItem;
class QHBoxLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QWidget;

// The settings page's feedback form: a text of at most 300 characters and up to three attachments, sent by a
// logged-in user to the cloud, images over 2048 KB compressed first, with a 10 s cooldown between sends.
class FeedbackForm : public QObject
{
    Q_OBJECT

public:
    static constexpr int MaxCharacters = 300;
    static constexpr int MaxAttachments = 3;

    // chooseFiles asks the user for attachments; a file dialog by default.
    FeedbackForm(AppShell &shell, QWidget *dialogParent, QObject *parent = nullptr);

    // Builds the form's widgets into a new widget.
    QWidget *build();

    void setFileChooser(std::function<QStringList()> chooser) { m_chooseFiles = std::move(chooser); }
    void setCooldownMs(int ms);

    QPlainTextEdit *editor() const { return m_editor; }
    QLabel *counter() const { return m_counter; }
    QLabel *attachmentCount() const { return m_attachmentCount; }
    QPushButton *addButton() const { return m_addButton; }
    QPushButton *submitButton() const { return m_submitButton; }
    QStringList attachments() const;
    bool coolingDown() const;

public slots:
    void addAttachments();
    void submit();

private:
    void onTextChanged();
    void removeAttachment(AttachmentItem *item);
    void refreshAttachmentCount();
    // The stored file's URL, or an empty text after the error toast.
    QString upload(const QString &path);

    AppShell &m_shell;
    QWidget *m_dialogParent;
    std::function<QStringList()> m_chooseFiles;
    QTimer *m_timer_feedback = nullptr;
    QPlainTextEdit *m_editor = nullptr;
    QLabel *m_counter = nullptr;
    QHBoxLayout *m_attachments = nullptr;
    QLabel *m_attachmentCount = nullptr;
    QPushButton *m_addButton = nullptr;
    QPushButton *m_submitButton = nullptr;
};
