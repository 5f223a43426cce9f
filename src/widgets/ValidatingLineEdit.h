#pragma once

#include <QLineEdit>
#include <QPointer>

// Numeric field of an EQ band row: checks its text against one of the EQ validators at the end of
// editing, reports rejected input once and pulls an out-of-range value back into range. Editing ends with
// Return, Tab, Shift+Tab or a click elsewhere; the window or a popup taking the focus does not end it.
class ValidatingLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit ValidatingLineEdit(QWidget *parent = nullptr);

    // Hides QLineEdit::setValidator: the base filters keystrokes, this field also checks at the end.
    void setValidator(const QValidator *validator);
    bool isRejected() const { return m_invalid; }
    // Whether the user typed into the field since the program last set its text. The validator's fixup at the end
    // of editing is no typing: it tells a shown "0.71" that Return turns into "0.7" from a typed "0.7".
    bool isTyped() const { return m_typed; }
    // Hides QLineEdit::setText: a text the program sets is no typing.
    void setText(const QString &text);

public slots:
    void validateInput();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isFrequency() const;
    void queueValidation();

    QPointer<const QValidator> m_validator;
    bool m_invalid = false;
    bool m_typed = false;
};
