/*
 * Declares a dialog whose settings are Qt properties, each with a getter, a setter slot and a
 * change signal. The three names are read straight from the line edits, while titles, prefix and
 * limits are kept in members. Prefix and limits shape the names: the prefix is used when a default
 * name is made, the limits whenever a field's text changes. Acceptance runs through the private
 * submit().
 */
#pragma once

#include "StyledPanelDialog.h"

// Only pointers to these classes appear here, so declarations are enough; code that uses their
// members belongs in the source file.
class QLabel;
class QLineEdit;
class QPushButton;

// Asks for a configuration scheme's name; also carries the names of its configurations A and B,
// which the callers set and read back but the user does not see. Accepts only names that are not
// empty and that can serve as the scheme's file name.
class SchemeNameDialog : public StyledPanelDialog
{
    Q_OBJECT
    Q_PROPERTY(QString windowTitleName READ windowTitleName WRITE setWindowTitleName NOTIFY windowTitleNameChanged)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(QString schemeName READ schemeName WRITE setSchemeName NOTIFY schemeNameChanged)
    Q_PROPERTY(QString configAName READ configAName WRITE setConfigAName NOTIFY configANameChanged)
    Q_PROPERTY(QString configBName READ configBName WRITE setConfigBName NOTIFY configBNameChanged)
    Q_PROPERTY(QString schemeNamePrefix READ schemeNamePrefix WRITE setSchemeNamePrefix NOTIFY schemeNamePrefixChanged)
    Q_PROPERTY(
        int schemeNameMaxLength READ schemeNameMaxLength WRITE setSchemeNameMaxLength NOTIFY schemeNameMaxLengthChanged)
    Q_PROPERTY(
        int configNameMaxLength READ configNameMaxLength WRITE setConfigNameMaxLength NOTIFY configNameMaxLengthChanged)

public:
    explicit SchemeNameDialog(QWidget *parent = nullptr);
    ~SchemeNameDialog() override;

    QString windowTitleName() const { return m_windowTitleName; }
    QString title() const { return m_title; }
    // Defined in the source file, as reading the line edit needs the full QLineEdit type.
    QString schemeName() const;
    QString configAName() const;
    QString configBName() const;
    QString schemeNamePrefix() const { return m_schemeNamePrefix; }
    int schemeNameMaxLength() const { return m_schemeNameMaxLength; }
    int configNameMaxLength() const { return m_configNameMaxLength; }

public slots:
    void setWindowTitleName(const QString &name);
    void setTitle(const QString &title);
    void setSchemeName(const QString &name);
    void setConfigAName(const QString &name);
    void setConfigBName(const QString &name);
    // An empty prefix selects the built-in one. The present name is not touched.
    void setSchemeNamePrefix(const QString &prefix);
    // Values of 0 or less are ignored.
    void setSchemeNameMaxLength(int length);
    void setConfigNameMaxLength(int length);
    void resetSchemeNameToDefault();

signals:
    void windowTitleNameChanged(const QString &name);
    void titleChanged(const QString &title);
    // Sent for typed and for programmatic changes alike, after the text has been cut to the limit.
    void schemeNameChanged(const QString &name);
    void configANameChanged(const QString &name);
    void configBNameChanged(const QString &name);
    void schemeNamePrefixChanged(const QString &prefix);
    void schemeNameMaxLengthChanged(int length);
    void configNameMaxLengthChanged(int length);

private:
    void renewLabelTexts();
    // Must not set off the field's change signal, since it runs inside the handler of that signal.
    void cutToLength(QLineEdit *field, int maximum, const QString &tooLongText);
    void submit();
    void alert(const QString &message, QLineEdit *field);

    QString m_windowTitleName;
    // Has to stay above m_titleLabel, whose initializer reads it.
    QString m_title;
    // Never empty: the setter puts the default in place of an empty string.
    QString m_schemeNamePrefix;
    int m_schemeNameMaxLength = 40;
    int m_configNameMaxLength = 20;
    // This and the widgets below are children of the dialog, so Qt deletes them with it and the
    // destructor has nothing to free.
    QLabel *m_titleLabel;
    QLabel *m_schemeLabel;
    QLineEdit *m_schemeEdit;
    QLabel *m_configALabel;
    // Hidden from the user, yet the only place where the name of A is stored; the same holds for
    // m_configBEdit and B.
    QLineEdit *m_configAEdit;
    QLabel *m_configBLabel;
    QLineEdit *m_configBEdit;
    QPushButton *m_cancelButton;
    QPushButton *m_submitButton;
};
