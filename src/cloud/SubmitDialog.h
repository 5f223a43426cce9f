/*
 * Declares the form's interface: its wording and length limits are Qt properties, which style
 * sheets can set through qproperty- entries, and its input is read through plain getters.
 */
#pragma once

#include "StyledPanelDialog.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// Asks for the name and description of an EQ to submit or collect; sends and stores nothing.
// Accepted only with both fields non-blank; the caller then reads name() and description().
class SubmitDialog : public StyledPanelDialog
{
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(QString windowTitleName READ windowTitleName WRITE setWindowTitleName NOTIFY windowTitleNameChanged)
    Q_PROPERTY(int nameMaxLength READ nameMaxLength WRITE setNameMaxLength NOTIFY nameMaxLengthChanged)
    Q_PROPERTY(int descriptionMaxLength READ descriptionMaxLength WRITE setDescriptionMaxLength NOTIFY
                   descriptionMaxLengthChanged)

public:
    explicit SubmitDialog(QWidget *parent = nullptr);
    ~SubmitDialog() override;

    QString title() const { return m_title; }
    QString windowTitleName() const { return m_windowTitleName; }
    // Counted in QString units, like the size the description is checked against.
    int nameMaxLength() const { return m_nameMaxLength; }
    int descriptionMaxLength() const { return m_descriptionMaxLength; }

    // Exactly as entered, blanks included.
    QString name() const;
    // Line breaks come back as "\n".
    QString description() const;

public slots:
    // Each setter ignores a value equal to the current one, so setting the same text twice emits
    // once.
    void setTitle(const QString &text);
    void setWindowTitleName(const QString &text);
    void setNameMaxLength(int length);
    void setDescriptionMaxLength(int length);

signals:
    void titleChanged(const QString &text);
    void windowTitleNameChanged(const QString &text);
    void nameMaxLengthChanged(int length);
    void descriptionMaxLengthChanged(int length);

private:
    // Called once, from the constructor; it adds the layout and must not run again.
    void setupUi();
    void refreshTitle();
    void refreshLimitTexts();
    void updateCharCount();
    void onNameTextChanged();
    void onDescriptionTextChanged();
    void onSubmitClicked();
    void refuse(const QString &message, QWidget *focus);

    // Empty until set; the heading then falls back to a default text.
    QString m_title;
    QString m_windowTitleName;
    // The default limits appear in the labels from the start, because the constructor builds those
    // texts from them.
    int m_nameMaxLength = 40;
    int m_descriptionMaxLength = 100;

    // Children of the dialog, which deletes them. They are declared in the order in which the
    // constructor creates them.
    QLabel *m_titleLabel;
    QLabel *m_nameLabel;
    QLineEdit *m_nameEdit;
    QLabel *m_descriptionLabel;
    QPlainTextEdit *m_descriptionEdit;
    QLabel *m_charCountLabel;
    QPushButton *m_cancelButton;
    QPushButton *m_submitButton;
};
