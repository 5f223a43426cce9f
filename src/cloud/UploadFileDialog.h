#pragma once

#include "StyledPanelDialog.h"

class FileDropArea;
class QLabel;
class QLineEdit;
class QPushButton;

// Picks a frequency-response file and a name for a reference curve; uploads nothing. Accepted only
// with a chosen file; the caller then reads filePath() and name().
class UploadFileDialog : public StyledPanelDialog
{
    Q_OBJECT
    Q_PROPERTY(QString windowTitleName READ windowTitleName WRITE setWindowTitleName NOTIFY windowTitleNameChanged)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(QString hintText READ hintText WRITE setHintText NOTIFY hintTextChanged)
    Q_PROPERTY(QString subHintText READ subHintText WRITE setSubHintText NOTIFY subHintTextChanged)
    Q_PROPERTY(QString fileFilter READ fileFilter WRITE setFileFilter NOTIFY fileFilterChanged)
    Q_PROPERTY(QString namePlaceholder READ namePlaceholder WRITE setNamePlaceholder NOTIFY namePlaceholderChanged)
    Q_PROPERTY(int nameMaxLength READ nameMaxLength WRITE setNameMaxLength NOTIFY nameMaxLengthChanged)

public:
    explicit UploadFileDialog(QWidget *parent = nullptr);
    ~UploadFileDialog() override;

    QString windowTitleName() const { return m_windowTitleName; }
    QString title() const { return m_title; }
    QString hintText() const;
    QString subHintText() const;
    QString fileFilter() const;
    QString namePlaceholder() const { return m_namePlaceholder; }
    int nameMaxLength() const { return m_nameMaxLength; }

    // The chosen file's full path; empty when none.
    QString filePath() const;
    // Exactly as entered, possibly empty.
    QString name() const;

public slots:
    void setWindowTitleName(const QString &text);
    void setTitle(const QString &text);
    void setHintText(const QString &text);
    void setSubHintText(const QString &text);
    void setFileFilter(const QString &filter);
    void setNamePlaceholder(const QString &text);
    void setNameMaxLength(int length);

signals:
    void windowTitleNameChanged(const QString &text);
    void titleChanged(const QString &text);
    void hintTextChanged(const QString &text);
    void subHintTextChanged(const QString &text);
    void fileFilterChanged(const QString &filter);
    void namePlaceholderChanged(const QString &text);
    void nameMaxLengthChanged(int length);

private:
    void setupUi();
    void onNameEdited();
    void onFileSelected(const QString &path);
    void onNameTextChanged();
    void onConfirmClicked();

    QString m_windowTitleName;
    QString m_title;
    QString m_namePlaceholder;
    int m_nameMaxLength = 40;
    // Set by the first keystroke in the name; from then on a chosen file no longer proposes a name.
    bool m_nameEditedByUser = false;

    QLabel *m_titleLabel;
    FileDropArea *m_dropArea;
    QLineEdit *m_nameEdit;
    QPushButton *m_cancelButton;
    QPushButton *m_confirmButton;
};
